// The print pager: the content and template page views, the paper table, the preview grid,
// pagination and printing. Pages are drawn at the paper's size in pixels into a bitmap and
// stretched onto their page box or the printer's sheet.
#include "behaviors/pager_ctl.h"

#include "behaviors/frame_family.h"
#include "core/tool_debug.h"
#include "core/tool_startup_tables.h"
#include "core/tool_symbol_atoms.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "net/html_request.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_print.h"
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
// Bitmaps of pages are kept within this many pixels a side.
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
    tool::string src = attribute_url(element->attributes, attr_src, d->url());
    if (!src.is_empty()) (void)load_content(v, element, src);
}

void pager_ctl::detach(view* v, block* element) {
    (void)v;
    (void)element;
    content = nullptr;
    page_template = nullptr;
}

bool pager_ctl::load_content(view* v, block* element, const tool::string& url) {
    document* d = element ? element->get_document() : nullptr;
    tool::array<uint8_t> bytes;
    tool::string at;
    if (!fetch(v, d, url, pump::kind_document, bytes, at)) return false;
    return take_content(v, element, at, bytes.head(), bytes.size());
}

bool pager_ctl::take_content(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                             int length) {
    tool::handle<page_view> c(new page_view());
    if (!c->load_bytes(url, bytes, length) || !c->doc) return false;
    content = c;
    drop_layout(v, element);
    return true;
}

bool pager_ctl::take_template(const tool::string& url, const uint8_t* bytes, int length) {
    tool::handle<page_view> t(new page_view());
    if (!t->load_bytes(url, bytes, length)) return false;
    page_template = t;
    pages_total = 0;
    return true;
}

// --- The preview grid. ---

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
    page_boxes.clear();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            int x = column * (cell_w + gap_x) + (cell_w - page_w) / 2;
            int y = row * (cell_h + gap_y) + (cell_h - page_h) / 2;
            page_boxes.push(gool::rect(x, y, x + page_w - 1, y + page_h - 1));
        }
}

void pager_ctl::drop_layout(view* v, block* element) {
    page_boxes.clear();
    pages_total = 0;
    if (content && content->doc) content->doc->drop_style(true, 0x0FFFFFFF);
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
        logical = std::max(logical, content->doc->min_intrinsic_width(content.ptr()) *
                                        paper_width_px / std::max(1, area.width()));
    logical = std::min(logical, max_paper_px);
    int logical_h = std::clamp(int(int64_t(area.height()) * logical / std::max(1, area.width())), 1,
                               max_paper_px);
    pages_total = content->paginate(logical, logical_h);
}

tool::handle<gool::dib32> pager_ctl::render_page(int page) {
    tool::handle<gool::dib32> sheet(new gool::dib32(paper_width_px, paper_height_px));
    if (sheet->size().width <= 0) return nullptr;
    sheet->clear(0xFFFFFFFFu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, sheet->bitmap);
    gool::rect area = content_rect_of(page);
    if (page_template && page_template->doc) {
        gool::printer_surface printer(dc);
        page_template->paint_for_print(printer, 0);
    }
    ensure_pages();
    if (content && content->doc && !content->pages.is_empty()) {
        int logical = content->client_width, logical_h = content->client_height;
        tool::handle<gool::dib32> part(new gool::dib32(logical, logical_h));
        if (part->size().width > 0) {
            part->clear(0xFFFFFFFFu);
            HDC part_dc = CreateCompatibleDC(nullptr);
            HGDIOBJ part_previous = SelectObject(part_dc, part->bitmap);
            {
                gool::printer_surface printer(part_dc);
                content->paint_for_print(printer, page - 1);
            }
            (void)SetStretchBltMode(dc, HALFTONE);
            (void)StretchBlt(dc, area.left, area.top, area.width(), area.height(), part_dc, 0, 0,
                             logical, logical_h, SRCCOPY);
            SelectObject(part_dc, part_previous);
            DeleteDC(part_dc);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    // The page is opaque paper whatever the drawing left in the fourth byte (transparency).
    for (int y = 0; y < sheet->size().height; ++y) {
        uint8_t* row = sheet->row(y);
        for (int x = 0; x < sheet->size().width; ++x)
            row[x * 4 + 3] = 0;
    }
    return sheet;
}

bool pager_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    if (!v || !content || !content->doc) return false;
    if (page_boxes.is_empty()) layout_grid(v, element);
    bool was_paginated = pages_total > 0;
    ensure_pages();
    if (!was_paginated && pages_total > 0)
        v->post_event(event_behavior(element, element, UI_STATE_CHANGED, 0), true);
    int page = first_page > 0 ? first_page : 1;
    for (const gool::rect& box : page_boxes) {
        if (page > pages_total) break;
        gool::rect at = box + gool::point(r.left, r.top);
        if (at.width() > 2 && at.height() > 2) {
            gool::rect inside(at.left + 1, at.top + 1, at.right - 1, at.bottom - 1);
            if (tool::handle<gool::dib32> sheet = render_page(page))
                s.draw_image(inside, sheet.ptr());
            s.fill_rect(at.left, at.top, at.right, at.top, 0x000000u);
            s.fill_rect(at.left, at.bottom, at.right, at.bottom, 0x000000u);
            s.fill_rect(at.left, at.top, at.left, at.bottom, 0x000000u);
            s.fill_rect(at.right, at.top, at.right, at.bottom, 0x000000u);
        }
        ++page;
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
        if (tool::handle<gool::dib32> sheet = render_page(n)) {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(dc, sheet->bitmap);
            (void)SetStretchBltMode(printer, HALFTONE);
            (void)StretchBlt(printer, page.left, page.top, page.width(), page.height(), dc, 0, 0,
                             sheet->size().width, sheet->size().height, SRCCOPY);
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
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
