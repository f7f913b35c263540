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

class pager_ctl;

// The page view inside the pager that holds the document to print: its data requests go to
// the view that shows the pager, its posted events are processed on a 1 ms timer of the pager
// element there, its document-complete notice reaches the pager as DOCUMENT_COMPLETE, and its
// behaviour events go to the pager.
class pager_content_view : public page_view {
public:
    pager_content_view(view* outer_view, block* pager_element, pager_ctl* owner);

    bool request_data(pump::request& request) override;
    void wake() override;
    void post_document_complete(block* element) override;
    void on_requests_complete(document* d) override;
    bool handle_behavior(block* element, event_behavior& e) override;

    // The view and element showing the pager, and the pager: cleared when it lets go.
    tool::handle<view> outer;
    tool::handle<block> pager_element;
    pager_ctl* pager = nullptr;
};

class pager_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;
    ~pager_ctl() override;

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    void states_initialized(view* v, block* element) override;
    bool on_data_arrived(view* v, block* element, pump::request& request) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;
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
    // The content document made from bytes received for the URL (with the "-content-style"
    // sheet); false when they give no document.
    bool take_content(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                      int length);
    // The page template made from bytes received for the URL.
    bool take_template(const tool::string& url, const uint8_t* bytes, int length);
    // The border box of the n-th page box, relative to the pager's content box.
    gool::rect page_rect(int n) const;
    // Draws the page a page box shows into its content rectangle (the surface's coordinates);
    // false when the box is not one of the pager's.
    bool draw_page_box(view* v, block* box, gool::surface& s, const gool::rect& r);

    // The preview grid: its size and the page boxes (div.page children of the pager element).
    int32_t rows = 0;
    int32_t columns = 0;
    tool::array<tool::handle<block>> page_boxes;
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

    tool::handle<pager_content_view> content;
    tool::handle<page_view> page_template;

private:
    void layout_grid(view* v, block* element);
    void drop_page_boxes(view* v, block* element);
    void drop_layout(view* v, block* element);
    bool paper_chosen() const { return !paper_width.is_undefined(); }
    void set_paper(const size_value& width, const size_value& height);
    // The content rectangle of a page (paper pixels): the template's "frame" box or the sheet.
    gool::rect content_rect_of(int page);
    void fill_template(int page);
    // Paginates the content for the content rectangle when not done yet.
    void ensure_pages();
    // Draws page n (from 1) onto the device context over the rectangle (device pixels), the
    // paper's logical pixels mapped onto it.
    void render_page(HDC dc, const gool::rect& device, int page);
};

} // namespace html
