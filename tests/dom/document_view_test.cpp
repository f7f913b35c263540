// The document as the root of a view: the sealed flag, the fragment document, a window of
// its own, its style mapping, leaving the view and the elements that host windows.
#include "css/html_style.h"
#include "css/html_style_set.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "script/vm/vm.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

HWND fake_window(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

TEST(DocumentView, SealedDocumentIsItsOwnBoundaryAtTheOrigin) {
    tool::handle<html::block> outer(html::create_element(html::tag_div));
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    outer->append_child(doc.ptr());
    doc->content_origin = gool::point(7, 9);
    doc->content_size = gool::size(50, 50);
    EXPECT_NE(doc->element_at_point(nullptr, gool::point(1, 1)), outer.ptr());
    EXPECT_FALSE(doc->is_layout_boundary(nullptr));

    doc->sealed = 1;
    EXPECT_TRUE(doc->is_layout_boundary(nullptr));
    EXPECT_EQ(doc->element_at_point(nullptr, gool::point(1, 1)), outer.ptr());
    gool::point at = doc->position_in_view(nullptr);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);

    // Without a parent a sealed document still answers for its own points.
    tool::handle<html::document> alone(new html::document("http://h.com/"));
    alone->sealed = 1;
    EXPECT_NE(alone->element_at_point(nullptr, gool::point(1, 1)), outer.ptr());
}

TEST(DocumentView, FragmentDocumentWorksForItsOwner) {
    tool::handle<html::recording_view> view(new html::recording_view());
    tool::handle<html::document> owner(new html::document("http://h.com/dir/page.htm"));
    owner->shown_in = view.ptr();
    html::image_ref held = owner->image_slot("a.png");
    {
        tool::handle<html::fragment_document> fragment(new html::fragment_document(owner.ptr()));
        EXPECT_EQ(std::string(fragment->url().c_str()), "http://h.com/dir/page.htm");
        EXPECT_EQ(fragment->get_view(), view.ptr());
        EXPECT_EQ(fragment->style_set(), owner->style_set());
        EXPECT_NE(fragment->style_set(), nullptr);

        html::image_ref same = fragment->image_slot("a.png");
        EXPECT_EQ(same.table(), held.table());
        EXPECT_EQ(same.index(), held.index());
        html::image_ref added = fragment->image_slot("sub/b.png");
        EXPECT_EQ(added.table(), &owner->images);
        EXPECT_EQ(std::string(owner->image_url_at(added.index()).c_str()),
                  "http://h.com/dir/sub/b.png");
        EXPECT_EQ(std::string(fragment->image_url_at(added.index()).c_str()),
                  "http://h.com/dir/sub/b.png");
        EXPECT_EQ(fragment->image_slot("").table(), &owner->images);
        EXPECT_EQ(fragment->image_slot_index(owner->image_at(0)), 0);

        html::attribute_list list;
        list.set(html::attr_src, tool::ustring(u"x.png"));
        tool::handle<html::block> img(fragment->create_image_element(list));
        EXPECT_EQ(img->tag, uint32_t(html::tag_img));

        EXPECT_FALSE(fragment->request_image("c.png"));
        EXPECT_EQ(view->count_of("request_data"), 1);
    }
    // Its own document keeps a style set of its own.
    tool::handle<html::document> other(new html::document("http://h.com/"));
    EXPECT_NE(other->style_set(), owner->style_set());
    owner->shown_in = nullptr;
}

TEST(DocumentView, ElementsWithWindowsInTreeOrder) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    doc->set_hwnd(fake_window(1)); // the document's own window is not collected
    tool::handle<html::block> a(html::create_element(html::tag_div));
    tool::handle<html::block> b(html::create_element(html::tag_div));
    tool::handle<html::block> c(html::create_element(html::tag_div));
    tool::handle<html::block> d(html::create_element(html::tag_div));
    doc->append_child(a.ptr());
    a->append_child(b.ptr());
    doc->append_child(c.ptr());
    c->append_child(d.ptr());
    b->set_hwnd(fake_window(2));
    c->set_hwnd(fake_window(3));
    d->set_hwnd(fake_window(4));
    tool::array<tool::handle<html::block>> found;
    found.push(tool::handle<html::block>(a.ptr())); // emptied first
    doc->elements_with_windows(found);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].ptr(), b.ptr());
    EXPECT_EQ(found[1].ptr(), c.ptr());
    EXPECT_EQ(found[2].ptr(), d.ptr());
}

// A window whose client area shrinks by a scroll bar's room whenever its content overflows.
class test_window : public html::window_services {
public:
    gool::size client{200, 100};
    bool horizontal = false, vertical = false;
    std::vector<std::string> calls;

    gool::size client_size(HWND, int, int) override {
        return gool::size(client.width - (vertical ? 16 : 0),
                          client.height - (horizontal ? 16 : 0));
    }
    bool set_scroll_range(HWND, bool is_vertical, bool always, int extent, int page) override {
        calls.push_back(std::string(is_vertical ? "v " : "h ") + std::to_string(extent) + " " +
                        std::to_string(page));
        bool& bar = is_vertical ? vertical : horizontal;
        bool wanted = always || extent > page;
        bool changed = wanted != bar;
        bar = wanted;
        return changed;
    }
};

