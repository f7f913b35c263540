// The print pager: the content and template page views, the paper table, the preview grid of
// div.page boxes, pagination and printing. Pages are drawn in the paper's logical pixels, mapped
// onto their page box or the printer's sheet by the device context's scaling.
#include "behaviors/pager_ctl.h"

#include "behaviors/frame_family.h"
#include "core/tool_debug.h"
#include "core/tool_startup_tables.h"
#include "core/tool_symbol_atoms.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "graphics/image_surfaces.h"
#include "net/html_request.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_print.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/comdlg32.h"
#include "view/element_call_task.h"
#include "view/html_view.h"

#include "api/include/vantle_window.h"

#include <algorithm>
#include <cstring>

namespace html {

// --- The page view. ---

page_view::page_view() : qrl::xview(nullptr, false, 0) {
    set_media_var(tool::ustring(u"print"), tool::value::make_bool(true));
}

page_view::~page_view() {
    closing = true;
    shutdown();
    stop();
}

void page_view::set_timer(int32_t id, uint32_t ms) {
    (void)id;
    (void)ms;
}

void page_view::set_cursor(int32_t cursor) {
    (void)cursor;
}

style_set* page_view::style_set_of(block* element) {
    (void)element;
    return nullptr;
}

bool page_view::post_call(block* element, element_delegate* call) {
    (void)element;
    return post_element_call(*this, call);
}

bool page_view::request_data(pump::request& request) {
    request.status = 403;
    return false;
}

gool::rect page_view::client_rect() {
    return gool::rect(0, 0, client_width - 1, client_height - 1);
}

namespace {

struct fixed_height_pages : document::page_source {
    int height;
    explicit fixed_height_pages(int h) : height(h) {}
    bool page_height(int page, int y, int& out) override {
        (void)page;
        (void)y;
        out = height;
        return true;
    }
};

} // namespace

int page_view::paginate(int width, int height) {
    pages.clear();
    tool::handle<document> d = doc;
    if (!d || width < 1 || height < 1) return 0;
    on_size(width, height);
    fixed_height_pages source(height);
    tool::array<document::page_range> ranges;
    int count = d->paginate(source, ranges, height, height);
    for (const document::page_range& r : ranges)
        pages.push(page_band{r.start, r.end});
    return count;
}

// --- Paper sizes. ---

namespace {

constexpr int max_grid = 16;
// Pages are laid out within this many logical pixels a side.
constexpr int max_paper_px = 8000;

bool positive_length(const tool::ustring& text, size_value& out) {
    tool::value v = tool::value::parse_length(text);
    if (!css_value::to_size_value(out, v) || out.is_undefined()) return false;
    return out.absolute_pixels(0) > 0;
}

size_value size_of(const tool::value& v) {
    size_value out;
    (void)css_value::to_size_value(out, v);
    return out;
}

int grid_setting(block* element, const char* name) {
    double n = number_or(attr_or_style_text(element, name), 1);
    if (!(n >= 1)) return 1;
    return n > max_grid ? max_grid : int(n);
}

} // namespace

bool pager_ctl::parse_paper_size(const tool::ustring& text, size_value& width, size_value& height) {
    tool::string name(text);
    name.to_lower();
    if (const tool::paper_size* p = tool::paper_size_by_name(name.c_str())) {
        width = size_of(p->width);
        height = size_of(p->height);
        return true;
    }
    tool::array<tool::ustring> parts;
    tool::ustring part;
    for (int i = 0; i <= text.length(); ++i) {
        char16_t c = i < text.length() ? text[i] : u' ';
        if (c == u' ' || c == u',' || c == u'\t') {
            if (!part.is_empty()) parts.push(part);
            part = tool::ustring();
        } else {
            part += c;
        }
    }
    if (parts.size() != 2) return false;
    size_value w, h;
    if (!positive_length(parts[0], w) || !positive_length(parts[1], h)) return false;
    width = w;
    height = h;
    return true;
}

void pager_ctl::set_paper(const size_value& width, const size_value& height) {
    paper_width = width;
    paper_height = height;
    // Both lengths in pixels first: "100mm 4in" has an aspect of 0.98, not of 100 / 4.
    paper_width_px = std::clamp(width.absolute_pixels(816), 1, max_paper_px);
    paper_height_px = std::clamp(height.absolute_pixels(1056), 1, max_paper_px);
    aspect = double(paper_width_px) / double(paper_height_px);
}

// --- The content view. ---

pager_content_view::pager_content_view(view* outer_view, block* pager_element, pager_ctl* owner)
    : outer(outer_view), pager_element(pager_element), pager(owner) {}

bool pager_content_view::request_data(pump::request& request) {
    // The content's own sub-resources, checked against the content document, loaded at once
    // by the view that shows the pager.
    tool::handle<document> d = doc;
    if (!outer || !pager || (d && !d->may_load(request.url))) {
        request.status = 403;
        return false;
    }
    request.synchronous = true;
    return outer->load_data(request, false);
}

void pager_content_view::wake() {
    if (outer && pager_element) outer->start_element_timer(pager_element.ptr(), 1, 0, 0, 1);
}

void pager_content_view::post_document_complete(block* element) {
    (void)element;
    if (!outer || !pager_element || !doc) return;
    outer->post_event(event_behavior(doc.ptr(), pager_element.ptr(), DOCUMENT_COMPLETE, 0), false);
}

void pager_content_view::on_requests_complete(document* d) {
    post_document_complete(d);
}

bool pager_content_view::handle_behavior(block* element, event_behavior& e) {
    (void)element;
    if (!pager || !outer || !pager_element) return false;
    tool::handle<tool::resource> keep(static_cast<ctl*>(pager));
    return pager->on_event(outer.ptr(), pager_element.ptr(), e);
}

// --- Page boxes. ---

namespace {

// The behaviour of a page box: its content is the page the pager shows in it, so that every
// pass that paints the box (a glow outline paints the whole box again) paints the page too.
class page_box_ctl : public ctl {
public:
    explicit page_box_ctl(pager_ctl* owner) : pager(owner) {}
    tool::string name() const override { return tool::string(" page box"); }
    int class_number() const override { return 1; }
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override {
        return pager && pager->draw_page_box(v, element, s, r);
    }

