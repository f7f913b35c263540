// The concrete element classes: their construction, clones and destruction, the overrides
// that belong to the element model, and the factory that picks the class of a tag.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "layout/flows/float_lists.h"
#include "layout/scroll/html_scrollbar.h"

namespace html {

namespace {

// A child count beyond which a container is treated as having many children.
constexpr int many_children = 32;

// A percentage becomes a flex length of the same number.
void percent_to_flex(size_value& s) {
    // Other units are left alone, so a second call on the converted size changes nothing.
    if (s.primary.unit == unit_percent) s.primary = length_value(unit_flex, s.primary.percent());
}

} // namespace

// Returns a newly allocated element as a raw pointer, for the caller to take into a handle. A
// class without a case here, including that of an unknown tag, becomes a paragraph.
block* create_element(uint32_t tag_id) {
    switch (tag_element_class(tag_id)) {
    case class_container:
        return new block_container(tag_id);
    case class_table:
        return new block_table(tag_id);
    case class_table_row:
        // Rows and rules are created without the tag id, because their constructors set their own
        // tag.
        return new block_table_row();
    case class_table_cell:
        return new block_table_cell(tag_id);
    case class_image:
        return new block_image(tag_id);
    case class_widget:
        return new block_widget(tag_id);
    case class_hr:
        return new block_rule();
    case class_script:
        return new block_script(tag_id);
    default:
        return new para(tag_id);
    }
}

// --- Container ---

block_container::block_container(uint32_t tag_id) : block(tag_id) {}
block_container::block_container() : block() {}
block_container::block_container(const block_container& source) : block(source) {}

block_container* block_container::block_container_default() {
    return new block_container();
}

block_container::~block_container() {
    free_floats();
    scrollbars.vertical = nullptr;
    scrollbars.horizontal = nullptr;
}

// Clearing the pointer makes repeated calls harmless: detaching from a view frees the lists, and
// the destructor calls this again.
void block_container::free_floats() {
    delete floats;
    floats = nullptr;
}

int block_container::class_number() const {
    return class_container;
}
bool block_container::is_container() const {
    return true;
}
bool block_container::is_para() const {
    return false;
}
bool block_container::is_container_kind() const {
    return true;
}
bool block_container::has_many_children() const {
    // The limit itself is not yet many: 32 children give false and 33 give true.
    return children.size() > many_children;
}
block* block_container::as_container() {
    return this;
}

// Content is copied before the attributes are set, so the attribute notices reach a copy that
// already has its children. The other classes whose clone copies content keep this order.
block* block_container::clone() {
    block_container* copy = new block_container(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

// A source that is not a container, such as a paragraph, cannot hand over children. It is cloned
// whole and becomes the only child, after the old content is released.
void block_container::copy_content_from(const block* source) {
    if (source && !source->is_container()) {
        release_content();
        // The cast is needed because clone is not a const method; the source serves only as the
        // pattern for the copy.
        block* copy = const_cast<block*>(source)->clone();
        append_child(copy);
        return;
    }
    block::copy_content_from(source);
}

bool block_container::remove_child_at(int at) {
    if (at < 0 || at >= children.size()) return false;
    drop_list_numbers();
    // The handle keeps the child alive once the array has let go of it, so that its parent link
    // can still be cleared. If this was the last reference, the child is destroyed on return.
    tool::handle<block> held = children[at];
    children.remove(at);
    if (held) held->parent = nullptr;
    // The children behind the gap move down by one: after slot 1 of 4 is removed, the former 2 and
    // 3 carry indexes 1 and 2. Empty slots are passed over.
    for (int i = at; i < children.size(); ++i)
        if (block* b = children[i].ptr()) b->index = i;
    return true;
}

// Takes the child out of its slot, leaving the slot empty; the caller receives the slot's
// reference and releases it.
block* block_container::clear_child_at(int at) {
    if (at < 0 || at >= children.size()) return nullptr;
    block* child = children[at].ptr();
    if (!child) return nullptr;
    drop_list_numbers();
    // The reference must be taken before the slot is emptied; otherwise emptying it could destroy
    // the child that is about to be returned.
    static_cast<tool::resource*>(child)->add_ref();
    // The array keeps its length, so the indexes of the siblings stay right without renumbering.
    children[at] = nullptr;
    child->parent = nullptr;
    return child;
}

// Puts a child into a slot without notifications, renumbering the following children.
bool block_container::insert_child_raw(int at, block* child) {
    // Refuses the container itself and any of its ancestors, since either would make a cycle in
    // the tree.
    if (!child || child == this || is_inside(child, true)) return false;
    // The position is clamped instead of refused: -1 inserts at the front, and a position past the
    // end appends.
    if (at < 0) at = 0;
    if (at > children.size()) at = children.size();
    drop_list_numbers();
    children.insert(at, tool::handle<block>(child));
    // A former parent is not touched here, so the child must already have been taken out of it.
    child->parent = this;
    // Starts at the inserted slot, so the new child receives its index in the same loop as those
    // it pushed back.
    for (int i = at; i < children.size(); ++i)
        if (block* b = children[i].ptr()) b->index = i;
    return true;
}

void block_container::on_detach_from_view(view* v) {
    // The base class detaches first, while the float lists still exist.
    block::on_detach_from_view(v);
    free_floats();
}

bool block_container::has_vertical_scrollbar() const {
    return !scrollbars.vertical.is_null();
}
bool block_container::has_horizontal_scrollbar() const {
    return !scrollbars.horizontal.is_null();
}

void block_container::draw_content(view* v, gool::surface& surface, const gool::point& at) {
    // The two drawing methods differ only in this last argument, which is true for the clipped
    // form.
    draw_children(v, surface, at, true);
}
void block_container::draw_content_unclipped(view* v, gool::surface& surface,
                                             const gool::point& at) {
    draw_children(v, surface, at, false);
}

// --- Table ---

block_table::block_table(uint32_t tag_id) : block_container(tag_id) {}

// Only padding and spacing are carried over. Members not named here, the kept measures among them,
// start as in a new table, so the copy must measure itself.
block_table::block_table(const block_table& source) : block_container(source) {
    cellpadding = source.cellpadding;
    cellspacing = source.cellspacing;
}

block_table::kept_measures::kept_measures() = default;
// Ignores its source on purpose of meaning: measures describe one table's own rows and do not fit
// a copy.
block_table::kept_measures::kept_measures(const kept_measures&) {}
block_table::kept_measures::~kept_measures() = default;

// Assignment is a reset: whatever stands on the right, even the object itself, the target ends up
// empty and invalid. Handles and lists are dropped too, so no row or part is held through them.
block_table::kept_measures& block_table::kept_measures::operator=(const kept_measures&) {
    valid = false;
    fresh = false;
    style = nullptr;
    changed_rows.clear();
    rows_listed = false;
    remeasured = false;
    widths_kept = false;
    moved_columns.clear();
    changed_parts.clear();
    listing_parts = false;
    parts_overflow = false;
    return *this;
}

// Accepts a cell, a row or another direct child of a table. The note goes to the outermost table,
// so nested tables share one list.
void block_table::note_part_changed(block* part) {
    block* p = part->parent;
    if (!p) return;
    // A cell's parent is a row, so one more step leads to the table; a row's parent is already the
    // table.
    if (p->class_number() == class_table_row) p = p->parent;
    if (!p || p->class_number() != class_table) return;
    kept_measures& kept = static_cast<block_table*>(p)->outermost_table()->kept;
    // Nothing is recorded unless listing is on, and after an overflow further notes are ignored
    // until the flag is reset.
    if (!kept.listing_parts || kept.parts_overflow) return;
    // Only the last entry is compared, which catches repeated notes for one part cheaply. Parts
    // that change in turn can appear more than once, so readers must accept duplicates.
    if (!kept.changed_parts.is_empty() && kept.changed_parts.last().ptr() == part) return;
    // A full list is dropped as a whole, because a partial one would hide changes. The flag tells
    // readers that the empty list does not mean that nothing changed.
    if (kept.changed_parts.size() >= max_parts_listed) {
        kept.changed_parts.clear();
        kept.parts_overflow = true;
        return;
    }
    kept.changed_parts.push(tool::handle<block>(part));
}

block_table::~block_table() {
    columns.clear();
}

int block_table::class_number() const {
    return class_table;
}
bool block_table::is_table_kind() const {
    return true;
}

block* block_table::clone() {
    block_table* copy = new block_table(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

// To be called for every change to the rows or cells: it drops the cell index and the measures
// together, since all of them describe the old grid.
void block_table::mark_grid_dirty() {
    grid_dirty = 1;
    index_valid_ = false;
    kept.valid = false;
    rows_kept.valid = false;
    // A nested table is also measured as part of the outermost one, whose kept measures go stale
    // with it.
    if (block_table* outer = outermost_table(); outer != this) outer->kept.valid = false;
}

int block_table::insert_child_at(block* child, int position) {
    // The grid is marked before the base class acts, so code that runs during the insertion
    // already finds it dirty. Removal below does the same, and marks it even when nothing is
    // removed.
    mark_grid_dirty();
    return block::insert_child_at(child, position);
}

bool block_table::remove_child(block* child) {
    mark_grid_dirty();
    return block::remove_child(child);
}

gool::rect block_table::local_rect(view* v) {
    return block::local_rect(v);
}

// A missing or negative attribute counts as 0, and the result never exceeds the number of
// children: 5 fixed rows in a table with 3 give 3.
int block_table::fixed_rows() const {
    int32_t n = attributes.get_int(attr_fixedrows);
    if (n == UNDEFINED_SIZE || n < 0) n = 0;
    return n >= children.size() ? children.size() : n;
}

int block_table::fixed_columns() {
    int32_t n = attributes.get_int(attr_fixedcols);
    if (n == UNDEFINED_SIZE || n < 0) n = 0;
    block* outer = table_of_section();
    // When table_of_section gives a table, the limit is that table's column count; otherwise it is
    // this table's own.
    int count = outer && outer->class_number() == class_table
                    ? static_cast<block_table*>(outer)->columns.size()
                    : columns.size();
    return n >= count ? count : n;
}

// Percentages become flex shares; a width of "none" without a max-width gets a max-width of
// min-intrinsic. (The cell padding is the cells' own: their presentational step applies it.)
void block_table::apply_mapping(view* v, html::style& target) {
    // The base class must run first: the conversions below work on the sizes it leaves in the
    // target.
    block_container::apply_mapping(v, target);
    rect_style& r = target.rect;
    percent_to_flex(r.width);
    percent_to_flex(r.height);
    // A max-width that is already defined is left as it is.
    if (r.width.primary.is_keyword(keyword_none) && r.max_width.is_undefined())
        r.max_width.primary = length_value(unit_keyword, keyword_min_intrinsic);
}

// --- Row ---

block_table_row::block_table_row() : block() {
    tag = tag_tr;
}
// The argument is accepted and ignored; the tag is tag_tr whatever is passed.
block_table_row::block_table_row(uint32_t ignored_tag) : block_table_row() {
    (void)ignored_tag;
}

block_table_row::block_table_row(const block_table_row& source) : block(source) {
    spare_words[0] = source.spare_words[0];
    spare_words[1] = source.spare_words[1];
    // The constructor already copies the content, so clone below has only the attributes left to
    // set. The call names the version in block explicitly.
    block::copy_content_from(&source);
}

block_table_row::~block_table_row() = default;

int block_table_row::class_number() const {
    return class_table_row;
}
bool block_table_row::is_container() const {
    return true;
}
bool block_table_row::is_para() const {
    return false;
}

block* block_table_row::clone() {
    block_table_row* copy = new block_table_row(*this);
    copy->set_attributes(attributes);
    return copy;
}

int block_table_row::content_width() const {
    return content_size.width;
}
int block_table_row::content_height() const {
    return content_size.height;
}

// --- Cell ---

block_table_cell::block_table_cell(uint32_t tag_id) : block_container(tag_id) {}

block_table_cell::block_table_cell(const block_table_cell& source)
    : block_container(source), colspan(source.colspan), rowspan(source.rowspan),
      nowrap(source.nowrap) {
    // The index is copied with the hints, so the copy reports the source's column until it is
    // inserted somewhere and renumbered.
    width_hint = source.width_hint;
    height_hint = source.height_hint;
    index = source.index;
}

block_table_cell::~block_table_cell() = default;

int block_table_cell::class_number() const {
    return class_table_cell;
}

block* block_table_cell::clone() {
    block_table_cell* copy = new block_table_cell(*this);
    // The copy must not point at the source's row, as that row does not list it among its
    // children.
    copy->parent = nullptr;
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

// A percentage height becomes a flex share of the row. A percentage width stays: the table
// gives its column that share of the table's width, where a flex share would take the free
// space by weight against the other columns.
void block_table_cell::apply_mapping(view* v, html::style& target) {
    // Runs before the conversion, so that a percentage height set by the base mapping is converted
    // as well.
    block_container::apply_mapping(v, target);
    percent_to_flex(target.rect.height);
}

// The character and paragraph parts of the source, its set border widths, defined border
// styles and paddings, and its heights (a maximum only when positive); the border colours are
// left to the table.
void block_table_cell::merge_cell_style(html::style& target, const html::style& source) {
    inherit_style(target, source);
    rect_style& to = target.rect;
    const rect_style& from = source.rect;
    for (int side = 0; side < 4; ++side) {
        // An undefined width leaves the target's own value standing; the tests on style, padding
        // and heights work the same way.
        if (!from.border_width[side].is_undefined())
            to.border_width[side].assign(from.border_width[side]);
        to.border_color[side] = 0xFFFFFFFFu;
        if (from.border_style[side] != UNDEFINED_INT)
            to.border_style[side] = from.border_style[side];
    }
    for (int side = 0; side < 4; ++side)
        if (!from.padding[side].is_undefined()) to.padding[side].assign(from.padding[side]);
    if (!from.height.is_undefined()) to.height.assign(from.height);
    if (!from.min_height.is_undefined()) to.min_height.assign(from.min_height);
    if (!from.max_height.is_undefined() && from.max_height.primary.value > 0)
        to.max_height.assign(from.max_height);
}

// Empty means no children, one empty slot or one empty paragraph. Two children make the cell
// non-empty even when both are empty paragraphs.
bool block_table_cell::is_empty_cell() const {
    if (children.size() == 0) return true;
    if (children.size() > 1) return false;
    block* only = children[0].ptr();
    return !only || (only->is_para() && only->is_empty());
}

bool block_table_cell::is_cell() const {
    return true;
}

// Returns the table directly above the row, not the outermost one, and null for a cell outside a
// table. The cast is valid because the class number was checked first.
block_table* block_table_cell::table() const {
    block* row = parent;
    if (!row || !row->parent || row->parent->class_number() != class_table) return nullptr;
    return static_cast<block_table*>(row->parent);
}

// Negative margins widen the box by their size and positive ones are left out. Content 100,
// paddings 5 and 5, borders 1 and 1, and margins -3 and 4 give 100 + 10 + 2 + 3 = 115.
int block_table_cell::outer_width() const {
    return content_size.width + paddings.left + paddings.right + borders.left + borders.right +
           (margins.left < 0 ? -margins.left : 0) + (margins.right < 0 ? -margins.right : 0);
}

int block_table_cell::outer_height() const {
    return content_size.height + paddings.top + paddings.bottom + borders.top + borders.bottom +
           (margins.top < 0 ? -margins.top : 0) + (margins.bottom < 0 ? -margins.bottom : 0);
}

void block_table_cell::set_content_size_from_outer(const gool::size& outer) {
    // The bracket is everything around the content and does not depend on the content size. With
    // 15 around it, an outer width of 200 leaves 185. Nothing is clamped, so an outer width of 10
    // would give -5.
    content_size.width = outer.width - (outer_width() - content_size.width);
    content_size.height = outer.height - (outer_height() - content_size.height);
}

void block_table_cell::set_content_origin_from_outer(const gool::point& outer) {
    // Adds the same near-side parts that outer_width counts: an outer x of 50 with padding 5,
    // border 1 and margin -3 puts the content at 59.
    content_origin.x =
        outer.x + paddings.left + borders.left + (margins.left < 0 ? -margins.left : 0);
    content_origin.y = outer.y + paddings.top + borders.top + (margins.top < 0 ? -margins.top : 0);
}

// Cells of fixed rows stay put vertically and cells of fixed columns horizontally while the
// table scrolls.
gool::point block_table_cell::view_position(view* v) {
    block_table* t = table();
    // Past this point the parent is known to exist, which the row test below relies on.
    if (!t) return gool::point(0, 0);
    gool::point base = t->view_position(v);
    // Both forms of the origin are needed: a fixed row takes only the scrolled x, a fixed column
    // only the scrolled y, and the other coordinate comes from the plain origin.
    gool::point scrolled = t->scroll_translate(content_origin);
    gool::rect local = t->local_rect(v);
    if (parent->index < t->fixed_rows())
        return gool::point(base.x + scrolled.x + local.left, base.y + content_origin.y + local.top);
    if (index < t->fixed_columns())
        return gool::point(base.x + content_origin.x + local.left, base.y + scrolled.y + local.top);
    return block_container::view_position(v);
}

// --- Image ---

block_image::block_image(uint32_t tag_id) : block_container(tag_id) {
    // A new image counts as incomplete from the start, before any picture has been set.
    state.set_bits(STATE_INCOMPLETE, true);
}

block_image::block_image(const block_image& source)
    : block_container(source), image(source.image), used_width_px(source.used_width_px),
      used_height_px(source.used_height_px), requested_url_(source.requested_url_) {
    // The state is taken over whole, so the incomplete bit of the copy matches the source instead
    // of starting set.
    state = source.state;
}

block_image::~block_image() {
    image = nullptr;
}

int block_image::class_number() const {
    return class_image;
}
bool block_image::is_replaced() const {
    return true;
}

// Unlike the other containers, an image does not copy its content here; the picture and sizes come
// from the copy constructor.
block* block_image::clone() {
    block_image* copy = new block_image(*this);
    copy->set_attributes(attributes);
    return copy;
}

void block_image::invalidate_style(bool deep) {
    block_container::invalidate_style(deep);
    // The used sizes are dropped with the style, whether or not the call is deep.
    used_width_px = used_height_px = 0;
}

void block_image::restyle_full(bool deep) {
    (void)deep;
    // Ignores the argument and always invalidates deeply; this call also resets the used sizes
    // through the override above.
    invalidate_style(true);
}

// Apart from display none, the answer depends on the surroundings and not on the styled value:
// block for a float inside inline content, inline-block everywhere else.
int block_image::flow_display(view* v) {
    int code = block_container::flow_display(v);
    if (code == display_none) return code;
    if (!parent || !parent->holds_inline_content()) return display_inline_block;
    return float_code(v) > 0 ? display_block : display_inline_block;
}

// --- Widget ---

block_widget::block_widget(uint32_t tag_id) : block_container(tag_id) {}
block_widget::block_widget(const block_widget& source) : block_container(source) {}
block_widget::~block_widget() = default;

int block_widget::class_number() const {
    return class_widget;
}
bool block_widget::is_replaced() const {
    // Only the input tag counts as replaced; other tags built as widgets are treated as ordinary
    // containers.
    return is_input_tag();
}

block* block_widget::clone() {
    block_widget* copy = new block_widget(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

bool block_widget::is_input_tag() const {
    return tag == tag_input;
}

int block_widget::baseline(view* v) {
    // An override, once set, wins over the baseline computed from the content.
    if (baseline_override != UNDEFINED_SIZE) return baseline_override;
    return block_container::baseline(v);
}

int block_widget::get_tabindex() {
    int n = block_container::get_tabindex();
    // A widget with a window of its own can be reached by tab even without an attribute. The base
    // result is asked first, so an explicit index such as -1 is kept.
    if (n == UNDEFINED_TABINDEX && get_hwnd()) return 0;
    return n;
}

gool::rect block_widget::local_rect(view* v) {
    // Calls the version in block by name, so any override in block_container is passed over.
    return block::local_rect(v);
}

// --- Rule ---

block_rule::block_rule() : block_container(tag_hr) {}
block_rule::block_rule(const block_rule& source) : block_container(source) {}
block_rule::~block_rule() = default;

int block_rule::class_number() const {
    return class_hr;
}

block* block_rule::clone() {
    block_rule* copy = new block_rule(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

// --- Script ---

block_script::block_script(uint32_t tag_id) : para(tag_id) {}
block_script::block_script(const block_script& source)
    : para(source), script_word(source.script_word) {}
block_script::~block_script() = default;

int block_script::class_number() const {
    return class_script;
}

block* block_script::clone() {
    block_script* copy = new block_script(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

void block_script::append_source(wchars source) {
    append_text(source);
}

tool::ustring block_script::source_text() const {
    // Returns a string built from the stored characters, with empty text handled apart so that
    // head is not read without content.
    return text.size() ? tool::ustring(text.head(), text.size()) : tool::ustring();
}

// --- Service element ---

block_service::block_service() : block_container(tag_service) {
    state.set_bits(STATE_SYNTHETIC, true);
    flags |= flag_service_element;
}

block_service::block_service(const block_service& source) : block_container(source) {
    // Both marks are set again here, so a copy is a service element whatever the base copy
    // constructor carries over.
    state.set_bits(STATE_SYNTHETIC, true);
    flags |= flag_service_element;
}

block_service::~block_service() = default;

block* block_service::clone() {
    block_service* copy = new block_service(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

bool block_service::size_affects_parent(view* v) {
    (void)v;
    // A size change therefore stops here: the climb in deferred_updates::update_one does not go on
    // to the parent on account of this element's size.
    return false;
}

} // namespace html
