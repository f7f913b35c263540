// Hashed containers: the bucketed key-to-position table, the insertion-ordered chained
// dictionaries and the locked interning pool. None of them rehashes: bucket counts are fixed.
#pragma once

#include "core/tool_array.h"
#include "platform/kernel32/kernel32.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace tool {

// Hash of a 32-bit integer key.
inline uint32_t hash_uint(uint32_t k) {
    k += ~(k << 16);
    k ^= k >> 5;
    k *= 9;
    k ^= k >> 13;
    k += ~(k << 9);
    k ^= k >> 17;
    return k;
}

inline uint32_t hash_of(int32_t key) {
    return hash_uint(uint32_t(key));
}
inline uint32_t hash_of(uint32_t key) {
    return hash_uint(key);
}

// How the tables hash and compare keys. A key type plugs in with an overload of hash_of() in
// its own namespace (found by argument-dependent lookup) and its operator==, or by
// specialising this template.
template <class K>
struct key_traits {
    static uint32_t hash(const K& key) { return hash_of(key); }
    static bool equal(const K& a, const K& b) { return a == b; }
};

// What a look-up does when the key is absent.
enum class lookup { find, create };

// Maps keys to positions in a value array through a fixed number of buckets, each an array
// of entries {hash, key, index}. Entries and values are only ever added, until clear().
template <class K, class V, class Traits = key_traits<K>>
class hash_table {
public:
    struct entry {
        uint32_t hash;
        K key;
        int index;
    };

    explicit hash_table(unsigned bucket_count = 36)
        : bucket_count_(bucket_count ? bucket_count : 1) {
        assert(bucket_count > 0 && "hash_table: bucket count must be positive");
    }
    virtual ~hash_table() = default;

    // Index of the key's value; -1 when absent and not asked to create. Creating appends a
    // default value and an entry for a copy of the key; when memory runs out it throws
    // std::bad_alloc and the table is as it was.
    int index_of(const K& key, lookup mode) {
        uint32_t h = Traits::hash(key);
        int found = find_index(h, key);
        if (found >= 0 || mode == lookup::find) return found;
        if (buckets_.size() == 0) buckets_.set_size(int(bucket_count_));
        int p = values_.size();
        values_.set_size(p + 1);
        try {
            buckets_[int(h % bucket_count_)].push(entry{h, key, p});
        } catch (...) {
            values_.set_size(p);
            throw;
        }
        return p;
    }
    int index_of(const K& key) const { return find_index(Traits::hash(key), key); }

    // Copies the key's value into out; false when the key is absent.
    [[nodiscard]] bool find(const K& key, V& out) const {
        int index = index_of(key);
        if (index < 0) return false;
        out = values_[index];
        return true;
    }

    // Looks the key up with create, then assigns the value; returns its index.
    int set(const K& key, const V& value) {
        int index = index_of(key, lookup::create);
        values_[index] = value;
        return index;
    }

    // Empties every bucket and the value array.
    void clear() {
        buckets_.clear();
        values_.clear();
    }

    int size() const { return values_.size(); }
    unsigned bucket_count() const { return bucket_count_; }
    V& value(int index) { return values_[index]; }
    const V& value(int index) const { return values_[index]; }
    array<V>& values() { return values_; }
    const array<V>& values() const { return values_; }
    // The entries of one bucket (empty before the first insertion).
    const array<entry>& bucket(unsigned n) const {
        if (buckets_.size() == 0) return array<array<entry>>::default_element();
        return buckets_[int(n % bucket_count_)];
    }

private:
    int find_index(uint32_t h, const K& key) const {
        if (buckets_.size() == 0) return -1;
        for (const entry& e : buckets_[int(h % bucket_count_)])
            if (e.hash == h && Traits::equal(e.key, key)) return e.index;
        return -1;
    }

    unsigned bucket_count_;
    array<array<entry>> buckets_; // bucket_count_ buckets, made on the first insertion
    array<V> values_;
};

namespace detail {

// The chained table behind dictionary and ordered_set: items in insertion order and, per
// bucket, a chain of nodes {index into the items, next}. Every item has exactly one node and
// every node's index names a live item.
template <class K, class Item, class Traits>
class chained_table {
public:
    explicit chained_table(unsigned bucket_count) : bucket_count_(bucket_count ? bucket_count : 1) {
        assert(bucket_count > 0 && "chained table: bucket count must be positive");
    }
    chained_table(const chained_table& other) : bucket_count_(other.bucket_count_) {
        copy_from(other);
    }
    chained_table& operator=(const chained_table& other) {
        if (this != &other) {
            clear();
            bucket_count_ = other.bucket_count_;
            copy_from(other);
        }
        return *this;
    }
    virtual ~chained_table() { free_nodes(); }

    // The key's position in insertion order; -1 when absent and not asked to create.
    // Creating appends the key (with a default value) and links a new head node; when memory
    // runs out it throws std::bad_alloc and the table is as it was.
    int index_of(const K& key, lookup mode) {
        uint32_t h = Traits::hash(key);
        int found = find_index(h, key);
        if (found >= 0 || mode == lookup::find) return found;
        if (heads_.size() == 0) heads_.set_size(int(bucket_count_));
        int p = add_item(key);
        node*& head = heads_[int(h % bucket_count_)];
        node* fresh;
        try {
            fresh = new node{p, head};
        } catch (...) {
            items_.set_size(p);
            throw;
        }
        head = fresh;
        return p;
    }
    int index_of(const K& key) const { return find_index(Traits::hash(key), key); }

