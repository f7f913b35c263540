// The children of containers: plain text turned into implied paragraphs (tabs expanded under
// white-space pre), children placed and moved, the numbers of list items and the search for a
// page break inside a printed page.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"

#include <cstdint>

namespace html {

namespace {

constexpr int default_spaces_per_tab = 8;

// The tab width of the element: "spaces-per-tab" (attribute, else custom property) as an
// unsigned decimal number; 8 when missing, not a number or 0.
int spaces_per_tab(block* e) {
    tool::ustring text;
    if (!e->attr_or_style_value("-spaces-per-tab", text)) return default_spaces_per_tab;
    int64_t n = 0;
    int digits = 0;
    for (int i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9') return default_spaces_per_tab;
        n = n * 10 + (c - u'0');
        if (n > 0xFFFF) n = 0xFFFF; // wider tabs are no use; keeps the expansion bounded
        ++digits;
    }
    return digits == 0 || n == 0 ? default_spaces_per_tab : int(n);
}

// A tab becomes (the length of the new line so far) mod n spaces, or n when that is 0: so a
// tab at the start gives n spaces and a tab after three characters gives three.
void expand_tabs(wchars line, int n, tool::array<char16_t>& out) {
    out.clear();
    for (int i = 0; i < line.length; ++i) {
        char16_t c = line[i];
        if (c != u'\t') {
            out.push(c);
            continue;
        }
        int k = out.size() % n;
        if (k == 0) k = n;
        for (int j = 0; j < k; ++j)
            out.push(u' ');
    }
}

para* new_text_paragraph() {
    return new para(tag_text);
}

int32_t saturated(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// An integer attribute; false when absent or not a number.
bool integer_attribute(const block* e, uint32_t id, int& out) {
    tool::ustring text;
    if (!e->attributes.get(id, text)) return false;
    return tool::parse_signed_int_prefix(wchars(text.c_str(), text.length()), out);
}

int32_t list_type_of(const html::style& s) {
    return s.para.list_style_type == UNDEFINED_INT ? 0 : s.para.list_style_type;
}

} // namespace

int block_container::assign_text(view* v, wchars chars) {
    remove_all_children(v);
    tool::handle<para> p(new_text_paragraph());
    (void)p->set_text(nullptr, chars);
    append_child(p.ptr());
    return children.size();
}

bool block_container::set_text(view* v, wchars chars) {
    if (v && style->is_placeholder()) resolve_style(v);
    bool pre = style->chars.white_space == white_space_pre;
    int tab_width = 0;
    tool::array<char16_t> expanded;
    int start = 0;
    for (int i = 0; i <= chars.length; ++i) {
        if (i < chars.length && chars[i] != u'\n') continue;
        wchars line(chars.start + start, i - start);
        bool has_tab = false;
        for (int j = 0; pre && j < line.length && !has_tab; ++j)
            has_tab = line[j] == u'\t';
        tool::handle<para> p(new_text_paragraph());
        if (has_tab) {
            if (tab_width == 0) tab_width = spaces_per_tab(this);
            expand_tabs(line, tab_width, expanded);
            (void)p->set_text(nullptr, wchars(expanded.head(), expanded.size()));
        } else {
            (void)p->set_text(nullptr, line);
        }
        append_child(p.ptr());
        start = i + 1;
    }
    if (v) services_of(v)->request_element_update(this, true);
    return true;
}

bool block_container::adopt_child_at(int at, block* child) {
    if (!child) return false;
    child->parent = this;
    drop_list_numbers();
    if (at >= 0 && at < children.size()) {
        children.insert(at, tool::handle<block>(child));
        for (int i = at; i < children.size(); ++i) {
            if (block* b = children[i].ptr()) {
                b->index = i;
                b->invalidate_style(false);
            }
        }
        return true;
    }
    child->index = children.size();
    children.push(tool::handle<block>(child));
    return true;
}

int block_container::insert_range(int position, block* source, int from, int to) {
    if (!source || source == this) return position;
    if (from < 0) from = 0;
    if (to > source->children.size()) to = source->children.size();
    if (position < 0) position = 0;
    if (position > children.size()) position = children.size();
    int first = position;
    drop_list_numbers();
    for (int i = from; i < to; ++i) {
        tool::handle<block> child = source->children[i];
        if (!child) continue;
        // The slot stays empty in the source; its caller compacts it.
        if (auto* c = dynamic_cast<block_container*>(source)) {
            block* released = c->release_child_at(i);
            if (released) static_cast<tool::resource*>(released)->release();
        } else {
            source->children[i] = nullptr;
        }
        children.insert(position, child);
        child->parent = this;
        child->index = position;
        ++position;
    }
    for (int i = first; i < children.size(); ++i) {
        if (block* b = children[i].ptr()) {
            b->index = i;
            b->invalidate_style(false);
        }
    }
    return position;
}

block* block_container::release_child_at(int at) {
    drop_list_numbers();
    return clear_child_at(at);
}

// One forward walk numbers every item: a run of list items of one type counts on from the
// "start" attribute, an item with a non-zero "value" V shows V and those after it count on
// from V; anything else (a child that is not a list item, another type) starts a new run.
// The sums saturate at the 32-bit limits.
int block_container::list_item_number(const block* child) {
    if (!child || child->parent != this) return 0;
    int at = child->index;
    auto current = [&]() {
        if (at < 0 || at >= list_numbers.size() || list_numbers.size() != children.size())
            return false;
        const list_number& n = list_numbers[at];
        return n.child == child && n.style == child->style.ptr();
    };
    if (current()) return list_numbers[at].number;

    view* v = get_view();
    int start = 1;
    if (!integer_attribute(this, attr_start, start)) start = 1;
    tool::array<list_number> numbers;
    bool in_run = false;
    int32_t run_type = 0;
    int64_t previous = 0;
    for (int i = 0; i < children.size(); ++i) {
        block* c = children[i].ptr();
        list_number n;
        n.child = c;
        if (!c) {
            numbers.push(n);
            continue;
        }
        tool::handle<html::style> s = c->get_style(v);
        n.style = c->style.ptr();
        if (s->rect.display != display_list_item) {
            n.number = saturated(int64_t(start) - 1);
            in_run = false;
            numbers.push(n);
            continue;
        }
        int32_t type = list_type_of(*s);
        int value = 0;
        bool has_value = integer_attribute(c, attr_value, value) && value != 0;
        if (has_value)
            previous = value;
        else if (in_run && type == run_type)
            previous = previous + 1;
        else
            previous = start;
        previous = saturated(previous);
        in_run = true;
        run_type = type;
        n.number = int32_t(previous);
        numbers.push(n);
    }
    list_numbers.swap(numbers);
    return current() ? list_numbers[at].number : 0;
}

// A stored break always lies below the band top, so every page moves the pager on.
bool block_container::adjust_page_break(view* v, int top, int bottom, int& next_page_start,
                                        int page_height, int page_index) {
    int64_t band_height = bottom < top ? 0 : int64_t(bottom) - top + 1;
    int32_t own_y = position_in_view(v).y;
    for (int i = 0; i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child) continue;
        gool::rect page = child->border_box(v) + child->position_in_view(v);
        int64_t height = int64_t(page.bottom) - page.top + 1;
        bool counts = height > 0 ? page.bottom >= top && page.top <= bottom
                                 : page.top >= top && page.top <= bottom;
        if (!counts) continue;
        const rect_style& r = resolved_style(child, v).rect;
        int64_t content_height = child->content_size.height;
        if (page.top > top) {
            int32_t before = r.page_break_before;
            if (page.top != own_y && before != UNDEFINED_INT && before >= 0 &&
                int64_t(page.top) - top > band_height * before / 100) {
                next_page_start = page.top;
                return true;
            }
            int32_t after = r.page_break_after;
            if (page.bottom < bottom && after != UNDEFINED_INT && after >= 0 &&
                content_height - top + page.top > band_height * after / 100) {
                next_page_start = bound_layout(int64_t(page.top) + content_height);
                return true;
            }
            if (content_height <= band_height && page.bottom >= bottom &&
                r.page_break_inside == 100) {
                next_page_start = page.top;
                return true;
            }
        }
        if (auto* c = dynamic_cast<block_container*>(child.ptr())) {
            c->adjust_page_break(v, top, bottom, next_page_start, page_height, page_index);
        } else if (child->is_para()) {
            // A paragraph keeps the lines that the page bottom cuts: the page ends above them.
            gool::range keep;
            static_cast<para*>(child.ptr())->adjust_page_break(v, top, bottom, keep, page_height);
            if (!keep.is_empty() && keep.start > top && keep.start < next_page_start)
                next_page_start = keep.start;
        }
    }
    return true;
}

} // namespace html
