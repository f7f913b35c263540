// The rich document's nodes: the common base, the tree node with its operations, the node kinds
// (paragraphs, block elements, tables, rows, cells, bodies, pictures, widgets, rules and
// fieldsets), the inline elements that characters refer to and the cell ranges of a table.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "dom/html_attributes.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_style.h"
#include "richdoc/rich_tags.h"
#include "style_script/css_script_object.h"

#include <atomic>
#include <cstdint>
#include <memory>

class editor_view;

namespace gool {
class surface;
}

namespace html {
class block;
} // namespace html

namespace rubric {

class document;
class html_writer;
class text_painter;
class float_list;
class node;
class element;
class table;
class row;
class cell;
class tree_builder;
struct bookmark;

// Kind codes, the answers of kind().
enum node_kind : int {
    kind_inline_element = 0,
    kind_base = 1,
    kind_paragraph = 2,
    kind_element = 3,
    kind_table = 4,
    kind_row = 5,
    kind_cell = 6,
    kind_body = 7,
    kind_picture = 8,
    kind_widget = 9,
    kind_rule = 10,
    kind_fieldset = 11,
    kind_cell_range = 12,
};

// The undefined value of the cached measurements.
constexpr int32_t undefined_measure = int32_t(0x80000000);

// Handed to node::walk: answering true stops the walk.
class dom_walk_callback {
public:
    virtual bool on_node(node* n) = 0;

protected:
    ~dom_walk_callback() = default;
};

// What every rich object shares: a tag code of the rich tag table, the attributes read from
// HTML and the resolved style, which is the process-wide empty style while unresolved. The
// script object interface answers false and does nothing for every operation; its class tag
// (kind() of the script interface) is the object's type_id(). The rich kind() below is a
// different operation: a const one, the kind code.
class node_base : public html::css_script_object {
public:
    uint32_t tag = 0;
    html::attribute_list attributes;

    explicit node_base(uint32_t tag_code = 0);
    // Copies the tag and the attributes; the style starts unresolved.
    node_base(const node_base& other);
    node_base& operator=(const node_base&) = delete;

    const void* type_id() const override;
    bool is_true() override { return false; }

    virtual node* parent() const { return nullptr; }
    virtual node* owner() const { return parent(); }
    virtual void export_attributes(html::attribute_list& out) const { out = attributes; }
    // The attributes of the node's start tag in an HTML export: export_attributes, and a
    // background image of the style registered with the writer's resources.
    virtual void write_attributes(html::attribute_list& out, html_writer& writer) const;
    virtual void set_attributes(const html::attribute_list& list) { attributes = list; }
    // Maps the attributes into the style being built; the base maps nothing and answers false.
    virtual bool apply_attributes(document*, style&) { return false; }
    virtual bool is_object() const { return false; }
    // Whether the node's size is set from outside (a widget's live element) rather than by
    // the container that lays it out.
    virtual bool sized_from_outside() const { return false; }
    virtual bool is_node() const { return false; }
    virtual bool is_inline_element() const { return false; }
    virtual int kind() const { return kind_base; }

    style* style_record() const { return style_; }
    void set_style_record(style* s);

protected:
    tool::handle<style> style_;
};

// A node of the rich tree. Invariants: a parent owns its children through counted references and
// each child's index is its place in the parent's array; a child points to its parent without a
// reference. Every construction takes a new uid from a process-wide counter (never 0, which
// find_by_uid reads as "no node"). Deep trees are walked, cloned, reset and destroyed without
// recursion.
class node : public node_base {
public:
    explicit node(uint32_t tag_code = 0);
    // A copy of the tag and attributes: a new uid, no parent, no children.
    explicit node(const node& other);
    ~node() override;

    static node* node_copy(const node& other) { return new node(other); }
    // A new node of a kind (2 to 11); null for every other code.
    static node* create_of_kind(int kind);
    // The same node in a new object: same kind, contents, index and uid, children cloned alike.
    node* clone_keep_identity() const;
    // The deepest node that holds both (either included); null for two trees.
    static node* common_ancestor(node* a, node* b);
    // The nearest table at or above the common ancestor of a and b.
    static table* enclosing_table(node* a, node* b);

    // The uid counter: the next construction takes the value after it, 1 after 2^32 - 1.
    static void set_uid_counter(uint32_t value);
    static uint32_t uid_counter();

    node* parent() const override { return parent_; }
    bool is_node() const override { return true; }
    void set_attributes(const html::attribute_list& list) override;

    int index() const { return index_; }
    uint32_t uid() const { return uid_; }
    // Gives a node that an edit's redo made again the uid its first making had (that node left
    // the tree with the undo), so that later records naming it by uid find it.
    void restore_uid(uint32_t uid) { uid_ = uid; }
    int child_count() const { return children_.size(); }
    // The child at the index; null outside the children.
    node* child(int index) const;

