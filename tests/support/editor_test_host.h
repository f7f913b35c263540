// A concrete editor view for the tests: it records what the view asks of its host (repaints,
// timers, cursors, scroll bars, notifications), runs its timers on the platform's manual
// clock, paints into a 32-bit image through the image surface, and replays an events file of
// vantle-render's reader, writing a PNG after each step (or where a "shot FILE" step names
// one), so the behaviours' steps can be looked at as they are added.
#pragma once

#include "graphics/gool_dib.h"
#include "tests/support/recording_editor_view.h"

#include <cstdint>
#include <string>
#include <vector>

class editor_test_host : public recording_editor_view {
public:
    // The viewport's size; the clock becomes the manual one.
    editor_test_host(int width, int height);
    ~editor_test_host() override;

    // A running timer: its period and when it next fires on the manual clock.
    struct running_timer {
        int id;
        int32_t period;
        uint64_t due;
    };
    void set_caret_timer(int id, int32_t period_ms) override;
    // Moves the manual clock on, running every timer that falls due on the way in time order.
    void advance(uint32_t milliseconds);
    // Paints the view into its image (white first) and answers it.
    gool::dib32& paint_image();
    // Writes the image as a PNG into the test output folder.
    bool write_png(const std::string& name);

    // Replays the events file's text: mouse steps go to on_mouse, key steps to on_key as a
    // KEY_DOWN and a KEY_UP, each unit of a char step as a KEY_CHAR, waits to advance; after
    // each step a PNG named prefix-N.png (N from 1), or the shot step's file. False, with error
    // set, when the file does not parse.
    bool replay(const std::string& events, const std::string& prefix, std::string& error);

    std::vector<running_timer> running;
    std::vector<std::string> written; // the PNGs written, in order
    gool::point mouse;
    uint32_t held_buttons = 0; // pressed by down steps and not yet released

private:
    tool::handle<gool::dib32> image_;
};