    pager_ctl* pager; // cleared when the pager lets the box go
};

void release_page_box(block* box) {
    for (tool::handle<ctl> b = box->behaviors; b; b = b->next)
        if (auto* page_box = dynamic_cast<page_box_ctl*>(b.ptr())) page_box->pager = nullptr;
}

} // namespace

// --- Attach and loading. ---

pager_ctl::~pager_ctl() = default;

namespace {

// The bytes at the URL, when the document may load it; false otherwise.
bool fetch(view* v, document* asking, const tool::string& url, uint32_t kind,
           tool::array<uint8_t>& out, tool::string& final_url) {
    if (!v || url.is_empty()) return false;
    if (asking && !asking->may_load(url)) {
        tool::debug_print("pager load of %s refused: not loadable from %s\n", url.c_str(),
                          asking->url().c_str());
        return false;
    }
    tool::handle<pump::request> r(new pump::request(url, kind));
    r->synchronous = true;
    if (!v->load_data(*r, false)) return false;
    if (r->status != 0 && (r->status < 200 || r->status >= 300)) return false;
    if (r->data.is_empty()) return false;
    out.swap(r->data);
    final_url = r->final_url.is_empty() ? r->url : r->final_url;
    return true;
}

} // namespace

void pager_ctl::attach(view* v, block* element) {
    document* d = element ? element->get_document() : nullptr;
    if (!v || !d) return;
    tool::string template_url = attribute_url(
        element->attributes, uint32_t(attribute_id_by_cstr("page-template")), d->url());
    tool::array<uint8_t> bytes;
    tool::string at;
    if (fetch(v, d, template_url, pump::kind_raw_data, bytes, at))
        (void)take_template(at, bytes.head(), bytes.size());
}

void pager_ctl::states_initialized(view* v, block* element) {
    document* d = element ? element->get_document() : nullptr;
    if (!v || !d || content) return;
    tool::string src = attribute_url(element->attributes, attr_src, d->url());
    if (src.is_empty()) return;
    // The document request of the pager element; its data arrive in on_data_arrived.
    tool::handle<pump::request> r(new pump::request(src, pump::kind_document));
    r->requester = element;
    (void)request_document(v, *r, d);
}

void pager_ctl::detach(view* v, block* element) {
    (void)v;
    (void)element;
    if (content) {
        content->pager = nullptr;
        content->outer = nullptr;
        content->pager_element = nullptr;
    }
    content = nullptr;
    page_template = nullptr;
    for (tool::handle<block>& box : page_boxes)
        if (box) release_page_box(box.ptr());
    page_boxes.clear();
}

bool pager_ctl::on_data_arrived(view* v, block* element, pump::request& request) {
    if (request.kind != pump::kind_document || request.requester.ptr() != element) {
        // The content's own requests go to the content view.
        if (!content) return false;
        int delivered = 0;
        return content->on_data_arrived(tool::handle<pump::request>(&request), delivered);
    }
    tool::handle<pump::request> keep(&request);
    if (request.status != 0 && (request.status < 200 || request.status >= 300)) return false;
    const tool::string& url = request.final_url.is_empty() ? request.url : request.final_url;
    return take_content(v, element, url, request.data.head(), request.data.size());
}

bool pager_ctl::take_content(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                             int length) {
    tool::handle<block> keep(element);
    // The pager's content (its page boxes) goes; without bytes the request counts as handled.
    for (tool::handle<block>& box : page_boxes)
        if (box) release_page_box(box.ptr());
    if (element) element->release_content();
    page_boxes.clear();
    pages_total = 0;
    // The page boxes are made again, whatever the bytes give.
    if (v && element) layout_grid(v, element);
    if (!bytes || length <= 0) return true;
    tool::handle<pager_content_view> c(new pager_content_view(v, element, this));
    if (content) {
        content->pager = nullptr;
        content->outer = nullptr;
        content->pager_element = nullptr;
    }
    content = c;
    if (!c->load_bytes(url, bytes, length) || !c->doc || c->doc->children.is_empty()) {
        content = nullptr;
        return false;
    }
    document* d = c->doc.ptr();
    tool::ustring dir;
    if (element && element->attributes.get(attr_dir, dir) && !dir.is_empty())
        (void)d->set_attribute(attr_dir, dir);
    if (element && load_content_style(element, d)) d->drop_style(true, 0x0FFFFFFF);
    if (v && element) v->refresh_element(element);
    if (d->pending_requests == 0) c->post_document_complete(d);
    return true;
}

bool pager_ctl::take_template(const tool::string& url, const uint8_t* bytes, int length) {
    tool::handle<page_view> t(new page_view());
    if (!t->load_bytes(url, bytes, length)) return false;
    page_template = t;
    pages_total = 0;
    return true;
}

bool pager_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (e.event_code != DOCUMENT_COMPLETE || !content || e.source.ptr() != content->doc.ptr() ||
        e.target.ptr() != element)
        return false;
    tool::handle<block> keep(element);
    if (v) element->reset_style(v, false);
    drop_page_boxes(v, element);
    pages_total = 0;
    if (v) v->refresh_element(element);
    return false;
}

