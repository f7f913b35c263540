// The flex distributor: adding items and sharing a space among them by weight, in passes that
// fix the items clamped to a bound and share what is left again.
#include "layout/box/flex_distributor.h"

namespace html {

void flex_distributor::add(int32_t value, int32_t max, int32_t weight, int32_t base) {
    flex_item item;
    item.min = value;
    item.max = max == 0 ? 0 : (max > value ? max : value);
    item.result = value;
    item.weight = weight < 0 ? 0 : weight;
    item.base = base;
    if (!push(item)) return;
    total_weight += item.weight;
    base_total += base;
    if (item.max != 0) ++bounded_count;
    if (item.weight == 0) fixed_total += value;
}

int32_t flex_distributor::distribute(int32_t space, bool percent_mode) {
    int64_t s = space;
    int64_t free = s - fixed_total;
    if (free < 1 || total_weight == 0) {
        free_space = free;
        return bound_layout(fixed_total);
    }
    free -= base_total;
    int64_t floor = -base_total;
    int64_t t = total_weight;
    int64_t raise = 0;
    if (percent_mode && t < 100) {
        raise = 100 - t;
        t = 100;
    }
    int64_t w_total = t;
    int n = count();
    flex_item* items = first();
    for (int pass = 1;; ++pass) {
        for (int i = 0; i < n; ++i) {
            flex_item& it = items[i];
            if (it.weight == 0) continue;
            int64_t share = t > 0 ? free * it.weight / t : 0;
            int64_t v = share + it.base;
            if (v < it.min) {
                it.result = it.min;
                fixed_total += it.min;
                base_total -= it.base;
                w_total -= it.weight;
                it.weight = 0;
                break;
            }
            if (bounded_count != 0 && it.max != 0 && v > it.max) {
                it.result = it.max;
                fixed_total += it.max;
                base_total -= it.base;
                w_total -= it.weight;
                it.weight = 0;
                break;
            }
            it.result = bound_layout(v);
            free -= share;
            t -= it.weight;
            if (t <= raise) break;
        }
        if (t <= raise || free <= floor || pass >= n) break;
        free = s - base_total - fixed_total;
        t = w_total;
    }
    // The results are what was placed. (S minus the running free space misses an item clamped
    // in the last pass, whose space was never taken off.)
    int64_t used = 0;
    for (int i = 0; i < n; ++i)
        used += items[i].result;
    free_space = s - used;
    return used < 0 ? 0 : bound_layout(used);
}

bool flex_distributor_fixed::push(const flex_item& item) {
    if (count_ >= capacity) return false;
    items_[count_++] = item;
    return true;
}

} // namespace html