TEST(DocumentView, HostWindowServesTheDocument) {
    test_window window;
    html::document::set_window_services(&window);
    tool::handle<html::recording_view> view(new html::recording_view());
    view->client_size = gool::size(200, 100);
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    doc->shown_in = view.ptr();
    doc->style = tool::handle<html::style>(new html::style());
    tool::handle<html::block> tall(html::create_element(html::tag_div));
    doc->append_child(tall.ptr());
    tall->content_size = gool::size(150, 300);

    // Without a window of its own the stored flags and sizes answer.
    doc->content_size = gool::size(20, 10);
    EXPECT_FALSE(doc->has_vertical_scrollbar());
    EXPECT_EQ(doc->content_rect(view.ptr()).right, 19);

    doc->set_hwnd(fake_window(9));
    gool::rect box = doc->local_box_rect(view.ptr());
    EXPECT_EQ(box.right, 199);
    EXPECT_EQ(box.bottom, 99);
    EXPECT_TRUE(doc->has_vertical_scrollbar());
    EXPECT_FALSE(doc->has_horizontal_scrollbar());

    // The vertical bar takes 16 pixels of width; the content (150 wide) still fits, so the
    // second pass changes nothing.
    doc->update_scroll_ranges(view.ptr(), true);
    EXPECT_TRUE(window.vertical);
    EXPECT_FALSE(window.horizontal);
    EXPECT_EQ(doc->content_size.width, 184);
    EXPECT_EQ(doc->content_rect(view.ptr()).right, 183);
    std::vector<std::string> expected = {"h 150 200", "v 300 100", "h 150 184", "h 150 184",
                                         "v 300 100"};
    EXPECT_EQ(window.calls, expected);

    // Overflow hidden on both axes: laid out, no scroll bars set.
    window.calls.clear();
    doc->style->rect.overflow_x = html::overflow_hidden;
    doc->style->rect.overflow_y = html::overflow_hidden;
    doc->update_scroll_ranges(view.ptr(), true);
    EXPECT_TRUE(window.calls.empty());

    // Laid out for the view at the view's client size.
    view->client_size = gool::size(120, 80);
    doc->layout_for_view(view.ptr());
    EXPECT_EQ(doc->content_size.height, 80);

    doc->on_detach_from_view(view.ptr());
    EXPECT_EQ(doc->get_hwnd(), nullptr);
    EXPECT_EQ(view->count_of("on_document_windows_detached"), 1);
    html::document::set_window_services(nullptr);
    doc->shown_in = nullptr;
}

TEST(DocumentView, LeavingTheViewReleasesTheScriptNamespace) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x100000, 0x100000);
    tool::handle<html::recording_view> view(new html::recording_view());
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    EXPECT_TRUE(doc->script_namespace().is_empty());
    doc->script_namespace().set(vm.get(), vm->new_object(qrl::undefined_value));
    EXPECT_FALSE(doc->script_namespace().is_empty());
    doc->on_detach_from_view(view.ptr());
    EXPECT_TRUE(doc->script_namespace().is_empty());
    // A document destroyed while it still pins its namespace unpins it.
    doc->script_namespace().set(vm.get(), vm->new_object(qrl::undefined_value));
    doc = nullptr;
    vm.reset();
}

TEST(DocumentView, LayoutForViewWithoutAWindowKeepsItsSize) {
    tool::handle<html::recording_view> view(new html::recording_view());
    view->client_size = gool::size(300, 300);
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    doc->content_size = gool::size(40, 25);
    doc->layout_for_view(view.ptr());
    EXPECT_EQ(doc->content_size.height, 25);
    doc->on_detach_from_view(view.ptr());
    EXPECT_EQ(view->count_of("on_document_windows_detached"), 0);
}

TEST(DocumentView, MappingClearsTheFrameAndPrintingDropsAutoOverflow) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    html::style s;
    s.rect.padding[html::side_left] = html::size_value::from_pixels(5);
    s.rect.border_style[html::side_top] = html::border_solid;
    s.rect.overflow_y = html::overflow_auto;
    doc->apply_mapping(nullptr, s);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(s.rect.padding[side].primary.unit, html::unit_px);
        EXPECT_EQ(s.rect.padding[side].primary.value, 0);
        EXPECT_EQ(s.rect.margin[side].primary.value, 0);
        EXPECT_EQ(s.rect.border_width[side].primary.value, 0);
        EXPECT_EQ(s.rect.border_style[side], html::border_none);
    }
    EXPECT_EQ(s.rect.overflow_y, html::overflow_auto); // not a printing view

    struct print_view : html::recording_view {
        bool is_print_view() const override { return true; }
    };
    tool::handle<print_view> printer(new print_view());
    doc->apply_mapping(printer.ptr(), s);
    EXPECT_EQ(s.rect.overflow_y, html::overflow_none);
}

TEST(DocumentView, ManyChildrenCountsTheBodyOfANestedDocument) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    tool::handle<html::block> body(html::create_element(html::tag_body));
    doc->append_child(body.ptr());
    for (int i = 0; i < 33; ++i)
        body->append_child(html::create_element(html::tag_div));
    EXPECT_FALSE(doc->has_many_children()); // no parent

    tool::handle<html::block> frame(html::create_element(html::tag_div));
    frame->append_child(doc.ptr());
    EXPECT_TRUE(doc->has_many_children());
    body->style = tool::handle<html::style>(new html::style());
    body->style->rect.overflow_y = html::overflow_auto;
    EXPECT_FALSE(doc->has_many_children()); // the body scrolls by itself
    body->style->rect.overflow_y = html::overflow_visible;
    body->remove_child(body->children[0].ptr());
    EXPECT_FALSE(doc->has_many_children()); // 32 children
}

} // namespace
