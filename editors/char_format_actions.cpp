// Character format records: an inline format applied to every selected character's record,
// undone by the snapshot of the paragraphs it changed, and the link made of a typed address.
#include "editors/editing_actions.h"

#include "core/tool_url.h"
#include "css/color_values.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

namespace {

// One format command's change of a character's record.
class char_operation : public tool::resource {
public:
    char_operation(document* doc, uint32_t value) : doc_(doc), value_(value) {}
    virtual void apply(visitor& v) = 0;

protected:
    // The record of the character the visitor stands at; a scratch one elsewhere.
    char_record& record_at(visitor& v) {
        // Outside a paragraph, or where record_for_edit gives no record, the change lands in
        // scratch_, which belongs to no character, so the operations below need no null test of
        // their own.
        node* n = v.position().get_node();
        char_record* r = n && n->kind() == kind_paragraph
                             ? static_cast<paragraph*>(n)->record_for_edit(v.position().position)
                             : nullptr;
        return r ? *r : scratch_;
    }
    char_record scratch_;
    document* doc_;
    uint32_t value_;
};

// The value is an inline element's id in the document, narrowed to 16 bits on its way into the
// record.
class push_element_operation : public char_operation {
public:
    using char_operation::char_operation;
    void apply(visitor& v) override { (void)record_at(v).push_element(uint16_t(value_)); }
};

// The value is a tag here, not an element id; the document is passed along because records hold
// ids, whose tags it knows.
class remove_tag_operation : public char_operation {
public:
    using char_operation::char_operation;
    void apply(visitor& v) override { (void)record_at(v).remove_tag(*doc_, value_); }
};

class clear_elements_operation : public char_operation {
public:
    using char_operation::char_operation;
    void apply(visitor& v) override { (void)record_at(v).clear_elements(*doc_); }
};

// Colour, face or size: the value's text given to the character's FONT element.
class font_operation : public char_operation {
public:
    using font_setter = bool (char_record::*)(document&, const tool::ustring&);
    // One class serves three commands: the setter picks the record's method and the text is kept
    // as a copy, so the base's value_ is unused and set to 0.
    font_operation(document* doc, const tool::ustring& text, font_setter setter)
        : char_operation(doc, 0), text_(text), setter_(setter) {}
    void apply(visitor& v) override { (void)(record_at(v).*setter_)(*doc_, text_); }

private:
    tool::ustring text_;
    font_setter setter_;
};

// The operation of a format command; null for a command outside the table.
char_operation* make_operation(document* doc, int command, uint32_t value,
                               const tool::ustring& face) {
    // 512 and 515 both push an element by id, while 516 takes the link tag off whatever value came
    // with it. 517 has no case and ends in the null of the default.
    switch (command) {
    case 512:
    case 515:
        return new push_element_operation(doc, value);
    case 513:
        return new remove_tag_operation(doc, value);
    case 514:
        return new clear_elements_operation(doc, 0);
    case 516:
        return new remove_tag_operation(doc, rich_a);
    case 518:
        // No colour (NO_COLOR) gives the empty text, which removes the colour.
        return new font_operation(doc, html::color_to_text(value), &char_record::set_font_color);
    case 519:
        return new font_operation(doc, face, &char_record::set_font_face);
    case 520:
        // The unsigned value is read as signed before it becomes text, so 0xFFFFFFFF turns into
        // the text of -1 and not of 4294967295.
        return new font_operation(doc, tool::ustring(tool::int_text(int32_t(value)).chars()),
                                  &char_record::set_font_size);
    default:
        return nullptr;
    }
}

// The typing record's change by a command, with the value in the form the view reads.
void set_typing_format(editor_view* view, int command, uint32_t value, const tool::ustring& face) {
    // The view takes an untyped address, so the type behind it must match the command: a string
    // for 519, an unsigned 32-bit colour for 518, an int for the others.
    if (command == 519) {
        view->set_typing_format(command, &face);
        return;
    }
    if (command == 518) {
        view->set_typing_format(command, &value);
        return;
    }
    int number = int(value);
    view->set_typing_format(command, &number);
}

// Captures the nodes the range covers, the paragraph it starts in included, so that undo gives
// back every character it changes.
void capture_range(node_snapshot& snapshot, visitor& v) {
    // The nodes are gathered first and captured afterwards, so the capture does not run while the
    // visitor is still walking the range.
    tool::array<node*> nodes;
    collect_range_nodes(v, nodes);
    for (node* n : nodes)
        (void)snapshot.capture(n);
}

// Applies the operation at every character of the visitor's range, invalidating each node.
void walk_range(visitor& v, char_operation& op) {
    // The walk begins at the range's start wherever the visitor stood before, and ends when next
    // leaves it without a valid position.
    bookmark b = v.to_start();
    if (node* n = b.get_node()) n->invalidate(false);
    while (v.position().is_valid()) {
        // Positions that hold no character are passed without a change, but their node is still
        // invalidated.
        if (v.at_char()) op.apply(v);
        v.position().get_node()->invalidate(false);
        (void)v.next();
    }
}

} // namespace

