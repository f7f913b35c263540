// Drives the print pager with byte-coded input: a grid (rows and columns bytes), then texts
// separated by 0x01 bytes: a page size, the template markup and the content markup. The pager
// paginates the content for the paper, paints its preview and prints every page to a printer
// sheet whose pages the page hook takes.
#include "behaviors/pager_ctl.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/view_input_steps.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_print.h"
#include "platform/host/host_display.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Builds a page holding one frame from the grid bytes, attaches a pager to that frame by hand and
// takes it through a fixed sequence: template, content, paper size, preview, print. The three
// texts are read before the markup is loaded, so an input that runs out early simply leaves the
// later ones empty. Grid limits are checked before anything is drawn, and page numbering is
// checked from inside the print hook while printing runs.
constexpr int client_width = 300, client_height = 200;

using fuzz_input::input_view;
using fuzz_input::reader;

// Consumes the separator without storing it. The third call also stops at a 0x01, so bytes after a
// third separator are ignored.
std::string next_text(reader& in) {
    std::string out;
    while (!in.done()) {
        uint8_t c = in.byte();
        if (c == 1) break;
        out += char(c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) return 0;
    reader in{data, data + size};
    int rows = in.byte(), columns = in.byte();
    std::string paper = next_text(in);
    std::string page_template = next_text(in);
    std::string content = next_text(in);
    std::string markup = "<html><body style=\"margin:0\"><frame id=p rows=" + std::to_string(rows) +
                         " cols=" + std::to_string(columns) +
                         " style=\"width:280px;height:180px\"></frame></body></html>";
    static tool::handle<input_view> view(new input_view(gool::size(client_width, client_height)));
    fuzz_input::begin_input(*view, gool::size(client_width, client_height));
    if (!view->load_bytes(tool::string("file:///fuzz/pager_pages.htm"),
                          reinterpret_cast<const uint8_t*>(markup.data()), int(markup.size())))
        return 0;
    tool::handle<html::document> doc = view->doc;
    view->on_size(client_width, client_height);
    view->update_now();
    html::block* frame = doc ? doc->find_by_id(tool::ustring(u"p"), false) : nullptr;
    if (frame) {
        // Holds a reference to the frame for as long as the pager is attached to it.
        tool::handle<html::block> keep(frame);
        tool::handle<html::pager_ctl> pager(new html::pager_ctl(html::builtin_behavior::pager));
        pager->attach(view.ptr(), frame);
        // The view sizes the element, which lays the grid out.
        pager->on_size(view.ptr(), frame);
        // With an empty template the call is skipped, so the content is also tried on a pager
        // given no template here.
        if (!page_template.empty())
            (void)pager->take_template(tool::string("file:///fuzz/template.htm"),
                                       reinterpret_cast<const uint8_t*>(page_template.data()),
                                       int(page_template.size()));
        (void)pager->take_content(view.ptr(), frame, tool::string("file:///fuzz/content.htm"),
                                  reinterpret_cast<const uint8_t*>(content.data()),
                                  int(content.size()));
        // The text passes as a C string, so a zero byte ends it. The new size arrives when the
        // content has already been taken.
        tool::value text = tool::value::make_string(tool::ustring(paper.c_str()));
        tool::value ignored;
        (void)pager->call_method_by_name(view.ptr(), frame, "setPaperSize", &text, 1, ignored);
        // The markup can ask for 0 to 255 rows, yet the pager must settle within 1 to 16: neither
        // 0 nor 200 may survive.
        if (pager->rows < 1 || pager->rows > 16 || pager->columns < 1 || pager->columns > 16)
            std::abort();
        if (pager->page_boxes.size() != pager->rows * pager->columns) std::abort();
        // Corners are inclusive, so 279 by 179 covers the frame's 280 by 180 pixels.
        gool::rect cell(0, 0, 279, 179);
        tool::handle<gool::dib32> picture(new gool::dib32(client_width, client_height));
        {
            gool::dib_surface s(picture.ptr(), false);
            (void)pager->draw_content(view.ptr(), frame, s, cell);
        }
        // Pages must arrive numbered from 1 without gaps or repeats.
        int printed = 0;
        host_set_print_page_hook([&](const std::string&, int page, HBITMAP) {
            if (page != printed + 1) std::abort();
            ++printed;
            return true;
        });
        HDC sheet = gdi::create_sheet_printer_dc(85, 110, 96);
        bool done = pager->print_pages(view.ptr(), frame, sheet, gool::rect(0, 0, 84, 109),
                                       gool::size(85, 110), 1, 0x7FFFFFFF);
        // The count is compared only when printing reports success.
        if (done && printed != pager->pages_total) std::abort();
        DeleteDC(sheet);
        // The hook refers to the local count, so it must be removed before that goes out of scope.
        host_set_print_page_hook(nullptr);
        pager->detach(view.ptr(), frame);
    }
    fuzz_input::finish_input(*view, doc.ptr(), client_width, client_height);
    return 0;
}