bool pager_ctl::on_timer(view* v, block* element, uint32_t timer_id, int kind) {
    (void)timer_id;
    (void)kind;
    if (v && element) v->refresh_element(element);
    pages_total = 0;
    if (content) {
        tool::handle<pager_content_view> keep(content);
        (void)keep->process_posted();
    }
    return false;
}

// --- The preview grid. ---

void pager_ctl::drop_page_boxes(view* v, block* element) {
    (void)v;
    for (tool::handle<block>& box : page_boxes) {
        if (!box) continue;
        release_page_box(box.ptr());
        if (element && box->parent == element) (void)element->remove_child(box.ptr());
    }
    page_boxes.clear();
}

namespace {

// The borders and paddings of a box, side by side: what lies between its border box and its
// content box.
gool::sides<int32_t> inner_edges(const block* box) {
    gool::sides<int32_t> e;
    e.left = box->borders.left + box->paddings.left;
    e.top = box->borders.top + box->paddings.top;
    e.right = box->borders.right + box->paddings.right;
    e.bottom = box->borders.bottom + box->paddings.bottom;
    return e;
}

} // namespace

gool::rect pager_ctl::page_rect(int n) const {
    if (n < 0 || n >= page_boxes.size() || !page_boxes[n]) return gool::rect(0, 0, -1, -1);
    const block* box = page_boxes[n].ptr();
    gool::sides<int32_t> e = inner_edges(box);
    return gool::rect(box->content_origin.x - e.left, box->content_origin.y - e.top,
                      box->content_origin.x + box->content_size.width + e.right - 1,
                      box->content_origin.y + box->content_size.height + e.bottom - 1);
}

