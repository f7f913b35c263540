// The element factory and the element classes: the class of every tag, construction, clones
// and the overrides of the element model.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom_fixtures.h"
#include "layout/scroll/html_scrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::block;

// Walks the ids of the definition table and compares the class each definition names with the
// class of the element made. Numbers 1 to 10 except 6 have a class of their own; other numbers
// fall back to a paragraph.
TEST(Classes, FactoryMakesTheClassOfEveryTag) {
    for (int id = 0; id < html::element_definition_count(); ++id) {
        SCOPED_TRACE(html::tag_name_by_id(uint32_t(id)).c_str());
        tool::handle<block> e(html::create_element(uint32_t(id)));
        int32_t cls = html::tag_element_class(uint32_t(id));
        bool known = cls >= 1 && cls <= 10 && cls != 6;
        EXPECT_EQ(e->class_number(), known ? cls : html::class_paragraph);
        // Row and hr elements carry the fixed tags tr and hr whatever id was asked for, so another
        // tag defined with one of those classes does not keep its own id. Elements of the other
        // classes keep the id they were made from.
        uint32_t expected_tag = cls == html::class_table_row ? uint32_t(html::tag_tr)
                                : cls == html::class_hr      ? uint32_t(html::tag_hr)
                                                             : uint32_t(id);
        EXPECT_EQ(e->tag, expected_tag);
        EXPECT_EQ(e->ref_count(), 1); // the handle holds the first reference
        EXPECT_EQ(e->parent, nullptr);
    }
    tool::handle<block> row(html::create_element(html::tag_tr));
    EXPECT_EQ(row->tag, uint32_t(html::tag_tr));
    tool::handle<block> rule(html::create_element(html::tag_hr));
    EXPECT_EQ(rule->class_number(), html::class_hr);

    // Run-time tags whose class is 0 or 11 make paragraphs with their own tag.
    EXPECT_TRUE(
        html::add_element_definition(tool::string("x-class-zero"), html::model_inline, 0, nullptr));
    EXPECT_TRUE(html::add_element_definition(tool::string("x-class-eleven"), html::model_inline, 11,
                                             nullptr));
    for (const char* name : {"x-class-zero", "x-class-eleven"}) {
        // The lookup must give a nonzero id before an element is made, or the checks below would
        // run on tag 0.
        uint32_t id = html::tag_id_by_name(name);
        ASSERT_NE(id, 0u);
        tool::handle<block> e(html::create_element(id));
        EXPECT_EQ(e->class_number(), html::class_paragraph);
        EXPECT_EQ(e->tag, id);
    }
}

// Checks the values that mean "not known yet" before a layout or an attribute has filled them in.
// Code that reads these fields relies on telling them from real sizes, so a changed default has to
// be matched in its readers.
TEST(Classes, InitialFields) {
    tool::handle<html::block_table> table(
        static_cast<html::block_table*>(html::create_element(html::tag_table)));
    // A new table starts with a dirty grid, the same mark that inserting or removing a row sets
    // later.
    EXPECT_EQ(table->grid_dirty, 1);
    EXPECT_EQ(table->right_inset, -1);
    EXPECT_EQ(table->bordercolor, 0xFF000000u);
    tool::handle<html::block_table_cell> cell(
        static_cast<html::block_table_cell*>(html::create_element(html::tag_td)));
    EXPECT_EQ(cell->colspan, 0);
    EXPECT_EQ(cell->nowrap, 255u);
    tool::handle<block> image(html::create_element(html::tag_img));
    EXPECT_TRUE(image->state.has(html::STATE_INCOMPLETE));
    // A restyle forgets the used size of the last layout.
    static_cast<html::block_image*>(image.ptr())->used_width_px = 8;
    // The image gets a resolved style first; otherwise the unresolved state checked below would
    // prove nothing about invalidate_style.
    image->style = dom_test::shown_style();
    image->invalidate_style(false);
    EXPECT_TRUE(image->is_style_unresolved());
    EXPECT_EQ(static_cast<html::block_image*>(image.ptr())->used_width_px, 0);
    tool::handle<html::block_widget> widget(
        static_cast<html::block_widget*>(html::create_element(html::tag_input)));
    EXPECT_EQ(widget->default_width, html::UNDEFINED_SIZE);
    EXPECT_EQ(widget->default_height, html::UNDEFINED_SIZE);
    EXPECT_EQ(widget->baseline_override, html::UNDEFINED_SIZE);
    EXPECT_TRUE(widget->is_input_tag());
    // Once the override is set, it is returned as it stands, so baseline can be called here with a
    // null argument.
    widget->baseline_override = 11;
    EXPECT_EQ(widget->baseline(nullptr), 11);
    // The handle value is made up and stands for an existing window, with which the widget reports
    // tab index 0. It is cleared again before the widget is released, so that nothing treats it as
    // a real window.
    widget->hwnd = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(widget->get_tabindex(), 0);
    widget->hwnd = nullptr;
    // The service element is built directly and not through the factory, so its tag, synthetic
    // state and flag have to come from its own constructor.
    tool::handle<html::block_service> service(new html::block_service());
    EXPECT_EQ(service->tag, uint32_t(html::tag_service));
    EXPECT_TRUE(service->state.has(html::STATE_SYNTHETIC));
    EXPECT_TRUE(service->flags & html::flag_service_element);
    EXPECT_FALSE(service->size_affects_parent(nullptr));
    tool::handle<html::block_container> anonymous(html::block_container::block_container_default());
    EXPECT_EQ(anonymous->tag, 0u);
}