    // The ones in the tree's operation order.
    // The content's horizontal (vertical) extent inside the paddings.
    virtual gool::range content_span() const {
        return gool::range(padding_left(), width - padding_right() - 1);
    }
    virtual gool::range content_vspan() const {
        return gool::range(padding_top(), height - padding_bottom() - 1);
    }
    virtual node* ancestor_of_kind(int kind);
    // Copies the other's fields, replaces the children by clones keeping their identity and
    // takes the other's attributes.
    void assign(const node& other);
    virtual void clear_children();
    virtual void detach() { parent_ = nullptr; }
    virtual bool is_inline() const { return true; }
    virtual bool has_marker() const { return marker_ != 0; }
    void set_marker(int32_t value) { marker_ = value; }
    bookmark start_bookmark();
    bookmark end_bookmark();
    bookmark own_bookmark();
    virtual int flex_weight() const { return 100; }
    virtual bool is_break() const { return false; }
    // Whether the node's position is in its grandparent's coordinates: a floating object is
    // placed by its paragraph's container.
    virtual bool placed_in_grandparent() const { return is_object() && is_floating(); }
    bool preserves_white_space() const;
    bool preserves_white_space_at(int) const { return preserves_white_space(); }
    // The style, asking the document to resolve it while it is the empty style.
    style* resolved_style(document* doc);
    virtual bool attribute_set(uint32_t, const tool::ustring&) { return false; }
    virtual bool attribute_removed(uint32_t) { return false; }
    // resolved_style with the given document or, for null, the node's own.
    style* style_of(document* doc);
    bool is_floating() const;
    int float_side() const;
    // Whether n is this node's parent chain (starting at this node when include_self).
    bool is_ancestor_of(const node* n, bool include_self) const;
    // Calls back this node and every node below it in document order, until one answers true.
    bool walk(dom_walk_callback& callback);
    // The child indices from the root (the root's own index first).
    void index_path(tool::array<int>& out) const;
    // The nodes from the root down to this one.
    void node_chain(tool::array<node*>& out);
    virtual element* as_container() { return nullptr; }
    gool::rect box() const;
    gool::rect content_box_in_document() const;
    gool::rect box_in_document() const;
    gool::rect margin_box_at(gool::point origin) const;
    gool::rect margin_box_in_document() const;
    // Lays the node out for the width; each kind that has a layout overrides it.
    virtual void layout(gool::surface*, document*, int) {}
    // Paints the node with its top-left at the origin; each kind that paints overrides it.
    virtual void paint(gool::surface*, editor_view*, gool::point, text_painter*) {}
    // The style's box decoration around the padding box of the content at the origin.
    void paint_background(gool::surface* surface, editor_view* view, gool::point origin);
    // Sizes an inline object for its line; the node default sizes nothing.
    virtual void measure_object(gool::surface*, document*) {}
    // The minimum (maximum) width, laying the node out at width 0 while it is undefined.
    virtual int measure_min_width(gool::surface* surface, document* doc);
    virtual int measure_max_width(gool::surface* surface, document* doc);
    // The measured width, or the style's width in pixels when that is larger.
    int min_width_with_style(gool::surface* surface, document* doc);
    int max_width_with_style(gool::surface* surface, document* doc);
    virtual int min_width() const;
    virtual int max_width() const;
    virtual int laid_out_height() const;
    virtual bool holds_text() const { return false; }

    // Edges in pixels from the style, against the parent's content width (left, right) or
    // height (top, bottom); 0 for an undefined length or without a parent.
    int padding_left() const;
    int padding_right() const;
    int padding_top() const;
    int padding_bottom() const;
    gool::rect paddings() const;
    gool::rect border_widths() const;
    gool::rect margins() const;
    int margin_top() const;
    int margin_left() const;
    int margin_bottom() const;
    int margin_right() const;
    int inner_left() const { return padding_left() + border_left(); }
    int inner_right() const { return padding_right() + border_right(); }
    int inner_top() const { return padding_top() + border_top(); }
    int inner_bottom() const { return padding_bottom() + border_bottom(); }
    int border_top() const;
    int border_left() const;
    int border_bottom() const;
    int border_right() const;
    int left_edge() const { return margin_left() + inner_left(); }
    int right_edge() const { return margin_right() + inner_right(); }
    int top_edge() const { return margin_top() + inner_top(); }
    int bottom_edge() const { return margin_bottom() + inner_bottom(); }