    // Unlinks and frees the key's node, removes its item (later items move down by one) and
    // lowers every node index above the removed position. False when the key is absent.
    bool remove(const K& key) {
        if (heads_.size() == 0) return false;
        node** link = &heads_[int(Traits::hash(key) % bucket_count_)];
        while (*link && !Traits::equal(key_of(items_[(*link)->index]), key))
            link = &(*link)->next;
        node* gone = *link;
        if (!gone) return false;
        *link = gone->next;
        int position = gone->index;
        delete gone;
        items_.remove(position);
        for (node* head : heads_)
            for (node* n = head; n; n = n->next)
                if (n->index > position) --n->index;
        return true;
    }

    void clear() {
        free_nodes();
        heads_.clear();
        items_.clear();
    }

    int size() const { return items_.size(); }
    unsigned bucket_count() const { return bucket_count_; }
    const array<Item>& items() const { return items_; }

protected:
    array<Item> items_;

private:
    struct node {
        int index;
        node* next;
    };

    static const K& key_of(const K& key) { return key; }
    template <class I>
    static const K& key_of(const I& item) {
        return item.key;
    }

    int add_item(const K& key) {
        if constexpr (std::is_same<Item, K>::value) {
            return items_.push(key);
        } else {
            Item fresh{};
            fresh.key = key;
            return items_.push(std::move(fresh));
        }
    }

    int find_index(uint32_t h, const K& key) const {
        if (heads_.size() == 0) return -1;
        for (const node* n = heads_[int(h % bucket_count_)]; n; n = n->next)
            if (Traits::equal(key_of(items_[n->index]), key)) return n->index;
        return -1;
    }

    // Copies other's items and links one node per item, so that chains come out as adding the
    // items in order would make them; when memory runs out the table is left empty and
    // std::bad_alloc goes on.
    void copy_from(const chained_table& other) {
        if (other.items_.size() == 0) return;
        try {
            items_.assign(other.items_);
            heads_.set_size(int(bucket_count_));
            for (int i = 0; i < items_.size(); ++i) {
                node*& head = heads_[int(Traits::hash(key_of(items_[i])) % bucket_count_)];
                head = new node{i, head};
            }
        } catch (...) {
            clear();
            throw;
        }
    }

    void free_nodes() {
        for (node* head : heads_) {
            while (head) {
                node* next = head->next;
                delete head;
                head = next;
            }
        }
        for (node*& head : heads_)
            head = nullptr;
    }

    unsigned bucket_count_;
    array<node*> heads_; // bucket_count_ chain heads, made on the first insertion
};

} // namespace detail

template <class K, class V>
struct dictionary_item {
    K key;
    V value;
};

// A key-to-value map that keeps its pairs in insertion order.
template <class K, class V, class Traits = key_traits<K>>
class dictionary : public detail::chained_table<K, dictionary_item<K, V>, Traits> {
    using base = detail::chained_table<K, dictionary_item<K, V>, Traits>;

public:
    using item = dictionary_item<K, V>;

    explicit dictionary(unsigned bucket_count = 36) : base(bucket_count) {}

    // Copies the key's value into out; false when the key is absent.
    [[nodiscard]] bool get(const K& key, V& out) const {
        int index = base::index_of(key);
        if (index < 0) return false;
        out = this->items_[index].value;
        return true;
    }
    // Finds or adds the key, then assigns the value; returns the pair's index.
    int set(const K& key, const V& value) {
        int index = base::index_of(key, lookup::create);
        this->items_[index].value = value;
        return index;
    }

    // The n-th pair in insertion order.
    const K& key(int n) const { return this->items_[n].key; }
    V& value(int n) { return this->items_[n].value; }
    const V& value(int n) const { return this->items_[n].value; }
};

// A set of keys in insertion order; a key's position serves as its id.
template <class K, class Traits = key_traits<K>>
class ordered_set : public detail::chained_table<K, K, Traits> {
    using base = detail::chained_table<K, K, Traits>;

public:
    explicit ordered_set(unsigned bucket_count = 36) : base(bucket_count) {}

    const K& key(int n) const { return this->items_[n]; }
};

// Interns keys: each distinct key gets the index of its first interning for the life of the
// pool. A critical section guards the 36 buckets of entries {hash, index} and the key array,
// so any thread may intern and read.
template <class K, class Traits = key_traits<K>>
class pool {
public:
    pool() { InitializeCriticalSection(&lock_); }
    ~pool() { DeleteCriticalSection(&lock_); }
    pool(const pool&) = delete;
    pool& operator=(const pool&) = delete;

    // The key's index, adding the key when it is new. When memory runs out it throws
    // std::bad_alloc and the pool is as it was.
    int intern(const K& key) {
        uint32_t h = Traits::hash(key);
        guard locked(lock_);
        array<entry>& bucket = buckets_[h % bucket_count];
        for (const entry& e : bucket)
            if (e.hash == h && Traits::equal(items_[e.index], key)) return e.index;
        int p = items_.push(key);
        try {
            bucket.push(entry{h, p});
        } catch (...) {
            items_.set_size(p);
            throw;
        }
        return p;
    }

    // A copy of the key interned at index; a default key when index was never handed out.
    K get(int index) const {
        guard locked(lock_);
        return items_.get(index);
    }

    int size() const {
        guard locked(lock_);
        return items_.size();
    }

private:
    static constexpr unsigned bucket_count = 36;

    struct entry {
        uint32_t hash;
        int index;
    };

    class guard {
    public:
        explicit guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
        ~guard() { LeaveCriticalSection(&cs_); }
        guard(const guard&) = delete;
        guard& operator=(const guard&) = delete;

    private:
        CRITICAL_SECTION& cs_;
    };

    mutable CRITICAL_SECTION lock_;
    array<entry> buckets_[bucket_count];
    array<K> items_;
};

} // namespace tool
