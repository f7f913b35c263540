// The events file of vantle-render: scripted mouse and key input and waits, one step a line,
// read into steps that the renderer replays on the windowless instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render_tool {

// What one line asks for. Mouse positions are in the view; key steps press and release one
// virtual key; a char step types each UTF-16 unit of its text; wait lets simulated time pass;
// shot writes the PNG of the view as it is at that step.
enum class step_kind { move, down, up, dclick, wheel, key, typed, wait, shot };

// The mouse buttons and keyboard modifiers of a step, with the engine's bit values.
constexpr uint32_t button_main = 1;
constexpr uint32_t button_secondary = 2;
constexpr uint32_t button_middle = 4;
constexpr uint32_t modifier_control = 1;
constexpr uint32_t modifier_shift = 2;
constexpr uint32_t modifier_alt = 4;

// Bounds of what a line may say: positions within +/- max_coordinate, at most max_wheel_lines
// of wheel movement, waits of at most max_wait_milliseconds, texts of max_text_units units.
constexpr int max_coordinate = 1000000;
constexpr int max_wheel_lines = 1000;
constexpr uint32_t max_wait_milliseconds = 3600000;
constexpr size_t max_text_units = 4096;
// A file longer than this is refused before it is read into steps.
constexpr size_t max_script_bytes = 1u << 20;

struct script_step {
    step_kind kind = step_kind::move;
    int line = 0; // 1-based line of the file
    int x = 0, y = 0;
    uint32_t buttons = 0;      // down and up: the button pressed or released
    uint32_t modifiers = 0;    // every input step
    int wheel_lines = 0;       // wheel: signed, away from the user is positive
    uint32_t key_code = 0;     // key: the virtual-key code
    std::u16string text;       // typed: the units to type, one character event each
    uint32_t milliseconds = 0; // wait
    std::string file;          // shot: a bare file name, written beside the output
};

struct script_error {
    int line = 0; // 0 when the fault is the file as a whole
    std::string message;
};

// Reads the text of an events file. Blank lines and lines starting with '#' are skipped.
//   move X Y [modifiers]          down X Y [button] [modifiers]    up X Y [button] [modifiers]
//   wheel X Y LINES [modifiers]   key KEY [modifiers]              char TEXT
//   wait MILLISECONDS             shot FILE
// A button is main (the default), secondary or middle; modifiers are ctrl, shift and alt; a
// key is a name (enter, tab, a, f5, left, ...) or a code (65, 0x41); TEXT is the rest of the
// line after one space, UTF-8; FILE is a file name without a folder. On a bad line the answer is
// false, error names the line and the fault, and steps holds the lines before it.
bool parse_event_script(const std::string& text, std::vector<script_step>& steps,
                        script_error& error);

// The error as the renderer prints it: "events file, line N: message".
std::string describe(const script_error& error);

} // namespace render_tool