void pager_ctl::layout_grid(view* v, block* element) {
    rows = grid_setting(element, "-rows");
    columns = grid_setting(element, "-cols");
    int gap_x = 0, gap_y = 0;
    if (tool::handle<style> s = element->get_style(v)) {
        gap_x = std::max(0, s->rect.border_spacing_x.absolute_pixels(0));
        gap_y = std::max(0, s->rect.border_spacing_y.absolute_pixels(0));
    }
    if (!paper_chosen()) {
        size_value w, h;
        if (!parse_paper_size(attr_or_style_text(element, "-page-size"), w, h)) {
            w.set(8.5, tool::unit_in);
            h.set(11, tool::unit_in);
        }
        set_paper(w, h);
    }
    int width = element->content_size.width;
    int height = element->content_size.height;
    int cell_w = std::max(0, (width - (columns - 1) * gap_x) / columns);
    int cell_h = std::max(0, (height - (rows - 1) * gap_y) / rows);
    int page_w = cell_w, page_h = cell_h;
    if (cell_h > 0 && aspect <= double(cell_w) / double(cell_h))
        page_w = int(cell_h * aspect);
    else
        page_h = int(cell_w / aspect);
    int n = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++n) {
            if (n >= page_boxes.size()) {
                tool::handle<block> made(create_element(tag_div));
                (void)made->attributes.set(attr_class, tool::ustring(u"page"));
                (void)element->append_child(made.ptr());
                made->append_behavior(v, new page_box_ctl(this));
                page_boxes.push(made);
            }
            block* box = page_boxes[n].ptr();
            int x = column * (cell_w + gap_x) + (cell_w - page_w) / 2;
            int y = row * (cell_h + gap_y) + (cell_h - page_h) / 2;
            // The page rectangle is the box's border box.
            (void)box->get_style(v);
            box->compute_box_edges(v, page_w, page_h);
            gool::sides<int32_t> e = inner_edges(box);
            box->content_origin = gool::point(x + e.left, y + e.top);
            box->content_size = gool::size(std::max(0, page_w - e.left - e.right),
                                           std::max(0, page_h - e.top - e.bottom));
        }
}

void pager_ctl::drop_layout(view* v, block* element) {
    if (v && element) element->reset_style(v, false);
    if (content && content->doc) content->doc->drop_style(true, 0x0FFFFFFF);
    drop_page_boxes(v, element);
    pages_total = 0;
    if (v && element) {
        layout_grid(v, element);
        v->refresh_element(element);
    }
}

void pager_ctl::on_size(view* v, block* element) {
    if (v && element) layout_grid(v, element);
}

bool pager_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    (void)v;
    (void)element;
    value = 0;
    return true;
}

bool pager_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    return max_intrinsic_width(v, element, value);
}

bool pager_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_width(v, element, value);
}

bool pager_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    return max_intrinsic_width(v, element, value);
}

// --- Pages. ---

