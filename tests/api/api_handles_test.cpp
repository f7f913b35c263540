// The API frame's handles: the table of live objects behind them, element handles and the
// host's references, the windowless instances' table and tag, and the per-thread text results
// and their callback forms.
#include "api/api_handles.h"
#include "api/text_results.h"
#include "view/window/window_messages.h"
#include "view/window/window_table.h"

#include "core/tool_live_table.h"
#include "dom/element_handles.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(ApiHandles, TableHandlesAreNeitherAddressesNorReusable) {
    int a = 1, b = 2;
    tool::live_table<int> table(0x42);
    std::lock_guard<std::mutex> guard(table.lock());
    uintptr_t ha = table.enter(&a);
    EXPECT_EQ(table.enter(&a), ha); // one object, one handle
    EXPECT_NE(ha, reinterpret_cast<uintptr_t>(&a));
    EXPECT_EQ(table.find(ha), &a);
    EXPECT_TRUE(table.remove(&a));
    EXPECT_FALSE(table.remove(&a));
    EXPECT_EQ(table.find(ha), nullptr);
    // The slot goes to the next object under a new generation: the old handle stays dead.
    uintptr_t hb = table.enter(&b);
    EXPECT_NE(hb, ha);
    EXPECT_EQ(table.find(ha), nullptr);
    EXPECT_EQ(table.find(hb), &b);
    // Made-up handles: zero, an address, another table's kind, a slot past the end, a
    // generation never given.
    tool::live_table<int> other(0x43);
    std::lock_guard<std::mutex> other_guard(other.lock());
    uintptr_t other_handle = other.enter(&b);
    const uintptr_t forged[] = {0,      reinterpret_cast<uintptr_t>(&b), other_handle,
                                hb + 5, hb ^ (uintptr_t(7) << 32),       ~uintptr_t(0)};
    for (uintptr_t h : forged)
        EXPECT_EQ(table.find(h), nullptr) << std::hex << h;
    EXPECT_EQ(table.size(), 1);
}

TEST(ApiHandles, ElementHandlesLiveAsLongAsTheirElement) {
    int before = html::element_handle_count();
    HELEMENT handle;
    {
        tool::handle<html::block> e(html::create_element(html::tag_div));
        handle = api::handle_of(e.ptr());
        EXPECT_EQ(api::handle_of(e.ptr()), handle);
        EXPECT_EQ(api::element_of(handle).ptr(), e.ptr());
        EXPECT_EQ(html::element_handle_count(), before + 1);
    }
    // Destroyed: the handle names nothing, and the table forgot the element.
    EXPECT_EQ(api::element_of(handle).ptr(), nullptr);
    EXPECT_EQ(html::element_handle_count(), before);
    EXPECT_EQ(api::handle_of(nullptr), nullptr);
}

TEST(ApiHandles, HostReferencesKeepAnElementAlive) {
    tool::handle<html::block> e(html::create_element(html::tag_div));
    html::block* address = e.ptr();
    HELEMENT handle = api::handle_of(address);
    EXPECT_EQ(Vantle_UseElement(handle), RESULT_OK);
    EXPECT_EQ(address->ext_ref_count(), 1);
    e.release(); // the engine lets go; the host still holds it
    tool::handle<html::block> still = api::element_of(handle);
    ASSERT_EQ(still.ptr(), address);
    still.release();
    EXPECT_EQ(Vantle_UnuseElement(handle), RESULT_OK); // the last reference: freed here
    EXPECT_EQ(api::element_of(handle).ptr(), nullptr);
    EXPECT_EQ(Vantle_UseElement(handle), RESULT_BAD_ELEMENT);
}

