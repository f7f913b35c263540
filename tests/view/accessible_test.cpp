// The accessible objects of a window view's document: roles, names, values, descriptions and
// states by element kind, child ids, the current item, locations, hit tests, default actions,
// the runs of a paragraph, calls from another thread and WM_GETOBJECT of the view's window and
// of a popup window.
#include "tests/view/window_procedure_support.h"

#include "platform/ole32/oleacc.h"
#include "view/accessibility/accessible.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using window_procedure_test::by_id;

// Boxes at fixed places of the 640 x 480 window, which starts at the screen's origin.
const char* page_markup = R"(<html><style>
body { margin: 0; font-family: "Vantle Test Box"; }
div { display: block; }
#box { position: absolute; left: 300px; top: 100px; width: 100px; height: 40px; }
#press { position: absolute; left: 200px; top: 20px; width: 80px; height: 30px; }
#pop { position: popup; width: 100px; height: 50px; }
</style><body>
<input type="checkbox" id="check" checked>
<label for="named">Your name</label><input type="text" id="named" value="abc">
<label for="labelled">Hidden label</label><input type="text" id="labelled" aria-label="Search">
<input type="password" id="secret" value="letmein">
<div id="pair"><div title="first tip">a</div><div title="second tip">b</div></div>
<ul id="list"><li>one</li><li id="two">two</li><li>three</li></ul>
<div id="box" accesskey="B"></div>
<button id="press">Press</button>
<a href="next.htm" id="link">next</a>
<p id="para">Hello <img id="pic" style="width: 10px; height: 10px"> world</p>
<p id="bold">Hello <b>bold</b> world</p>
<div id="pop" aria-label="Choices"></div>
</body></html>)";

// Loads one page into a window for each test and questions its accessible objects through the COM
// interface, comparing result codes as well as answers. Elements whose role or action depends on a
// behaviour first get an action_double, which supplies the class number and records what the
// object does to the element. Each object handed out carries a reference, which object() or keep()
// stores until TearDown releases it; strings go through text_of, which frees them. Child ids are
// passed as VT_I4 variants, with self naming the object itself.
VARIANT child(LONG id) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}
const VARIANT self = child(CHILDID_SELF);

// Takes ownership of the string, so it may be called once for each string received. Null and an
// empty string both come out as empty text; a test that must tell them apart checks the pointer
// first.
std::u16string text_of(BSTR s) {
    std::u16string out = s ? std::u16string(s, SysStringLen(s)) : std::u16string();
    SysFreeString(s);
    return out;
}

// The casts are not checked at run time, so only objects that html::accessible implements may be
// passed. Null stays null through both casts, and the element returned is borrowed.
html::block* element_of(IDispatch* object) {
    auto* a = static_cast<html::accessible*>(static_cast<IAccessible*>(object));
    return a ? a->element() : nullptr;
}

// Stands in for a built-in behaviour of the class number (5 a check box, 12 a password box,
// 18 a hyperlink, 1 none) at the head of an element's chain, and records the click method
// calls and the mouse presses the element hears, in view coordinates.
class action_double : public html::ctl {
public:
    explicit action_double(int number) : number_(number) {}
    tool::string name() const override { return tool::string("test-action"); }
    int class_number() const override { return number_; }
    bool on_method_call(html::view*, html::block*, html::method_params& params) override {
        // The method id is kept before the call is claimed as handled, so a test can count the
        // calls and see which method was asked for.
        clicks.push_back(params.method_id);
        return true;
    }
    bool on_mouse(html::view*, html::block*, html::event_mouse& e) override {
        // The sinking pass is skipped, so an event that comes by both on the way down and on the
        // way back is written once.
        if (e.code() & html::SINKING) return false;
        if (e.plain_code() == html::MOUSE_DOWN || e.plain_code() == html::MOUSE_UP)
            presses.push_back({e.plain_code(), e.view_x, e.view_y});
        // The event is recorded but not claimed.
        return false;
    }
    struct press {
        uint32_t code;
        int x, y;
    };
    std::vector<uint32_t> clicks;
    std::vector<press> presses;

private:
    int number_;
};

