// Paragraph nodes: their characters and records, positions and steps.
#include "richdoc/rich_nodes.h"

#include "richdoc/rich_bookmark.h"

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
    if (position < 0) position = 0;
    if (position > chars_.size()) position = chars_.size();
    chars_.insert(position, c);
    records_.insert(position, record);
    return position + 1;
}

void paragraph::after_char_edit() {
    invalidate(false);
    for (char_record& r : records_)
        r.words[2] &= ~char_record::word_mark;
}

} // namespace rubric
