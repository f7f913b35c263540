// The DOM functions of the public API: navigation, attributes, text and HTML, selectors,
// geometry, scrolling, popups, creation and tree editing over element handles of the table of
// live elements.
#include "api/include/vantle_dom.h"

#include "api/api_handles.h"
#include "api/text_results.h"
#include "api/window_frame.h"
#include "core/tool_debug.h"
#include "core/tool_sort.h"
#include "core/tool_symbol_atoms.h"
#include "css/cascade/runtime_styles.h"
#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_writer.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_paint.h"
#include "platform/user32/user32_window.h"
#include "view/html_view.h"
#include "view/window/layout_view.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

using html::block;
using html::view;
typedef tool::handle<block> held_block;

using api::guarded;
using api::under_view_lock;
using api::under_window;
using api::with_element;

// Text from the host as an 8-bit string in the system code page (UTF-8).
tool::string narrow(const char* text) {
    return text ? tool::string(text) : tool::string();
}

tool::ustring wide(const char* text) {
    return tool::ustring(narrow(text));
}

// The element's text output with trailing white space removed.
tool::ustring element_text(block* e) {
    tool::array<char16_t> chars;
    html::ostream_buffer_w out(chars);
    e->write_text(out);
    int n = chars.size();
    while (n > 0 && (chars[n - 1] == u' ' || chars[n - 1] == u'\t' || chars[n - 1] == u'\r' ||
                     chars[n - 1] == u'\n' || chars[n - 1] == 0xA0))
        --n;
    return tool::ustring(chars.head(), n);
}

tool::array<uint8_t> element_html(block* e, bool outer) {
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    e->write_html(out, outer);
    return bytes;
}

// The attribute id of a host's name; -1 for an empty name.
int attribute_id(const char* name) {
    if (!name || !*name) return -1;
    return html::attribute_id_by_cstr(name);
}

// Each match is handed to the host's callback in document order until it answers non-zero.
class host_selection : public html::selector_functor {
public:
    host_selection(VantleElementCallback callback, void* param)
        : callback_(callback), param_(param) {}
    bool on_match(block* element) override {
        return callback_(api::handle_of(element), param_) != 0;
    }

private:
    VantleElementCallback callback_;
    void* param_;
};

int select_elements(HELEMENT he, const tool::ustring& selector, VantleElementCallback callback,
                    void* param) {
    if (!callback) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(he);
    if (!e) return RESULT_BAD_ELEMENT;
    host_selection selection(callback, param);
    html::selector_functor::select(selection, e.ptr(), selector);
    return RESULT_OK;
}

int select_parent(HELEMENT he, const tool::ustring& selector, unsigned int depth, HELEMENT* out) {
    *out = api::handle_of(html::select_parent(api::element_of(he).ptr(),
                                              html::wchars(selector.c_str(), selector.length()),
                                              depth > unsigned(INT_MAX) ? INT_MAX : int(depth)));
    return RESULT_OK;
}

// The box of the area code in the element's own coordinates, as {left, top, right, bottom}
// with right and bottom exclusive.
gool::rect area_box(block* e, view* v, unsigned int area) {
    gool::rect box(0, 0, e->content_size.width, e->content_size.height);
    auto grow = [&box](const gool::sides<int32_t>& s) {
        box.left -= s.left;
        box.top -= s.top;
        box.right += s.right;
        box.bottom += s.bottom;
    };
    switch (area & 0xF0) {
    case 0x30:
        grow(e->paddings);
        grow(e->borders);
        grow(e->margins);
        break;
    case 0x20:
        grow(e->paddings);
        grow(e->borders);
        break;
    case 0x10:
        grow(e->paddings);
        break;
    case 0x40:
    case 0x50: {
        tool::handle<html::style> s = e->get_style(v);
        gool::rect r;
        if (s &&
            e->area_rect(v, (area & 0xF0) == 0x40 ? s->rect.background : s->rect.foreground, r))
            box = gool::rect(r.left, r.top, r.right + 1, r.bottom + 1);
        else
            box = gool::rect(0, 0, 0, 0);
        break;
    }
    case 0x60: {
        gool::rect r = e->children_area(v);
        box = gool::rect(r.left, r.top, r.right + 1, r.bottom + 1);
        break;
    }
    default:
        break;
    }
    return box;
}