namespace {

void set_text_of(page_view* t, const char16_t* id, const tool::ustring& text) {
    block* e = t->doc->find_by_id(tool::ustring(id), false);
    if (!e) return;
    tool::handle<block> keep(e);
    (void)e->set_text(t, wchars(text.c_str(), text.length()));
    // The text runs of the paragraph that holds it are laid out again.
    for (block* b = e; b; b = b->parent)
        b->invalidate_layout(t);
}

tool::ustring decimal(int n) {
    return tool::ustring(tool::string::format("%d", n));
}

// Maps the logical pixels (0, 0) .. (logical, logical x height / width) onto the device
// rectangle, one scale both ways, and clips drawing to it.
void map_onto(HDC dc, const gool::rect& device, int logical) {
    int w = std::max(1, device.width());
    (void)SetMapMode(dc, MM_ANISOTROPIC);
    (void)SetWindowOrgEx(dc, 0, 0, nullptr);
    (void)SetViewportOrgEx(dc, device.left, device.top, nullptr);
    (void)SetViewportExtEx(dc, w, w, nullptr);
    (void)SetWindowExtEx(dc, logical, logical, nullptr);
    (void)IntersectClipRect(dc, 0, 0, logical, MulDiv(device.height(), logical, w));
}

} // namespace

void pager_ctl::fill_template(int page) {
    page_view* t = page_template.ptr();
    if (!t || !t->doc) return;
    block* root = t->root_element();
    if (root) {
        (void)root->attributes.set(uint32_t(attribute_id_by_cstr("page-no")), decimal(page));
        (void)root->attributes.set(uint32_t(attribute_id_by_cstr("page-parity")),
                                   tool::ustring(page % 2 ? u"odd" : u"even"));
    }
    set_text_of(t, u"page-no", decimal(page));
    set_text_of(t, u"pages-total", decimal(pages_total));
    if (content && content->doc) {
        tool::ustring title;
        if (block* head_title = select_first(content->doc.ptr(), wchars(u"head>title")))
            head_title->get_text(title);
        set_text_of(t, u"document-title", title);
        set_text_of(t, u"document-url", tool::ustring(content->doc->url()));
    }
    t->doc->drop_style(true, 0x0FFFFFFF);
    (void)t->paginate(paper_width_px, paper_height_px);
}

gool::rect pager_ctl::content_rect_of(int page) {
    gool::rect sheet(0, 0, paper_width_px - 1, paper_height_px - 1);
    page_view* t = page_template.ptr();
    if (!t || !t->doc) return sheet;
    fill_template(page);
    block* frame = select_first(t->doc.ptr(), wchars(u"frame"));
    if (!frame) return sheet;
    gool::rect box = frame->box_rect_in_view(t) & sheet;
    return box.is_empty() ? sheet : box;
}

void pager_ctl::ensure_pages() {
    if (pages_total > 0 || !content || !content->doc) return;
    gool::rect area = content_rect_of(1);
    int logical = std::max(1, int(paper_width_px * scale));
    if (auto_scale)
        logical = std::max(logical, MulDiv(content->doc->min_intrinsic_width(content.ptr()),
                                           paper_width_px, std::max(1, area.width())));
    logical = std::clamp(logical, 1, max_paper_px);
    int logical_h = std::clamp(int(int64_t(area.height()) * logical / std::max(1, area.width())), 1,
                               max_paper_px);
    pages_total = content->paginate(logical, logical_h);
}

void pager_ctl::render_page(HDC dc, const gool::rect& device, int page) {
    if (!dc || device.width() <= 0 || device.height() <= 0) return;
    gool::rect area = device;
    if (page_template && page_template->doc) {
        // The template at the paper's pixels over the whole sheet; the content goes into the
        // box of its "frame", in device pixels.
        gool::rect frame = content_rect_of(page);
        int level = SaveDC(dc);
        map_onto(dc, device, paper_width_px);
        {
            gool::printer_surface printer(dc);
            page_template->paint_for_print(printer, 0);
        }
        RestoreDC(dc, level);
        int w = device.width();
        area = gool::rect(device.left + MulDiv(frame.left, w, paper_width_px),
                          device.top + MulDiv(frame.top, w, paper_width_px),
                          device.left + MulDiv(frame.right + 1, w, paper_width_px) - 1,
                          device.top + MulDiv(frame.bottom + 1, w, paper_width_px) - 1);
    }
    ensure_pages();
    if (!content || !content->doc || content->pages.is_empty() || area.width() <= 0) return;
    int level = SaveDC(dc);
    map_onto(dc, area, std::max(1, content->client_width));
    {
        gool::printer_surface printer(dc);
        content->paint_for_print(printer, page - 1);
    }
    RestoreDC(dc, level);
}