bool char_format_action::perform(editor_view* view, int command_code, uint32_t value_word,
                                 const tool::ustring& face_text) {
    document* doc = view->document();
    if (!doc) return false;
    command = command_code;
    value = value_word;
    // The face is kept for 519 alone; for the other commands redo hands back the record's own
    // unchanged face, which make_operation ignores.
    if (command == 519) face = face_text;
    // The operation is made before the selection is saved or a node captured, so an unknown
    // command answers false with the document untouched.
    tool::handle<char_operation> op(make_operation(doc, command, value, face));
    if (!op) return false;
    selection.save(view);
    visitor v(doc);
    (void)view->visit_selection(v);
    // In mode 1 the visitor is narrowed to the exact ends of the selection, so the capture and the
    // walk cover the same characters.
    if (view->selection().mode == 1) v.set_range(view->selection_start(), view->selection_end());
    // The capture must come before walk_range: taken later, the snapshot would hold the new
    // formats and undo would give back nothing old.
    capture_range(snapshot, v);
    view->selection().invalidate_selection();
    walk_range(v, *op);
    view->selection().invalidate_selection();
    view->refresh();
    return true;
}

// The selection comes back first because perform reads its range from the view. The typing record
// is set again too, as format_chars_undoable did on the first run.
void char_format_action::redo(editor_view* view) {
    selection.restore(view);
    set_typing_format(view, command, value, face);
    (void)perform(view, command, value, face);
    view->refresh();
}

// Needs a view with a document and two valid positions, which convert_typed_link checks before it
// calls. Storing 515 and the element id lets redo repeat the link through perform.
bool char_format_action::apply_link(editor_view* view, int element_id, const bookmark& from,
                                    const bookmark& to) {
    document* doc = view->document();
    command = 515;
    value = uint32_t(element_id);
    tool::handle<char_operation> op(new push_element_operation(doc, value));
    editor_selection& s = view->selection();
    s.set_caret(from, false);
    s.set_caret(to, true);
    // Saved while the selection spans the address, so that redo restores a range for perform to
    // work on; just after, the caret collapses to the address's end.
    selection.save(view);
    s.set_caret(to, false);
    // The visitor is built from the two positions, since the view's selection is by now a bare
    // caret.
    std::unique_ptr<visitor> v = visitor::visitor_between(from, to);
    capture_range(snapshot, *v);
    walk_range(*v, *op);
    // The smallest node holding both ends is repainted, its box turned from document into view
    // coordinates first.
    node* common = node::common_ancestor(from.get_node(), to.get_node());
    if (common) view->invalidate(view->to_view_rect(common->content_box_in_document()));
    view->refresh();
    return true;
}

bool format_chars_undoable(undo_stack& stack, int command, uint32_t value,
                           const tool::ustring& face) {
    editor_view* view = stack.owner();
    if (!view || !view->document()) return false;
    // Done before any test of the selection, so with a bare caret the format still applies to what
    // is typed next, although the answer is false.
    set_typing_format(view, command, value, face);
    if (view->selection().mode == 0) {
        view->typing_state_changed(1);
        return false;
    }
    // The record reaches the stack only after perform succeeds; on failure the handle lets it go
    // and the stack stays as it was.
    tool::handle<char_format_action> record(new char_format_action());
    if (!record->perform(view, command, value, face)) {
        view->typing_state_changed(1);
        return false;
    }
    stack.push(record);
    view->typing_state_changed(0);
    return true;
}

bool is_in_link(const visitor& v) {
    node* n = v.position().get_node();
    document* doc = n ? n->owner_document() : nullptr;
    return doc && v.current_record().element_with_tag(*doc, rich_a) > 0;
}

namespace {

// The search for the start and the loop that gathers the text share this test, so both agree on
// where an address stops.
bool url_safe(char16_t c) {
    return tool::is_url_safe_wchar(c);
}

} // namespace

bool convert_typed_link(undo_stack& stack) {
    editor_view* view = stack.owner();
    document* doc = view ? view->document() : nullptr;
    if (!doc) return false;
    bookmark caret = view->selection().caret();
    if (!caret.is_valid() || caret.get_node()->preserves_white_space()) return false;
    visitor v(doc);
    if (!v.set_position(caret.get_node(), caret.position)) return false;
    bookmark from = v.skip_while(url_safe);
    if (!from.is_valid() || !v.set_position(from.get_node(), from.position)) return false;
    tool::ustring text;
    // The loop stops at the first character that is not URL-safe, not at the caret: with the caret
    // inside a word, the rest of that word joins the address.
    while (v.position().is_valid() && v.at_char() && url_safe(v.current_char())) {
        text += v.current_char();
        (void)v.next();
    }
    bookmark to = v.position();
    if (!to.is_valid() || text.is_empty()) return false;
    // Two further visitors look at the ends, because v must not be moved before its position is
    // taken as the end. An end already inside a link refuses the conversion.
    visitor at_from(doc), at_to(doc);
    (void)at_from.set_position(from.get_node(), from.position);
    (void)at_to.set_position(to.get_node(), to.position);
    if (is_in_link(at_from) || is_in_link(at_to)) return false;
    tool::ustring url;
    // The made URL goes into the href only; the typed characters stay as they are.
    if (!tool::make_auto_link_url(text, url, false)) return false;
    html::attribute_list attributes;
    attributes.set(html::attr_href, url);
    // The element is added after all tests of the text, so a word that is no address leaves no
    // element behind.
    int id = doc->add_inline_element(rich_a, attributes);
    tool::handle<char_format_action> record(new char_format_action());
    if (!record->apply_link(view, id, from, to)) return false;
    stack.push(record);
    view->typing_state_changed(0);
    stack.link_check_pending = false;
    return true;
}

} // namespace rubric
