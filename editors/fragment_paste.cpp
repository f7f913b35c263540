// Pasted, dropped and script-inserted HTML: the fragment mode of the insertion record, the
// wrapper of bare HTML text, the "HTML Format" paste through its header and the undoable drops.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"

#include <cstring>

namespace rubric {

namespace {

constexpr const char* wrapper_start = "<HTML><BODY><!--StartFragment-->";
constexpr const char* wrapper_end = "<!--EndFragment--> </BODY></HTML>";
constexpr int wrapper_start_length = 32;

bool caret_or_range(editor_view* view) {
    editor_selection& s = view->selection();
    return view->document() && (s.caret_state > 0 || s.mode != 0);
}

// A SourceUrl names where the copied page lay; only a web address may resolve the fragment's
// relative URLs, so that a clipboard text cannot point them at local files.
bool web_url(const tool::string& url) {
    return url.length() > 7 && (strncasecmp(url.c_str(), "http://", 7) == 0 ||
                                (url.length() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0));
}

bool on_table_part(const bookmark& b) {
    node* n = b.get_node();
    return n && (n->kind() == kind_cell || n->kind() == kind_row);
}

// The outermost table on the way from the node up to (not including) the ancestor.
node* outermost_table_below(node* n, node* ancestor) {
    node* found = nullptr;
    for (; n && n != ancestor; n = n->parent())
        if (n->kind() == kind_table) found = n;
    return found;
}

// A range takes tables only whole: one that stands on a cell or a row, or whose ends lie in
// two cells of a table, becomes the whole table; an end inside a table that does not hold the
// other end moves out to that table's edge, so no row or cell is ever inserted on its own.
void widen_to_tables(bookmark& start, bookmark& end) {
    node* common = node::common_ancestor(start.get_node(), end.get_node());
    bool across_cells = common && (common->kind() == kind_row || common->kind() == kind_table);
    if (on_table_part(start) || on_table_part(end) || across_cells) {
        if (table* t = node::enclosing_table(start.get_node(), end.get_node())) {
            start = t->start_bookmark();
            end = t->own_bookmark();
            ++end.position;
            return;
        }
    }
    if (node* t = outermost_table_below(start.get_node(), common)) start = t->start_bookmark();
    if (node* t = outermost_table_below(end.get_node(), common)) {
        end = t->own_bookmark();
        ++end.position;
    }
}

// Whether the range holds anything to insert: a character, or a node other than an empty
// paragraph (a fragment of nothing but comments or white space reads as one).
bool holds_content(visitor& range) {
    for (bookmark b = range.to_start(); b.is_valid(); b = range.next())
        if (b.at_char()) return true;
    tool::array<node*> nodes;
    range.collect_nodes(nodes, true);
    for (node* n : nodes)
        if (n->kind() != kind_paragraph || static_cast<paragraph*>(n)->char_count() > 0)
            return true;
    return false;
}

} // namespace

bool insert_chars_action::insert_fragment(editor_view* view, const tool::string& base_url,
                                          const uint8_t* bytes, int count, int at, int length,
                                          bool no_tables) {
    document* doc = view->document();
    if (!doc || !bytes || count <= 0) return false;
    if (fragment.is_empty()) {
        fragment_base_url = base_url;
        fragment = tool::string(reinterpret_cast<const char*>(bytes), count);
        fragment_start = at;
        fragment_length = length;
        fragment_no_tables = no_tables;
        if (!view->paste_allowed(base_url, tool::ustring())) return false;
    }
    tool::string base = base_url.is_empty() ? doc->base_url() : base_url;
    tool::handle<fragment_document> pasted(new fragment_document(doc, base));
    bookmark start, end;
    {
        rich_html_reader reader(pasted, bytes, count, rich_input_encoding::utf8);
        if (!import_html_fragment(reader, start, end, at, length)) return false;
    }
    // A fragment that is a table ends at the table's own place, which a walk reaches before
    // it has passed the table: the range ends after it.
    node* first = start.get_node();
    if (first && first->kind() == kind_table && start.position < 0 && first->parent() &&
        end == first->own_bookmark())
        ++end.position;
    widen_to_tables(start, end);
    if (!pasted->root()) return false;
    visitor range(pasted);
    if (start.is_valid() && end.is_valid()) range.set_range(start, end);
    if (!holds_content(range)) return false;
    // A cell selection is the table edits' to remove, as typing leaves it.
    if (view->selection().mode == 2) return false;
    if (view->selection().mode != 0) {
        bookmark caret;
        if (!remove_selection_first(view, caret)) return false;
        view->selection().set_caret(caret, false);
    }
    selection.save(view);
    undo_stack* history = view->undo_history();
    if (view->origin_flag() && (!history || history->position() < 1))
        doc->set_title(pasted->title());
    bool head_empty = doc->head_nodes().is_empty();
    if (head_empty)
        for (tool::handle<node_base>& n : pasted->head_nodes())
            if (n && n->tag == rich_style) doc->head_nodes().push(n);
    bookmark caret = view->selection().caret();
    view->selection().clear();
    if (!caret.is_valid()) return false;
    bookmark after;
    rows_pasted = false;
    if (caret.at_row_boundary() && !no_tables) {
        // The rows go into the caret's table: the table as it was comes back whole on undo.
        node* t = caret.get_node()->parent();
        if (t) (void)snapshot.capture(t);
        bookmark placed = doc->paste_table_rows(after, range, caret);
        rows_pasted = placed != caret;
        if (!rows_pasted) snapshot.entries.clear();
    }
    inserted_nodes.clear();
    if (!rows_pasted && caret.at_row_boundary() && caret.get_node()->parent()) {
        // Only rows go into a table: other content goes before it from the first row's start,
        // else after it.
        node* t = caret.get_node()->parent();
        bool before = caret.is_row_start() && caret.get_node()->index() == 0;
        caret = bookmark(t, before ? -1 : t->last_position() + 1);
    }
    if (!rows_pasted) {
        // The fragment's nodes go into the caret node's container (its paragraph split there,
        // or an empty node's place taken): undo takes the new nodes out by uid and puts the
        // caret's node back as it was.
        tool::handle<node> target = caret.get_node();
        element* container = target->parent() ? target->parent()->as_container() : nullptr;
        if (!container) return false;
        tool::array<uint32_t> existing;
        for (int i = 0; i < container->child_count(); ++i)
            if (node* n = container->child(i)) existing.push(n->uid());
        (void)snapshot.capture(target);
        (void)doc->insert_fragment_at(after, range, caret, no_tables);
        for (int i = 0; i < container->child_count(); ++i)
            if (node* n = container->child(i))
                if (existing.index_of(n->uid()) < 0) inserted_nodes.push(n->uid());
    }
    caret.to_path(this->start);
    caret.to_path(this->end);
    if (doc->root()) doc->root()->reset_layout(false);
    view->relayout();
    view->attach_widgets(doc);
    view->move_caret_to(after);
    view->refresh();
    source_url = pasted->title();
    return true;
}

bool insert_chars_action::insert_wrapped_html(editor_view* view, const tool::string& base_url,
                                              const char* html, int count) {
    tool::string wrapped = tool::string(wrapper_start) + tool::string(html, count) + wrapper_end;
    return insert_fragment(view, base_url, reinterpret_cast<const uint8_t*>(wrapped.c_str()),
                           wrapped.length(), wrapper_start_length, count, false);
}

bool insert_fragment_undoable(undo_stack& stack, const tool::string& base_url, const uint8_t* bytes,
                              int count, int start, int length, bool no_tables) {
    editor_view* view = stack.owner();
    if (!view || !caret_or_range(view)) return false;
    tool::handle<insert_chars_action> record(new insert_chars_action());
    if (!record->insert_fragment(view, base_url, bytes, count, start, length, no_tables)) {
        // A selection removed first stays undoable on its own.
        if (record->chained) stack.push(record->chained);
        return false;
    }
    stack.push(record);
    return true;
}

bool insert_html_undoable(undo_stack& stack, const tool::string& base_url,
                          const tool::string& html) {
    editor_view* view = stack.owner();
    if (!view || !caret_or_range(view)) return false;
    tool::handle<insert_chars_action> record(new insert_chars_action());
    if (!record->insert_wrapped_html(view, base_url, html.c_str(), html.length())) {
        if (record->chained) stack.push(record->chained);
        return false;
    }
    stack.push(record);
    return true;
}

namespace {

// The HTML part of an "HTML Format" text and its fragment's place in it; false when the header
// cannot be read or its offsets do not stand in order within the text.
struct html_format_parts {
    tool::string base_url;
    int html_start = 0, html_length = 0, fragment_start = 0, fragment_length = 0;