bool pager_ctl::draw_page_box(view* v, block* box, gool::surface& s, const gool::rect& r) {
    (void)v;
    int n = 0;
    while (n < page_boxes.size() && page_boxes[n].ptr() != box)
        ++n;
    if (n == page_boxes.size()) return false;
    int page = (first_page > 0 ? first_page : 1) + n;
    if (page > pages_total || !s.dc) return true;
    // The page inside the box's border, in the surface's device pixels.
    POINT corners[2] = {{r.left - box->paddings.left, r.top - box->paddings.top},
                        {r.right + box->paddings.right + 1, r.bottom + box->paddings.bottom + 1}};
    if (!LPtoDP(s.dc, corners, 2)) return true;
    render_page(s.dc, gool::rect(corners[0].x, corners[0].y, corners[1].x - 1, corners[1].y - 1),
                page);
    return true;
}

bool pager_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    if (!v || !content || !content->doc) return false;
    if (page_boxes.is_empty()) layout_grid(v, element);
    bool was_paginated = pages_total > 0;
    ensure_pages();
    if (!was_paginated && pages_total > 0)
        v->post_event(event_behavior(element, element, UI_STATE_CHANGED, 0), true);
    int page = first_page > 0 ? first_page : 1;
    for (int n = 0; n < page_boxes.size() && page <= pages_total; ++n, ++page) {
        tool::handle<block> box = page_boxes[n];
        gool::point at(box->content_origin.x + r.left, box->content_origin.y + r.top);
        // Its background, borders and page (the page box's content), then its outline; a glow
        // outline paints the whole box itself.
        tool::handle<style> look = box->get_style(v);
        if (!look || look->rect.outline_style != border_glow) box->draw_parts(v, s, at, false);
        box->draw_outline(v, s, at, false);
    }
    return true;
}

// --- Printing. ---

bool pager_ctl::print_pages(view* v, block* element, HDC printer, const gool::rect& page,
                            const gool::size& paper, int from, int to) {
    (void)paper;
    if (!content || !content->doc || !printer) return false;
    if (page_boxes.is_empty() && v && element) layout_grid(v, element);
    pages_total = 0;
    ensure_pages();
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Vantle doc";
    if (StartDocA(printer, &info) <= 0) return false;
    int last = std::min(to, pages_total);
    for (int n = std::max(1, from); n <= last; ++n) {
        if (StartPage(printer) <= 0) {
            (void)AbortDoc(printer);
            return false;
        }
        render_page(printer, page, n);
        if (EndPage(printer) <= 0) {
            (void)AbortDoc(printer);
            return false;
        }
    }
    return EndDoc(printer) > 0;
}

