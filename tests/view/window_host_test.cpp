// The window view and its host: how the answers to the load-data notification decide a
// request, "res:" URLs from the engine module's resources, the data-loaded, attach-behaviour
// and host-call notifications, and COM variants as values.
#include "core/tool_startup.h"
#include "dom/element_handles.h"
#include "dom/html_document.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/image_factory.h"
#include "net/html_request.h"
#include "net/request_handles.h"
#include "platform/host/host_resources.h"
#include "platform/kernel32/kernel32_resource.h"
#include "platform/ole32/oleaut32.h"
#include "tests/view/window_fixtures.h"
#include "tests/view/window_host_fixtures.h"
#include "view/behavior_libraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using test_support::host_notice;
using test_support::recording_host;

// Four bytes with no terminating zero, so sizeof gives 4 and a request filled from them compares
// equal to "host". They have static storage, so a pointer left in a record stays valid after the
// answer function returns.
const uint8_t host_bytes[] = {'h', 'o', 's', 't'};

// Each test starts with a loaded document and a recording host already attached to the view. The
// document comes from load_html's default file: URL, which matters for "res:" requests.
class WindowHost : public test_support::window_test {
protected:
    // The base SetUp goes first, because view() looks the view up from the window made there. The
    // host is attached after the markup has loaded, so notices from that load are not in the
    // record and the tests can count from zero.
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html("<html><body><div id=d>text</div></body></html>"));
        host.attach(view());
    }

    // A request of the view's document.
    tool::handle<html::pump::request> request(const char* url, uint32_t kind) {
        // The kind reaches the host as the notice's data_type. The requester is the view's
        // document, and its URL has a say in what may be served, as the test with a remote
        // document shows.
        tool::handle<html::pump::request> r(new html::pump::request(tool::string(url), kind));
        r->requester = tool::handle<html::element>(view()->doc.ptr());
        return r;
    }

    // The view's callback holds a plain pointer to this member. TearDown destroys the window
    // before the fixture's members go, so the pointer does not outlive the host.
    recording_host host;
};

// Takes the length from the array, since request data carries no terminator. An empty array gives
// "", which is what the rows without data expect.
std::string text_of(const tool::array<uint8_t>& data) {
    return std::string(reinterpret_cast<const char*>(data.head()), size_t(data.size()));
}

