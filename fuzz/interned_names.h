// The attribute-name table, the tag-name table (which enters each unknown name that holds a ':')
// and the pool of CSS names keep every name they are given for the life of the process, one
// allocation for each name first seen. libFuzzer runs an input again, and may scan the heap for
// leaks, whenever its run allocated more than it freed; a mutated input that spells a new name
// would be run twice for that alone. A target answers each name its run added by freeing one block
// of a reserve made before the first run, so that a run that only added names frees as much as it
// allocated, while any other allocation it keeps is still counted.
#pragma once

#include "core/tool_symbol_atoms.h"
#include "css/parse/css_name_pool.h"
#include "dom/html_tags.h"

#include <cstdlib>

namespace fuzz_names {

class interned_names_reserve {
public:
    // Made at static initialisation, before libFuzzer counts any run's allocations.
    interned_names_reserve() {
        blocks_ = static_cast<void**>(std::malloc(sizeof(void*) * reserve_size));
        if (!blocks_) return;
        for (int i = 0; i < reserve_size; ++i) {
            blocks_[i] = std::malloc(1);
            if (!blocks_[i]) break;
            left_ = i + 1;
        }
    }
    interned_names_reserve(const interned_names_reserve&) = delete;
    interned_names_reserve& operator=(const interned_names_reserve&) = delete;

    // Before an input: the names the tables hold.
    void begin() { names_before_ = names(); }

    // After it: a block freed for each name the input added, while the reserve lasts.
    void end() {
        int added = names() - names_before_;
        for (; added > 0 && left_ > 0; --added)
            std::free(blocks_[--left_]);
    }

private:
    static int names() {
        int others = html::element_definition_count() + html::css_name_pool::size();
        tool::critical_section_guard locked(html::dom_lock());
        return html::attribute_names::count() + others;
    }

    static constexpr int reserve_size = 1 << 16;
    void** blocks_ = nullptr;
    int left_ = 0;
    int names_before_ = 0;
};

} // namespace fuzz_names