bool pager_ctl::print_with_dialog(view* v, block* element, bool silent) {
    if (!content || !content->doc) return false;
    ensure_pages();
    // Silent printing is for local documents, or where the window grants it.
    document* d = element ? element->get_document() : nullptr;
    if (silent && d && !is_local_url(d->url()) &&
        !(v && (v->remote_script_features & VANTLE_FEATURE_SILENT_PRINT)))
        silent = false;
    int total = pages_total <= 0 ? 100 : pages_total;
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = v ? v->get_hwnd() : nullptr;
    pd.nFromPage = 1;
    pd.nMinPage = 1;
    pd.nToPage = WORD(std::min(total, 0xFFFF));
    pd.nMaxPage = pd.nToPage;
    pd.Flags =
        silent ? (PD_RETURNDC | PD_RETURNDEFAULT) : (PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE);
    if (!PrintDlgW(&pd)) {
        (void)CommDlgExtendedError();
        return false;
    }
    if (!pd.hDC) return false;
    int width = GetDeviceCaps(pd.hDC, PHYSICALWIDTH);
    int height = GetDeviceCaps(pd.hDC, PHYSICALHEIGHT);
    int off_x = GetDeviceCaps(pd.hDC, PHYSICALOFFSETX);
    int off_y = GetDeviceCaps(pd.hDC, PHYSICALOFFSETY);
    gool::rect page(-off_x, -off_y, width - off_x - 1, height - off_y - 1);
    int from = (pd.Flags & PD_PAGENUMS) ? pd.nFromPage : 1;
    int to = (pd.Flags & PD_PAGENUMS) ? pd.nToPage : 0x7FFFFFFF;
    bool printed = print_pages(v, element, pd.hDC, page, gool::size(width, height), from, to);
    DeleteDC(pd.hDC);
    return printed;
}

// --- Script methods. ---

bool pager_ctl::call_method_by_name(view* v, block* element, const char* method,
                                    const tool::value* argv, int argc, tool::value& result) {
    auto is = [&](const char* name, int count) {
        return argc == count && std::strcmp(method, name) == 0;
    };
    if (is("pagesTotal", 0)) {
        result = tool::value::make_int(pages_total);
        return true;
    }
    if (is("pagesOnView", 0)) {
        result = tool::value::make_int(std::min(pages_total, int(page_boxes.size())));
        return true;
    }
    if (is("firstPage", 0)) {
        result = tool::value::make_int(first_page);
        return true;
    }
    if (is("firstPage", 1)) {
        int n = argv[0].get_int(1);
        if (pages_total <= 1)
            first_page = 1;
        else
            first_page = n < 1 ? 1 : std::min(n, pages_total);
        if (v) v->refresh_element(element);
        result = tool::value::make_int(first_page);
        return true;
    }
    if (is("dropLayout", 0)) {
        pages_total = 0;
        if (v) v->refresh_element(element);
        return true;
    }
    if (is("print", 0) || is("print", 1)) {
        bool silent = argc == 1 && argv[0].get_bool();
        result = tool::value::make_bool(print_with_dialog(v, element, silent));
        return true;
    }
    if (is("getPaperSizes", 0)) {
        int count = 0;
        const tool::paper_size* sizes = tool::paper_sizes(count);
        result = tool::value::make_array(0);
        for (int i = 0; i < count; ++i) {
            tool::value entry = tool::value::make_map();
            entry.set_item(tool::value::make_string(tool::ustring(u"name")),
                           tool::value::make_string(tool::ustring(tool::string(sizes[i].name))));
            entry.set_item(tool::value::make_string(tool::ustring(u"width")), sizes[i].width);
            entry.set_item(tool::value::make_string(tool::ustring(u"height")), sizes[i].height);
            result.array_push(entry);
        }
        return true;
    }
    if (is("setPaperSize", 1)) {
        size_value w, h;
        if (parse_paper_size(argv[0].to_string(), w, h)) {
            set_paper(w, h);
            drop_layout(v, element);
        }
        return true;
    }
    if (is("autoScale", 0)) {
        result = tool::value::make_bool(auto_scale);
        return true;
    }
    if (is("autoScale", 1)) {
        bool flag = argv[0].get_bool();
        if (flag != auto_scale) {
            auto_scale = flag;
            drop_layout(v, element);
        }
        return true;
    }
    if (is("scale", 0)) {
        result = tool::value::make_float(scale);
        return true;
    }
    if (is("scale", 1)) {
        double x = argv[0].get_double(scale);
        if (x > 0 && x != scale) {
            scale = x;
            drop_layout(v, element);
        }
        return true;
    }
    return false;
}

void register_pager_behavior() {
    register_builtin<pager_ctl>(builtin_behavior::pager);
}

} // namespace html