class accessible_objects : public test_support::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        // A fatal failure here keeps the test body from running, so the tests need not check that
        // the page is there; TearDown still runs.
        ASSERT_TRUE(load_html(page_markup));
    }
    // Objects are released and doubles unlinked while the window and its document still exist; the
    // base class takes those down last.
    void TearDown() override {
        for (IAccessible* a : kept_)
            a->Release();
        kept_.clear();
        // A double is unlinked only while it heads the chain, so a chain whose head has changed is
        // not overwritten. Its successor becomes the head again, which restores what give_double
        // found.
        for (auto& [element, double_] : doubles_)
            if (element->behaviors.ptr() == double_.ptr()) element->behaviors = double_->next;
        doubles_.clear();
        window_test::TearDown();
    }
    html::block* id(const char16_t* name) {
        html::block* e = by_id(view(), name);
        // A missing element is reported without stopping the test, and null is returned.
        EXPECT_NE(e, nullptr) << "no element";
        return e;
    }
    // The object of an element, released at the end of the test.
    IAccessible* object(const char16_t* name) {
        html::accessible* a = html::accessible::create_for(id(name));
        // The reference that create_for returns is handed to the list, so callers must not release
        // the object themselves.
        kept_.push_back(a);
        return a;
    }
    // Adopts a reference the caller already owns and adds none, so each reference received may be
    // kept once; keeping it twice would release it twice. Null is passed through without being
    // stored.
    IAccessible* keep(IDispatch* d) {
        auto* a = static_cast<IAccessible*>(d);
        if (a) kept_.push_back(a);
        return a;
    }
    action_double* give_double(html::block* element, int number) {
        tool::handle<action_double> d(new action_double(number));
        // The old chain is hooked behind the double before the head is replaced; the other way
        // round the double would become its own successor and the old chain would be lost. The
        // stored handles keep both element and double alive until TearDown, so the returned
        // pointer is good for the whole test.
        d->next = element->behaviors;
        element->behaviors = tool::handle<html::ctl>(d.ptr());
        doubles_.push_back({tool::handle<html::block>(element), d});
        return d.ptr();
    }
    std::vector<IAccessible*> kept_;
    std::vector<std::pair<tool::handle<html::block>, tool::handle<action_double>>> doubles_;
};

TEST_F(accessible_objects, roles_names_values_and_descriptions_follow_the_element) {
    struct named_case {
        const char16_t* element;
        int ui_class; // of the behaviour the element is given; 0 for none
        LONG role;
        HRESULT name_result;
        const char16_t* name;
        HRESULT value_result;
        // Null means the value is not checked for this row; empty text means the answer must be
        // empty.
        const char16_t* value;
    };
    // Two rows carry rules that are easy to miss. The labelled field has both a label and an
    // aria-label, and the aria-label wins: Search, not Hidden label. The password field has the
    // value letmein in the markup, yet must answer S_FALSE with empty text, so its content is
    // never read out.
    const named_case cases[] = {
        {u"check", 5, ROLE_SYSTEM_CHECKBUTTON, S_FALSE, u"", S_OK, nullptr},
        {u"named", 2, ROLE_SYSTEM_TEXT, S_OK, u"Your name", S_OK, nullptr},
        {u"labelled", 2, ROLE_SYSTEM_TEXT, S_OK, u"Search", S_OK, nullptr},
        {u"secret", 12, ROLE_SYSTEM_TEXT, S_FALSE, u"", S_FALSE, u""},
        {u"press", 4, ROLE_SYSTEM_PUSHBUTTON, S_OK, u"Press", S_FALSE, u""},
        {u"link", 0, ROLE_SYSTEM_LINK, S_OK, u"next", S_OK, nullptr},
        {u"list", 0, ROLE_SYSTEM_LIST, S_FALSE, u"", S_OK, nullptr},
        {u"two", 0, ROLE_SYSTEM_LISTITEM, S_OK, u"two", S_OK, nullptr},
        {u"pic", 0, ROLE_SYSTEM_GRAPHIC, S_FALSE, u"", S_FALSE, u""},
        {u"box", 0, ROLE_SYSTEM_PANE, S_FALSE, u"", S_FALSE, u""},
    };
    for (const named_case& c : cases) {
        SCOPED_TRACE(
            std::string(c.element, c.element + std::char_traits<char16_t>::length(c.element)));
        // The double goes in before the object is asked anything, since the expected role can
        // depend on its class number.
        if (c.ui_class) give_double(id(c.element), c.ui_class);
        IAccessible* a = object(c.element);
        VARIANT role{};
        ASSERT_EQ(a->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.vt, VT_I4);
        EXPECT_EQ(role.lVal, c.role);
        BSTR name = nullptr;
        EXPECT_EQ(a->get_accName(self, &name), c.name_result);
        EXPECT_EQ(text_of(name), c.name);
        if (c.value) {
            BSTR value = nullptr;
            EXPECT_EQ(a->get_accValue(self, &value), c.value_result);
            EXPECT_EQ(text_of(value), c.value);
        }
    }

    // An attribute named by a VT_BSTR: its name as the engine spells it, and its value.
    IAccessible* box = object(u"box");
    VARIANT by_name{};
    by_name.vt = VT_BSTR;
    by_name.bstrVal = SysAllocString(u"ACCESSKEY");
    BSTR text = nullptr;
    EXPECT_EQ(box->get_accName(by_name, &text), S_OK);
    EXPECT_EQ(text_of(text), u"accesskey");
    EXPECT_EQ(box->get_accValue(by_name, &text), S_OK);
    EXPECT_EQ(text_of(text), u"B");
    // The name passed in stays the caller's, so it is freed here, after both calls have used it.
    SysFreeString(by_name.bstrVal);
    EXPECT_EQ(box->get_accKeyboardShortcut(self, &text), S_OK);
    EXPECT_EQ(text_of(text), u"B");
    EXPECT_EQ(box->get_accDefaultAction(self, &text), S_OK);
    EXPECT_EQ(text_of(text), u"click");
}

