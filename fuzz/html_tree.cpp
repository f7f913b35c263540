// Builds trees from random bytes (first byte: UTF-8 or ANSI, includes answered or not), with
// includes answered from the input's second half, and prints each tree.
#include "dom/dom_dump.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    html::init_element_definitions();
    uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    int length = int(size - 1);
    tool::handle<html::document> doc(new html::document("http://fuzz/doc.htm"));
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, bytes, length, (mode & 1) != 0);
        builder.no_styles = (mode & 2) != 0;
        if (mode & 4) {
            builder.include_loader = [&](const tool::string&, tool::array<uint8_t>& out) {
                int half = length / 2;
                out.append(bytes + half, length - half);
                return true;
            };
        }
        builder.parse();
    }
    std::string text = html::dump(doc.ptr());
    (void)text;
    return 0;
}