// The host's answers, as a table: what it does during the notice, what it returns, and what
// becomes of the request.
TEST_F(WindowHost, TheAnswersToTheLoadDataNoticeDecideTheRequest) {
    // The host has two ways to hand over bytes while it is being notified: a call back into the
    // view, or the data fields of the record it was given.
    enum host_action { nothing, ready_during_notice, data_in_record };
    // Bytes given either way win over the answer: with them 0 and 1 both serve the request.
    // Without them 1 ends it unserved and 2 leaves it open.
    struct row {
        const char* what;
        host_action action;
        unsigned int answer;
        bool served;
        const char* data;
        // Whether the request can still be found by its id afterwards and is marked as answered
        // later.
        bool held;
    } rows[] = {
        {"bytes given through data_ready during the notice, answer 0", ready_during_notice, 0, true,
         "host", false},
        {"bytes given through data_ready, answer 1", ready_during_notice, 1, true, "host", false},
        {"bytes set in the record, answer 0", data_in_record, 0, true, "host", false},
        {"bytes set in the record, answer 1", data_in_record, 1, true, "host", false},
        {"answer 1 without data fails", nothing, 1, false, "", false},
        {"answer 2: the host delivers later", nothing, 2, false, "", true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        host.notices.clear();
        // Set anew on each pass, as it refers to the current row and to that row's action and
        // answer.
        host.answer = [&](void* record) -> unsigned int {
            auto* r = static_cast<VantleLoadDataNotification*>(record);
            // One callback receives the notices of each kind, and the code tells which record type
            // it is. The data fields may be touched only once the code says load-data.
            if (r->code != VANTLE_LOAD_DATA) return 0;
            if (c.action == ready_during_notice) {
                // The call names no request: the bytes go to the one whose notice is running. That
                // is why the same call after the loop must answer false.
                EXPECT_TRUE(view()->data_ready(host_bytes, sizeof host_bytes));
            }
            if (c.action == data_in_record) {
                r->data = host_bytes;
                r->data_size = sizeof host_bytes;
            }
            return c.answer;
        };
        tool::handle<html::pump::request> r = request("file:///none/x.css", 2);
        // False covers both a failed request and one put off until later. The look-up by id below
        // tells the two apart.
        EXPECT_EQ(view()->load_data(*r, false), c.served);
        EXPECT_EQ(text_of(r->data), c.data);
        ASSERT_EQ(host.count(VANTLE_LOAD_DATA), 1u);
        const host_notice& n = host.notices[0];
        EXPECT_EQ(n.window, window);
        EXPECT_EQ(n.data_type, 2u);
        // The notice passes the request as an opaque handle whose number is its id, so the number
        // can be turned back into a request_id for the look-up.
        EXPECT_GE(n.request, uintptr_t(html::pump::first_request_id));
        EXPECT_EQ(n.requester, reinterpret_cast<HELEMENT>(html::element_handle(view()->doc.ptr())));
        // Only a request the host will answer later stays in the request table for it.
        tool::handle<html::pump::request> live =
            html::pump::request_of(html::pump::request_id(n.request));
        // For answer 2 the table must give back this very object. For the other rows it must not,
        // or a finished request would still be open to a late delivery.
        EXPECT_EQ(live.ptr() == r.ptr(), c.held);
        EXPECT_EQ(r->answered_later, c.held);
    }
    // data_ready outside a notice changes nothing.
    EXPECT_FALSE(view()->data_ready(host_bytes, sizeof host_bytes));
}

// %20 becomes a space, and the two bytes %C3%A9 are one UTF-8 character, U+00E9, not two. The
// result of the load is ignored, since the notice alone is under test.
TEST_F(WindowHost, TheUrlReachesTheHostWithItsEscapesDecoded) {
    tool::handle<html::pump::request> r = request("file:///app/a%20b%C3%A9.css", 2);
    (void)view()->load_data(*r, false);
    ASSERT_EQ(host.count(VANTLE_LOAD_DATA), 1u);
    EXPECT_EQ(host.notices[0].url, u"file:///app/a b\u00e9.css");
}

// "res:" URLs: pictures under a type named by the extension ("jpg" too, which the windowless
// view does not serve), "htm" and "css" as RT_HTML; any other extension, a missing name and an
// empty resource not served.
TEST_F(WindowHost, ResUrlsServeTheEngineModulesResources) {
    // sizeof counts the terminating zero too, so the resource is 17 bytes long. The bytes are
    // compared and never decoded here, so they need not be a real picture.
    static const char photo[] = "not decoded here";
    // The second entry exists but has length 0, which is a different case from a name that is not
    // there. Its type 23 is RT_HTML.
    host_resource registered[] = {
        {"jpg", "HOST-PHOTO", photo, DWORD(sizeof photo)},
        {MAKEINTRESOURCEA(23), "HOST-EMPTY", photo, 0},
    };
    HMODULE module = tool::startup::engine_module();
    ASSERT_TRUE(host_register_module_resources(module, registered, 2));
    struct row {
        const char* url;
        const char* name;
        const char* type; // null: RT_HTML
        // The mixed-case row shows that the case of name and extension does not matter.
        // "res:default.html" fails although DEFAULT exists, because "html" is not an extension
        // that maps to a type.
        bool served;
    } rows[] = {
        {"res:icon-alert.png", "ICON-ALERT", "PNG", true},
        {"res:ICON-Alert.PNG", "ICON-ALERT", "PNG", true},
        {"res:activity.gif", "ACTIVITY", "GIF", true},
        {"res:default.htm", "DEFAULT", nullptr, true},
        {"res:master-css.css", "MASTER-CSS", nullptr, true},
        {"res:x.html", nullptr, nullptr, false},
        {"res:default.html", nullptr, nullptr, false},
        {"res:icon-alert.bmp", nullptr, nullptr, false},
        {"res:no-such-icon.png", nullptr, nullptr, false},
        {"res:host-photo.jpg", "HOST-PHOTO", "JPG", true},
        {"res:host-empty.htm", nullptr, nullptr, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.url);
        tool::handle<html::pump::request> r = request(c.url, 1);
        EXPECT_EQ(view()->load_data(*r, false), c.served);
        if (!c.served) {
            // An unserved request must be left without data. Such rows have no resource to compare
            // with, so the pass ends here.
            EXPECT_TRUE(r->data.is_empty());
            continue;
        }
        // Finds the resource through the Win32 calls, independently of the view, to have the
        // expected bytes.
        HRSRC found = FindResourceA(module, c.name, c.type ? c.type : MAKEINTRESOURCEA(23));
        ASSERT_NE(found, nullptr);
        DWORD size = SizeofResource(module, found);
        // The sizes must agree before memcmp reads that many bytes from both sides.
        ASSERT_EQ(r->data.size(), int(size));
        EXPECT_EQ(std::memcmp(r->data.head(), LockResource(LoadResource(module, found)), size), 0);
    }
    // The registration belongs to the module and not to the window, so TearDown does not undo it.
    host_unregister_module_resources(module);
}

// The same URL is served in the table above for a file: document. Here the view is the same and
// only the requester differs, so the refusal follows from the requesting document's http: URL.
TEST_F(WindowHost, ADocumentFromTheNetworkReadsNoModuleResource) {
    tool::handle<html::document> remote(new html::document(tool::string("http://example.com/")));
    tool::handle<html::pump::request> r(
        new html::pump::request(tool::string("res:icon-alert.png"), 1));
    r->requester = tool::handle<html::element>(remote.ptr());
    EXPECT_FALSE(view()->load_data(*r, false));
    EXPECT_TRUE(r->data.is_empty());
}

// Every picture the engine module carries decodes; the activity animation has its frames.
TEST_F(WindowHost, EveryBuiltInPictureDecodes) {
    const char* pictures[] = {
        "res:arrow-down.png",        "res:arrow-left.png",       "res:arrow-right.png",
        "res:arrow-up.png",          "res:edit-copy.png",        "res:edit-cut.png",
        "res:edit-paste.png",        "res:edit-redo.png",        "res:edit-undo.png",
        "res:file-new.png",          "res:file-open.png",        "res:file-save.png",
        "res:format-dl-dd.png",      "res:format-dl-dt.png",     "res:format-indent-dec.png",
        "res:format-indent-inc.png", "res:format-ol.png",        "res:format-ul.png",
        "res:icon-alert.png",        "res:icon-information.png", "res:icon-question.png",
        "res:icon-warning.png",      "res:activity.gif",
    };
    for (const char* url : pictures) {
        SCOPED_TRACE(url);
        tool::handle<html::pump::request> r = request(url, 1);
        // Stops the test on failure, as the decoder below needs the bytes.
        ASSERT_TRUE(view()->load_data(*r, false));
        tool::handle<gool::image> picture(gool::load_image(r->data, tool::string(url)));
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->is_valid());
        gool::size size = picture->size();
        // Pictures named "icon-" are 32 x 32, the rest 16 x 16, the animation among them.
        bool large = std::strstr(url, "icon-") != nullptr;
        EXPECT_EQ(size.width, large ? 32 : 16);
        EXPECT_EQ(size.height, large ? 32 : 16);
        if (std::strstr(url, ".gif")) {
            // The cast fails for a picture decoded as a still image, so a GIF that lost its
            // animation is caught before its frames are counted.
            auto* animation = dynamic_cast<gool::animated_image*>(picture.ptr());
            ASSERT_NE(animation, nullptr);
            EXPECT_EQ(animation->frames.size(), 8);
        }
    }
}