    box_style& reset_box_style(box_style& part) const { return part.reset(); }
    virtual bookmark position_at(gool::point p);
    virtual node* node_at(gool::point p);
    // Forgets sizes, measurements and the resolved style; containers reset their children too
    // when deep.
    void reset_layout(bool deep);
    virtual bool is_empty() const { return children_.is_empty(); }
    virtual int last_position() const { return 0; }
    virtual char16_t char_at(int) const { return 0; }
    virtual char_record char_record_at(int) const { return char_record(); }
    virtual char16_t object_char_at(int) const { return 0; }
    virtual int list_item_number(const bookmark& child) const;
    // One position forward (backward) inside the node; false when it cannot move.
    virtual bool step_forward(bookmark& b) const;
    virtual bool step_backward(bookmark& b) const;
    bool step_forward_2(bookmark& b) const { return step_forward(b); }
    bool step_backward_2(bookmark& b) const { return step_backward(b); }
    virtual bool char_exists(int) const { return false; }
    virtual bool is_caret_position(int position) const { return char_exists(position); }
    virtual bool is_valid_position(int position) const {
        return position >= 0 && position <= last_position();
    }
    virtual tool::handle<node> object_at(int position) const;
    virtual gool::rect caret_rect(int position) const;
    // The caret box of a position in document coordinates: the content box; paragraphs and
    // containers answer per position.
    virtual gool::rect char_box_in_document(int position) const;
    // The first line's top, baseline and height with its font selected on the surface; the
    // node default answers its style's font metrics at top 0, and false.
    virtual bool first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                                    int& line_height, gool::font*& font);
    // Draws the caret of the position in the rectangle; the node default draws nothing.
    virtual void paint_caret(gool::surface*, const gool::rect&, int) {}
    // With the node's top at top: unites the vertical extent of the line at y into extent and
    // answers true when the node reaches y.
    virtual bool line_extent_at(int top, int y_at, gool::range& extent);
    // A recursive question of two words over the subtree; the node default answers false.
    virtual bool any_child_matches(uint32_t first, uint32_t second) const;
    // The horizontal span at row y of the node's content, in its coordinates: its own width
    // narrowed by each ancestor's span (and their floats) at that row.
    virtual gool::range span_at(int y_at) const;
    // The LI marker left of the content box: a bullet or a number by the list-style-type.
    void paint_list_marker(gool::surface* surface, editor_view* view, gool::point origin);
    // The origin of the content box in the document. Floating objects are placed in their
    // paragraph's container, so their position adds to their grandparent's origin.
    gool::point document_origin() const;
    // The document of the tree: the body's, found up the parent chain; null when detached.
    document* owner_document() const;
    // The node with the uid in this subtree; null for uid 0 or none.
    node* find_by_uid(uint32_t uid);
    virtual void remove_child(int index);
    virtual void remove_child_at(int index) { remove_child(index); }
    tool::handle<node> child_handle(int index) const;
    // Drops this node's layout and passes the change up, stopping at an unresolved style.
    void invalidate(bool deep);
    bool style_unresolved() const;
    // Object resizing: one grip over the content box's horizontal (vertical) extent in the
    // document, its size the width (height), its minimum 0; answers the size.
    virtual int h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                               tool::array<int>& minimums, gool::range& span, int& extent,
                               int& minimum);
    virtual int v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                               tool::array<int>& minimums, gool::range& span, int& extent,
                               int& minimum);
    virtual int apply_h_resize(int, int new_width) { return new_width; }
    virtual int apply_v_resize(int, int new_height) { return new_height; }
    virtual void commit_h_resize(const tool::array<int>&, int) {}
    virtual void commit_v_resize(const tool::array<int>&, int) {}
    virtual bool insert_child(node*, int) { return false; }
    // The left border width of the style when its left border style is set and not none.
    int style_length_px() const;
    // Stores the node at the index of the children array (growing it with null slots) and
    // links it there.
    void set_child(int index, node* n);
    // Moves the source's content [from, to) in at the position; the position after it. A node
    // that holds no content inserts nothing and answers the position.
    virtual int insert_at(int position, node*, int, int) { return position; }
    void replace_in_parent(node* replacement);

    // Layout fields, set by layout.
    int32_t x = 0, y = 0, base_x = 0, base_y = 0, width = 0, height = 0;

protected:
    friend class element;
    friend class paragraph;
    friend class table;
    friend class row;
    friend class tree_builder; // links inline widgets to their paragraphs
    // What assign copies of one node: tag, box, style and each kind's own fields.
    virtual void copy_fields(const node& other);
    // reset_layout of this node alone.
    virtual void reset_own_layout(bool deep);
    // Parent and index together; the one place that links a child.
    void link(node* parent, int index) {
        parent_ = parent;
        index_ = index;
    }
    // The edge length of a side resolved against the parent's content width or height.
    enum class axis { horizontal, vertical };
    int edge_pixels(const html::size_value& length, axis along) const;
    // The style's width in pixels against the parent's width; 0 when it gives none.
    int style_width_pixels() const;

    node* parent_ = nullptr;
    int32_t index_ = -1;
    uint32_t uid_ = 0;
    int32_t marker_ = 0;
    int32_t min_width_ = undefined_measure;
    int32_t max_width_ = undefined_measure;
    int32_t laid_out_height_ = undefined_measure;
    int32_t layout_width_ = undefined_measure;
    tool::array<tool::handle<node>> children_;

private:
    // Takes over the children and releases the whole subtree without recursion.
    void release_children();
    static std::atomic<uint32_t> uid_counter_;
};

// A paragraph: UTF-16 code units, each with its record.
class paragraph : public node {
public:
    paragraph() : node(rich_text) {}
    explicit paragraph(const paragraph& other) : node(other) {}

