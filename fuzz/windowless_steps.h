// What the fuzz targets that make one windowless instance per input share: the input split into
// a document and its steps, the instance opened over that document, and timer input.
#pragma once

#include "api/include/vantle_pellik.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_windowless {

// The input's first part, up to a zero byte, as markup; the bytes after it as the steps'
// operands, zeros once they are used up.
struct split_input {
    split_input(const uint8_t* data, size_t size) {
        size_t split = 0;
        while (split < size && data[split] != 0)
            ++split;
        markup.assign(reinterpret_cast<const char*>(data), split);
        at = data + (split < size ? split + 1 : size);
        end = data + size;
    }
    bool more() const { return at < end; }
    uint8_t next() { return at < end ? *at++ : 0; }

    std::string markup;
    const uint8_t* at;
    const uint8_t* end;
};

// Sends the instance the expiry of the timer.
inline void fire_timer(HPELLIK instance, uint32_t id) {
    PellikTimerInput timer{id};
    int handled = 0;
    (void)PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled);
}

// A new instance with the callback, the markup loaded under the base URL, sized and its posted
// work run; null when none could be made.
inline HPELLIK open_instance(const std::string& markup, const VANTLE_UTF16* base, int width,
                             int height, PellikCallback callback) {
    HPELLIK instance = PellikCreateInstance();
    if (!instance) return nullptr;
    (void)PellikSetCallback(instance, callback);
    (void)PellikLoadFromBytes(instance, base, reinterpret_cast<const uint8_t*>(markup.data()),
                              unsigned(markup.size()));
    (void)PellikReplace(instance, nullptr, 0, 0, width, height);
    fire_timer(instance, PELLIK_TIMER_POSTED_WORK);
    return instance;
}

} // namespace fuzz_windowless
