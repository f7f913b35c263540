// What toolbars, rulers and actions ask of the selection: the range a walk covers, the caret's
// context, the current picture, widget, table, cell or rule, and the state of the selected
// blocks.
#include "editors/editor_view.h"

#include "core/tool_slice.h"
#include "core/tool_symbol.h"
#include "editors/editing_actions.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/style_property_maps.h"

#include <memory>

namespace {

// The bit values are the same numbers current_object takes as kinds. context_table is 0x60, the
// table bit 0x20 and the cell bit 0x40 together, so a test of either bit alone also works, as
// handle_object does with 0x20.
constexpr int context_picture = 0x01, context_char = 0x02, context_widget = 0x10,
              context_table = 0x60, context_rule = 0x80;

// The search begins with n itself, so a node of the wanted kind is its own answer; a null n gives
// null.
rubric::node* up_to_kind(rubric::node* n, int kind) {
    for (; n; n = n->parent())
        if (n->kind() == kind) return n;
    return nullptr;
}

bool is_list_container(const rubric::node* n) {
    // An inclusive range test, so it holds only while the list container tags stay consecutive
    // from rich_ul to rich_menu. Null gives false, which lets callers pass a parent without
    // testing it.
    return n && n->tag >= rubric::rich_ul && n->tag <= rubric::rich_menu;
}

// The object the character at the caret stands for; null for any other character.
rubric::node* object_at_caret(rubric::document* d, const rubric::bookmark& caret) {
    rubric::node* n = caret.get_node();
    // The caret may stand behind the last character, where there is nothing to read, so existence
    // is tested before the character is looked up.
    if (!d || !n || !n->char_exists(caret.position)) return nullptr;
    char16_t code = n->object_char_at(caret.position);
    return code ? d->object_by_code(code) : nullptr;
}

} // namespace

// Sets the range of v by selection mode: 0 is a caret, 1 a text range, anything else a cell
// selection. The answer is true on every path, so it does not tell whether something was selected.
bool editor_view::visit_selection(rubric::visitor& v) {
    editor_selection& s = selection_;
    if (s.mode == 0) {
        rubric::bookmark caret = s.caret();
        rubric::node* n = caret.get_node();
        rubric::bookmark after(n, caret.position + 1);
        // A caret normally covers one character, from position p to p + 1. Behind the last
        // character there is no p + 1 in the node, so the range ends one position past the node's
        // own bookmark instead. A node without a parent keeps the plain p + 1.
        if (n && caret.past_last() && n->parent()) after = n->own_bookmark(), ++after.position;
        v.set_range(caret, after);
        return true;
    }
    if (s.mode == 1) {
        v.set_range(s.start(), s.end());
        return true;
    }
    rubric::table* t = s.cell_table();
    // Without a table the range of v is left as the caller made it.
    if (!t) return true;
    gool::range rows, columns;
    bool all_rows = s.row_range(rows), all_columns = s.column_range(columns);
    // Only when both calls answer true is the table walked as one range from its start to its end;
    // otherwise the selected cells decide.
    if (all_rows && all_columns) {
        v.set_range(t->start_bookmark(), t->end_bookmark());
        return true;
    }
    tool::array<rubric::cell*> cells;
    (void)s.selected_cells(cells);
    if (cells.is_empty()) {
        // Start and end are the same bookmark, so the walk gets an empty range rather than the
        // whole document.
        v.set_range(t->start_bookmark(), t->start_bookmark());
        return true;
    }
    if (cells.size() == 1) {
        rubric::bookmark start = cells[0]->start_bookmark();
        rubric::visitor step(document_);
        // For a single cell the range starts at the first caret position after the cell's start,
        // found with a separate visitor so that v is not moved. If there is no such position, the
        // cell's own start is kept.
        if (step.set_position(start.get_node(), start.position)) {
            rubric::bookmark next = step.next_caret_position();
            if (next.get_node()) start = next;
        }
        v.set_range(start, cells[0]->end_bookmark());
        return true;
    }
    // Several cells need a node list because a block of cells is not one stretch of the document:
    // two cells of one column have the other cells of the row between them.
    tool::array<tool::handle<rubric::node>> nodes;
    for (rubric::cell* c : cells)
        nodes.push(tool::handle<rubric::node>(c));
    v.set_node_list(nodes);
    return true;
}

