// The class Event through the view's Event object while the view records an event being handled:
// field reads by handler, writes back into the record, the printed form, and the constants
// (virtual keys as the MinGW-w64 headers give them).
#include "script_view_fixture.h"

#include "script/vm/predefined_symbols.h"
#include "script/vm/symbols.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_event.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using script_dom_test::script_view;

// The initializer registers the environment before main runs, so that it is set up ahead of all
// tests. Googletest deletes it.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// No event is dispatched in these tests. A record is placed on the view as the current event, and
// the script reads and writes it through view.event.
class EventClass : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load("<html><body><div id=t>target</div><div id=s>source</div>"
             "<script type='text/quarl'>var ran = false;</script></body></html>");
    }
    void TearDown() override {
        // The records are local variables of the test bodies and are gone by now, so the view must
        // drop its pointer before the base class tears it down. The check of instance covers a
        // SetUp that failed early.
        if (instance) view()->current_event = nullptr;
        script_view::TearDown();
    }
    // The view handles the event under the handler's name.
    void handling(html::event& e, const char* handler) {
        // The view keeps the address of the record, not a copy: the record must outlive every eval
        // that follows, and later changes to it are seen without another call. The handler name
        // decides which fields of view.event answer. The target is #t for every event.
        e.target = document()->find_by_id(u"t", true);
        view()->current_event = &e;
        view()->current_handler_name = qrl::symbol_value_from_cstr(handler);
    }
};

TEST_F(EventClass, MouseFieldsFollowThePhase) {
    html::event_mouse e;
    e.event_code = html::MOUSE_DOWN | html::SINKING;
    e.x = 3;
    e.y = 4;
    e.button_bits = html::BUTTON_MAIN;
    e.modifier_bits = html::MODIFIER_SHIFT;
    handling(e, "onMouse");
    // The type is the whole code with its phase bit: 4 | 0x8000 is 32772, while sinking reads the
    // bit alone.
    EXPECT_EQ(eval(u"view.event.type"), std::to_string(4 | 0x8000));
    EXPECT_EQ(eval(u"view.event.sinking"), "true");
    EXPECT_EQ(eval(u"[view.event.x, view.event.y, view.event.mainButton, view.event.propButton]"),
              "3,4,true,false");
    EXPECT_EQ(eval(u"[view.event.shiftKey, view.event.altKey, view.event.ctrlKey]"),
              "true,false,false");
    EXPECT_EQ(eval(u"view.event.target === self[#t]"), "true");
    EXPECT_EQ(eval(u"view.event.group"), "onMouse");
    EXPECT_EQ(eval(u"view.event.MOUSE_DOWN"), "4");
    EXPECT_EQ(eval(u"\"\" + view.event"), "[event:onMouse]");

    html::event_mouse wheel;
    wheel.event_code = html::MOUSE_WHEEL | html::SINKING;
    // The wheel distance travels in the unsigned button bits: -3 is stored as 4294967293 and read
    // back as a signed number.
    wheel.button_bits = uint32_t(-3);
    handling(wheel, "onMouse");
    EXPECT_EQ(eval(u"view.event.wheelDelta === undefined"), "true");
    // Without the sinking bit the same record answers wheelDelta; during sinking it is undefined.
    wheel.event_code = html::MOUSE_WHEEL;
    EXPECT_EQ(eval(u"view.event.wheelDelta"), "-3");
}

TEST_F(EventClass, FieldsAnswerOnlyUnderTheirHandler) {
    // The meaning of reason depends on the handler: under onScroll it tells whether the scroll is
    // vertical, and under onKey it does not exist.
    html::event_scroll scroll;
    scroll.vertical = true;
    handling(scroll, "onScroll");
    EXPECT_EQ(eval(u"view.event.reason"), "true");
    html::event_key key;
    key.key_value = 13;
    handling(key, "onKey");
    EXPECT_EQ(eval(u"view.event.reason === undefined"), "true");
    EXPECT_EQ(eval(u"view.event.keyCode"), "13");
    // A field of another event kind need not be undefined: buttons under onKey answers 0.
    EXPECT_EQ(eval(u"view.event.buttons"), "0");
    // A name the class does not serve is what the VM gives for a missing member.
    std::string missing = eval(u"view.event.nonsense");
    // The exact answer is left to the VM; the check only rules out a boolean.
    EXPECT_NE(missing, "true");
    EXPECT_NE(missing, "false");
}

TEST_F(EventClass, WritesGoBackIntoTheRecord) {
    html::event_key key;
    handling(key, "onKey");
    // A string of one character is stored as its code, "a" as 97, and the native record is checked
    // too, because the script could otherwise be reading back a value of its own.
    EXPECT_EQ(eval(u"view.event.keyCode = \"a\"; view.event.keyCode"), "97");
    EXPECT_EQ(key.key_value, 97u);
    // The empty string has no character to take a code from, so the write raises.
    EXPECT_EQ(eval(u"view.event.keyCode = \"\""), "error 6");
    EXPECT_NE(errors().find("only Integer or String(1)"), std::string::npos) << errors();
    html::event_mouse mouse;
    handling(mouse, "onMouse");
    // Under another handler the write is an ordinary assignment.
    EXPECT_EQ(eval(u"view.event.keyCode = 5; view.event.keyCode"), "0");

    html::event_behavior behavior;
    behavior.source = document()->find_by_id(u"s", true);
    behavior.reason = 2;
    handling(behavior, "onControlEvent");
    EXPECT_EQ(eval(u"[view.event.source === self[#s], view.event.reason]"), "true,2");
    // Null is a valid source and empties the handle in the record; a number is neither an element
    // nor null and raises.
    EXPECT_EQ(eval(u"view.event.source = null; view.event.source"), "null");
    EXPECT_FALSE(behavior.source);
    EXPECT_EQ(eval(u"view.event.source = 3"), "error 6");
    EXPECT_EQ(eval(u"view.event.data = [1, 2]; view.event.data"), "1,2");

    html::event_focus focus;
    handling(focus, "onFocus");
    EXPECT_EQ(eval(u"view.event.cancel = true; view.event.cancel"), "true");
    // The flag has to arrive in the record itself, where native code can read it after the
    // handler.
    EXPECT_TRUE(focus.cancel);
}