// The host takes the data by clearing the record's pointer and size. Its answer is 0 on both
// passes, so the record alone decides what announce_data_loaded returns.
TEST_F(WindowHost, TheDataLoadedNoticeLetsTheHostTakeTheData) {
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taken over" : "left to the engine");
        host.notices.clear();
        host.answer = [&](void* record) -> unsigned int {
            auto* r = static_cast<VantleDataLoadedNotification*>(record);
            if (r->code == VANTLE_DATA_LOADED && takes) {
                r->data = nullptr;
                r->data_size = 0;
            }
            return 0;
        };
        tool::handle<html::pump::request> r = request("file:///app/x.png", 1);
        // Nothing is loaded here: the request is filled by hand and announced directly.
        r->data.append(host_bytes, int(sizeof host_bytes));
        EXPECT_EQ(view()->announce_data_loaded(*r), takes);
        ASSERT_EQ(host.count(VANTLE_DATA_LOADED), 1u);
        EXPECT_EQ(host.notices[0].url, u"file:///app/x.png");
        EXPECT_EQ(host.notices[0].data_type, 1u);
    }
}

// A behaviour procedure that handles nothing; the test needs its address to put in the record.
int VANTLE_API host_element_proc(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)tag;
    (void)element;
    (void)group;
    (void)params;
    return 0;
}