// The limit is exclusive: 32 children are not yet many, the 33rd tips it.
TEST(Classes, ManyChildrenAboveThirtyTwo) {
    tool::handle<block> box(html::create_element(html::tag_div));
    for (int i = 0; i < 32; ++i)
        box->append_child(html::create_element(html::tag_p));
    EXPECT_FALSE(box->has_many_children());
    box->append_child(html::create_element(html::tag_p));
    EXPECT_TRUE(box->has_many_children());
}

// The fixed counts come from attributes but are capped by what the table really has: fixedrows of
// 5 with three rows gives 3, and 2 gives 2. Without the attribute the count is 0.
TEST(Classes, TableFixedRowsAndColumnsAndGrid) {
    tool::handle<html::block_table> table(
        static_cast<html::block_table*>(html::create_element(html::tag_table)));
    for (int i = 0; i < 3; ++i)
        table->append_child(html::create_element(html::tag_tr));
    EXPECT_EQ(table->fixed_rows(), 0);
    table->attributes.set(html::attr_fixedrows, tool::ustring(u"5"));
    EXPECT_EQ(table->fixed_rows(), 3);
    table->attributes.set(html::attr_fixedrows, tool::ustring(u"2"));
    EXPECT_EQ(table->fixed_rows(), 2);

    // Columns count in the outermost table: a section asks its table.
    table->columns.push(html::block_table::column_record());
    table->columns.push(html::block_table::column_record());
    html::block_table* section =
        static_cast<html::block_table*>(html::create_element(html::tag_tbody));
    table->append_child(section);
    // The attribute is read from the section, while the cap comes from the table's two column
    // records: 4 is cut to 2, and 1 stays 1.
    section->attributes.set(html::attr_fixedcols, tool::ustring(u"4"));
    EXPECT_EQ(section->fixed_columns(), 2);
    section->attributes.set(html::attr_fixedcols, tool::ustring(u"1"));
    EXPECT_EQ(section->fixed_columns(), 1);

    // The mark is cleared by hand before each change, so the 1 that follows can come only from
    // that insert or removal.
    table->grid_dirty = 0;
    // The handle keeps the row alive after remove_child has taken it out of the table.
    tool::handle<block> row(html::create_element(html::tag_tr));
    table->insert_child_at(row, 0);
    EXPECT_EQ(table->grid_dirty, 1);
    table->grid_dirty = 0;
    EXPECT_TRUE(table->remove_child(row));
    EXPECT_EQ(table->grid_dirty, 1);
}

// A cell counts as empty when it has no children or just one paragraph without text. Two
// paragraphs, a paragraph holding a character, or a single div make it non-empty, even if nothing
// would be visible in them.
TEST(Classes, EmptyCells) {
    tool::handle<html::block_table_cell> cell(
        static_cast<html::block_table_cell*>(html::create_element(html::tag_td)));
    EXPECT_TRUE(cell->is_empty_cell());
    cell->append_child(html::create_element(html::tag_p));
    EXPECT_TRUE(cell->is_empty_cell());
    cell->append_child(html::create_element(html::tag_p));
    EXPECT_FALSE(cell->is_empty_cell());
    tool::handle<html::block_table_cell> with_text(
        static_cast<html::block_table_cell*>(html::create_element(html::tag_td)));
    block* p = html::create_element(html::tag_p);
    p->append_char(u'x');
    with_text->append_child(p);
    EXPECT_FALSE(with_text->is_empty_cell());
    tool::handle<html::block_table_cell> with_div(
        static_cast<html::block_table_cell*>(html::create_element(html::tag_th)));
    with_div->append_child(html::create_element(html::tag_div));
    EXPECT_FALSE(with_div->is_empty_cell());
}

