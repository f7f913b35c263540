// The document as the root of a view: the sealed flag, the fragment document, a window of
// its own, its style mapping, leaving the view and the elements that host windows.
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_window.h"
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
    doc->style = new html::style(); // a style that does not make a boundary by itself
    EXPECT_NE(doc->hit_test(nullptr, 1, 1), outer.ptr());
    EXPECT_FALSE(doc->is_layout_boundary(nullptr));

    doc->sealed = 1;
    EXPECT_TRUE(doc->is_layout_boundary(nullptr));
    EXPECT_EQ(doc->hit_test(nullptr, 1, 1), outer.ptr());
    gool::point at = doc->position_in_view(nullptr);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);

    // Without a parent a sealed document still answers for its own points.
    tool::handle<html::document> alone(new html::document("http://h.com/"));
    alone->sealed = 1;
    EXPECT_NE(alone->hit_test(nullptr, 1, 1), outer.ptr());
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

// A headless popup window of the given size, which has no frame: its client area loses 17 pixels to
// each scroll bar shown.
class test_window {
public:
    test_window(int width, int height) {
        static const ATOM registered = [] {
            WNDCLASSW c = {};
            c.lpfnWndProc = DefWindowProcW;
            c.lpszClassName = u"DocumentViewTest";
            return RegisterClassW(&c);
        }();
        EXPECT_NE(registered, 0);
        handle = CreateWindowExW(0, u"DocumentViewTest", u"", WS_POPUP, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(handle, nullptr);
    }
    ~test_window() { DestroyWindow(handle); }

    gool::size client() const {
        RECT r = {};
        GetClientRect(handle, &r);
        return gool::size(r.right, r.bottom);
    }
    // "min max page" of a bar.
    std::string bar(int which) const {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(handle, which, &info);
        return std::to_string(info.nMin) + " " + std::to_string(info.nMax) + " " +
               std::to_string(info.nPage);
    }

    HWND handle = nullptr;
};

TEST(DocumentView, HostWindowServesTheDocument) {
    test_window window(200, 100);
    tool::handle<html::recording_view> view(new html::recording_view());
    view->client_size = gool::size(200, 100);
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    doc->shown_in = view.ptr();
    doc->style = tool::handle<html::style>(new html::style());
    tool::handle<html::block> tall(html::create_element(html::tag_div));
    doc->append_child(tall.ptr());
    tall->style = tool::handle<html::style>(new html::style()); // laid out as it is given
    tall->content_size = gool::size(150, 300);

    // Without a window of its own the stored flags and sizes answer.
    doc->content_size = gool::size(20, 10);
    EXPECT_FALSE(doc->has_vertical_scrollbar());
    EXPECT_EQ(doc->content_rect(view.ptr()).right, 19);

    doc->set_hwnd(window.handle);
    gool::rect box = doc->local_box_rect(view.ptr());
    EXPECT_EQ(box.right, 199);
    EXPECT_EQ(box.bottom, 99);
    EXPECT_TRUE(doc->has_vertical_scrollbar());
    EXPECT_FALSE(doc->has_horizontal_scrollbar());

    // The vertical bar takes 17 pixels of width; the content (150 wide) still fits, so the
    // horizontal bar stays hidden over a page of the narrower client.
    doc->update_scroll_ranges(view.ptr(), true);
    EXPECT_EQ(window.client(), gool::size(183, 100));
    EXPECT_EQ(doc->content_size.width, 183);
    EXPECT_EQ(doc->content_rect(view.ptr()).right, 182);
    EXPECT_EQ(window.bar(SB_VERT), "0 299 100");
    EXPECT_EQ(window.bar(SB_HORZ), "0 149 150"); // a page is never longer than its range

    // Overflow hidden on both axes: laid out, the scroll bars left as they were although the
    // content fits now.
    tall->content_size = gool::size(150, 50);
    doc->style->rect.overflow_x = html::overflow_hidden;
    doc->style->rect.overflow_y = html::overflow_hidden;
    doc->update_scroll_ranges(view.ptr(), true);
    EXPECT_EQ(window.bar(SB_VERT), "0 299 100");
    EXPECT_EQ(window.client(), gool::size(183, 100));

    // Laid out for the view at the view's client size; the refresh of the scroll ranges that
    // follows settles a document with a window of its own at the window's client size.
    view->client_size = gool::size(120, 80);
    doc->layout_for_view(view.ptr());
    EXPECT_EQ(doc->content_size.height, window.client().height);

    doc->on_detach_from_view(view.ptr());
    EXPECT_EQ(doc->get_hwnd(), nullptr);
    EXPECT_EQ(view->count_of("on_document_windows_detached"), 1);
    doc->shown_in = nullptr;
}

TEST(DocumentView, HostWindowScrollBarsSettle) {
    // A 200 x 100 window: a bar appears when the content exceeds the client along it, and the
    // room one bar takes can make the other appear (the second pass).
    struct {
        gool::size content;
        int32_t overflow_x, overflow_y;
        gool::size client;
        const char* horizontal;
        const char* vertical;
    } cases[] = {
        {{150, 50}, html::overflow_auto, html::overflow_auto, {200, 100}, "0 149 150", "0 49 50"},
        {{150, 300},
         html::overflow_auto,
         html::overflow_auto,
         {183, 100},
         "0 149 150",
         "0 299 100"},
        {{190, 300}, html::overflow_auto, html::overflow_auto, {183, 83}, "0 189 183", "0 299 83"},
        {{300, 50}, html::overflow_auto, html::overflow_auto, {200, 83}, "0 299 200", "0 49 50"},
        // Scroll bars always shown, with nothing to scroll.
        {{50, 50}, html::overflow_auto, html::overflow_scroll, {183, 100}, "0 49 50", "0 49 50"},
        {{50, 50}, html::overflow_scroll, html::overflow_scroll, {183, 83}, "0 49 50", "0 49 50"},
    };
    for (const auto& c : cases) {
        test_window window(200, 100);
        tool::handle<html::recording_view> view(new html::recording_view());
        tool::handle<html::document> doc(new html::document("http://h.com/"));
        doc->shown_in = view.ptr();
        tool::handle<html::block> child(html::create_element(html::tag_div));
        doc->append_child(child.ptr());
        child->style = tool::handle<html::style>(new html::style()); // laid out as it is given
        child->content_size = c.content;
        doc->set_hwnd(window.handle);
        tool::handle<html::style> resolved = doc->get_style(view.ptr());
        resolved->rect.overflow_x = c.overflow_x;
        resolved->rect.overflow_y = c.overflow_y;

        doc->update_scroll_ranges(view.ptr(), true);
        std::string label =
            std::to_string(c.content.width) + "x" + std::to_string(c.content.height);
        EXPECT_EQ(window.client(), c.client) << label;
        EXPECT_EQ(doc->content_size.width, c.client.width) << label;
        EXPECT_EQ(window.bar(SB_HORZ), c.horizontal) << label;
        EXPECT_EQ(window.bar(SB_VERT), c.vertical) << label;
        doc->on_detach_from_view(view.ptr());
        doc->shown_in = nullptr;
    }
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
