// The print pager: a frame that loads a document into a print view of its own, cuts it into
// pages of the chosen paper, shows a grid of page boxes (each optionally dressed by a page
// template) and prints the pages on a printer chosen in the print dialog.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "core/tool_geometry.h"
#include "dom/html_length.h"
#include "view/xview.h"

#include <cstdint>

typedef struct HDC__* HDC;

namespace html {

// A view that renders documents onto pages: print media, no background of its own, no window.
class page_view : public qrl::xview {
public:
    page_view();
    ~page_view() override;

    void set_timer(int32_t id, uint32_t ms) override;
    void set_cursor(int32_t cursor) override;
    void update_window_now() override {}
    void wake() override {}
    bool is_print_view() const override { return true; }
    gool::point origin_in_window() override { return gool::point(0, 0); }
    gool::point origin_on_screen() override { return gool::point(0, 0); }
    style_set* style_set_of(block* element) override;
    bool post_call(block* element, element_delegate* call) override;
    // A page view fetches nothing by itself: its documents arrive as bytes from the pager.
    bool request_data(pump::request& request) override;
    void on_requests_complete(document* d) override { (void)d; }
    void on_cursor_data(pump::request& request) override { (void)request; }
    void refresh_rect(const gool::rect& area) override { (void)area; }
    void invalidate(const gool::rect& area) override { (void)area; }
    gool::rect client_rect() override;
    bool is_closing() const override { return closing; }
    void on_document_windows_detached(document* d) override { (void)d; }

    // Lays the document out at the size and cuts it into page bands of the height; the number
    // of pages (0 without a document).
    int paginate(int width, int height);

    bool closing = false;
};

class pager_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;
    ~pager_ctl() override;

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    void on_size(view* v, block* element) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

    // Prints the pages from .. to (from 1) on the printer device context, each page drawn over
    // the page rectangle (device pixels); false when there is nothing to print or the printer
    // refused the job or a page (the job is then aborted).
    virtual bool print_pages(view* v, block* element, HDC printer, const gool::rect& page,
                             const gool::size& paper, int from, int to);
    // Asks the print dialog (or, when silent, the default printer) and prints the chosen range;
    // false when cancelled or failed.
    bool print_with_dialog(view* v, block* element, bool silent);

    // Width and height text: a paper name or two positive lengths; false for anything else.
    static bool parse_paper_size(const tool::ustring& text, size_value& width, size_value& height);
    // Loads the content document from the URL (resolved against the pager's document) when the
    // pager's document may load it; false otherwise.
    bool load_content(view* v, block* element, const tool::string& url);
    // The content document or the page template made from bytes received for the URL.
    bool take_content(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                      int length);
    bool take_template(const tool::string& url, const uint8_t* bytes, int length);

    // The preview grid: its size, the page rectangles (relative to the element's content box).
    int32_t rows = 0;
    int32_t columns = 0;
    tool::array<gool::rect> page_boxes;
    // The page number in the first page box; 0 while not set.
    int32_t first_page = 0;
    double aspect = 8.5 / 11.0;
    size_value paper_width;
    size_value paper_height;
    int32_t paper_width_px = 816;
    int32_t paper_height_px = 1056;
    double scale = 1.0;
    bool auto_scale = false;
    // Pages of the content at the current paper; 0 while not paginated.
    int32_t pages_total = 0;

    tool::handle<page_view> content;
    tool::handle<page_view> page_template;

private:
    void layout_grid(view* v, block* element);
    void drop_layout(view* v, block* element);
    bool paper_chosen() const { return !paper_width.is_undefined(); }
    void set_paper(const size_value& width, const size_value& height);
    // The content rectangle of a page (paper pixels): the template's "frame" box or the sheet.
    gool::rect content_rect_of(int page);
    void fill_template(int page);
    // Paginates the content for the content rectangle when not done yet.
    void ensure_pages();
    // Draws page n (from 1) of the paper into a new bitmap of the paper's size in pixels.
    tool::handle<gool::dib32> render_page(int page);
};

} // namespace html
