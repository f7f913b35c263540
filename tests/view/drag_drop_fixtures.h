// The drag-and-drop tests' pieces: an engine window on the manual clock with OLE initialized and
// a page of three bands, a window of another program that starts a drag with a foreign data
// object when pressed, behaviours that record or take the exchange events, and drags scripted
// as mouse and key input.
#pragma once

#include "tests/support/foreign_data_object.h"
#include "tests/view/window_fixtures.h"
#include "tests/view/window_procedure_support.h"

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "platform/ole32/ole32_drag.h"
#include "platform/user32/host_windows.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace drag_drop_test {

inline std::u16string text_of(const tool::ustring& s) {
    return std::u16string(s.c_str(), size_t(s.length()));
}

// A shown window of another program at screen (700, 0) - (800, 100): a press in it drags the
// data with the allowed effects.
class foreign_program {
public:
    foreign_program();
    ~foreign_program();
    foreign_program(const foreign_program&) = delete;
    foreign_program& operator=(const foreign_program&) = delete;

    HWND window = nullptr;
    test_support::foreign_data_object data;
    test_support::logging_drop_source source;
    DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    HRESULT result = E_FAIL;
    DWORD effect = 99;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// What an element heard of a drag, on the way up (the sinking pass is left out).
struct heard_exchange {
    uint32_t code;
    uint32_t effect;
    tool::handle<html::clipboard::data> data;
    html::block* source;
};

// Heads an element's behaviours and logs the exchange events; takes X_DRAG and X_DROP when
// asked to (and then answers drop_effect for the drop when it is set), or throws on X_DROP.
class exchange_taker : public html::ctl {
public:
    tool::string name() const override { return tool::string("drag-drop-taker"); }
    int class_number() const override { return 1; }
    bool on_exchange(html::view* v, html::block* e, html::event_exchange& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code & html::SINKING) return false;
        uint32_t code = ev.event_code & ~html::HANDLED;
        log.push_back({code, ev.effect, dynamic_cast<html::clipboard::data*>(ev.data.ptr()),
                       ev.source.ptr()});
        if (code == html::X_DROP && throws) throw std::runtime_error("drop handler failed");
        if (code == html::X_DROP && drop_effect) ev.effect = drop_effect;
        return takes && (code == html::X_DRAG || code == html::X_DROP);
    }
    std::vector<uint32_t> codes() const {
        std::vector<uint32_t> out;
        for (const heard_exchange& h : log)
            out.push_back(h.code);
        return out;
    }
    const heard_exchange* last(uint32_t code) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }

    bool takes = true;
    bool throws = false;
    uint32_t drop_effect = 0;
    std::vector<heard_exchange> log;
};

// Puts the behaviour at the head of the element's chain.
inline void attach(html::block* element, html::ctl* behavior) {
    behavior->next = element->behaviors;
    element->behaviors = behavior;
}

// Scripted input: each event 10 ms after the one before, starting at 1 ms.
struct input_script {
    input_script& move(int x, int y) { return add({0, host_input_kind::mouse_move, x, y}); }
    input_script& press() { return add({0, host_input_kind::button_down, 0, 0, VK_LBUTTON}); }
    input_script& release() { return add({0, host_input_kind::button_up, 0, 0, VK_LBUTTON}); }
    input_script& key(UINT vk, bool down) {
        return add({0, down ? host_input_kind::key_down : host_input_kind::key_up, 0, 0, vk});
    }
    input_script& add(host_input e) {
        e.time = uint32_t(1 + 10 * events.size());
        events.push_back(e);
        return *this;
    }
    // Schedules the events and runs the thread's messages past the last.
    void run() {
        host_schedule_input(events);
        host_run_for(uint32_t(10 * events.size() + 100));
    }
    std::vector<host_input> events;
};

// Three bands of 100 pixels, a, b and c, in a 640 x 480 window at the screen's top-left.
class DragDrop : public test_support::window_test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        test_support::window_test::SetUp();
        ASSERT_TRUE(load_html("<html><body style='margin:0'>"
                              "<div id=a style='height:100px'></div>"
                              "<div id=b tabindex=0 style='height:100px'></div>"
                              "<div id=c style='height:100px'></div></body></html>"));
    }
    void TearDown() override {
        test_support::window_test::TearDown();
        OleUninitialize();
    }
    html::block* by_id(const char16_t* id) { return window_procedure_test::by_id(view(), id); }
};

} // namespace drag_drop_test