    int kind() const override { return kind_paragraph; }
    bool is_inline() const override { return false; }
    bool holds_text() const override { return true; }
    bool is_empty() const override { return chars_.is_empty(); }
    int last_position() const override { return chars_.size() - 1; }
    char16_t char_at(int position) const override;
    char_record char_record_at(int position) const override;
    char16_t object_char_at(int position) const override;
    bool char_exists(int position) const override {
        return position >= 0 && position < chars_.size();
    }
    bool is_caret_position(int position) const override;
    bool is_valid_position(int position) const override { return is_caret_position(position); }
    bool step_forward(bookmark& b) const override;
    bool step_backward(bookmark& b) const override;
    tool::handle<node> object_at(int position) const override;
    // The line box holding the position; a 2-pixel column without runs.
    gool::rect caret_rect(int position) const override;

    // One measured run of characters of one style, placed on a line by layout.
    struct text_run {
        int32_t start = 0, length = 0;
        int32_t x = 0, top = 0, line_height = 0, baseline = 0;
        int32_t width = 0, natural_width = 0;
        style* run_style = nullptr; // interned in the document's sheet, not owned
        bool cut = false;           // a long word was cut after it: a line may break there
    };
    // Runs cut and measured once per edit, then broken into lines for the width (round the
    // parent's floats), aligned and justified.
    void layout(gool::surface* surface, document* doc, int width) override;
    // The position at a point in the paragraph's coordinates; after tells that the point lay
    // past the characters of its run.
    bookmark position_at(gool::point p) override;
    bookmark position_at(gool::point p, bool& after);
    // The object at the point, else the paragraph; null outside its box.
    node* node_at(gool::point p) override;
    // The box of the character at a position in the paragraph's coordinates.
    gool::rect char_box(int position) const;
    // char_box in the document; a 2-pixel column at the origin without runs.
    gool::rect char_box_in_document(int position) const override;
    // The first run's line with the paragraph's font; the node default without runs.
    bool first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                            int& line_height, gool::font*& font) override;
    // The content span narrowed to the widest line, placed by text-align.
    gool::range content_span() const override;
    // Unites the extent of every line at y.
    bool line_extent_at(int top, int y_at, gool::range& extent) override;
    // Inverts the one-pixel column at the rectangle's left.
    void paint_caret(gool::surface* surface, const gool::rect& area, int position) override;
    // The runs at the origin: backgrounds, marks, objects and the text with its decoration.
    void paint(gool::surface* surface, editor_view* view, gool::point origin,
               text_painter* painter) override;
    const tool::array<text_run>& runs() const { return runs_; }

    // Inserts a code unit and its record unchanged, without notification; the next position.
    // A position outside 0 .. char_count() is a caller's fault: asserted, and refused (the
    // position is answered unchanged).
    int insert_char_at(int position, char16_t c, const char_record& record);
    // Inserts at max(position, 0) with the object flag cleared, then after_char_edit. False
    // when the position lies past the end.
    bool insert_char(const bookmark& b, char16_t c, char_record record);
    // Removes the character at the position and hands it out (either out may be null); an
    // object character resets the whole document's layout. False when there is none there.
    bool remove_char(const bookmark& b, char16_t* removed, char_record* removed_record);
    // Moves the characters from the position on into a new paragraph inserted after this one
    // (TEXT becomes P, DD and DT swap, where white space is not kept); the new paragraph, or
    // null for a position outside 0 .. char_count().
    paragraph* split_at(int position);
    // Within this paragraph, removes the characters from position up to source_position; from
    // another paragraph, cuts this one at position and appends the source's characters from
    // source_position on. True when the whole layout had to be reset.
    bool move_chars(int position, paragraph* source, int source_position);
    // Text inserts the source's characters [from, to) with their records; any other node is
    // moved in after a split at the position, its children [from, to) going into the parent.
    // The position after the inserted characters, or the parent's answer.
    int insert_at(int position, node* source, int from, int to) override;
    // The objects the characters stand for lose their parent, then the paragraph its own.
    void detach() override;
    void set_tag(uint32_t value) { tag = value & 0xFFFF; }
    // The runs are laid out again and the word marks cleared.
    void after_char_edit();

    int char_count() const { return chars_.size(); }
    const tool::array<char16_t>& chars() const { return chars_; }
    const tool::array<char_record>& records() const { return records_; }
    // The record at a position for one that stands at a character; the shared empty one
    // otherwise.
    const char_record& record_ref(int position) const;
    // The record of the character at a position, for a format to change; null where none is.
    char_record* record_for_edit(int position) {
        return char_exists(position) ? &records_[position] : nullptr;
    }

protected:
    void copy_fields(const node& other) override;

private:
    friend class tree_builder; // appends and trims the text it builds
    void reset_document_layout();
    // Algorithms of the line layout.
    int run_length_at(int position) const;
    // Cuts and measures the runs; with the wrap mode on, words are cut to the node's width.
    void measure(gool::surface* surface, document* doc);
    bool wrap_mode_on(document* doc) const;
    gool::range line_span_at(int y_at, int width) const;
    // The first row from y on, in the parent's coordinates, where the floats leave room for
    // the width, stepping from float bottom to float bottom.
    int row_with_room(int y_at, int needed) const;
    // Shares the line's span among its flexible objects by weight (in percent, the total at
    // least 100) between their minimum and maximum widths; each object takes its share.
    void share_flexible_objects(gool::surface* surface, document* doc, int first, int last,
                                int span_width, int& ascent, int& tallest);

    tool::array<char16_t> chars_;
    tool::array<char_record> records_;
    tool::array<text_run> runs_;
    gool::font* font_ = nullptr;
};