TEST_F(WindowHost, AHostSuppliesBehavioursByName) {
    int tag = 0;
    host.answer = [&](void* record) -> unsigned int {
        auto* r = static_cast<VantleAttachBehaviorNotification*>(record);
        // For another name the record goes back as it came, without a procedure, and the view then
        // finds no behaviour.
        if (r->code == VANTLE_ATTACH_BEHAVIOR && std::strcmp(r->behavior_name, "known") == 0) {
            r->element_proc = host_element_proc;
            r->element_tag = &tag;
        }
        return 0;
    };
    html::block* root = view()->root_element();
    ASSERT_NE(root, nullptr);
    tool::handle<html::ctl> made;
    ASSERT_TRUE(view()->find_element_behavior(root, "known", made));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), tool::string("known"));
    EXPECT_TRUE(made->is_external());
    EXPECT_EQ(made->subscriptions, 0xFFFFu);
    // Counted before the second look-up, which notifies the host again.
    ASSERT_EQ(host.count(VANTLE_ATTACH_BEHAVIOR), 1u);
    EXPECT_EQ(host.notices[0].element, reinterpret_cast<HELEMENT>(html::element_handle(root)));
    tool::handle<html::ctl> none;
    EXPECT_FALSE(view()->find_element_behavior(root, "unknown", none));
    EXPECT_FALSE(none);
}

// library:name with no host behaviour: the library of that name from the host's folder.
TEST_F(WindowHost, LibraryBehavioursComeFromTheHostsFolder) {
    html::set_behavior_library_folder(tool::string(BEHAVIOR_LIBRARY_FOLDER));
    html::block* root = view()->root_element();
    for (bool with_host : {true, false}) {
        SCOPED_TRACE(with_host ? "host asked first" : "no host callback");
        // A default callback has no function, so the view goes to the library without asking a
        // host.
        if (!with_host) view()->callback = html::layout_view::host_callback();
        tool::handle<html::ctl> made;
        ASSERT_TRUE(view()->find_element_behavior(root, "testbehaviors:counter", made));
        EXPECT_EQ(made->name(), tool::string("testbehaviors:counter"));
        tool::handle<html::ctl> missing;
        EXPECT_FALSE(view()->find_element_behavior(root, "testbehaviors:other", missing));
        // Without a colon the name gives no library to look in, so the look-up fails on both
        // passes.
        EXPECT_FALSE(view()->find_element_behavior(root, "plain-name", missing));
    }
    // The first pass makes three look-ups, and each asks the host once, even the one a library
    // then serves. The second pass adds none.
    EXPECT_EQ(host.count(VANTLE_ATTACH_BEHAVIOR), 3u);
    // The folder is set by a free function and not on the view, so TearDown leaves it alone and
    // the test sets it again for those that follow.
    html::set_behavior_library_folder(tool::string());
}

TEST_F(WindowHost, HostCallsCarryTwoValuesAndBringOneBack) {
    host.answer = [&](void* record) -> unsigned int {
        auto* r = static_cast<VantleCallHostNotification*>(record);
        if (r->code != VANTLE_CALL_HOST) return 0;
        // The record's value fields are read in place as tool::value, which relies on both types
        // having the same layout.
        const tool::value& a = *reinterpret_cast<const tool::value*>(&r->first);
        const tool::value& b = *reinterpret_cast<const tool::value*>(&r->second);
        EXPECT_EQ(a.get_int(), 20);
        EXPECT_EQ(b.get_string(), tool::ustring(u"two"));
        EXPECT_TRUE(reinterpret_cast<const tool::value*>(&r->result)->is_undefined());
        *reinterpret_cast<tool::value*>(&r->result) = tool::value::make_int(a.get_int() + 1);
        // The answer is 0 although a value comes back: the result travels in the record, 20 + 1 =
        // 21.
        return 0;
    };
    tool::value result;
    EXPECT_TRUE(view()->notify_host_values(7, tool::value::make_int(20),
                                           tool::value::make_string(u"two"), result));
    EXPECT_EQ(result.get_int(), 21);
    ASSERT_EQ(host.count(VANTLE_CALL_HOST), 1u);
    EXPECT_EQ(host.notices[0].channel, 7u);
    view()->callback = html::layout_view::host_callback();
    tool::value untouched = tool::value::make_int(5);
    // With no callback the call reports false and must leave the caller's result as it was, here
    // 5.
    EXPECT_FALSE(view()->notify_host_values(7, tool::value(), tool::value(), untouched));
    EXPECT_EQ(untouched.get_int(), 5);
}

