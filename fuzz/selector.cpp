// Reads random bytes as UTF-16 selector text (two bytes a unit): every token of the CSS
// scanner's selector reader, then the text as a selector list queried over a small document,
// from its root and from an element upwards.
#include "css/css_scanner.h"
#include "css/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char markup[] = "<html><body id=b><div id=d class='a b'><ul><li id=l1 x=1>one</li>"
                      "<li class=c>two</li></ul><p title=''>t <span>s</span></p></div>"
                      "</body></html>";

html::document* fuzz_document() {
    static tool::handle<html::document> doc = [] {
        html::init_element_definitions();
        tool::handle<html::document> d(new html::document("file:///fuzz.htm"));
        html::element_stack stack(d.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                                   int(sizeof(markup) - 1), true);
        builder.parse();
        return d;
    }();
    return doc.ptr();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    html::document* doc = fuzz_document();
    tool::array<char16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push(char16_t(data[i] | (data[i + 1] << 8)));
    html::wchars text(units.head(), units.size());

    css_scanner scanner(text, "fuzz", 1);
    for (int n = 0; n < 100000; ++n) {
        bool skip_space = (n & 1) != 0;
        bool letters_only = (n % 3) == 0;
        if (scanner.next_token(skip_space, letters_only) == tk_end) break;
        if (scanner.position() > scanner.end()) __builtin_trap();
    }

    tool::array<tool::handle<html::block>> out;
    html::select_all(out, doc, text);
    html::select_first(doc, text, true, true);
    html::block* l1 = doc->find_by_id(tool::ustring("l1"), true);
    html::select_parent(l1, text, 2);
    html::select_all_parents(out, l1, text);
    return 0;
}