// A node with children: DIV-like blocks and the base of the table, row, cell, body, rule and
// fieldset kinds.
class element : public node {
public:
    explicit element(uint32_t tag_code = 0);
    explicit element(const element& other);
    ~element() override;

    int kind() const override { return kind_element; }
    bool is_inline() const override { return false; }
    element* as_container() override { return this; }
    int last_position() const override { return children_.size() - 1; }
    bool is_caret_position(int position) const override;
    bool step_forward(bookmark& b) const override;
    bool step_backward(bookmark& b) const override;
    tool::handle<node> object_at(int position) const override { return child_handle(position); }
    int list_item_number(const bookmark& child) const override;
    node* node_at(gool::point p) override;

    // Block flow: the children's widths measured, then stacked with collapsing margins and
    // floats placed at the sides. A layout at the width of the last one does nothing.
    void measure_widths(gool::surface* surface, document* doc, int width);
    void layout(gool::surface* surface, document* doc, int width) override;
    // Moves the children down for vertical-align middle or bottom inside a taller box.
    void align_children();
    // The box, then the visible children, then the floats.
    void paint(gool::surface* surface, editor_view* view, gool::point origin,
               text_painter* painter) override;
    // The floats first, then the first child reaching below the point; the container's last
    // caret position below them all.
    bookmark position_at(gool::point p) override;
    // A 10 x 2 bar above the content's top left for -1, at its bottom right otherwise.
    gool::rect char_box_in_document(int position) const override;
    // The first line of the first child that has one, moved by that child's y.
    bool first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                            int& line_height, gool::font*& font) override;
    // The union of the children's content spans, moved right by the left padding.
    gool::range content_span() const override;
    // The children in order; a break child ends the search.
    bool line_extent_at(int top, int y_at, gool::range& extent) override;
    // True when any child answers true.
    bool any_child_matches(uint32_t first, uint32_t second) const override;
    // The own span at y narrowed by the floats.
    gool::range span_at(int y_at) const override;
    // Inverts the rectangle.
    void paint_caret(gool::surface* surface, const gool::rect& area, int position) override;
    // Places a float at row y beside the floats already there.
    void add_left_float(int y, node* n);
    void add_right_float(int y, node* n);
    // Null until the first float.
    float_list* floats() const { return floats_.get(); }

    // Links the child at the end; true.
    bool append_child(node* child);
    // Inserts at the index, or appends outside the children, resetting the moved nodes.
    bool insert_child(node* n, int index) override;
    // Moves the source's children [from, to) in at the index; the index after the last.
    int insert_at(int index, node* source, int from, int to) override;
    // Moves each node from wherever it is in at index + its place; index + count.
    int insert_nodes(int index, const tool::array<tool::handle<node>>& nodes);

private:
    float_list& ensure_floats();
    std::unique_ptr<float_list> floats_;
};

class table : public element {
public:
    // The node's attributes with the width and height settings and an embedded background
    // image as its "cid:" URL.
    void write_attributes(html::attribute_list& out, html_writer& writer) const override;
    // Per grid column, rebuilt by every measure (min, max, percent, fixed) and layout (width, x).
    struct column {
        int32_t min = 0, max = 0, percent = 0, fixed = 0, width = 0, x = 0;
    };
    // Spans outside 1 .. max_span count as one, and the slots that a table's spanning cells
    // cover are bounded by max_span_slots: past it a placed cell covers its own slot only, so
    // that span values cannot make a small table allocate and work without bound.
    static constexpr int32_t max_span = 9999;
    static constexpr int64_t max_span_slots = int64_t(1) << 20;
    // A span field as the grid counts it: 0, 1 and anything past the bound are one.
    static int span_count(int32_t value) { return value > 1 && value <= max_span ? value : 1; }
    // The field that stores a span: 0 for one.
    static int32_t span_field(int value) { return value > 1 ? value : 0; }
    // Whether the node is a cell anchored in the row's slot c (not a covered slot).
    static bool is_anchored(const node* n, const node* r, int c) {
        return n && n->kind() == kind_cell && n->parent() == r && n->index() == c;
    }

    table() : element(rich_table) {}
    int kind() const override { return kind_table; }
    int flex_weight() const override { return 0; }
    bool is_caret_position(int position) const override {
        return position == -1 || position == child_count();
    }

