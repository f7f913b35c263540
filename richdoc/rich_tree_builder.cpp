// The tree builder of the rich HTML import: insertion points, lazy paragraphs with their
// trimming, objects, tables and the fixing of containers as they close.
#include "richdoc/rich_tree_builder.h"

#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "dom/html_writer.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"

namespace rubric {

namespace {

constexpr char16_t no_break_space = 0x00A0;

// A span attribute as the cell stores it: absent or not a number counts as one.
int32_t span_attribute(const html::attribute_list& attributes, uint32_t id) {
    int32_t value = attributes.get_int(id);
    if (value == 0x7FFFFFFF || value < 1) value = 1;
    return table::span_field(value);
}

} // namespace

void tree_builder::push(node* n, int position) {
    entry e;
    e.target = n;
    e.position = position;
    stack_.push(e);
}

paragraph* tree_builder::top_paragraph() const {
    if (stack_.is_empty()) return nullptr;
    node* n = stack_.last().target;
    return n && n->kind() == kind_paragraph ? static_cast<paragraph*>(n) : nullptr;
}

bool tree_builder::top_is_paragraph() const {
    return top_paragraph() != nullptr;
}

bookmark tree_builder::insertion_point() const {
    if (stack_.is_empty()) return bookmark();
    return bookmark(stack_.last().target, stack_.last().position);
}

void tree_builder::mark_insertion_point(bookmark* out) {
    if (!out) return;
    if (!accept_text_ || top_paragraph()) {
        *out = insertion_point();
        return;
    }
    *out = insertion_point();
    deferred_marks_[deferred_marks_[0] && deferred_marks_[0] != out ? 1 : 0] = out;
}

void tree_builder::settle_deferred_marks(const bookmark& at) {
    for (bookmark*& mark : deferred_marks_) {
        if (mark) *mark = at;
        mark = nullptr;
    }
}

void tree_builder::insert_in_top(node* n) {
    tool::handle<node> keep(n);
    if (stack_.is_empty()) return;
    entry& top = stack_.last();
    // Rows and tables hold their grid only; what would go there is dropped.
    int kind = top.target->kind();
    if (kind == kind_row || kind == kind_table) return;
    int at = top.position + 1;
    if (element* container = top.target->as_container())
        container->insert_child(n, at);
    else
        top.target->set_child(at, n); // a widget keeps its content as children
    top.position = at;
}

void tree_builder::append_char(char16_t c, const char_record& record) {
    paragraph* p = top_paragraph();
    if (!p) return;
    p->chars_.push(c);
    p->records_.push(record);
    stack_.last().position = p->chars_.size();
}

void tree_builder::append_object(int code) {
    char_record record = current_;
    record.set_flags(uint8_t(record.flags() | char_record::object_flag));
    append_char(char16_t(code), record);
}

void tree_builder::open_body(uint32_t tag, const html::attribute_list& attributes) {
    // Content after the body's end (a second body) goes on in the root: a body element inside
    // the body would not read back (BODY in content is no element).
    if (body* root = doc_->root()) {
        // The empty paragraph the closed body was given goes: the content that follows takes
        // its place (kept, it would be written as nothing and not read back).
        if (stack_.is_empty() && root->child_count() == 1 && root->child(0) &&
            root->child(0)->kind() == kind_paragraph && root->child(0)->is_empty())
            root->remove_child(0);
        leave_paragraph(); // pushes the root's end when the stack is empty
        // It goes on after the root's last child, wherever the stack stood.
        if (stack_.is_empty() || stack_.last().target != root)
            push(root, root->last_position());
        else
            stack_.last().position = root->last_position();
        return;
    }
    body* root = doc_->make_root(tag);
    push(root, -1);
    root->set_attributes(attributes);
}

void tree_builder::open_element(uint32_t tag, const html::attribute_list& attributes) {
    leave_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<element> e(new element(tag));
    insert_in_top(e);
    push(e, -1);
    e->set_attributes(attributes);
}

void tree_builder::open_table(const html::attribute_list& attributes) {
    leave_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<table> t(new table());
    insert_in_top(t);
    push(t, -1);
    t->set_attributes(attributes);
}

void tree_builder::open_fieldset(const html::attribute_list& attributes) {
    leave_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<fieldset> f(new fieldset());
    insert_in_top(f);
    push(f, -1);
    f->set_attributes(attributes);
}

row* tree_builder::open_row(int row_index, const html::attribute_list* attributes) {
    if (stack_.is_empty() || stack_.last().target->kind() != kind_table) return nullptr;
    table* t = static_cast<table*>(stack_.last().target.ptr());
    row* r = t->ensure_row(row_index);
    if (!r) return nullptr;
    push(r, -1);
    if (attributes) r->set_attributes(*attributes);
    return r;
}

void tree_builder::open_cell(uint32_t tag, int row_index, const html::attribute_list& attributes) {
    tool::handle<cell> c(new cell(tag));
    c->row_span = span_attribute(attributes, html::attr_rowspan);
    c->col_span = span_attribute(attributes, html::attr_colspan);
    c->set_attributes(attributes);
    node* r = stack_.is_empty() ? nullptr : stack_.last().target.ptr();
    node* t = r ? r->parent() : nullptr;
    if (r && r->kind() == kind_row && t && t->kind() == kind_table)
        static_cast<table*>(t)->place_cell(row_index, c);
    // A cell the grid did not take still receives its content, which goes with it: nothing but
    // cells may enter a row.
    push(c, -1);
}

void tree_builder::add_rule(const html::attribute_list& attributes) {
    leave_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<rule> r(new rule());
    insert_in_top(r);
    r->set_attributes(attributes);
}

void tree_builder::add_picture(const html::attribute_list& attributes) {
    if (stack_.is_empty()) return;
    tool::string src = tool::to_utf8(attributes.value_or_empty(html::attr_src));
    for (int i = 0; i < src.length(); ++i)
        if (src[i] == '\\') src.writable_at(i)[0] = '/';
    if (!src.is_empty()) src = absolute_url(doc_->base_url(), src);
    if (!top_paragraph()) open_implied_paragraph();
    tool::handle<picture> p(new picture());
    append_object(doc_->add_object(p));
    p->set_attributes(attributes);
    doc_->bind_picture_image(src, p);
}

int tree_builder::add_widget(uint32_t tag, const html::attribute_list& attributes) {
    if (stack_.is_empty()) return 0;
    int code = doc_->add_widget(tag, attributes);
    node* n = doc_->object_by_code(code);
    if (!n || n->kind() != kind_widget) return code;
    widget* w = static_cast<widget*>(n);
    w->tag = tag;
    if (tag == rich_widget) {
        leave_paragraph();
        w->inline_ = false;
        insert_in_top(w);
        push(w, -1);
        return code;
    }
    w->inline_ = true;
    if (!top_paragraph()) open_implied_paragraph();
    paragraph* p = top_paragraph();
    if (!p) return code;
    append_object(code);
    w->link(p, p->char_count() - 1);
    push(w, -1);
    return code;
}

void tree_builder::begin_paragraph(uint32_t tag, const html::attribute_list& attributes) {
    accept_text_ = true;
    paragraph_tag_ = tag;
    paragraph_attributes_ = attributes;
}

void tree_builder::open_implied_paragraph() {
    if (stack_.is_empty()) return;
    tool::handle<paragraph> p(new paragraph());
    p->tag = paragraph_tag_;
    insert_in_top(p);
    push(p, 0);
    stack_.last().made_here = true;
    p->set_attributes(paragraph_attributes_);
    if (deferred_marks_[0] || deferred_marks_[1]) settle_deferred_marks(bookmark(p, 0));
}

void tree_builder::trim(paragraph* p) {
    // No-break spaces become spaces first, so that a paragraph's last one goes with the
    // trailing spaces: written back as a space, it would not survive the next import.
    int n = p->chars_.size();
    for (int i = 0; i < n; ++i)
        if (p->chars_[i] == no_break_space && !p->records_[i].is_object()) p->chars_[i] = u' ';
    while (n > 0 && (p->chars_[n - 1] == u' ' || p->chars_[n - 1] == u'\r') &&
           !p->records_[n - 1].is_object())
        --n;
    p->chars_.set_size(n);
    p->records_.set_size(n);
    if (n == 1 && p->chars_[0] == u' ' && !p->records_[0].is_object()) {
        p->chars_.clear();
        p->records_.clear();
    }
    p->after_char_edit();
}

void tree_builder::end_paragraph() {
    accept_text_ = false;
    deferred_marks_[0] = deferred_marks_[1] = nullptr;
    if (paragraph* p = top_paragraph()) {
        trim(p);
        stack_.pop();
    }
}

void tree_builder::leave_paragraph() {
    if (stack_.is_empty() && doc_->root()) push(doc_->root(), doc_->root()->last_position());
    paragraph* p = top_paragraph();
    if (!p) return;
    tool::handle<paragraph> keep(p);
    int at = stack_.last().position;
    // A paragraph of the import ends here as at its end tag, with nothing after it to split
    // off; a paste's target paragraph is split at the insertion point and keeps its text.
    bool made_here = stack_.last().made_here;
    if (made_here) trim(p);
    stack_.pop();
    if (!p->parent()) return;
    if (!made_here && at >= 0 && at <= p->char_count()) static_cast<void>(p->split_at(at));
    // The container's own entry goes on after the paragraph; a second entry for it would
    // outlive the container's end, and what follows would go in there at a stale position.
    if (!stack_.is_empty() && stack_.last().target == p->parent())
        stack_.last().position = p->index();
    else
        push(p->parent(), p->index());
}

void tree_builder::add_text(const char16_t* chars, int count) {
    if (!accept_text_ || count <= 0 || stack_.is_empty()) return;
    if (!top_paragraph()) open_implied_paragraph();
    // A line feed in normal text (a character reference) is white space that shows as a
    // space; kept, it would be written as a line end and collapse on reading.
    for (int i = 0; i < count; ++i)
        append_char(chars[i] == u'\n' && !preformatted_ ? u' ' : chars[i], current_);
}

void tree_builder::add_white_space(const char16_t* chars, int count) {
    if (!accept_text_ || count <= 0 || stack_.is_empty()) return;
    if (!top_paragraph()) {
        bool holds_no_break = false;
        for (int i = 0; i < count && !holds_no_break; ++i)
            holds_no_break = chars[i] == no_break_space;
        if (!preformatted_ && !holds_no_break) return;
        open_implied_paragraph();
    }
    paragraph* p = top_paragraph();
    if (!p) return;
    if (!preformatted_ && chars[0] == u' ' && p->char_count() > 0 &&
        p->chars_[p->char_count() - 1] == u'\r' && !p->records_[p->char_count() - 1].is_object())
        return;
    for (int i = 0; i < count; ++i)
        append_char(chars[i], current_);
}

void tree_builder::add_line_break() {
    if (stack_.is_empty()) return;
    if (!top_paragraph()) open_implied_paragraph();
    append_char(u'\r', current_);
}

void tree_builder::add_text_paragraph(uint32_t tag, const html::attribute_list& attributes,
                                      const tool::ustring& text) {
    if (stack_.is_empty()) return;
    tool::handle<paragraph> p(new paragraph());
    p->tag = tag;
    for (int i = 0; i < text.length(); ++i) {
        p->chars_.push(text[i]);
        p->records_.push(char_record());
    }
    trim(p);
    insert_in_top(p);
    p->set_attributes(attributes);
}

void tree_builder::finish_popped(node* n) {
    if (n->kind() == kind_widget) doc_->notify_owner(n);
    if (element* container = n->as_container(); container && container->child_count() == 0)
        container->append_child(new paragraph());
    if (n->kind() == kind_table) static_cast<void>(static_cast<table*>(n)->normalize());
}

void tree_builder::close_element() {
    if (top_paragraph()) end_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<node> n = stack_.pop().target;
    finish_popped(n);
}

void tree_builder::close_block(uint32_t tag) {
    if (top_paragraph()) end_paragraph();
    if (stack_.is_empty()) return;
    tool::handle<node> n = stack_.pop().target;
    finish_popped(n);
    if (n->tag != tag || n->kind() != kind_element || n->child_count() != 1 || !n->parent()) return;
    node* only = n->child(0);
    if (!only || only->kind() != kind_paragraph || only->tag != rich_text) return;
    tool::handle<node> kept(only);
    n->remove_child(0);
    n->replace_in_parent(kept);
    kept->tag = n->tag;
    kept->set_attributes(n->attributes);
}

void tree_builder::pop_until(int kind, bool stop_at_table) {
    if (top_paragraph()) end_paragraph();
    while (!stack_.is_empty()) {
        int top_kind = stack_.last().target->kind();
        if (top_kind == kind_body || (stop_at_table && top_kind == kind_table)) break;
        tool::handle<node> n = stack_.pop().target;
        if (n->kind() == kind_paragraph) {
            trim(static_cast<paragraph*>(n.ptr()));
            continue;
        }
        finish_popped(n);
        if (n->kind() == kind) break;
    }
}

void tree_builder::close_cell() {
    pop_until(kind_cell, true);
}

void tree_builder::close_row() {
    pop_until(kind_row, true);
}

void tree_builder::close_table() {
    pop_until(kind_table, false);
}

void tree_builder::open_inline(uint32_t tag, const html::attribute_list& attributes) {
    // The element keeps the attributes the export can name only: two elements that differed
    // by another one would be written alike and read back as one.
    html::attribute_list kept(attributes);
    for (int i = kept.size() - 1; i >= 0; --i)
        if (!html::html_writer::is_writable_attribute_name(kept.name_at(i)))
            static_cast<void>(kept.remove(kept.at(i).id));
    int id = doc_->add_inline_element(tag, kept);
    // Record slots hold 16-bit ids: text past that many elements keeps the ones it has.
    if (id > 0 && id <= 0xFFFF) static_cast<void>(current_.push_element(uint16_t(id)));
}

void tree_builder::close_inline(uint32_t tag) {
    // An end tag closes the innermost element of its tag, as the export nests them: two links,
    // or two FONT elements, may be open at once.
    for (int slot = 3; slot >= 1; --slot) {
        uint16_t id = current_.element(slot);
        inline_element* e = id ? doc_->inline_element_of(id) : nullptr;
        if (e && e->tag == tag) {
            static_cast<void>(current_.remove_element(id));
            return;
        }
    }
}

} // namespace rubric