int editor_view::caret_context() {
    // A cell selection answers before the caret is looked at, so the character, picture, widget
    // and rule bits are never set in that mode.
    if (selection_.mode == 2) return context_table;
    rubric::bookmark caret = selection_.caret();
    rubric::node* n = caret.get_node();
    if (!caret.is_valid() || !n) return 0;
    int flags = 0;
    if (n->char_exists(caret.position)) {
        // An object still occupies a character, so its bit is added to context_char: a picture
        // gives 0x03, and a picture inside a table cell 0x63.
        flags = context_char;
        if (rubric::node* object = object_at_caret(document_, caret)) {
            if (object->kind() == rubric::kind_picture) flags |= context_picture;
            if (object->kind() == rubric::kind_widget) flags |= context_widget;
        }
    }
    if (n->kind() == rubric::kind_rule) flags |= context_rule;
    if (up_to_kind(n, rubric::kind_cell) || up_to_kind(n, rubric::kind_table))
        flags |= context_table;
    return flags;
}

rubric::node* editor_view::current_object(int kind) {
    constexpr int picture = 1, widget = 16, table = 32, cell = 64, rule = 128, root = 256;
    // The root needs no caret, and a cell selection knows its own table, so both are answered
    // before the caret check below can return null.
    if (kind == root) return document_ ? document_->root() : nullptr;
    if (kind == table && selection_.mode == 2) return selection_.cell_table();
    rubric::bookmark caret = selection_.caret();
    rubric::node* n = caret.get_node();
    if (!caret.is_valid() || !n) return nullptr;
    switch (kind) {
    case picture:
    case widget: {
        // Pictures and widgets are found through the character at the caret, while tables and
        // cells are found by climbing from the caret's node.
        rubric::node* object = object_at_caret(document_, caret);
        int wanted = kind == picture ? rubric::kind_picture : rubric::kind_widget;
        return object && object->kind() == wanted ? object : nullptr;
    }
    case table:
        return up_to_kind(n, rubric::kind_table);
    case cell:
        return up_to_kind(n, rubric::kind_cell);
    case rule:
        // Only the caret's own node counts as a rule; its ancestors are not searched.
        return n->kind() == rubric::kind_rule ? n : nullptr;
    default:
        return nullptr;
    }
}

// The order is the priority: a picture inside a table wins over the table, and a rule inside a
// table does too. The ruler records rely on this choice to find their object again from a restored
// selection.
rubric::node* editor_view::handle_object() {
    int flags = caret_context();
    rubric::node* found = nullptr;
    if (flags & context_picture)
        found = current_object(1);
    else if (flags & context_rule)
        found = current_object(128);
    else if (flags & 0x20)
        found = current_object(32);
    // The root is the fallback both when no bit matched and when the lookup came back null. The
    // result is still null without a document.
    return found ? found : current_object(256);
}

