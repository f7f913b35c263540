// The flex distributor: shares a length among items by weight, each clamped to its minimum and
// maximum, with the space that clamped items give up shared again; and the bound that keeps
// every used size, edge and position of layout small enough that their sums cannot overflow.
#pragma once

#include "core/tool_array.h"

#include <cstdint>

namespace html {

// Every used edge, size and position stays within [-max_layout_size, max_layout_size], so that
// sums of a dozen of them and x + w - 1 stay within 32 bits.
constexpr int32_t max_layout_size = int32_t(1) << 28;

// The value held within the layout bound.
constexpr int32_t bound_layout(int64_t value) {
    return value > max_layout_size    ? max_layout_size
           : value < -max_layout_size ? -max_layout_size
                                      : int32_t(value);
}
// A size or an edge that cannot be negative: within [0, max_layout_size].
constexpr int32_t bound_extent(int64_t value) {
    return value < 0 ? 0 : bound_layout(value);
}

// One item: min is also the fixed size of a weightless item; max 0 means unbounded.
struct flex_item {
    int32_t min = 0;
    int32_t max = 0;
    int32_t result = 0;
    int32_t weight = 0;
    int32_t base = 0;
};

// Shares a space among its items. Totals are kept in 64 bits and every product of a free space
// and a weight is taken in 64 bits, so large spaces and weights give exact shares; results are
// held within the layout bound. The storage of the items is the subclass's.
class flex_distributor {
public:
    virtual ~flex_distributor() = default;

    // Appends an item {min = value, max (raised to value when below it), weight, base}; an item
    // that the storage has no room for is not counted either.
    void add(int32_t value, int32_t max, int32_t weight, int32_t base);
    // Computes every item's result; the space used, the sum of the results (0 when negative).
    // Without weight or free space, every item keeps its minimum and the answer is the fixed
    // total.
    int32_t distribute(int32_t space, bool percent_mode);

    // Stores the item; false when there is no room for it.
    virtual bool push(const flex_item& item) = 0;
    virtual flex_item* first() = 0;
    virtual flex_item* end() = 0;

    int count() { return int(end() - first()); }
    flex_item& operator[](int i) { return first()[i]; }

    int64_t total_weight = 0;
    int64_t fixed_total = 0;
    int32_t bounded_count = 0;
    int64_t free_space = 0; // after distribute: the space minus everything placed
    int64_t base_total = 0;
};

// The general form: items in a growable array.
class flex_distributor_array final : public flex_distributor {
public:
    explicit flex_distributor_array(int reserve = 0) {
        items_.set_size(reserve > 0 ? reserve : 0);
        items_.set_size(0);
    }
    bool push(const flex_item& item) override { return items_.push(item) >= 0; }
    flex_item* first() override { return items_.begin(); }
    flex_item* end() override { return items_.end(); }

private:
    tool::array<flex_item> items_;
};

// The fixed form: room for the seven box parts of one axis, on the stack. Items past the
// seventh are not kept.
class flex_distributor_fixed final : public flex_distributor {
public:
    static constexpr int capacity = 7;
    bool push(const flex_item& item) override;
    flex_item* first() override { return items_; }
    flex_item* end() override { return items_ + count_; }

private:
    flex_item items_[capacity];
    int count_ = 0;
};

} // namespace html