// Null, destroyed and made-up element handles answer 2 and change nothing.
TEST(ApiHandles, BadElementHandles) {
    HELEMENT destroyed;
    {
        tool::handle<html::block> e(html::create_element(html::tag_p));
        destroyed = api::handle_of(e.ptr());
    }
    tool::handle<html::block> live(html::create_element(html::tag_p));
    const HELEMENT bad[] = {nullptr, destroyed, reinterpret_cast<HELEMENT>(live.ptr()),
                            reinterpret_cast<HELEMENT>(uintptr_t(0xE100000100000001ull)),
                            reinterpret_cast<HELEMENT>(uintptr_t(12345))};
    for (HELEMENT h : bad) {
        EXPECT_EQ(Vantle_UseElement(h), RESULT_BAD_ELEMENT) << h;
        EXPECT_EQ(Vantle_UnuseElement(h), RESULT_BAD_ELEMENT) << h;
    }
    EXPECT_EQ(live->ext_ref_count(), 0);
}

// A stand-in for the windowless instance: counted, tagged, and telling when it goes.
class test_instance : public tool::resource, public api::instance_tag {
public:
    explicit test_instance(bool* gone) : gone_(gone) {}
    ~test_instance() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST(ApiHandles, InstanceTableHoldsTheHostsReference) {
    auto& table = api::instance_table<test_instance>::get();
    bool gone = false;
    test_instance* made = new test_instance(&gone);
    EXPECT_EQ(made->validity_tag, api::instance_validity_tag);
    HPELLIK h = table.enter(made);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(h), static_cast<void*>(made));
    {
        tool::handle<test_instance> found = table.find(h);
        EXPECT_EQ(found.ptr(), made);
        EXPECT_EQ(made->ref_count(), 2);
    }
    // A script or a request may hold the instance beyond its destruction by the host: the
    // handle is dead at once, the object goes with its last reference.
    tool::handle<test_instance> holder(made);
    EXPECT_TRUE(table.remove(h));
    EXPECT_FALSE(table.remove(h));
    EXPECT_EQ(table.find(h).ptr(), nullptr);
    EXPECT_FALSE(gone);
    holder.release();
    EXPECT_TRUE(gone);

    const HPELLIK forged[] = {nullptr, h, reinterpret_cast<HPELLIK>(uintptr_t(1)),
                              reinterpret_cast<HPELLIK>(uintptr_t(0xA100000100000001ull))};
    for (HPELLIK f : forged)
        EXPECT_EQ(table.find(f).ptr(), nullptr) << f;
}

TEST(ApiHandles, AnInstanceWhoseTagIsGoneIsRefused) {
    auto& table = api::instance_table<test_instance>::get();
    bool gone = false;
    HPELLIK h = table.enter(new test_instance(&gone));
    tool::handle<test_instance> found = table.find(h);
    ASSERT_TRUE(found);
    found->validity_tag = 0; // as the destructor leaves it
    EXPECT_EQ(table.find(h).ptr(), nullptr);
    found->validity_tag = api::instance_validity_tag;
    found.release();
    EXPECT_TRUE(table.remove(h));
    EXPECT_TRUE(gone);
    // The destructor clears the tag.
    alignas(test_instance) unsigned char storage[sizeof(test_instance)];
    bool stack_gone = false;
    test_instance* placed = new (storage) test_instance(&stack_gone);
    volatile uint32_t* tag = &placed->validity_tag;
    placed->~test_instance();
    EXPECT_TRUE(stack_gone);
    EXPECT_EQ(*tag, 0u);
}

// A window procedure that answers the who-is question as an engine window does, for the
// windows whose title starts with "engine".
int root_marker;
LRESULT CALLBACK answering_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == html::window_messages().whois) {
        char16_t title[16] = {};
        GetWindowTextW(window, title, 16);
        if (std::u16string(title).rfind(u"engine", 0) != 0) return 0;
        *reinterpret_cast<html::block**>(l) = reinterpret_cast<html::block*>(&root_marker);
        return html::whois_answer;
    }
    return DefWindowProcW(window, message, w, l);
}