void editor_view::block_state(block_state_values& out) {
    constexpr int32_t unset = int32_t(0x80000000);
    constexpr uint32_t blockquote = rubric::rich_blockquote;
    // Unset means nothing was found out, while 0 is used below for blocks that differ. The field
    // preformatted is not reset here, so it keeps the caller's value when there is no valid caret
    // or no block.
    out.block = out.list = out.indented = unset;
    if (selection_.mode == 0) {
        rubric::bookmark caret = selection_.caret();
        rubric::node* n = caret.get_node();
        if (!caret.is_valid() || !n) return;
        rubric::node* p = n->parent();
        out.block = int32_t(n->tag);
        // Only the direct parent is looked at, so a block nested deeper inside a list or
        // blockquote does not count as being in it.
        if (is_list_container(p)) {
            out.list = int32_t(p->tag);
            out.indented = 1;
        } else if (p && p->tag == blockquote) {
            out.indented = 1;
        }
        out.preformatted = n->preserves_white_space() ? 1 : 0;
        return;
    }
    if (!document_) return;
    rubric::visitor v(document_);
    (void)visit_selection(v);
    tool::array<rubric::node*> nodes;
    v.collect_nodes(nodes, true);
    for (int i = 0; i < nodes.size(); ++i) {
        rubric::node* n = nodes[i];
        rubric::node* p = n->parent();
        // The first block supplies the values that the later ones are compared with.
        if (i == 0) {
            out.block = int32_t(n->tag);
            if (is_list_container(p)) {
                out.indented = 1;
                out.list = int32_t(p->tag);
            }
            out.preformatted = n->preserves_white_space() ? 1 : 0;
        } else {
            // Unset is read as 0 for the comparison, so a first block outside a list followed by
            // one of the same tag inside a list gives list 0.
            int32_t block = out.block == unset ? 0 : out.block;
            int32_t list = out.list == unset ? 0 : out.list;
            // Once block is 0 it stays 0: for the tags P, H1, P the second block sets it to 0, and
            // the third is compared with 0 and not with the first P.
            if (int32_t(n->tag) != block) {
                out.block = 0;
                out.list = 0;
            } else if (is_list_container(p) && int32_t(p->tag) != list) {
                out.list = 0;
            }
            // The value can only fall from 1 to 0, so 1 at the end means every collected block
            // preserves white space. The order does not matter: one block that doesn't is enough
            // for 0.
            if (out.preformatted != 255 && out.preformatted != 0 && !n->preserves_white_space())
                out.preformatted = 0;
        }
        // One block directly inside a blockquote is enough, wherever it comes in the selection.
        if (p && p->tag == blockquote) out.indented = 1;
    }
}

namespace {

// Writes the style's values into the map; values a name already holds that differ become null.
void merge_css_values(const rubric::style& s, rubric::css_value_map& map) {
    // The style is first turned into a map of its own, so its values can be compared name by name.
    // Names that only the target map holds are left alone.
    rubric::css_value_map own;
    rubric::style_to_css_values(s, own);
    for (unsigned n = 0; n < own.bucket_count(); ++n)
        for (const rubric::css_value_map::entry& e : own.bucket(n)) {
            // A negative index means the name is new and is simply added. A value already made
            // null stays null when a later style differs from it.
            int at = map.index_of(e.key);
            if (at < 0)
                (void)map.set(e.key, own.value(e.index));
            else if (!(map.value(at) == own.value(e.index)))
                map.value(at) = tool::value::make_null();
        }
}

void append_chain(rubric::node* n, tool::array<tool::handle<rubric::node_base>>& out) {
    // The node itself goes in first and the outermost ancestor last; a null node adds nothing.
    for (; n; n = n->parent())
        out.push(tool::handle<rubric::node_base>(n));
}

void reverse(tool::array<tool::handle<rubric::node_base>>& list) {
    for (int i = 0, j = list.size() - 1; i < j; ++i, --j) {
        tool::handle<rubric::node_base> t = list[i];
        list[i] = list[j];
        list[j] = t;
    }
}

} // namespace

