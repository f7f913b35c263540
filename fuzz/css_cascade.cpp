// Reads random bytes as a style sheet and a document (split at the first NUL byte, the
// document a fixed one without it), resolves every element's style in a view and reads back
// the text form of every property of every computed record.
#include "css/css_properties.h"
#include "css/html_style.h"
#include "css/runtime_styles.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "tests/support/recording_view.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char fixed_markup[] =
    "<html><body><div id=a class='x y' style='color: red'><p>one <b>two</b></p>"
    "<ul><li>1</li><li title=t>2</li><li>3</li></ul></div><span>s</span></body></html>";

void resolve_all(html::block* e, html::view* v) {
    tool::handle<html::style> s = e->get_style(v);
    for (int id = 0; id < html::css_property_count; ++id) {
        (void)html::style_property_text(*s, id);
        (void)html::style_property_to_value(*s, id);
    }
    for (int i = 0; i < e->children.size(); ++i)
        if (html::block* c = e->children[i].ptr()) resolve_all(c, v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const bool tables = (html::init_element_definitions(), true);
    (void)tables;
    const char* text = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(std::memchr(text, 0, size));
    const char* sheet_end = split ? split : text + size;
    const char* markup = split ? split + 1 : fixed_markup;
    const char* markup_end = split ? text + size : fixed_markup + sizeof fixed_markup - 1;

    html::recording_view view;
    tool::handle<html::document> doc(new html::document("file:///fuzz.htm"));
    doc->shown_in = &view;
    view.root = doc.ptr();
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                                   int(markup_end - markup), true);
        builder.parse();
    }
    doc->parse_style_text(tool::string(), text, sheet_end, "fuzz.css");
    resolve_all(doc.ptr(), &view);
    view.root = nullptr;
    doc->release_content();
    doc->shown_in = nullptr;
    return 0;
}