TEST_F(EventClass, ExchangedItemsArriveAsScriptValues) {
    using namespace html::clipboard;
    tool::handle<data> files(new data());
    // The test keeps its own handle to the item, so it can change the names while the drop holds
    // the same item.
    tool::handle<file_item> two(new file_item());
    two->names.push(tool::ustring(u"/a.txt"));
    two->names.push(tool::ustring(u"/b.txt"));
    files->items.push(tool::handle<item>(two.ptr()));
    html::event_exchange drop;
    drop.data = files.ptr();
    handling(drop, "onExchange");
    EXPECT_EQ(eval(u"var d = view.event.dragging; [d.length, d[0], d[1]]"), "2,/a.txt,/b.txt");
    EXPECT_EQ(eval(u"view.event.draggingDataType"), "file");
    // One name left: dragging now answers a plain string instead of an array, so scripts have to
    // expect both.
    two->names.remove(1);
    EXPECT_EQ(eval(u"typeof view.event.dragging"), "string");

    // A JSON drop is read as a data literal; code in it does not run.
    tool::handle<data> json(new data());
    tool::handle<json_item> literal(new json_item());
    const char text[] = "{a: 1, b: [true, null]}";
    // The size of the array counts the closing zero, which is no part of the literal, hence the
    // minus one.
    literal->bytes.append(reinterpret_cast<const uint8_t*>(text), int(sizeof text - 1));
    json->items.push(tool::handle<item>(literal.ptr()));
    // Only the data is exchanged; the view still points at this drop under onExchange.
    drop.data = json.ptr();
    EXPECT_EQ(eval(u"view.event.dragging.b[0]"), "true");
    // Both texts would set ran if they were evaluated, one by a plain assignment and one through a
    // function called on the spot. The item is reused, so its bytes are cleared before each text.
    // What dragging answers to them does not matter.
    for (const char* code : {"ran = true", "(function() { ran = true; })()"}) {
        literal->bytes.clear();
        literal->bytes.append(reinterpret_cast<const uint8_t*>(code), int(std::strlen(code)));
        (void)eval(u"view.event.dragging");
        EXPECT_EQ(eval(u"ran"), "false") << code;
    }
}

TEST_F(EventClass, OutsideAHandlerThePrintedFormIsUnknown) {
    // No record was placed on the view, so there is no handler name to print.
    EXPECT_EQ(eval(u"\"\" + view.event"), "[event:unknown]");
}

TEST_F(EventClass, ConstantsHaveTheirValues) {
    // SINKING and HANDLED, 0x8000 and 0x10000, lie above the mouse codes listed here and can be
    // combined with them: MOUSE_CLICK fills the low byte with 255, and DRAGGING is the next bit,
    // 256. VK_KANA and VK_HANGUL share the value 21.
    check_values({
        {u"Event.SINKING", "32768"},
        {u"Event.HANDLED", "65536"},
        {u"Event.MOUSE_CLICK", "255"},
        {u"Event.DRAGGING", "256"},
        {u"Event.ELEMENT_COLLAPSED", "144"},
        {u"Event.ELEMENT_EXPANDED", "145"},
        {u"Event.DRAGGING_COPY", "2"},
        {u"Event.X_DRAG_REQUEST", "5"},
        {u"Event.GESTURE_FLAGS_ALL", "65535"},
        {u"Event.EXCHANGE", "4096"},
        {u"Event.VK_KANA", "21"},
        {u"Event.VK_HANGUL", "21"},
        {u"Event.VK_KANJI", "25"},
        {u"Event.VK_SLEEP", "95"},
        {u"Event.VK_F24", "135"},
    });
}

// Every virtual key of the class against the value the MinGW-w64 headers define.
TEST_F(EventClass, VirtualKeysMatchTheMingwHeaders) {
    std::ifstream header("/usr/share/mingw-w64/include/winuser.h");
    if (!header) GTEST_SKIP() << "mingw-w64-common is not installed";
    std::string line;
    int compared = 0;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string directive, name, number, rest;
        // Takes lines of exactly three words, "#define", a name starting with VK_ and a value. A
        // fourth word, such as a trailing comment, rules the line out.
        if (!(words >> directive >> name >> number) || directive != "#define" ||
            name.rfind("VK_", 0) != 0 || (words >> rest))
            continue;
        char* end = nullptr;
        // Base 0 lets the prefix choose the base, so 0x70 reads as 112. A value that is not a
        // number to its end, such as the name of another key, leaves end on a remaining character
        // and is passed over.
        unsigned long expected = std::strtoul(number.c_str(), &end, 0);
        if (!end || *end) continue;
        std::u16string expression = u"Event." + std::u16string(name.begin(), name.end());
        std::string got = eval(expression);
        if (got == "undefined" || got.rfind("error", 0) == 0) continue; // not in the class
        EXPECT_EQ(got, std::to_string(expected)) << name;
        ++compared;
    }
    // Names that the class does not answer are skipped above, so without this count the test would
    // pass even if every key were gone. The number has to follow when keys are added to the class
    // or taken out.
    EXPECT_EQ(compared, 78);
}

} // namespace