    // The grid: one slot per column in every row, a spanning cell anchored in its first slot
    // and the slots it covers null (while the table is built they hold the covering cell).
    int column_count() const;
    int row_count() const { return child_count(); }
    // Stores the cell in the row's slot (the slot array grows), its parent and index set.
    void set_cell(int row_index, int column, node* n);
    // Appends empty rows until the index exists; that row.
    row* ensure_row(int row_index);
    // Puts the cell at the row's first free slot, growing rows and columns for its spans, and
    // marks every slot it covers with it.
    void place_cell(int row_index, cell* c);
    // Covered slots become null and every other empty slot gets a new cell with an empty
    // paragraph; a CAPTION opening a row becomes a TD across it. A cell whose slot an earlier
    // cell (above or to its left) covers moves right to the next free slot, and a column span
    // stops before a covered slot, so no two cells cover one slot. Without fill_empty the
    // empty slots stay null. The cells made, moved or cut.
    int fill_grid(bool fill_empty = true);
    // Makes the grid invariants hold: spans clamped to the grid, rows and columns without an
    // anchored cell removed (the spans over them shortened), empty slots filled, an empty
    // table given one cell. True when anything changed.
    bool normalize();
    // Removes the row (the last one for an index past it); cells anchored in it move down a
    // row, spans reaching into it shrink. The row index used; -1 without rows.
    int remove_row(int row_index);
    // Removes the column from every row likewise; false for a column outside the grid.
    bool remove_column(int column_index);
    // Inserts a row before (after) row at (past the last row: after the last), the given one
    // or, for null, a copy of row at with empty clones of the one-row cells anchored there
    // (all of them when inserting before, spanning ones made one-row); inserting after, the
    // spans that reach the new row grow over it. The new row's index; -1 without a row to
    // copy.
    int insert_row(int at, bool after, row* given);
    // The anchored cells of the rows and columns whose spans end inside them, in row then
    // column order; their count.
    int cells_in_range(gool::range rows, gool::range columns, tool::array<cell*>& out) const;
    // The union of those cells' boxes in the table's coordinates; empty when there are none.
    gool::rect cells_rect(gool::range rows, gool::range columns) const;
    // The anchored cell whose box in the table's coordinates, grown by the table's edges,
    // holds the point; null when none does.
    cell* cell_at(gool::point p) const;
    // The cell anchored at the slot; null for a covered or missing slot.
    cell* anchored_cell(int row_index, int column) const;
    // The cell of the table that holds the position: the nearest cell of the table up from its
    // node, or the first (last) cell of a row or of the table for a position before (after)
    // its children; null otherwise.
    static cell* cell_containing(table* t, const bookmark& position);

    // Column minimums, maximums, percentages and fixed widths from the cells; the table's
    // minimum and maximum widths.
    void measure(gool::surface* surface, document* doc);
    int measure_min_width(gool::surface* surface, document* doc) override;
    int measure_max_width(gool::surface* surface, document* doc) override;
    // Columns shared out by the flex distributor, cells laid out, row heights and positions.
    void layout(gool::surface* surface, document* doc, int width) override;
    // width, height, background, bgcolor, border, cellpadding and cellspacing.
    bool apply_attributes(document* doc, style& s) override;
    // The box, then every visible anchored cell; in the table holding the caret borderless
    // cells get the dotted editing guide, in a cell selection the selected cells are hatched.
    void paint(gool::surface* surface, editor_view* view, gool::point origin,
               text_painter* painter) override;
    // Left of the table the start of the row at that height, right of it its end; otherwise
    // the cell under the point answers; the empty bookmark between cells.
    bookmark position_at(gool::point p) override;
    // The cell's node under the point (in the parent's coordinates), the table on its edge.
    node* node_at(gool::point p) override;
    // Row by row: onto the row's start (end); past the rows the row count (-1) and false.
    bool step_forward(bookmark& b) const override;
    bool step_backward(bookmark& b) const override;
    // The band of the row the position names.
    gool::rect caret_rect(int position) const override;
    // Every anchored cell whose box reaches y (a row-spanning cell from the rows above too)
    // unites its line at y; true.
    bool line_extent_at(int top, int y_at, gool::range& extent) override;
    // Asked of the anchored cells only; true at the first cell answering true.
    bool any_child_matches(uint32_t first, uint32_t second) const override;
    // A column before (after) column c: the cells of c give empty clones, cells spanning
    // across it widen. The new column's index; -1 for a column outside the grid.
    int insert_column(int c, bool after);
    // The anchored cells of the range become its first one, spanning the range (with their
    // content appended in row order when keep); the ranges are set to its extent. The cells
    // merged; 0 (nothing changed) for fewer than two.
    int merge_cells(gool::range& rows, gool::range& cols, bool keep);
    // The cell anchored at (r, c) split into one-row (one-column) cells; a cell of one row
    // (column) first gets a new row (column) that its neighbours span. The cells added; 0 for
    // no cell there.
    int split_cell_rows(int r, int c);
    int split_cell_columns(int r, int c);
    // The rulers' sizing: per column its range in the document, its size (fixed pixels, minus
    // the percentage, 0 for auto) and minimum; per row its range, 0 and its laid-out height.
    int h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    int v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    // A column (row) dragged to the size: its one-column (one-row) cells get the new width
    // (height), then the owner view lays out again; 1 when done, 0 for no change. The last
    // column cannot be sized (1 at once); a row never gets below its minimum height.
    int apply_h_resize(int column_index, int new_width) override;
    int apply_v_resize(int row_index, int new_height) override;
    // The ruler's stored sizes written into the cells and the table's setting (0 clears).
    void commit_h_resize(const tool::array<int>& widths, int table_width) override;
    void commit_v_resize(const tool::array<int>& heights, int table_height) override;
    // The source's rows moved in after (before) row r, the narrower table widened first and
    // spans from above cut before them; the index of the last row inserted, -1 for none.
    int insert_table_rows(int r, bool after, table* source);
    // Every cell of the rectangle split, then the table normalised. The cells added.
    int split_cells(bool by_rows, int first_row, int last_row, int first_column, int last_column);
    // The cell-default left padding (1 when unset) plus the table's left border width.
    int grid_inset() const;
    // The style's border-spacing in pixels, 0 when unset.
    int spacing() const;

