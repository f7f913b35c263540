// A read-only index of the built-in tag and attribute names, looked up without a lock: filled
// once under the DOM lock, then published, and from then on only read.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace html {

// Up to 255 names of up to 31 ASCII letters, digits and marks, found in any letter case.
class name_index {
public:
    static constexpr int slot_count = 512;
    static constexpr int max_length = 31;

    // Called under the DOM lock, before the index is published.
    void add(const char* name, int length, int32_t id) {
        if (length <= 0 || length > max_length) return;
        for (uint32_t i = hash(name, length);; i = (i + 1) % slot_count) {
            slot& s = slots_[i];
            if (s.length == 0) {
                s.length = uint8_t(length);
                for (int k = 0; k < length; ++k)
                    s.name[k] = lower(name[k]);
                s.id = id;
                return;
            }
            if (same(s, name, length)) return;
        }
    }
    void publish() { ready_.store(true, std::memory_order_release); }
    bool published() const { return ready_.load(std::memory_order_acquire); }

    // The id of the name (any case), or -1 when the index does not hold it or is not published.
    // The name is lowered once into a zero-filled key, so that a slot is told apart by its
    // length and a compare of whole words.
    int32_t find(const char* name, int length) const {
        if (length <= 0 || length > max_length || !ready_.load(std::memory_order_acquire))
            return -1;
        char key[max_length + 1] = {};
        uint32_t h = 2166136261u;
        for (int k = 0; k < length; ++k) {
            key[k] = lower(name[k]);
            h = (h ^ uint8_t(key[k])) * 16777619u;
        }
        int words = (length + 8) / 8; // the name's words with at least one zero byte after it
        for (uint32_t i = (h ^ (h >> 16)) % slot_count;; i = (i + 1) % slot_count) {
            const slot& s = slots_[i];
            if (s.length == 0) return -1;
            if (s.length == length && same_words(s.name, key, words)) return s.id;
        }
    }

private:
    // A slot's name is lowered and zero-filled to its end.
    struct slot {
        char name[max_length + 1];
        uint8_t length;
        int32_t id;
    };

    static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    static uint32_t hash(const char* name, int length) {
        uint32_t h = 2166136261u;
        for (int k = 0; k < length; ++k)
            h = (h ^ uint8_t(lower(name[k]))) * 16777619u;
        return (h ^ (h >> 16)) % slot_count;
    }
    static bool same_words(const char* a, const char* b, int words) {
        for (int w = 0; w < words; ++w) {
            uint64_t x, y;
            std::memcpy(&x, a + 8 * w, 8);
            std::memcpy(&y, b + 8 * w, 8);
            if (x != y) return false;
        }
        return true;
    }
    static bool same(const slot& s, const char* name, int length) {
        if (s.length != length) return false;
        for (int k = 0; k < length; ++k)
            if (s.name[k] != lower(name[k])) return false;
        return true;
    }

    slot slots_[slot_count] = {};
    std::atomic<bool> ready_{false};
};

} // namespace html
