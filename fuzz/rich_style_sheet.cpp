// Reads random bytes as UTF-8 text parsed as a rich style sheet and as an element's style
// attribute, resolves the styles of a fixed rich tree through them and writes every style back
// through both property maps.
#include "fuzz_startup.h"

#include "dom/html_tags.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/style_property_maps.h"

#include <cstddef>
#include <cstdint>

namespace {

void write_maps(const rubric::style* s) {
    if (!s) return;
    rubric::css_value_map values;
    rubric::css_text_map texts;
    rubric::style_to_css_values(*s, values);
    rubric::style_to_css_properties(*s, texts);
    if (values.size() != texts.size()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    tool::ustring text(tool::string(reinterpret_cast<const char*>(data), int(size)));
    tool::array<char16_t> chars;
    chars.append(text.c_str(), text.length());
    tool::slice<char16_t> units(chars.head(), chars.size());

    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///fuzz/"));
    rubric::rich_css_parser sheet_parser(units, "fuzz.css", doc->sheet(), nullptr);
    (void)sheet_parser.parse_rich_stylesheet();

    // The fixed tree: body > ul > ul > li, body > div.note > p, with a styled span.
    doc->ensure_body();
    rubric::element* outer = new rubric::element(rubric::rich_ul);
    rubric::element* inner = new rubric::element(rubric::rich_ul);
    rubric::paragraph* item = new rubric::paragraph();
    item->set_tag(rubric::rich_li);
    doc->root()->append_child(outer);
    outer->append_child(inner);
    inner->append_child(item);
    rubric::element* note = new rubric::element(rubric::rich_div);
    note->attributes.set(html::attr_class, tool::ustring(u"note"));
    rubric::paragraph* p = new rubric::paragraph();
    p->set_tag(rubric::rich_p);
    doc->root()->append_child(note);
    note->append_child(p);
    html::attribute_list styled;
    styled.set(html::attr_style, text);
    rubric::char_record record;
    record.push_element(uint16_t(doc->add_inline_element(rubric::rich_span, styled)));
    p->insert_char_at(0, u'x', record);

    for (rubric::node* n : {static_cast<rubric::node*>(doc->root()),
                            static_cast<rubric::node*>(item), static_cast<rubric::node*>(p)})
        write_maps(n->resolved_style(doc));
    write_maps(doc->style_at(rubric::bookmark(p, 0)));
    return 0;
}