TEST(WindowVariants, ConvertByTheirType) {
    // The string belongs to the test. The row's variant borrows the pointer, copying a row copies
    // just that pointer, and the one SysFreeString comes after the last conversion.
    BSTR text = SysAllocString(u"caption");
    struct row {
        const char* what;
        VARIANT v;
        const char* expected; // the value's text form, "undefined" for none
    };
    std::vector<row> rows;
    // The variant starts zeroed, then gets its type and the one union member that goes with it.
    auto add = [&rows](const char* what, VARTYPE type, auto fill, const char* expected) {
        row r{what, {}, expected};
        r.v.vt = type;
        fill(r.v);
        rows.push_back(r);
    };
    add(
        "VT_EMPTY", VT_EMPTY, [](VARIANT&) {}, "undefined");
    add(
        "VT_NULL", VT_NULL, [](VARIANT&) {}, "undefined");
    // Negative, so that a reading as unsigned would show up as 65535.
    add(
        "VT_I2 -1", VT_I2, [](VARIANT& v) { v.iVal = -1; }, "int -1");
    // Too large for 16 bits: the low half alone would read as -4464.
    add(
        "VT_I4", VT_I4, [](VARIANT& v) { v.lVal = -70000; }, "int -70000");
    // VT_UI1 is unsigned; read as a signed byte, 255 would come out as -1.
    add(
        "VT_UI1 255", VT_UI1, [](VARIANT& v) { v.bVal = 255; }, "int 255");
    // 1.5 and, below, -2.25 are exact in binary, so their text form has no rounding in it.
    add(
        "VT_R4", VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }, "float 1.5");
    add(
        "VT_R8", VT_R8, [](VARIANT& v) { v.dblVal = -2.25; }, "float -2.25");
    add(
        "VT_BSTR", VT_BSTR, [text](VARIANT& v) { v.bstrVal = text; }, "string caption");
    // A null BSTR counts as an empty string and not as no value, hence the trailing space with
    // nothing after it.
    add(
        "VT_BSTR null", VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }, "string ");
    add(
        "VT_BOOL true", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }, "bool true");
    add(
        "VT_BOOL false", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }, "bool false");
    // 64-bit integers are not converted, even when the value would fit an int.
    add(
        "VT_I8", VT_I8, [](VARIANT& v) { v.llVal = 5; }, "undefined");
    // The by-reference flag makes this a type of its own. The pointer is null, so a conversion
    // that followed it would crash.
    add(
        "VT_I4 by reference", VT_I4 | VT_BYREF, [](VARIANT& v) { v.byref = nullptr; }, "undefined");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tool::value got = html::value_from_variant(r.v);
        // Stays empty for a type not listed below, which then matches no row. The type's name is
        // part of the text, so an int 1 cannot pass for a true.
        std::string seen;
        if (got.is_undefined())
            seen = "undefined";
        else if (got.type() == tool::type_integer)
            seen = "int " + std::to_string(got.get_int());
        else if (got.type() == tool::type_float)
            seen = std::string("float ") + tool::string::format("%g", got.get_double()).c_str();
        else if (got.type() == tool::type_string)
            seen = std::string("string ") + tool::string(got.get_string()).c_str();
        else if (got.type() == tool::type_boolean)
            seen = std::string("bool ") + (got.get_bool() ? "true" : "false");
        EXPECT_EQ(seen, r.expected);
    }
    SysFreeString(text);
}

} // namespace