// Each path collects from the innermost object outwards and reverses at the end, so out runs from
// the outermost to the innermost. The map is optional and is filled from the styles found on the
// way. The answer is the number of objects, 0 when there is no document, cell table or valid
// caret.
int editor_view::current_objects(tool::array<tool::handle<rubric::node_base>>& out,
                                 rubric::css_value_map* values) {
    out.clear();
    if (!document_) return 0;
    if (selection_.mode == 2) {
        rubric::table* t = selection_.cell_table();
        if (!t) return 0;
        // The cell range goes in before the table and its ancestors, so after the reversal it is
        // the last and innermost entry.
        out.push(tool::handle<rubric::node_base>(selection_.make_cell_range()));
        if (values) rubric::style_to_css_values(*t->resolved_style(document_), *values);
        append_chain(t, out);
        reverse(out);
        return out.size();
    }
    if (selection_.mode == 0) {
        rubric::bookmark caret = selection_.caret();
        rubric::node* n = caret.get_node();
        if (!caret.is_valid() || !n) return 0;
        if (n->char_exists(caret.position)) {
            tool::array<rubric::node_base*> found;
            int count = 0;
            document_->inline_elements_at(caret, found, count);
            for (rubric::node_base* b : found)
                out.push(tool::handle<rubric::node_base>(b));
            if (values) {
                // The styles are merged into a new object, so the resolved styles of the node and
                // the caret are only read. The block's style goes in first and the style at the
                // caret after it.
                tool::handle<rubric::style> merged(new rubric::style());
                merged->merge(n->resolved_style(document_), 15);
                tool::handle<rubric::style> at = document_->style_at(caret);
                merged->merge(at, 15);
                rubric::style_to_css_values(*merged, *values);
            }
        } else {
            // Behind the last character there is no inline element to list, so the block's style
            // and its chain of ancestors are the whole answer.
            if (values) rubric::style_to_css_values(*n->resolved_style(document_), *values);
            append_chain(n, out);
        }
        reverse(out);
        return out.size();
    }
    rubric::bookmark start = selection_.start(), end = selection_.end();
    rubric::node* common = rubric::node::common_ancestor(start.get_node(), end.get_node());
    tool::handle<rubric::style> merged(new rubric::style());
    // The style of the common ancestor is the base on which the character styles are merged.
    if (common) merged->merge(common->resolved_style(document_), 15);
    std::unique_ptr<rubric::visitor> walk = rubric::visitor::visitor_between(start, end);
    tool::handle<rubric::style> last;
    bool any_char = false, first_values = true;
    if (walk) {
        for (rubric::bookmark b = walk->to_start(); b.is_valid(); b = walk->next_caret_position()) {
            const rubric::char_record& record = b.char_record_ref();
            // Slots are read from 3 down to 1 because the list is reversed later, which puts a
            // character's slot 1 element before its slot 3 element.
            for (int slot = 3; slot >= 1; --slot) {
                rubric::inline_element* e = document_->inline_element_of(record.element(slot));
                if (!e) continue;
                bool listed = false;
                // An element that spans many characters is met at each of them, so it is compared
                // by address and listed once.
                for (const tool::handle<rubric::node_base>& o : out)
                    listed = listed || o.ptr() == e;
                if (!listed) out.push(tool::handle<rubric::node_base>(e));
            }
            if (values && b.at_char()) {
                any_char = true;
                tool::handle<rubric::style> here = document_->style_at(b);
                // Neighbouring characters often share one style object; the address comparison
                // skips the merge until the style changes.
                if (!last || !(here.ptr() == last.ptr())) {
                    merged->merge(here, 15);
                    // The first style fills the map directly. Only later ones go through
                    // merge_css_values, which turns a value that differs into null.
                    if (first_values)
                        rubric::style_to_css_values(*merged, *values);
                    else
                        merge_css_values(*merged, *values);
                    first_values = false;
                    last = here;
                }
            }
            // The end is tested before the loop's next step, so the walk does not move on from the
            // last position.
            if (walk->at_end()) break;
        }
    }
    // A selection without a single character still reports values, those of the common ancestor
    // alone.
    if (values && !any_char) rubric::style_to_css_values(*merged, *values);
    append_chain(common, out);
    reverse(out);
    return out.size();
}

namespace {

// The current objects without the TEXT paragraphs.
void named_objects(editor_view& view, tool::array<tool::handle<rubric::node_base>>& out) {
    // The list is built anew on each call, so an index from current_object_names fits the two
    // attribute methods only while the selection and the document's structure stay the same.
    tool::array<tool::handle<rubric::node_base>> all;
    (void)view.current_objects(all, nullptr);
    for (const tool::handle<rubric::node_base>& o : all)
        if (o->tag != rubric::rich_text) out.push(o);
}

} // namespace

int editor_view::current_object_names(tool::array<tool::string>& out) {
    out.clear();
    tool::array<tool::handle<rubric::node_base>> objects;
    named_objects(*this, objects);
    for (const tool::handle<rubric::node_base>& o : objects)
        out.push(tool::tag_name_of(int(o->tag)));
    return out.size();
}