// Records the attribute notifications a clone receives.
class noted_cell : public html::block_table_cell {
public:
    noted_cell() : block_table_cell(html::tag_td) {}
    // The copy constructor does not pass on noted, so a clone starts with an empty list and
    // records only the notifications sent to itself.
    noted_cell(const noted_cell& source) : block_table_cell(source) {}
    block* clone() override {
        noted_cell* copy = new noted_cell(*this);
        // Content is copied first, then the attributes are set again on the finished object. By
        // that time the constructors are done, so the virtual on_attribute_set reaches this class
        // and not just the base.
        copy->copy_content_from(this);
        copy->set_attributes(attributes);
        return copy;
    }
    bool on_attribute_set(uint32_t id, const tool::ustring& value) override {
        noted.push_back(id);
        // Handing the call on keeps the normal effect of the attribute on the cell; the recording
        // is only added to it.
        return block_table_cell::on_attribute_set(id, value);
    }
    std::vector<uint32_t> noted;
};

// A clone is a detached deep copy: spans, attributes and children come along, while the parent
// link and the uid do not. What else survives depends on the class, as the image, widget, hr and
// script cases below show.
TEST(Classes, ClonesKeepSpansAndDropTheParent) {
    tool::handle<block> row(html::create_element(html::tag_tr));
    html::block_table_cell* cell =
        static_cast<html::block_table_cell*>(html::create_element(html::tag_td));
    // A cell is put in front so that the cloned one sits at index 1. The clone keeps that index
    // although it has no parent, so an index alone does not show that an element is in a tree.
    row->append_child(html::create_element(html::tag_td));
    row->append_child(cell);
    cell->colspan = 3;
    cell->rowspan = 2;
    cell->attributes.set(html::attr_id, tool::ustring(u"c"));
    block* text = html::create_element(html::tag_p);
    text->append_char(u'z');
    cell->append_child(text);

    tool::handle<block> copy_handle(cell->clone());
    auto* copy = static_cast<html::block_table_cell*>(copy_handle.ptr());
    EXPECT_EQ(copy->class_number(), html::class_table_cell);
    EXPECT_EQ(copy->colspan, 3);
    EXPECT_EQ(copy->rowspan, 2);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->index, 1);
    // The one reference is that of the handle; clone itself leaves none behind.
    EXPECT_EQ(copy->ref_count(), 1);
    EXPECT_NE(copy->uid, cell->uid);
    ASSERT_EQ(copy->child_count(), 1);
    // The child must be a new element whose parent is the clone. If children were shared, one
    // paragraph would have two owners and only one parent link.
    EXPECT_NE(copy->child_at(0), text);
    EXPECT_EQ(copy->child_at(0)->parent, copy);
    EXPECT_EQ(copy->child_at(0)->text.size(), 1);
    EXPECT_EQ(copy->get_id(), tool::ustring(u"c"));

    tool::handle<noted_cell> noted(new noted_cell());
    noted->attributes.set(html::attr_id, tool::ustring(u"a"));
    noted->attributes.set(html::attr_class, tool::ustring(u"b"));
    tool::handle<block> noted_copy(noted->clone());
    // Two notifications for two attributes, id and class: copying the list without announcing its
    // entries would leave this at 0.
    EXPECT_EQ(static_cast<noted_cell*>(noted_copy.ptr())->noted.size(), 2u);

    // A row copies its cells; an image copies its attributes but no children.
    tool::handle<block> row_copy(row->clone());
    EXPECT_EQ(row_copy->child_count(), 2);
    EXPECT_EQ(row_copy->tag, uint32_t(html::tag_tr));
    tool::handle<block> image(html::create_element(html::tag_img));
    // The used width is part of what an image copies, unlike the cached sizes of a widget further
    // down. The div is appended to show that children are left out.
    static_cast<html::block_image*>(image.ptr())->used_width_px = 4;
    image->append_child(html::create_element(html::tag_div));
    image->attributes.set(html::attr_src, tool::ustring(u"a.png"));
    tool::handle<block> image_copy(image->clone());
    EXPECT_EQ(image_copy->child_count(), 0);
    EXPECT_EQ(static_cast<html::block_image*>(image_copy.ptr())->used_width_px, 4);
    EXPECT_TRUE(image_copy->state.has(html::STATE_INCOMPLETE));
    EXPECT_TRUE(image_copy->attributes.contains(html::attr_src));

    // A widget's cached sizes start undefined again; an hr stays an hr; a script keeps its
    // word and source.
    tool::handle<block> widget(html::create_element(html::tag_input));
    // Both fields are moved off their undefined start value, so that finding them undefined in the
    // clone shows they were not copied.
    static_cast<html::block_widget*>(widget.ptr())->baseline_override = 5;
    static_cast<html::block_widget*>(widget.ptr())->default_width = 7;
    tool::handle<block> widget_copy(widget->clone());
    EXPECT_EQ(static_cast<html::block_widget*>(widget_copy.ptr())->baseline_override,
              html::UNDEFINED_SIZE);
    EXPECT_EQ(static_cast<html::block_widget*>(widget_copy.ptr())->default_width,
              html::UNDEFINED_SIZE);
    tool::handle<block> rule(html::create_element(html::tag_hr));
    tool::handle<block> rule_copy(rule->clone());
    EXPECT_EQ(rule_copy->class_number(), html::class_hr);
    tool::handle<html::block_script> script(
        static_cast<html::block_script*>(html::create_element(html::tag_script)));
    script->script_word = 9;
    script->append_source(html::wchars(u"var", 3));
    tool::handle<block> script_copy(script->clone());
    auto* sc = static_cast<html::block_script*>(script_copy.ptr());
    EXPECT_EQ(sc->script_word, 9);
    EXPECT_EQ(sc->source_text(), tool::ustring(u"var"));
}

