// Reads random bytes as UTF-8 style-sheet text parsed into a fresh document's own style set,
// and checks the sorted rules against the set's numbering.
#include "css/cascade/html_style_set.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const bool tables = (html::init_element_definitions(), true);
    (void)tables;
    tool::handle<html::document> doc(new html::document("file:///fuzz.css"));
    const char* text = reinterpret_cast<const char*>(data);
    doc->parse_style_text(tool::string(), text, text + size, "fuzz.css");
    // The sorted rules carry each number from 1 to their count once, and a record each.
    html::style_set* set = doc->style_set();
    int count = set->rules.size();
    std::vector<bool> seen(size_t(count) + 1, false);
    for (const auto& rule : set->rules) {
        int n = rule->sequence_number;
        if (n < 1 || n > count || seen[size_t(n)] || !rule->declarations) __builtin_trap();
        seen[size_t(n)] = true;
    }
    return 0;
}