bool editor_view::current_object_attributes(int index, html::attribute_list& out) {
    tool::array<tool::handle<rubric::node_base>> objects;
    named_objects(*this, objects);
    // A bad index returns before out is written, so the caller's list is untouched.
    if (index < 0 || index >= objects.size()) return false;
    out = objects[index]->attributes;
    return true;
}

void editor_view::set_current_object_attributes(int index, const html::attribute_list& list) {
    // Without edit rights or an undo stack the call does nothing and reports nothing; the same
    // goes for an index out of range below.
    if (!is_editable() || !undo_stack_) return;
    tool::array<tool::handle<rubric::node_base>> objects;
    named_objects(*this, objects);
    if (index < 0 || index >= objects.size()) return;
    (void)rubric::set_object_attributes_undoable(*undo_stack_, objects[index], list);
}

void editor_view::inline_tags(tool::hash_table<uint32_t, bool>& out) {
    out.clear();
    if (!document_) return;
    // The table serves as a set: tags are keys, so an element met on many characters gives one
    // entry.
    auto add_record = [&](const rubric::char_record& record) {
        for (int slot = 1; slot <= 3; ++slot)
            if (rubric::inline_element* e = document_->inline_element_of(record.element(slot)))
                (void)out.set(e->tag, true);
    };
    if (selection_.mode == 0) {
        // With a caret the tags come from the typing record and not from the document, so a format
        // switched on by set_typing_format shows before anything is typed.
        add_record(typing_record_);
        return;
    }
    rubric::visitor v(document_);
    (void)visit_selection(v);
    rubric::bookmark b = v.to_start();
    // The range may start at a position that is not a character, so the walk first moves to one. A
    // tag on a single character of the selection is enough to be reported.
    if (!v.at_char()) b = v.next_char();
    for (; b.is_valid() && v.at_char(); b = v.next_char())
        add_record(b.char_record_ref());
}

void editor_view::pick_typing_style(const rubric::bookmark& position) {
    if (position.is_valid()) {
        typing_record_ = position.char_record_ref();
        rubric::node* n = position.get_node();
        int32_t align = n->resolved_style(document_)->chars.text_align;
        // An alignment of 0 is stored as 1, so typing_alignment_ never receives 0 here.
        typing_alignment_ = align == 0 ? 1 : align;
        typing_block_tag_ = n->kind() == rubric::kind_paragraph ? int32_t(n->tag) : 0;
    }
    // Runs for an invalid position too, in which case the typing fields keep their earlier values.
    flush_format();
}

// The code decides what value points to: an int for 512, 513, 515 and 520, a uint32_t for 518 and
// a tool::ustring for 519. Codes 514 and 516 do not read it, so it may be null there. An unknown
// code is ignored.
void editor_view::set_typing_format(int code, const void* value) {
    if (!document_) return;
    rubric::document& d = *document_;
    switch (code) {
    case 512:
    case 515:
        (void)typing_record_.push_element(uint16_t(*static_cast<const int*>(value)));
        return;
    case 513:
        (void)typing_record_.remove_tag(d, uint32_t(*static_cast<const int*>(value)));
        return;
    case 514:
        (void)typing_record_.clear_elements(d);
        return;
    case 516:
        (void)typing_record_.remove_tag(d, rubric::rich_a);
        return;
    case 518: {
        // The lowest byte is written first and the top byte is dropped: 0x00FF8040 becomes
        // "#4080ff".
        uint32_t c = *static_cast<const uint32_t*>(value);
        tool::string text =
            tool::string::format("#%02x%02x%02x", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                                 unsigned((c >> 16) & 0xFF));
        (void)typing_record_.set_font_color(d, tool::ustring(text));
        return;
    }
    case 519:
        (void)typing_record_.set_font_face(d, *static_cast<const tool::ustring*>(value));
        return;
    case 520: {
        tool::string digits(tool::int_text(*static_cast<const int*>(value)).chars());
        (void)typing_record_.set_font_size(d, tool::ustring(digits));
        return;
    }
    default:
        return;
    }
}