    tool::array<column> columns;
    style cell_defaults; // what every cell's style starts from
    html::size_value width_setting, height_setting;

protected:
    void copy_fields(const node& other) override;

private:
    int64_t span_slots_ = 0; // slots charged to spanning cells by place_cell
};

class row : public element {
public:
    row() : element(rich_tr) {}
    int kind() const override { return kind_row; }
    bool is_caret_position(int position) const override {
        return position == -1 || position == child_count();
    }
    bool attribute_set(uint32_t id, const tool::ustring& value) override;
    bool attribute_removed(uint32_t id) override;
    // Removes the slots marked in removed at once, renumbering the cells after them.
    void remove_slots(const tool::array<uint8_t>& removed);
    // Inserts a slot (a cell or null) at the index, renumbering the cells after it.
    void insert_slot(int index, node* n);
    // An 8 x 8 box at the row's bottom right (its top left for a negative position).
    gool::rect char_box_in_document(int position) const override;
    // A corner mark two pixels thick at the row's start or end.
    void paint_caret(gool::surface* surface, const gool::rect& area, int position) override;

    html::size_value height_setting; // from the height attribute
    int32_t laid_out_band = 0;       // the row's height in the last layout, before its setting
};

class cell : public element {
public:
    explicit cell(uint32_t tag_code = rich_td) : element(tag_code) {}
    int kind() const override { return kind_cell; }
    bool is_caret_position(int) const override { return false; }
    // The node's attributes with rowspan and colspan when above 1 (removed otherwise) and an
    // embedded background image as its "cid:" URL.
    void write_attributes(html::attribute_list& out, html_writer& writer) const override;
    bool is_empty() const override;
    // Removes the child, then gives the cell an empty paragraph.
    void remove_child(int index) override;
    void remove_child_at(int index) override { remove_child(index); }
    // The element's block layout, then both content widths raised to at least 4.
    void layout(gool::surface* surface, document* doc, int width) override;
    // The own span narrowed by the cell's own floats only.
    gool::range span_at(int y_at) const override;
    // The table's cell defaults, the width and height fields, valign, nowrap, bgcolor and
    // background.
    bool apply_attributes(document* doc, style& s) override;
    bool attribute_set(uint32_t id, const tool::ustring& value) override;
    bool attribute_removed(uint32_t id) override;

    // The rows it covers: its row's index to that + rowspan - 1 (a rowspan of 0 counts as 1).
    gool::range row_range() const;
    // The columns it covers likewise.
    gool::range column_range() const;
    // Appends an empty TEXT paragraph when the cell has no children.
    void add_empty_paragraph();
    // An empty copy of the source: tag, attributes, spans, valign and sizes, at its index, with
    // one empty paragraph like the source's first one. The content is never copied.
    static cell* clone(const cell& source);
    // The table whose row holds the cell; null when detached.
    table* owner_table() const;

    int32_t col_span = 0, row_span = 0;
    int32_t valign = 255;
    html::size_value width_setting, height_setting, reserved_size;

protected:
    void copy_fields(const node& other) override;
};

// The root: it knows the document that owns it.
class body : public element {
public:
    body() : element(rich_body) {}
    int kind() const override { return kind_body; }
    bool is_caret_position(int) const override { return false; }
    document* owning_document = nullptr;
};

// An inline image: sized from its image and its style's width and height, a hatched
// placeholder (with the alt text) while it has no image.
class picture : public node {
public:
    picture() : node(rich_img) {}
    int kind() const override { return kind_picture; }
    bool is_object() const override { return true; }
    // The node's attributes, then the image's natural size as physical-width and
    // physical-height and its URL as src.
    void export_attributes(html::attribute_list& out) const override;
    // The node's attributes; an image with a content id is written as its "cid:" URL, and the
    // image is registered with the writer under the src written.
    void write_attributes(html::attribute_list& out, html_writer& writer) const override;
    // Entering and leaving (codes 0 and 1) repaint a marked picture's box; always false.
    bool on_mouse(editor_view* view, int code);
    // The percentage of a width given in percent, else 0.
    int flex_weight() const override;
    // 0 for a percentage width, else the image's natural width (0 without an image).
    int min_width() const override;
    // The fixed style width, else the image's natural width (1 without an image).
    int max_width() const override;
    int laid_out_height() const override { return 0; }
    void layout(gool::surface* surface, document* doc, int width) override;
    // The size from the natural size (the image's, or the alt text's + 24 by at least 20, or
    // 20 x 20) and the style's width and height, keeping the proportions of a missing one.
    void measure_object(gool::surface* surface, document* doc) override;
    // width, height, bgcolor, vspace, hspace, border and align into the style.
    bool apply_attributes(document* doc, style& s) override;
    void paint(gool::surface* surface, editor_view* view, gool::point origin,
               text_painter* painter) override;
    void paint_object(gool::surface* surface, editor_view* view, const gool::rect& box,
                      text_painter* painter);
    // The picture's box in the document on its line, placed by its vertical alignment when
    // it is shorter than the line, grown by paddings and borders.
    gool::rect image_box(gool::rect& out) const;
    // src binds the image through the document.
    bool attribute_set(uint32_t id, const tool::ustring& value) override;
    bool attribute_removed(uint32_t id) override;
    // One grip over the picture's extent, sized by the image's natural size.
    int h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    int v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    // The width (height) attribute becomes the new size, at least 1.
    int apply_h_resize(int index, int new_width) override;
    int apply_v_resize(int index, int new_height) override;
    void commit_h_resize(const tool::array<int>& stored, int word) override;
    void commit_v_resize(const tool::array<int>& stored, int word) override;

