// Drives a small builder of rich documents from random bytes (paragraphs of styled runs, floats,
// pictures, rules, fieldsets, lists, unbound widgets and a style sheet text), lays the document
// out at two widths, paints it into a small picture and checks at every character of text that
// the position at its box is the character again; the caret and line geometry is asked too.
#include "fuzz/byte_reader.h"
#include "fuzz_startup.h"

#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_image.h"
#include "graphics/image_surfaces.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The classes l, r, j and c are the names the builder below gives to widgets and paragraphs. The
// closing space keeps the random characters appended later apart from the last rule.
constexpr char16_t sheet_start[] =
    u"body { font-family: \"Vantle Test Box\"; font-size: 20px } b { font-weight: 700 } "
    u"input.l { float: left } input.r { float: right } img { width: 30% } "
    u"p.j { text-align: justify } p.c { text-align: center } pre { white-space: pre } ";

using fuzz_input::byte_reader;

char16_t text_char(uint8_t b) {
    // The minus 1 leaves out the literal's terminator, so 19 characters can be picked: byte 0 and
    // byte 19 both give 'a'. The repeated letters and spaces come up more often than the others.
    static const char16_t table[] = u"aaaabbbcc  -/\r\n\t\u00E9\u4E00\u0E01";
    return table[b % (sizeof(table) / sizeof(table[0]) - 1)];
}

// The code the document returned for an object is stored as the character itself, and the object
// flag in its record tells it from text. It is cut to 16 bits.
void add_object(rubric::paragraph* p, int code) {
    rubric::char_record r;
    r.set_flags(rubric::char_record::object_flag);
    (void)p->insert_char_at(p->char_count(), char16_t(code), r);
}

