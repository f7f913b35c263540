// Copying or moving a range of another element's content into an element.
#include "dom/html_element.h"

#include <cassert>

namespace html {

int block::insert_content_from(int position, block* source, int start, int end) {
    (void)position;
    (void)source;
    (void)start;
    (void)end;
    return 0;
}

namespace {

// Moves the paragraph's text from a position on, with the inline children that the moved
// placeholders name, into tail; the children left behind are renumbered with their
// placeholders.
void split_paragraph_text(para& head, int position, para& tail) {
    tool::array<char16_t> moved;
    if (position < head.text.size())
        moved.append(head.text.head() + position, head.text.size() - position);
    head.text.set_size(position);

    int old_count = head.children.size();
    tool::array<bool> goes;
    goes.set_size(old_count, false);
    for (char16_t c : moved)
        if (is_placeholder_char(c) && c - first_placeholder < old_count)
            goes[c - first_placeholder] = true;

    child_list old;
    old.swap(head.children);
    tool::array<int> renumbered;
    renumbered.set_size(old_count, -1);
    for (int i = 0; i < old_count; ++i) {
        if (goes[i]) {
            if (old[i]) old[i]->parent = nullptr;
            continue;
        }
        renumbered[i] = head.children.size();
        if (old[i]) old[i]->index = head.children.size();
        head.children.push(old[i]);
    }
    for (int i = 0; i < head.text.size(); ++i) {
        char16_t c = head.text[i];
        if (!is_placeholder_char(c)) continue;
        int child = c - first_placeholder;
        int now = child < old_count ? renumbered[child] : -1;
        head.text[i] = now >= 0 ? char16_t(first_placeholder + now) : u'?';
    }
    for (char16_t c : moved) {
        if (!is_placeholder_char(c)) {
            tail.append_char(c);
            continue;
        }
        int child = c - first_placeholder;
        if (child < old_count && goes[child] && old[child] && !old[child]->parent)
            tail.append_child(old[child].ptr());
    }
}

} // namespace

int para::insert_content_from(int position, block* source, int start, int end) {
    if (!source) return position;
    if (end > source->last_position() + 1) end = source->last_position() + 1;
    if (start < 0) start = 0;
    invalidate_style(true);
    if (position < 0) position = 0;
    if (position > text.size()) position = text.size();

    if (source->holds_inline_content()) {
        wchars range = source->text_slice();
        if (start >= end || start >= range.length) return position;
        if (end > range.length) end = range.length;
        wchars part(range.start + start, end - start);
        tool::ustring work;
        text_without_placeholders(part, work);
        for (int i = 0; i < part.length; ++i)
            insert_char(position + i, part.start[i]);
        return position + part.length;
    }

    block* container = parent ? parent->as_container() : nullptr;
    if (!container) return position;
    tool::handle<para> rest(new para(*this));
    rest->copy_attributes(this);
    split_paragraph_text(*this, position, *rest);
    int after = index + 1;
    [[maybe_unused]] bool inserted = container->insert_child_raw(after, rest.ptr());
    assert(inserted && "a new paragraph is never refused");
    content_changed_upwards();
    return container->insert_content_from(after, source, start, end);
}

} // namespace html
