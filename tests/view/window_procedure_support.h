// Shared pieces of the window procedure tests: engine windows on the manual clock, a parent
// that records its WM_NOTIFY notices, plain windows that may show an element of a document,
// and a behaviour that records the events an element hears with their times.
#pragma once

#include "tests/view/window_fixtures.h"

#include "api/include/vantle_window.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/comctl32.h"
#include "platform/user32/host_windows.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/window/layout_view.h"
#include "view/window/window_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace window_procedure_test {

// 0xRRGGBB of a pixel of a window's store.
inline uint32_t rgb(const host_image& image, int x, int y) {
    return image.at(x, y) & 0xFFFFFFu;
}

// The first element of the view's document with the id; null when none has it.
html::block* by_id(html::layout_view* v, const char16_t* id);

// A window of its own class that records the notices its child windows send: the codes in
// order, the last sender and id, and the key of the last NM_KEYDOWN, which it answers with
// key_answer.
class parent_window {
public:
    parent_window();
    ~parent_window();
    parent_window(const parent_window&) = delete;
    parent_window& operator=(const parent_window&) = delete;
    std::vector<UINT> codes() const { return codes_; }

    HWND window = nullptr;
    LRESULT key_answer = 0;
    UINT_PTR last_id = 0;
    HWND last_from = nullptr;
    UINT last_key = 0;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<UINT> codes_;
};

// A shown top-level window of a plain class; with an element it answers "VantleWhois" with it,
// as the engine's popup windows do.
class own_window {
public:
    own_window(int x, int y, int width, int height, html::block* shown);
    ~own_window();
    own_window(const own_window&) = delete;
    own_window& operator=(const own_window&) = delete;

    HWND window = nullptr;
    html::block* shown = nullptr;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// A behaviour at the head of an element's chain (the document's without an id) that records
// what the element hears on the way up, with the platform clock's time; the view's own
// re-checks of the element under the cursor (MOUSE_CHECK) are left out.
class event_recorder {
public:
    event_recorder(html::layout_view* v, const char16_t* id);
    ~event_recorder();
    event_recorder(const event_recorder&) = delete;
    event_recorder& operator=(const event_recorder&) = delete;

    struct heard {
        uint32_t group;
        uint32_t code;
        uint32_t time;
        int32_t buttons; // the buttons, the wheel's lines or the key
    };
    std::vector<uint32_t> mouse_codes() const;
    size_t count(uint32_t mouse_code) const;
    uint32_t time_of(uint32_t mouse_code) const;
    std::vector<uint32_t> tick_times() const;
    int key_downs() const;
    // The characters of the KEY_CHAR events, in order.
    std::vector<uint32_t> characters() const;
    int last_wheel_lines() const;
    void clear();

    html::block* element = nullptr;
    bool handle_ticks = false;
    // Keeps the element alive past its window's end.
    tool::handle<html::block> element_ref;
    std::vector<heard> log;

private:
    class recorder;
    tool::handle<html::ctl> behavior_;
};

// Engine windows for a test beside the fixture's own, on its manual clock; each window is
// destroyed at the end if the test did not.
class WindowProcedure : public test_support::window_test {
protected:
    void TearDown() override;

    // A shown engine window at the screen's top-left corner, its client area the size given.
    HWND make_window(int width, int height, DWORD extended_style = 0);
    HWND make_child(HWND parent, int id, int width, int height);
    // Loads the HTML into the window's view.
    bool load(HWND target, const char* html);
    // Invalidates the whole client area and paints it at once.
    static void repaint(HWND target);
    // A class whose windows route everything but WM_CREATE through VantleProc, so that they
    // never get a view.
    static const char* no_view_class();
    // A document-drawn frame whose caption is the element.
    static void give_custom_frame(html::layout_view* v, html::block* caption);

private:
    std::vector<HWND> windows_;
};

} // namespace window_procedure_test
