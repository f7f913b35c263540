// Paragraph nodes: their characters and records, positions and steps.
#include "richdoc/rich_nodes.h"

#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"

#include <cassert>

namespace rubric {

void paragraph::copy_fields(const node& other) {
    node::copy_fields(other);
    if (other.kind() != kind_paragraph) return;
    const paragraph& p = static_cast<const paragraph&>(other);
    chars_ = p.chars_;
    records_ = p.records_;
    records_.set_size(chars_.size());
}

char16_t paragraph::char_at(int position) const {
    return char_exists(position) ? chars_[position] : 0;
}

char_record paragraph::char_record_at(int position) const {
    return record_ref(position);
}

const char_record& paragraph::record_ref(int position) const {
    return position >= 0 && position < records_.size() ? records_[position] : char_record::empty();
}

char16_t paragraph::object_char_at(int position) const {
    return record_ref(position).is_object() ? char_at(position) : 0;
}

bool paragraph::is_caret_position(int p) const {
    int count = chars_.size();
    if (p < 0 || p > count) return false;
    if (p == 0 || p == count) return true;
    return !(chars_[p] >= 0xDC00 && chars_[p] <= 0xDFFF);
}

bool paragraph::step_forward(bookmark& b) const {
    if (b.position >= chars_.size()) return false;
    ++b.position;
    return true;
}

bool paragraph::step_backward(bookmark& b) const {
    if (b.position < 0) return false;
    --b.position;
    return true;
}

int paragraph::insert_char_at(int position, char16_t c, const char_record& record) {
    bool inside = position >= 0 && position <= chars_.size();
    assert(inside && "paragraph::insert_char_at: position outside the text");
    if (!inside) return position;
    chars_.insert(position, c);
    records_.insert(position, record);
    return position + 1;
}

bool paragraph::insert_char(const bookmark& b, char16_t c, char_record record) {
    int position = b.position < 0 ? 0 : b.position;
    record.set_flags(uint8_t(record.flags() & ~char_record::object_flag));
    if (insert_char_at(position, c, record) == position) return false;
    after_char_edit();
    return true;
}

// Resets the whole document's layout (an object character changed the tree's measures), or
// this paragraph's alone when it belongs to no document.
void paragraph::reset_document_layout() {
    document* d = owner_document();
    if (d && d->root())
        d->root()->reset_layout(false);
    else
        after_char_edit();
}

bool paragraph::remove_char(const bookmark& b, char16_t* removed, char_record* removed_record) {
    bool inside = char_exists(b.position);
    assert(inside && "paragraph::remove_char: no character at the position");
    if (!inside) return false;
    char_record record = records_[b.position];
    if (removed) *removed = chars_[b.position];
    if (removed_record) *removed_record = record;
    chars_.remove(b.position);
    records_.remove(b.position);
    if (record.is_object())
        reset_document_layout();
    else
        after_char_edit();
    return true;
}

paragraph* paragraph::split_at(int position) {
    bool inside = position >= 0 && position <= chars_.size();
    assert(inside && "paragraph::split_at: position outside the text");
    if (!inside) return nullptr;
    tool::handle<paragraph> second(new paragraph(*this));
    if (!preserves_white_space()) {
        if (tag == rich_text)
            second->tag = rich_p;
        else if (tag == rich_dd)
            second->tag = rich_dt;
        else if (tag == rich_dt)
            second->tag = rich_dd;
    }
    for (int i = position; i < chars_.size(); ++i) {
        second->chars_.push(chars_[i]);
        second->records_.push(records_[i]);
    }
    chars_.set_size(position);
    records_.set_size(position);
    if (node* container = parent()) container->insert_child(second, index() + 1);
    after_char_edit();
    return second;
}

bool paragraph::move_chars(int position, paragraph* source, int source_position) {
    if (position < 0) position = 0;
    if (source_position < 0) source_position = 0;
    bool inside = position <= chars_.size() && source && source_position <= source->chars_.size();
    assert(inside && "paragraph::move_chars: position outside the text");
    if (!inside) return false;
    bool reset = false;
    if (source == this) {
        int end = source_position < chars_.size() ? source_position : chars_.size();
        for (int i = position; i < end; ++i) {
            reset = records_[position].is_object() || reset;
            chars_.remove(position);
            records_.remove(position);
        }
        after_char_edit();
    } else {
        chars_.set_size(position);
        records_.set_size(position);
        for (int i = source_position; i < source->chars_.size(); ++i) {
            chars_.push(source->chars_[i]);
            records_.push(source->records_[i]);
        }
        after_char_edit();
        reset = true;
    }
    if (reset)
        reset_document_layout();
    else
        after_char_edit();
    return reset;
}

int paragraph::insert_at(int position, node* source, int from, int to) {
    bool inside = source && position >= 0 && position <= chars_.size();
    assert(inside && "paragraph::insert_at: position outside the text");
    if (!inside) return position;
    min_width_ = max_width_ = laid_out_height_ = layout_width_ = undefined_measure;
    if (source->holds_text()) {
        // The source may be this paragraph: its characters are read before they move.
        int end = to < source->last_position() + 1 ? to : source->last_position() + 1;
        tool::array<char16_t> moved_chars;
        tool::array<char_record> moved_records;
        for (int i = from < 0 ? 0 : from; i < end; ++i) {
            moved_chars.push(source->char_at(i));
            moved_records.push(source->char_record_at(i));
        }
        for (int i = 0; i < moved_chars.size(); ++i)
            position = insert_char_at(position, moved_chars[i], moved_records[i]);
        return position;
    }
    paragraph* first_half = this;
    tool::handle<node> keep(this);
    split_at(position);
    element* container = first_half->parent() ? first_half->parent()->as_container() : nullptr;
    if (!container) return position;
    return container->insert_at(first_half->index() + 1, source, from, to);
}

void paragraph::detach() {
    if (!parent()) return;
    if (document* d = owner_document()) {
        for (int i = chars_.size() - 1; i >= 0; --i) {
            if (!records_[i].is_object()) continue;
            if (node* object = d->object_by_code(chars_[i])) object->detach();
        }
    }
    node::detach();
}

void paragraph::after_char_edit() {
    runs_.clear();
    invalidate(false);
    for (char_record& r : records_)
        r.words[2] &= ~char_record::word_mark;
}

} // namespace rubric