    int32_t line_baseline = 0, line_height = 0; // of the holding line, written by its layout
    int32_t measured_width = 0, measured_height = 0;
    html::image_ref image; // bound by the document from the picture's URL

private:
    gool::size natural_size() const;
    void set_size_attribute(uint32_t id, int value);
};

// A foreign element kept as an inline object.
class widget : public node {
public:
    widget();
    ~widget() override;
    int kind() const override { return kind_widget; }
    bool is_object() const override { return true; }
    bool sized_from_outside() const override { return live.ptr() != nullptr; }
    bool is_inline() const override { return inline_; }
    bool placed_in_grandparent() const override { return !inline_ && is_floating(); }
    int flex_weight() const override { return 0; }
    // Unbound: the placeholder text (the "value" attribute, or "?") with the paddings.
    void measure_object(gool::surface* surface, document* doc) override;
    void layout(gool::surface* surface, document* doc, int width) override;
    // Bound, the size its live element gave it stays.
    void reset_own_layout(bool deep) override;
    // A sunken pale frame with the placeholder text.
    void paint(gool::surface* surface, editor_view* view, gool::point origin,
               text_painter* painter) override;
    // 300 x 150 while the measured size is 0.
    int min_width() const override { return width ? width : 300; }
    int laid_out_height() const override { return height ? height : 150; }
    bool inline_ = false;
    int32_t baseline = 0;
    // The live element the editor made for the widget (a child of the editor's element), or
    // null while the widget is a placeholder. Bound, the widget keeps the size the editor
    // stored and paints nothing: the element is painted in its place.
    tool::handle<html::block> live;

private:
    tool::ustring placeholder_text() const;
};

class rule : public element {
public:
    rule() : element(rich_hr) {}
    explicit rule(const rule& other) : element(other) {}
    int kind() const override { return kind_rule; }
    bool is_break() const override { return is_break_; }
    // A new rule with this one's tag and attributes, its own fields reset.
    rule* clone_rule() const { return new rule(*this); }

    // The rulers: an empty horizontal grip whose drag clears the width setting, and a
    // vertical one 6 pixels inside the rule's top and bottom that stores the height less 6.
    int h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    int v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                       tool::array<int>& minimums, gool::range& span, int& extent,
                       int& minimum) override;
    int apply_h_resize(int index, int new_width) override;
    int apply_v_resize(int index, int new_height) override;
    void commit_h_resize(const tool::array<int>& stored, int word) override;
    void commit_v_resize(const tool::array<int>& stored, int word) override;

    bool is_break_ = false;
    html::size_value rule_width, rule_height;
    int32_t first_x = 0, last_x = -1;
};

class fieldset : public element {
public:
    fieldset() : element(rich_fieldset) {}
    int kind() const override { return kind_fieldset; }
    bool has_marker() const override { return marker_word != 255; }
    // The style's padding of a side in absolute pixels, 3 without a style or an absolute
    // length; the top is 0 when the first child is a LEGEND.
    int side_padding(box_side side) const;
    int32_t marker_word = 0;
};

// An element that runs of characters belong to (a link, a FONT, a SPAN, a phrase element).
class inline_element : public node_base {
public:
    explicit inline_element(uint32_t tag_code = 0) : node_base(tag_code) {}
    int kind() const override { return kind_inline_element; }
    bool is_inline_element() const override { return true; }
    node* parent() const override;
    node* owner() const override;
    node_base* parent_object = nullptr; // null for the interned elements of a document

    // A style attribute is read as rich declarations; a FONT's face, size and color set the
    // family, the size (a signed text a relative number, else a size step) and the colour.
    // True for FONT.
    bool apply_attributes(document* doc, style& s) override;
};

// A rectangle of cells of one table, rows and columns inclusive.
class cell_range : public node_base {
public:
    cell_range() : node_base(rich_cells) {}
    int kind() const override { return kind_cell_range; }
    node* parent() const override;
    node* owner() const override { return parent(); }

    int32_t first_row = 0, last_row = -1, first_col = 0, last_col = -1;
    tool::handle<table> owner_table;
};

// The placeholder cell made at attach for spanned table cells; null before.
cell* placeholder_cell();

} // namespace rubric