// A container does not take over a paragraph's text and children directly. It drops its former
// children, here one div, and receives a copy of the whole paragraph as its single child, which
// keeps the text together with the elements inside it.
TEST(Classes, ContainerCopyingAParagraphWrapsIt) {
    tool::handle<block> p(html::create_element(html::tag_p));
    p->append_string(tool::ustring(u"hi"));
    p->append_child(html::create_element(html::tag_b));
    tool::handle<block> box(html::create_element(html::tag_div));
    box->append_child(html::create_element(html::tag_div));
    box->copy_content_from(p);
    ASSERT_EQ(box->child_count(), 1);
    block* wrapped = box->child_at(0);
    EXPECT_NE(wrapped, p.ptr());
    EXPECT_TRUE(wrapped->is_para());
    EXPECT_EQ(wrapped->parent, box.ptr());
    // The size is 3 because appending the b child to the paragraph added one character to the text
    // to mark its place: h, i and that mark.
    EXPECT_EQ(wrapped->text.size(), 3);
    EXPECT_EQ(wrapped->child_count(), 1);
}

// Covers the box arithmetic of a cell, where positive margins do not count and negative ones
// enlarge the outer size, and then what apply_mapping changes in the styles of cells and tables.
TEST(Classes, CellGeometryAndStyleFixUp) {
    tool::handle<html::block_table_cell> cell(
        static_cast<html::block_table_cell*>(html::create_element(html::tag_td)));
    cell->content_size = gool::size(10, 6);
    cell->paddings = gool::sides<int32_t>{1, 1, 1, 1};
    cell->borders = gool::sides<int32_t>{2, 2, 2, 2};
    // The order is left, top, right, bottom. Only the left -3 and the bottom -1 matter to the sums
    // below; 4 and 5 are there to show that positive margins are ignored.
    cell->margins = gool::sides<int32_t>{-3, 4, 5, -1};
    // Content 10, padding 1 + 1, borders 2 + 2 and 3 for the negative left margin make 19; the
    // height is 6 + 2 + 4 + 1 = 13.
    EXPECT_EQ(cell->outer_width(), 10 + 2 + 4 + 3);
    EXPECT_EQ(cell->outer_height(), 6 + 2 + 4 + 1);
    cell->set_content_size_from_outer(gool::size(30, 20));
    // The reverse of the sums above: 30 - 2 - 4 - 3 = 21 wide and 20 - 2 - 4 - 1 = 13 high.
    EXPECT_EQ(cell->content_size, gool::size(21, 13));
    cell->set_content_origin_from_outer(gool::point(100, 50));
    // Only the left and top sides move the origin: 100 + 3 + 2 + 1 = 106, and 50 + 2 + 1 = 53, as
    // the top margin is positive.
    EXPECT_EQ(cell->content_origin, gool::point(106, 53));

    html::style s;
    s.rect.width.primary = html::length_value(html::unit_percent, 40);
    s.rect.height.primary = html::length_value(html::unit_px, 8);
    cell->apply_mapping(nullptr, s);
    // A percentage width stays: the table gives the column that share of its width.
    EXPECT_EQ(s.rect.width.primary, html::length_value(html::unit_percent, 40));
    EXPECT_EQ(s.rect.height.primary, html::length_value(html::unit_px, 8));
    s.rect.height.primary = html::length_value(html::unit_percent, 30);
    cell->apply_mapping(nullptr, s);
    // A percentage height turns into the same number of flex units, 30% into 30 flex, whereas the
    // pixel height above passed through unchanged.
    EXPECT_EQ(s.rect.height.primary, html::length_value(html::unit_flex, 30));

    tool::handle<html::block_table> table(
        static_cast<html::block_table*>(html::create_element(html::tag_table)));
    table->cellpadding = html::size_value::from_pixels(3);
    table->cellspacing = html::size_value::from_pixels(2);
    html::style t;
    // With the width keyword none, the mapping limits the table through its max width, which
    // becomes the minimum intrinsic width.
    t.rect.width.primary = html::length_value(html::unit_keyword, html::keyword_none);
    t.rect.padding[html::side_left] = html::size_value::from_pixels(9);
    table->apply_mapping(nullptr, t);
    EXPECT_TRUE(t.rect.max_width.primary.is_keyword(html::keyword_min_intrinsic));
    // The cell padding pads the cells, not the table.
    EXPECT_EQ(t.rect.padding[html::side_left], html::size_value::from_pixels(9));
    // Sides the style left unset stay undefined in spite of the cellpadding of 3, and the left
    // side keeps the 9 it was given.
    EXPECT_TRUE(t.rect.padding[html::side_right].is_undefined());
    EXPECT_TRUE(t.rect.padding[html::side_top].is_undefined());

    tool::handle<block> row(html::create_element(html::tag_tr));
    row->content_size = gool::size(7, 8);
    EXPECT_EQ(row->content_width(), 7);
    EXPECT_EQ(row->content_height(), 8);
    // A row reports no intrinsic width of its own, even with a content width of 7.
    EXPECT_EQ(row->max_intrinsic_width(nullptr), 0);
    // The table is found by way of the parents, so the answer is null until the cell is in a row
    // and the row in a table.
    EXPECT_EQ(cell->table(), nullptr);
    table->append_child(row);
    row->append_child(cell);
    EXPECT_EQ(cell->table(), table.ptr());
}

