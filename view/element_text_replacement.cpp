// Three element operations of the view layer: replacing an element's content by plain text,
// testing a point against its foreground image, and deciding whether it accepts a dragged
// element by its accept-drop and drop styles.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

namespace html {

namespace {

bool is_private_use(char16_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

} // namespace

bool block::set_text(wchars chars) {
    tool::handle<block> keep(this);
    tool::array<char16_t> cleaned;
    for (int i = 0; i < chars.length; ++i) {
        if (!is_private_use(chars[i])) continue;
        cleaned.append(chars.start, chars.length);
        for (int j = i; j < cleaned.size(); ++j)
            if (is_private_use(cleaned[j])) cleaned[j] = u'?';
        chars = wchars(cleaned.head(), cleaned.size());
        break;
    }
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        if (b->set_text(this, chars.start, chars.length)) return true;
    view* v = get_view();
    if (chars.length != 0) {
        release_content();
        // A container keeps plain text in implied paragraphs of its own.
        if (is_container() && !is_para()) return set_text(v, chars);
        return append_text(chars) != 0;
    }
    if (children.is_empty() && text.is_empty()) return true;
    release_content();
    if (v) v->request_element_update(this, true);
    return true;
}

bool block::is_on_icon(view* v, int x, int y) {
    tool::handle<html::style> s = get_style(v);
    gool::rect area;
    if (!s || !area_rect(v, s->rect.foreground, area)) return false;
    return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}

bool block::style_selector_accepts(view* v, block* dragged) {
    if (!dragged) return false;
    block* view_dragged = v ? v->drag_element.ptr() : nullptr;
    if (this == dragged || is_inside(dragged, true)) return false;
    if (view_dragged && (this == view_dragged || is_inside(view_dragged, true))) return false;
    tool::handle<html::style> s = get_style(v);
    if (!s) return false;
    const tool::string& accepted = s->rect.accept_drop;
    if (accepted.is_empty() || accepted == "none") return false;
    if (s->rect.drop != UNDEFINED_INT && s->rect.drop > 0 && dragged->parent == this) return false;
    // Both belong to a document: the candidate to receive the element, the element for its
    // selectors to match.
    document* d = dragged->get_document();
    if (!d || !get_document()) return false;
    tool::ustring wide(accepted);
    selector_list selectors;
    if (!parse_selector_list(tool::slice<char16_t>(wide.c_str(), wide.length()), selectors))
        return false;
    for (int i = selectors.size() - 1; i >= 0; --i)
        if (selectors[i] && selector::match(*selectors[i], dragged, d)) return true;
    return false;
}

} // namespace html
