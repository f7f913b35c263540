// Loads random bytes as a document and as element HTML: the first byte chooses how the rest is
// framed (a UTF-8 mark, UTF-16 of either order with or without its mark, an odd length) before
// load_bytes decodes and parses it; then the rest goes through set_element_html at every where
// code into elements of a fixture document that the mode picks, which is then laid out and
// painted.
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "fuzz/fuzz_documents.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/recording_view.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char fixture[] = "<html><body><div id=d><p>text</p></div><table><tbody id=tb><tr id=tr>"
                       "<td id=td>cell</td></tr></tbody></table><ul id=ul><li id=li>item</li>"
                       "</ul><p id=p>para <b id=b>bold</b></p></body></html>";
const char16_t* const targets[] = {u"d", u"tb", u"tr", u"td", u"ul", u"li", u"p", u"b"};
const int where_codes[] = {0, 1, 2, 3, 4, 5, 16, 7};

// The bytes framed by the mode: bit 0 a UTF-8 mark; bits 1 and 2 UTF-16 (little-endian,
// big-endian), bit 3 with its mark; bit 4 one byte cut off the end.
std::string framed(uint8_t mode, const uint8_t* bytes, size_t length) {
    std::string out;
    if (mode & 1) out += "\xEF\xBB\xBF";
    int order = (mode >> 1) & 3;
    if (order == 0) {
        out.append(reinterpret_cast<const char*>(bytes), length);
    } else {
        bool big = order == 2;
        if (mode & 8) out += big ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
        for (size_t i = 0; i < length; ++i) {
            char unit[2] = {char(bytes[i]), 0};
            out += big ? unit[1] : unit[0];
            out += big ? unit[0] : unit[1];
        }
    }
    if ((mode & 16) && !out.empty()) out.pop_back();
    return out;
}

void paint(html::recording_view& view) {
    if (!view.doc) return;
    gool::dib_surface surface(&fuzz_documents::blank_image(160, 120), false);
    view.doc->layout_at(&view, 160, 120);
    view.doc->draw(&view, surface, gool::point(0, 0));
}

bool load(html::recording_view& view, const std::string& bytes) {
    return view.load_bytes(tool::string("file:///fuzz/view_load.htm"),
                           reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    size_t length = size - 1;
    // One view for the run, reset before each input to what a new view is.
    static tool::handle<html::recording_view> view = [] {
        tool::handle<html::recording_view> made(new html::recording_view());
        made->client_size = gool::size(160, 120);
        return made;
    }();
    fuzz_documents::reset_shut_down(*view);
    fuzz_documents::clear_records(*view);

    bool installed = load(*view, framed(mode, bytes, length));
    // Every load leaves a document: the new one, the error page or the blank one.
    if (!view->doc || view->layout_suspensions.load() != 0) std::abort();
    (void)installed;
    paint(*view);

    if (!load(*view, std::string(fixture))) std::abort();
    int length_given = int(length);
    // Each where code goes to one of the fixture's elements, chosen by the mode, so that every
    // pair is reached over the corpus.
    int target_count = int(sizeof(targets) / sizeof(targets[0]));
    for (int i = 0; i < int(sizeof(where_codes) / sizeof(where_codes[0])); ++i) {
        const char16_t* id = targets[(i + (mode >> 5)) % target_count];
        html::block* target = view->doc->find_by_id(tool::ustring(id), true);
        if (target) (void)view->set_element_html(target, bytes, length_given, where_codes[i]);
    }
    if (html::block* cell = view->doc->find_by_id(tool::ustring(u"td"), true))
        (void)view->load_element_html(cell, bytes, length_given, tool::string());
    paint(*view);
    // The view closes the fixture and drops its records, so the input frees what it made.
    fuzz_documents::reset_shut_down(*view);
    fuzz_documents::clear_records(*view);
    return 0;
}