// The scrollbar queries depend on which slot is filled: setting the vertical one leaves the
// horizontal answer false. The second half checks insert_child_raw, which reports by its result
// whether the element was taken.
TEST(Classes, ContainerScrollbarsAndRawSlots) {
    tool::handle<html::block_container> box(
        static_cast<html::block_container*>(html::create_element(html::tag_div)));
    EXPECT_FALSE(box->has_vertical_scrollbar());
    box->scrollbars.vertical = new html::scrollbar(true, false);
    EXPECT_TRUE(box->has_vertical_scrollbar());
    EXPECT_FALSE(box->has_horizontal_scrollbar());

    block* a = html::create_element(html::tag_p);
    block* b = html::create_element(html::tag_p);
    EXPECT_TRUE(box->insert_child_raw(0, a));
    // Inserting at 0 again pushes the first paragraph along, and the stored index of both must
    // follow, b to 0 and a to 1.
    EXPECT_TRUE(box->insert_child_raw(0, b));
    EXPECT_EQ(b->index, 0);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(a->parent, box.ptr());
    // An element cannot become its own child; the call answers false, where accepting it would
    // make a loop in the tree.
    EXPECT_FALSE(box->insert_child_raw(0, box.ptr()));
    tool::handle<block> plain(new dom_test::test_block());
    tool::handle<block> c(html::create_element(html::tag_p));
    // An element of the plain test class refuses raw insertion and its child count stays 0. The
    // paragraph is held by a handle here because no parent takes it over.
    EXPECT_FALSE(plain->insert_child_raw(0, c));
    EXPECT_EQ(plain->child_count(), 0);
}

} // namespace