TEST(ApiHandles, WindowsAreAskedForTheirRootElements) {
    WNDCLASSW c{};
    c.lpfnWndProc = answering_procedure;
    c.lpszClassName = u"ApiWhoisTest";
    ASSERT_NE(RegisterClassW(&c), 0);
    HWND engine = CreateWindowExW(0, u"ApiWhoisTest", u"engine", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"ApiWhoisTest", u"other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(engine, nullptr);
    html::block* expected = reinterpret_cast<html::block*>(&root_marker);
    EXPECT_EQ(html::root_element_of_window(engine), expected);
    EXPECT_EQ(html::root_element_of_window_same_thread(engine), expected);
    EXPECT_EQ(html::root_element_of_window(other), nullptr);
    EXPECT_EQ(html::root_element_of_window_same_thread(other), nullptr);
    EXPECT_EQ(html::root_element_of_window(nullptr), nullptr);
    DestroyWindow(engine);
    DestroyWindow(other);
    EXPECT_EQ(html::root_element_of_window_same_thread(engine), nullptr); // no longer a window
    EXPECT_EQ(html::root_element_of_window_same_thread(reinterpret_cast<HWND>(uintptr_t(0x1234))),
              nullptr);
    UnregisterClassW(u"ApiWhoisTest", nullptr);
}

TEST(ApiTextResults, SixteenBuffersPerThreadAndKind) {
    const char16_t* first = api::text_result(u"first", 5);
    const char* first_bytes = api::bytes_result("bytes", 5);
    for (int i = 0; i < 15; ++i) {
        std::u16string n = u"n" + std::u16string(1, char16_t(u'a' + i));
        api::text_result(n.c_str(), int(n.size()));
    }
    EXPECT_EQ(std::u16string(first), u"first");   // fifteen later calls left it alone
    EXPECT_EQ(std::string(first_bytes), "bytes"); // the other kind has its own ring
    // Another thread's calls use that thread's ring.
    std::thread other([] {
        for (int i = 0; i < 40; ++i)
            api::text_result(u"other", 5);
    });
    other.join();
    EXPECT_EQ(std::u16string(first), u"first");
    // The sixteenth call takes the same buffer (its storage kept, so the text is as long).
    const char16_t* sixteenth = api::text_result(u"later", 5);
    EXPECT_EQ(sixteenth, first);
    EXPECT_EQ(std::u16string(sixteenth), u"later");
    // Results are zero-terminated, empty ones too.
    EXPECT_EQ(*api::text_result(nullptr, 0), u'\0');
}

TEST(ApiTextResults, CallbackFormsPassAZeroTerminatedCopyOnce) {
    struct seen {
        std::u16string text;
        std::string bytes;
        unsigned length = 0;
        int calls = 0;
        bool terminated = false;
    } s;
    const char16_t source[] = u"abcdef";
    api::pass_text(
        [](const VANTLE_UTF16* text, unsigned length, void* param) {
            seen* p = static_cast<seen*>(param);
            p->text.assign(text, length);
            p->length = length;
            p->terminated = text[length] == 0;
            ++p->calls;
        },
        &s, source, 3);
    EXPECT_EQ(s.text, u"abc");
    EXPECT_TRUE(s.terminated);
    EXPECT_EQ(s.calls, 1);
    api::pass_bytes(
        [](const uint8_t* bytes, unsigned length, void* param) {
            seen* p = static_cast<seen*>(param);
            p->bytes.assign(reinterpret_cast<const char*>(bytes), length);
            p->terminated = bytes[length] == 0;
            ++p->calls;
        },
        &s, reinterpret_cast<const uint8_t*>("xyz!"), 3);
    EXPECT_EQ(s.bytes, "xyz");
    EXPECT_TRUE(s.terminated);
    EXPECT_EQ(s.calls, 2);
    api::pass_text(nullptr, &s, source, 3); // no receiver: nothing happens
    EXPECT_EQ(s.calls, 2);
}

} // namespace