TEST_F(accessible_objects, a_checked_check_box_has_no_children_and_reports_checked_and_selected) {
    html::block* check = id(u"check");
    give_double(check, 5);
    // The bit is set by hand because the double has no code that turns the element checked.
    check->state.set_bits(html::STATE_CHECKED, true);
    IAccessible* a = object(u"check");
    // Starts at -1 so that the 0 expected below must have been written by the call.
    LONG count = -1;
    EXPECT_EQ(a->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    VARIANT state{};
    ASSERT_EQ(a->get_accState(self, &state), S_OK);
    EXPECT_EQ(state.vt, VT_I4);
    // Masked to the two bits under test: both must be set, while other state bits may be present.
    EXPECT_EQ(state.lVal & (STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED),
              STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED);
    EXPECT_EQ(state.lVal & STATE_SYSTEM_INVISIBLE, 0);
}

TEST_F(accessible_objects, child_ids_pick_children_and_the_current_item) {
    IAccessible* pair = object(u"pair");
    LONG count = 0;
    ASSERT_EQ(pair->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    // The name of a child is the child's own object's to answer; its description is not.
    BSTR text = nullptr;
    EXPECT_EQ(pair->get_accName(child(2), &text), S_FALSE);
    EXPECT_EQ(text, nullptr);
    // Ids count from 1, so 2 is the second div, with the title "second tip". With two children, 3
    // is just past the end and -1 is no child at all; both are refused.
    EXPECT_EQ(pair->get_accDescription(child(2), &text), S_OK);
    EXPECT_EQ(text_of(text), u"second tip");
    EXPECT_EQ(pair->get_accDescription(child(3), &text), E_INVALIDARG);
    EXPECT_EQ(pair->get_accDescription(child(-1), &text), E_INVALIDARG);

    IDispatch* second = nullptr;
    ASSERT_EQ(pair->get_accChild(child(2), &second), S_OK);
    keep(second);
    // Id 2 matches index 1 of the element's children.
    EXPECT_EQ(element_of(second), id(u"pair")->children[1].ptr());
    VARIANT not_i4{};
    // An id of another integer type is refused, even though the variant is otherwise empty.
    not_i4.vt = VT_I2;
    EXPECT_EQ(pair->get_accChild(not_i4, &second), E_INVALIDARG);

    IAccessible* list = object(u"list");
    IDispatch* current = nullptr;
    // This id asks for the current item instead of a position. A list without one answers S_FALSE;
    // once the second item has the current state, the same id finds it.
    EXPECT_EQ(list->get_accChild(child(0x7FFFFFFF), &current), S_FALSE);
    id(u"two")->state.set_bits(html::STATE_CURRENT, true);
    ASSERT_EQ(list->get_accChild(child(0x7FFFFFFF), &current), S_OK);
    keep(current);
    EXPECT_EQ(element_of(current), id(u"two"));

    // Navigation walks siblings and children, displayed or not.
    VARIANT next{};
    ASSERT_EQ(list->accNavigate(NAVDIR_FIRSTCHILD, self, &next), S_OK);
    ASSERT_EQ(next.vt, VT_DISPATCH);
    // The variant's members share storage, so the object pointer can be read through byref. The
    // reference in it belongs to the test, hence keep.
    IAccessible* first_item = keep(static_cast<IDispatch*>(next.byref));
    ASSERT_EQ(first_item->accNavigate(NAVDIR_NEXT, self, &next), S_OK);
    EXPECT_EQ(element_of(keep(static_cast<IDispatch*>(next.byref))), id(u"two"));
    EXPECT_EQ(first_item->accNavigate(NAVDIR_PREVIOUS, self, &next), S_FALSE);
    // The variant still held the object from the step before, so this shows that a move with no
    // result resets it.
    EXPECT_EQ(next.vt, VT_EMPTY);
    IDispatch* parent = nullptr;
    ASSERT_EQ(first_item->get_accParent(&parent), S_OK);
    EXPECT_EQ(element_of(keep(parent)), id(u"list"));
}

TEST_F(accessible_objects, location_and_hit_test_report_screen_boxes_and_classed_elements) {
    IAccessible* box = object(u"box");
    LONG left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(box->accLocation(&left, &top, &width, &height, self), S_OK);
    // The window starts at the screen's origin, so the screen position equals the left 300px and
    // top 100px of the style sheet.
    EXPECT_EQ(left, 300);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 40);

    // A point over the text inside the button reports the button.
    give_double(id(u"press"), 4);
    IAccessible* root = keep(html::accessible::create_for(view()->doc.ptr()));
    VARIANT hit{};
    // The button covers x 200 to 280 and y 20 to 50, so (210, 30) lies 10 pixels inside its left
    // and top edges.
    ASSERT_EQ(root->accHitTest(210, 30, &hit), S_OK);
    ASSERT_EQ(hit.vt, VT_DISPATCH);
    IAccessible* found = keep(static_cast<IDispatch*>(hit.byref));
    EXPECT_EQ(element_of(found), id(u"press"));
    // Over the button's own object: the object itself.
    ASSERT_EQ(found->accHitTest(210, 30, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, CHILDID_SELF);

    // An element outside the document has no view: no location, no hit.
    tool::handle<html::block> loose(id(u"box"));
    ASSERT_TRUE(html::block::remove_from_parent(loose.ptr(), true));
    EXPECT_EQ(box->accLocation(&left, &top, &width, &height, self), S_FALSE);
    // (310, 110) lies within the box's former place, so the miss comes from the removal and not
    // from the point.
    EXPECT_EQ(box->accHitTest(310, 110, &hit), S_FALSE);
}

TEST_F(accessible_objects, default_actions_click_hyperlinks_and_press_plain_elements) {
    html::block* link = id(u"link");
    action_double* hyperlink = give_double(link, 18);
    IAccessible* a = object(u"link");
    EXPECT_EQ(a->accDoDefaultAction(self), S_OK);
    // Exactly one click method call, with id 0, and no mouse events: a hyperlink is activated by
    // method.
    EXPECT_EQ(hyperlink->clicks, std::vector<uint32_t>{0});
    EXPECT_TRUE(hyperlink->presses.empty());

    action_double* plain = give_double(id(u"box"), 1);
    EXPECT_EQ(object(u"box")->accDoDefaultAction(self), S_OK);
    // Class number 1 takes the other road: one mouse press and release, and no method call. The
    // press lands on the box's top-left corner, (300, 100) in view coordinates.
    ASSERT_EQ(plain->presses.size(), 2u);
    EXPECT_EQ(plain->presses[0].code, uint32_t(html::MOUSE_DOWN));
    EXPECT_EQ(plain->presses[1].code, uint32_t(html::MOUSE_UP));
    EXPECT_EQ(plain->presses[0].x, 300);
    EXPECT_EQ(plain->presses[0].y, 100);
    EXPECT_TRUE(plain->clicks.empty());
    // The simulated press must not leave the mouse captured.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(accessible_objects, a_paragraph_with_an_image_has_three_runs_and_bold_text_one) {
    IAccessible* para = object(u"para");
    LONG count = 0;
    ASSERT_EQ(para->get_accChildCount(&count), S_OK);
    // The image splits the text: the run before it, the image itself, and the run after it.
    ASSERT_EQ(count, 3);
    IDispatch* runs[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(para->get_accChild(child(i + 1), &runs[i]), S_OK);
        keep(runs[i]);
    }
    IDispatch* past = nullptr;
    EXPECT_EQ(para->get_accChild(child(4), &past), E_INVALIDARG);
    // Valid ids here are 1 to 3. Zero, which elsewhere means the object itself, is refused as a
    // child just like 4.
    EXPECT_EQ(para->get_accChild(child(0), &past), E_INVALIDARG);

    BSTR text = nullptr;
    auto* before = static_cast<IAccessible*>(runs[0]);
    EXPECT_EQ(before->get_accName(self, &text), S_OK);
    // The space before the image is not part of the name, while the run after the image keeps its
    // leading space.
    EXPECT_EQ(text_of(text), u"Hello");
    VARIANT role{};
    EXPECT_EQ(before->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_STATICTEXT);
    // A run has no children, so even id 1 is refused.
    EXPECT_EQ(before->get_accName(child(1), &text), E_INVALIDARG);
    IDispatch* up = nullptr;
    ASSERT_EQ(before->get_accParent(&up), S_OK);
    EXPECT_EQ(element_of(keep(up)), id(u"para"));
    // The middle child is the image element's own object, not a text run.
    EXPECT_EQ(element_of(runs[1]), id(u"pic"));
    EXPECT_EQ(static_cast<IAccessible*>(runs[2])->get_accName(self, &text), S_OK);
    EXPECT_EQ(text_of(text), u" world");
    // With its text handed out through the runs, the paragraph itself has no name.
    EXPECT_EQ(para->get_accName(self, &text), S_FALSE);

    IAccessible* bold = object(u"bold");
    ASSERT_EQ(bold->get_accChildCount(&count), S_OK);
    // Bold text does not break a run: the three pieces of text come back as one child with the
    // whole sentence.
    ASSERT_EQ(count, 1);
    IDispatch* only = nullptr;
    ASSERT_EQ(bold->get_accChild(child(1), &only), S_OK);
    EXPECT_EQ(static_cast<IAccessible*>(keep(only))->get_accName(self, &text), S_OK);
    EXPECT_EQ(text_of(text), u"Hello bold world");
}

TEST_F(accessible_objects, a_call_from_another_thread_is_answered_on_the_views_thread) {
    give_double(id(u"named"), 2);
    IAccessible* named = object(u"named");
    std::atomic<bool> done{false};
    // Starts as a failure, so a call that is never answered cannot pass.
    HRESULT result = E_FAIL;
    std::u16string name;
    std::thread reader([&] {
        BSTR text = nullptr;
        result = named->get_accName(self, &text);
        name = text_of(text);
        // Set last, after the result and name are stored. Those two are plain variables, which the
        // main thread reads only after the join.
        done = true;
    });
    // The reader's call is answered on this thread, so messages must be pumped while it waits;
    // joining at once would leave each thread waiting for the other. The loop is bounded by its
    // count of spins.
    for (int spins = 0; !done && spins < 100000; ++spins) {
        run_for(0);
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(name, u"Your name");

    // A stray call record is refused, not followed.
    int not_a_record = 0;
    EXPECT_EQ(
        SendMessageW(window, WM_GETOBJECT, WPARAM(&not_a_record), html::accessible_call_object_id),
        LRESULT(E_INVALIDARG));
}

TEST_F(accessible_objects, wm_getobject_gives_the_document_and_a_popup_windows_element) {
    void* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible, &object),
              S_OK);
    IAccessible* root = keep(static_cast<IAccessible*>(object));
    EXPECT_EQ(element_of(root), view()->doc.ptr());
    IDispatch* as_dispatch = nullptr;
    // QueryInterface hands out a reference of its own, so this pointer is kept besides root
    // although both lead to the same object.
    ASSERT_EQ(root->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&as_dispatch)), S_OK);
    keep(as_dispatch);
    // Starts non-null, so the null expected below proves that a refused interface clears the
    // output.
    void* nothing = &object;
    const GUID other{1, 2, 3, {}};
    EXPECT_EQ(root->QueryInterface(other, &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);

    html::block* pop = id(u"pop");
    ASSERT_TRUE(view()->open_popup_window_at(pop, id(u"box"), gool::point(100, 300), 7, 0));
    // The popup has a window of its own once open, and the same request to that window must give
    // the popup's element rather than the document.
    HWND shown = pop->get_hwnd();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(AccessibleObjectFromWindow(shown, DWORD(OBJID_CLIENT), IID_IAccessible, &object),
              S_OK);
    IAccessible* popup = keep(static_cast<IAccessible*>(object));
    EXPECT_EQ(element_of(popup), pop);
    VARIANT role{};
    ASSERT_EQ(popup->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_MENUPOPUP);
    BSTR text = nullptr;
    EXPECT_EQ(popup->get_accName(self, &text), S_OK);
    // The popup has no text content, so its name comes from the aria-label.
    EXPECT_EQ(text_of(text), u"Choices");
    (void)view()->close_popup_window(pop);
}

} // namespace