    bool read(const tool::string& text) {
        int start_html = 0, end_html = 0, start_fragment = 0, end_fragment = 0;
        tool::string source;
        if (!parse_html_format(text, start_html, end_html, start_fragment, end_fragment, source))
            return false;
        base_url = web_url(source) ? source : tool::string();
        html_start = start_html;
        html_length = end_html - start_html;
        fragment_start = start_fragment - start_html;
        if (fragment_start < 0) fragment_start = 0;
        fragment_length = end_fragment - start_fragment;
        return html_length > 0;
    }
    const uint8_t* bytes(const tool::string& text) const {
        return reinterpret_cast<const uint8_t*>(text.c_str()) + html_start;
    }
};

} // namespace

bool clipboard_paste_html_format(editor_view* view, const tool::string& text, bool no_tables) {
    if (!view || !view->is_editable()) return false;
    html_format_parts parts;
    if (!parts.read(text)) return false;
    return insert_fragment_undoable(*view->undo_history(), parts.base_url, parts.bytes(text),
                                    parts.html_length, parts.fragment_start, parts.fragment_length,
                                    no_tables);
}

namespace {

// Drops the data at the position; insert makes the record's insertion with the caret there.
template <typename Insert>
bool drop_with(undo_stack& stack, bool move, const bookmark& given, Insert insert) {
    editor_view* view = stack.owner();
    document* doc = view ? view->document() : nullptr;
    if (!doc || !given.is_valid()) return false;
    editor_selection& s = view->selection();
    bookmark at = given;
    int records = stack.count();
    bool removed = false;
    if (move && s.mode != 0) {
        bookmark side = s.anchor_first ? s.anchor() : s.caret();
        int offset = document_offset_of(doc, side, at);
        // The selection goes as its own step first; the drop point is carried across it.
        removed = delete_selection(stack) && stack.count() > records;
        if (removed) {
            bookmark moved = position_at_offset(doc, offset);
            if (moved.is_valid()) at = moved;
        }
    }
    s.clear();
    s.set_caret(at, false);
    tool::handle<insert_chars_action> record(new insert_chars_action());
    if (!caret_or_range(view) || !insert(view, *record)) {
        // Nothing was inserted: the removal is taken back, so the drop changes nothing.
        if (removed && stack.undo()) stack.drop_redo_tail();
        return false;
    }
    // The removal becomes the insertion's chained record: the move is one undo step.
    if (removed) record->chained = stack.take_last();
    stack.push(record);
    return true;
}

} // namespace

bool drop_html_undoable(undo_stack& stack, bool move, const bookmark& at,
                        const tool::string& html_format) {
    html_format_parts parts;
    if (!parts.read(html_format)) return false;
    return drop_with(stack, move, at, [&](editor_view* view, insert_chars_action& record) {
        return record.insert_fragment(view, parts.base_url, parts.bytes(html_format),
                                      parts.html_length, parts.fragment_start,
                                      parts.fragment_length, false);
    });
}

bool drop_text_undoable(undo_stack& stack, bool move, const bookmark& at,
                        const tool::ustring& text) {
    if (text.is_empty()) return false;
    return drop_with(stack, move, at, [&](editor_view* view, insert_chars_action& record) {
        return record.insert_text(view, char_record(), text.c_str(), text.length());
    });
}

} // namespace rubric