// Every character of text whose run has a width is found again at its box.
void check_positions(rubric::paragraph* p) {
    for (const rubric::paragraph::text_run& run : p->runs()) {
        // Runs of a paragraph given no width are not placed on lines.
        if (run.width <= 0 || run.line_height <= 0 || p->records()[run.start].is_object()) continue;
        for (int i = run.start; i < run.start + run.length; ++i) {
            char16_t c = p->chars()[i];
            // Control characters, such as the table's CR, LF and tab, and lone surrogate halves
            // are not held to the rule.
            if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) continue;
            gool::rect box = p->char_box(i);
            if (box.right - box.left < 1) continue;
            bool after = false;
            // One pixel in: a zero-width run (a float's character) may share the left edge.
            rubric::bookmark found = p->position_at(gool::point(box.left + 1, box.top + 1), after);
            // Only the position is compared; the side reported in after is ignored. The
            // paragraph's last character may be answered with another position: of five
            // characters, index 4 is exempt.
            if (found.position != i && i != p->char_count() - 1) __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    byte_reader in{data, data + size};
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///fuzz/"));
    std::u16string sheet(sheet_start);
    // Takes 0 to 31 characters, so a byte of 40 adds 8. Each is one byte widened to a unit from 0
    // to 255, and the rules they form may be broken or cut short.
    int sheet_length = in.byte() % 32;
    for (int i = 0; i < sheet_length; ++i)
        sheet += char16_t(in.byte());
    // The slice points into the string's own storage, so sheet must stay unchanged until parsing
    // ends.
    rubric::rich_css_parser parser(tool::slice<char16_t>(&sheet[0], int(sheet.size())), "",
                                   doc->sheet(), nullptr);
    (void)parser.parse_rich_stylesheet();

    doc->ensure_body();
    doc->root()->clear_children();
    // Both inline elements are registered once, and the character records of all runs refer to
    // them by these indexes.
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    int link = doc->add_inline_element(rubric::rich_a, href);
    rubric::paragraph* p = nullptr;
    // Plain pointers, including paragraphs inside fieldsets and lists, which a walk over the
    // root's children alone would not reach. They hold because nothing is taken out of the tree
    // after this point.
    tool::array<rubric::paragraph*> paragraphs;
    for (int steps = 0; steps < 64 && !in.done(); ++steps) {
        uint8_t op = in.byte();
        // A step that finds no open paragraph opens one first and then still does its own work: a
        // first op of 9 reads the tag and class bytes, then adds a run as case 1.
        if (!p || op % 8 == 0) {
            p = new rubric::paragraph();
            static const uint32_t tags[] = {rubric::rich_p, rubric::rich_pre, rubric::rich_h1,
                                            rubric::rich_li};
            p->tag = tags[in.byte() % 4];
            html::attribute_list classes;
            static const char16_t* names[] = {u"", u"j", u"c"};
            classes.set(html::attr_class, tool::ustring(names[in.byte() % 3]));
            p->set_attributes(classes);
            doc->root()->append_child(p);
            paragraphs.push(p);
        }
        switch (op % 8) {
        case 1:
        case 2: {
            rubric::char_record r;
            // The low bits combine: 3 gives a character both elements, bold pushed before the
            // link.
            uint8_t style = in.byte();
            if (style & 1) r.push_element(uint16_t(bold));
            if (style & 2) r.push_element(uint16_t(link));
            if (style & 4) r.words[2] = 0x00FFCC00u;
            int n = in.byte() % 24;
            for (int i = 0; i < n; ++i)
                (void)p->insert_char_at(p->char_count(), text_char(in.byte()), r);
            break;
        }
        case 3: { // a floating or inline unbound widget
            html::attribute_list a;
            static const char16_t* names[] = {u"l", u"r", u""};
            a.set(html::attr_class, tool::ustring(names[in.byte() % 3]));
            if (in.byte() & 1) a.set(html::attr_value, tool::ustring(u"value"));
            add_object(p, doc->add_widget(rubric::rich_input, a));
            break;
        }
        case 4: { // a picture
            rubric::picture* pic = new rubric::picture();
            add_object(p, doc->add_object(pic));
            break;
        }
        case 5:
            doc->root()->append_child(new rubric::rule());
            // With no paragraph open, the next step starts a new one after the rule instead of
            // adding to the one before it. The fieldset and list cases do the same.
            p = nullptr;
            break;
        case 6: {
            rubric::fieldset* f = new rubric::fieldset();
            doc->root()->append_child(f);
            rubric::paragraph* inner = new rubric::paragraph();
            (void)inner->insert_char_at(0, u'f', rubric::char_record());
            f->append_child(inner);
            paragraphs.push(inner);
            p = nullptr;
            break;
        }
        case 7: { // a numbered or bulleted list of items
            rubric::element* list =
                new rubric::element(in.byte() & 1 ? rubric::rich_ol : rubric::rich_ul);
            doc->root()->append_child(list);
            // One to three items: a byte of 5 gives 1 + 2 = 3.
            int items = 1 + in.byte() % 3;
            for (int i = 0; i < items; ++i) {
                rubric::paragraph* item = new rubric::paragraph();
                item->tag = rubric::rich_li;
                (void)item->insert_char_at(0, text_char(in.byte()), rubric::char_record());
                list->append_child(item);
                paragraphs.push(item);
            }
            p = nullptr;
            break;
        }
        default:
            break;
        }
    }

    // Checked before layout, so that a broken tree stops here and not as a layout failure.
    if (!rubric::check_document(doc).is_empty()) __builtin_trap();
    tool::handle<gool::dib32> pixels(new gool::dib32(64, 64));
    gool::dib_surface surface(pixels, false);
    // Both widths are read before the first pass and are at least 1: up to 1021 for the first and
    // 256 for the second. The reader may already be at its end here, as the loop above stops on
    // done(), so byte() must still answer.
    for (int width : {1 + int(in.byte()) * 4, 1 + int(in.byte())}) {
        // Drops the first pass's layout, so that the second width is laid out anew.
        doc->root()->reset_layout(true);
        (void)doc->layout(&surface, width, 200);
        doc->paint(&surface, nullptr);
        // Boxes and runs exist only after layout, so this follows it. Past the position check the
        // queries are just run and their results dropped; their arguments may lie outside the
        // text, the character index going from -1 to 254.
        for (rubric::paragraph* each : paragraphs) {
            check_positions(each);
            (void)each->char_box_in_document(int(in.byte()) - 1);
            (void)each->content_span();
            gool::range extent;
            (void)each->line_extent_at(0, int(in.byte()), extent);
        }
        int top = 0, baseline = 0, line_height = 0;
        gool::font* font = nullptr;
        (void)doc->root()->first_line_metrics(&surface, doc, top, baseline, line_height, font);
        (void)doc->root()->char_box_in_document(-1);
        (void)doc->root()->span_at(int(in.byte()));
        (void)doc->extent();
        bool after = false;
        (void)doc->position_at(0, after, int(in.byte()), int(in.byte()));
        (void)doc->node_at(0, int(in.byte()), int(in.byte()));
    }
    return 0;
}