// The shift of the origin code: the element's position relative to that origin.
gool::point area_origin(block* e, view* v, unsigned int area) {
    switch (area & 0x0F) {
    case 0: {
        gool::point at = e->position_relative_to(v, nullptr);
        if (block* host = e->nearest_window_element(true))
            if (host->get_hwnd() && host != e->root()) {
                gool::point h = host->view_position(v);
                at = e->view_position(v);
                return gool::point(at.x - h.x, at.y - h.y);
            }
        return at;
    }
    case 1:
        return e->position_relative_to(v, nullptr);
    case 3:
        return e->content_origin;
    case 4:
        return e->view_position(v);
    default:
        return gool::point(0, 0);
    }
}

// A child of the range being sorted, or a guard before (-1) or after (1) it.
struct sort_entry {
    tool::handle<block> element;
    int guard;
};

// A private-use character of the engine's text (object placeholders) is handed out as 0.
char16_t raw_unit(char16_t c) {
    return c >= 0xE000 && c <= 0xF8FF ? char16_t(0) : c;
}

} // namespace

extern "C" {

// ---- By window ----

VANTLE_EXPORT int VANTLE_API VantleGetRootElement(HWND window, HELEMENT* out) {
    return under_window(window, [&](html::layout_view& v) {
        if (!out) return int(RESULT_BAD_PARAMETER);
        *out = api::handle_of(v.doc.ptr());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetFocusElement(HWND window, HELEMENT* out) {
    return under_window(window, [&](html::layout_view& v) {
        if (!out) return int(RESULT_BAD_PARAMETER);
        *out = api::handle_of(v.focus_element.ptr());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleFindElement(HWND window, VantleDomPoint point, HELEMENT* out) {
    return under_window(window, [&](html::layout_view& v) {
        if (!out) return int(RESULT_BAD_PARAMETER);
        *out = api::handle_of(v.find_element_at(gool::point(point.x, point.y)));
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementByUID(HWND window, int uid, HELEMENT* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return under_window(window, [&](html::layout_view& v) {
        block* found = v.doc ? v.doc->find_by_uid(uid) : nullptr;
        if (!found) return int(RESULT_FAILED);
        *out = api::handle_of(found);
        return int(RESULT_OK);
    });
}

// ---- Navigation and the element's fields ----

VANTLE_EXPORT int VANTLE_API VantleGetParentElement(HELEMENT element, HELEMENT* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = api::handle_of(e->parent);
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetChildrenCount(HELEMENT element, unsigned int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    *out = unsigned(e->children.size());
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleGetNthChild(HELEMENT element, unsigned int n, HELEMENT* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        if (n >= unsigned(e->children.size())) return int(RESULT_BAD_PARAMETER);
        *out = api::handle_of(e->children[int(n)].ptr());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementIndex(HELEMENT element, unsigned int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    *out = e->index < 0 ? 0u : unsigned(e->index);
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleGetElementType(HELEMENT element, const char** out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        // The tag table keeps its names for the life of the process: the text of the copy is
        // the table's own.
        tool::string name = html::tag_name_by_id(e->tag);
        // A copy that only this call holds is the text of an id past the table.
        *out = name.ref_count() > 1 ? name.c_str() : "{undefined}";
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementUID(HELEMENT element, int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    *out = e->uid;
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleGetElementHwnd(HELEMENT element, HWND* out, int root_window) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        if (!root_window && e->get_hwnd()) {
            *out = e->get_hwnd();
            return int(RESULT_OK);
        }
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        HWND w = d->window_of(root_window != 0);
        if (!w)
            if (view* v = d->get_view()) w = v->get_hwnd();
        *out = w;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleAttachHwndToElement(HELEMENT element, HWND window) {
    return with_element(element, [&](held_block& e) {
        if (!e->get_document()) return int(RESULT_NOT_IN_VIEW);
        if (e->get_hwnd() && window) return int(RESULT_BAD_PARAMETER);
        (void)e->set_hwnd(window);
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleIsElementVisible(HELEMENT element, int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = e->is_visible() ? 1 : 0;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleIsElementEnabled(HELEMENT element, int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = (e->get_state(true) & html::STATE_DISABLED) ? 0 : 1;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementState(HELEMENT element, unsigned int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = uint32_t(e->get_state(true));
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleControlGetType(HELEMENT element, unsigned int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = unsigned(e->ui_class());
        return int(RESULT_OK);
    });
}

// ---- Attributes ----

VANTLE_EXPORT int VANTLE_API VantleGetAttributeCount(HELEMENT element, unsigned int* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    *out = unsigned(e->attributes.size());
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleGetNthAttribute(HELEMENT element, unsigned int n,
                                                   const char** out_name,
                                                   const VANTLE_UTF16** out_value) {
    if (!out_name && !out_value) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    if (n >= unsigned(e->attributes.size())) return RESULT_BAD_PARAMETER;
    if (out_name) *out_name = e->attributes.name_at(int(n));
    if (out_value) *out_value = e->attributes.at(int(n)).value.c_str();
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleGetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16** out) {
    if (!name || !out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = nullptr;
        int id = attribute_id(name);
        int position = 0;
        if (id >= 0 && e->attributes.index_of(uint32_t(id), position))
            *out = e->attributes.at(position).value.c_str();
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16* value) {
    if (!name) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        int id = attribute_id(name);
        if (id < 0) return int(RESULT_BAD_PARAMETER);
        if (value)
            (void)e->set_attribute(uint32_t(id), tool::ustring(value));
        else
            (void)e->remove_attribute(uint32_t(id));
        return int(RESULT_OK);
    });
}

// Each attribute goes as VantleSetAttributeByName removes one: the element is told and
// restyled as its document's rules need; under the view's lock when it is shown.
VANTLE_EXPORT int VANTLE_API VantleClearAttributes(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        auto clear = [&] {
            tool::array<uint32_t> ids;
            for (int i = e->attributes.size() - 1; i >= 0; --i)
                ids.push(e->attributes.at(i).id);
            for (int i = 0; i < ids.size(); ++i)
                (void)e->remove_attribute(ids[i]);
            return int(RESULT_OK);
        };
        view* v = e->get_view();
        return v ? under_view_lock(v, clear) : clear();
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16** out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = nullptr;
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_OK);
        return under_view_lock(v, [&] {
            tool::handle<html::style> s = e->get_style(v);
            if (!s) return int(RESULT_OK);
            tool::ustring text = html::get_style_attribute_text(*s, narrow(name));
            if (text.is_empty()) return int(RESULT_OK);
            *out = api::text_result(text);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16* value) {
    if (!name) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        if (!e->get_view()) return int(RESULT_NOT_IN_VIEW);
        if (!value)
            e->remove_style_property(narrow(name));
        else
            e->set_style_attribute(narrow(name), tool::ustring(value));
        return int(RESULT_OK);
    });
}

// ---- Text and HTML ----

VANTLE_EXPORT int VANTLE_API VantleGetElementText(HELEMENT element, const VANTLE_UTF16** out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        *out = api::text_result(element_text(e.ptr()));
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementTextCB(HELEMENT element, VantleStringReceiver receiver,
                                                    void* param) {
    if (!receiver) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        tool::ustring text = element_text(e.ptr());
        api::pass_text(receiver, param, text.c_str(), text.length());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetElementText(HELEMENT element, const VANTLE_UTF16* text,
                                                  unsigned int length) {
    if (!text) return RESULT_BAD_PARAMETER;
    if (length > unsigned(INT_MAX)) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        (void)e->set_text(html::wchars(text, int(length)));
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementHtml(HELEMENT element, const char** out, int outer) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        tool::array<uint8_t> bytes = element_html(e.ptr(), outer != 0);
        *out = api::bytes_result(reinterpret_cast<const char*>(bytes.head()), bytes.size());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementHtmlCB(HELEMENT element, int outer,
                                                    VantleByteReceiver receiver, void* param) {
    if (!receiver) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        tool::array<uint8_t> bytes = element_html(e.ptr(), outer != 0);
        api::pass_bytes(receiver, param, bytes.head(), bytes.size());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementRawText(HELEMENT element, VANTLE_UTF16* buffer,
                                                     unsigned int* length) {
    if (!length) return RESULT_BAD_PARAMETER;
    held_block e = api::element_of(element);
    if (!e) return RESULT_BAD_ELEMENT;
    unsigned int have = unsigned(e->text.size());
    if (!buffer) {
        *length = have;
        return RESULT_OK;
    }
    unsigned int n = *length < have ? *length : have;
    for (unsigned int i = 0; i < n; ++i)
        buffer[i] = raw_unit(e->text[int(i)]);
    *length = n;
    return RESULT_OK;
}

VANTLE_EXPORT int VANTLE_API VantleSetElementHtml(HELEMENT element, const uint8_t* html,
                                                  unsigned int count, unsigned int placement) {
    if (!html || count == 0 || count > unsigned(INT_MAX)) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        if (placement > 5) return int(RESULT_FAILED);
        return under_view_lock(v, [&] {
            const uint8_t* start = html;
            int n = int(count);
            // A UTF-8 byte-order mark is not part of the markup.
            if (n >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
                start += 3;
                n -= 3;
            }
            if (n == 0) return int(RESULT_OK);
            // The view numbers the two content insertions the other way round: its 1 appends
            // and its 2 inserts at the start.
            int where = placement == 1 ? 2 : placement == 2 ? 1 : int(placement);
            return v->set_element_html(e.ptr(), start, n, where) ? int(RESULT_OK)
                                                                 : int(RESULT_FAILED);
        });
    });
}

// ---- Selectors ----

VANTLE_EXPORT int VANTLE_API VantleSelectElements(HELEMENT element, const char* selector,
                                                  VantleElementCallback callback, void* param) {
    return guarded([&] { return select_elements(element, wide(selector), callback, param); });
}

VANTLE_EXPORT int VANTLE_API VantleSelectElementsW(HELEMENT element, const VANTLE_UTF16* selector,
                                                   VantleElementCallback callback, void* param) {
    return guarded([&] {
        return select_elements(element, selector ? tool::ustring(selector) : tool::ustring(),
                               callback, param);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSelectParent(HELEMENT element, const char* selector,
                                                unsigned int depth, HELEMENT* out) {
    return guarded([&] {
        if (!api::element_of(element)) return int(RESULT_BAD_ELEMENT);
        if (!out || !selector) return int(RESULT_BAD_PARAMETER);
        return select_parent(element, wide(selector), depth, out);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSelectParentW(HELEMENT element, const VANTLE_UTF16* selector,
                                                 unsigned int depth, HELEMENT* out) {
    return guarded([&] {
        if (!api::element_of(element)) return int(RESULT_BAD_ELEMENT);
        if (!out || !selector) return int(RESULT_BAD_PARAMETER);
        return select_parent(element, tool::ustring(selector), depth, out);
    });
}

// ---- Geometry, scrolling and updates ----

VANTLE_EXPORT int VANTLE_API VantleGetElementLocation(HELEMENT element, VantleDomRect* out,
                                                      unsigned int area) {
    if (!out) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        gool::rect box = area_box(e.ptr(), v, area);
        gool::point at = area_origin(e.ptr(), v, area);
        out->left = box.left + at.x;
        out->top = box.top + at.y;
        out->right = box.right + at.x;
        out->bottom = box.bottom + at.y;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleScrollToView(HELEMENT element, unsigned int flags) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_OK);
        return under_view_lock(v, [&] {
            v->updates.flush(*v);
            (void)v->scroll_to_view(e.ptr(), (flags & 1) != 0, (flags & 0x10) ? 3 : 0);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetScrollInfo(HELEMENT element, VantleDomPoint* position,
                                                 VantleDomRect* view_rect,
                                                 VantleDomPoint* content_size) {
    return with_element(element, [&](held_block& e) {
        if (!position || !view_rect || !content_size) return int(RESULT_BAD_PARAMETER);
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        return under_view_lock(v, [&] {
            html::scroll_geometry g;
            (void)e->query_behaviors_geometry(v, g);
            position->x = g.scroll_x;
            position->y = g.scroll_y;
            gool::rect box = area_box(e.ptr(), v, VANTLE_PADDING_BOX);
            view_rect->left = box.left;
            view_rect->top = box.top;
            view_rect->right = box.left + g.page_width;
            view_rect->bottom = box.top + g.page_height;
            content_size->x = g.content_right - g.content_left + 1;
            content_size->y = g.content_bottom - g.content_top + 1;
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetScrollPos(HELEMENT element, int x, int y, int smooth) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        return under_view_lock(v, [&] {
            (void)v->set_scroll_pos(e.ptr(), smooth ? 3 : 0, false, gool::point(x, y));
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicWidths(HELEMENT element, int* min_width,
                                                             int* max_width) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (!min_width || !max_width) return int(RESULT_BAD_PARAMETER);
        return under_view_lock(v, [&] {
            *min_width = e->min_intrinsic_width(v);
            *max_width = e->max_intrinsic_width(v);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicHeight(HELEMENT element, int width,
                                                             int* height) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (!height) return int(RESULT_BAD_PARAMETER);
        return under_view_lock(v, [&] {
            int saved = e->content_size.width;
            *height = e->height_for_width(v, width);
            e->content_size.width = saved;
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleUpdateElement(HELEMENT element, int update_window) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            v->request_element_update(e.ptr(), true);
            v->updates.flush(*v);
            if (update_window)
                if (HWND w = d->window_of(false) ? d->window_of(false) : v->get_hwnd())
                    (void)UpdateWindow(w);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleRefreshElementArea(HELEMENT element, VantleDomRect area) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            v->invalidate_element(e.ptr(),
                                  gool::rect(area.left, area.top, area.right - 1, area.bottom - 1));
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleMoveElement(HELEMENT element, int x, int y) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        v->move_element(e.ptr(), x, y, nullptr, false);
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleMoveElementEx(HELEMENT element, int x, int y, int width,
                                                 int height) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        gool::size size(width, height);
        v->move_element(e.ptr(), x, y, &size, false);
        return int(RESULT_OK);
    });
}

// ---- Popups ----

VANTLE_EXPORT int VANTLE_API VantleShowPopup(HELEMENT popup, HELEMENT anchor,
                                             unsigned int placement) {
    return guarded([&] {
        held_block p = api::element_of(popup);
        held_block a = api::element_of(anchor);
        if (!p || !a) return int(RESULT_BAD_ELEMENT);
        html::document* d = p->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            // Animated, in a popup window of its own next to the anchor.
            (void)v->open_popup_window(p.ptr(), a.ptr(), int(placement), 1);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleShowPopupAt(HELEMENT popup, int x, int y, unsigned int mode) {
    return guarded([&] {
        held_block p = api::element_of(popup);
        if (!p) return int(RESULT_BAD_ELEMENT);
        html::document* d = p->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            // The high word of the mode is the placement, a non-zero low word animates.
            (void)v->open_popup_window_at(p.ptr(), p->parent, gool::point(x, y), int(mode >> 16),
                                          (mode & 0xFFFF) != 0 ? 1u : 0u);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleTrackPopupAt(HELEMENT popup, int x, int y, unsigned int mode,
                                                HELEMENT* chosen) {
    return guarded([&] {
        held_block p = api::element_of(popup);
        if (!p) return int(RESULT_BAD_ELEMENT);
        html::document* d = p->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        // The view runs the thread's messages while the menu is open; the item chosen is handed
        // out without a host reference. The popup's parent is held for the loop.
        held_block anchor(p->parent);
        held_block item =
            v->track_popup_window_at(p.ptr(), anchor.ptr(), gool::point(x, y), 7, mode != 0);
        if (chosen) *chosen = api::handle_of(item.ptr());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleHidePopup(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        for (block* b = e.ptr(); b; b = b->parent) {
            if (!b->get_hwnd() || !b->state.has(html::STATE_POPUP)) continue;
            (void)DestroyWindow(b->get_hwnd());
            (void)PostMessageA(nullptr, WM_NULL, 0, 0);
            break;
        }
        return int(RESULT_OK);
    });
}

// ---- Creation and structure ----

VANTLE_EXPORT int VANTLE_API VantleCreateElement(const char* tag, const VANTLE_UTF16* text,
                                                 HELEMENT* out) {
    if (!tag || !out || !*tag) return RESULT_BAD_PARAMETER;
    return guarded([&] {
        tool::string name(tag);
        uint32_t id = html::tag_id_by_name(name);
        if (id == html::tag_unknown) {
            // An unknown tag gets a row of its own: inline, built as a paragraph.
            (void)html::add_element_definition(name.to_lower(), html::tag_display_model(0),
                                               html::tag_element_class(0), nullptr);
            id = html::tag_id_by_name(name);
        }
        held_block e(html::create_element(id));
        if (!e) return int(RESULT_FAILED);
        if (text && *text)
            (void)e->set_text(html::wchars(text, int(std::char_traits<char16_t>::length(text))));
        HELEMENT handle = api::handle_of(e.ptr());
        static_cast<tool::ext_resource*>(e.ptr())->add_ref();
        *out = handle;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleCloneElement(HELEMENT element, HELEMENT* out) {
    return with_element(element, [&](held_block& e) {
        if (!out) return int(RESULT_BAD_PARAMETER);
        held_block copy(e->clone());
        if (!copy) return int(RESULT_FAILED);
        copy->parent = nullptr;
        copy->index = -1;
        HELEMENT handle = api::handle_of(copy.ptr());
        static_cast<tool::ext_resource*>(copy.ptr())->add_ref();
        *out = handle;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleInsertElement(HELEMENT element, HELEMENT parent,
                                                 unsigned int index) {
    return guarded([&] {
        held_block e = api::element_of(element);
        held_block p = api::element_of(parent);
        if (!e || !p) return int(RESULT_BAD_ELEMENT);
        // An element cannot go into its own subtree.
        if (p->is_inside(e.ptr(), true)) return int(RESULT_BAD_PARAMETER);
        int at = index > unsigned(INT_MAX) ? INT_MAX : int(index);
        return block::insert_child(p.ptr(), at, e.ptr()) ? int(RESULT_OK) : int(RESULT_FAILED);
    });
}

VANTLE_EXPORT int VANTLE_API VantleDetachElement(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        held_block p(e->parent);
        if (!p) return int(RESULT_OK);
        view* v = p->get_view();
        if (v) e->on_detach_from_view(v);
        (void)p->remove_child(e.ptr());
        if (v) v->request_element_update(p.ptr(), true);
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleDeleteElement(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            held_block p(e->parent);
            e->on_detach_from_view(v);
            if (p) {
                (void)p->remove_child(e.ptr());
                v->request_element_update(p.ptr(), true);
            }
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetTimer(HELEMENT element, unsigned int milliseconds,
                                            uintptr_t timer_id) {
    return with_element(element, [&](held_block& e) {
        view* v = e->get_view();
        if (!v) return int(RESULT_NOT_IN_VIEW);
        uint64_t id = uint64_t(timer_id);
        uint32_t low = uint32_t(id), high = uint32_t(id >> 32);
        return under_view_lock(v, [&] {
            // The host's timers are the element timers of kind 2.
            if (milliseconds)
                v->start_element_timer(e.ptr(), milliseconds, low, high, 2);
            else
                v->stop_element_timer(e.ptr(), low, high, 2);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetCapture(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            v->set_capture(e.ptr());
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleReleaseCapture(HELEMENT element) {
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        view* v = d->get_view();
        if (!v) return int(RESULT_BAD_WINDOW);
        return under_view_lock(v, [&] {
            v->set_capture(nullptr);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleSortElements(HELEMENT element, unsigned int first,
                                                unsigned int end,
                                                VantleElementComparator comparator, void* param) {
    return with_element(element, [&](held_block& e) {
        if (!comparator) return int(RESULT_BAD_PARAMETER);
        unsigned int count = unsigned(e->children.size());
        if (first > count) first = count;
        if (end > count) end = count;
        if (first >= end) return int(RESULT_OK);
        // The range is sorted as a copy, each child held, so that a comparator that changes
        // the tree cannot pull children away under the sort. A guard at each end answers
        // without the host: the sort's unbounded scans stop there even when the host's answers
        // contradict each other.
        tool::array<sort_entry> entries;
        entries.push(sort_entry{held_block(), -1});
        for (unsigned int i = first; i < end; ++i)
            entries.push(sort_entry{e->children[int(i)], 0});
        entries.push(sort_entry{held_block(), 1});
        tool::quick_sort(
            entries.head() + 1, uint32_t(end - first),
            [&](const sort_entry& a, const sort_entry& b) {
                if (a.guard > 0 || b.guard < 0) return false;
                if (a.guard < 0 || b.guard > 0) return true;
                return comparator(api::handle_of(a.element.ptr()), api::handle_of(b.element.ptr()),
                                  param) < 0;
            },
            [](sort_entry& a, sort_entry& b) { std::swap(a, b); });
        tool::array<held_block> range;
        for (unsigned int i = first; i < end; ++i)
            range.push(entries[int(i - first) + 1].element);
        // The children may have changed during the calls: only a range that still stands is
        // written back.
        if (unsigned(e->children.size()) < end) return int(RESULT_OK);
        for (unsigned int i = first; i < end; ++i) {
            block* child = range[int(i - first)].ptr();
            if (!child || child->parent != e.ptr()) return int(RESULT_OK);
        }
        for (unsigned int i = first; i < end; ++i) {
            e->children[int(i)] = range[int(i - first)];
            e->children[int(i)]->index = int(i);
        }
        if (view* v = e->get_view()) v->request_element_update(e.ptr(), true);
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSwapElements(HELEMENT a, HELEMENT b) {
    return guarded([&] {
        held_block x = api::element_of(a);
        if (!x) return int(RESULT_BAD_ELEMENT);
        held_block y = api::element_of(b);
        if (!y) return int(RESULT_BAD_ELEMENT);
        if (x.ptr() == y.ptr()) return int(RESULT_BAD_PARAMETER);
        if (x->parent != y->parent && x->class_number() != y->class_number())
            return int(RESULT_BAD_PARAMETER);
        view* v = x->get_view();
        if (!v) v = y->get_view();
        return x->swap_with(y.ptr(), v) ? int(RESULT_OK) : int(RESULT_BAD_PARAMETER);
    });
}

VANTLE_EXPORT int VANTLE_API VantleCombineURL(HELEMENT element, VANTLE_UTF16* url,
                                              unsigned int size) {
    if (!url || size == 0) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        // The host's text is read only up to the buffer's size: it need not be terminated.
        unsigned int n = 0;
        while (n < size && url[n])
            ++n;
        tool::string relative(tool::ustring(url, int(n)));
        tool::ustring combined(d->resolve_url(relative));
        unsigned int m = unsigned(combined.length());
        if (m > size - 1) m = size - 1;
        std::memcpy(url, combined.c_str(), m * sizeof(char16_t));
        url[m] = 0;
        return int(RESULT_OK);
    });
}

} // extern "C"
