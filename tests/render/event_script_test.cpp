// The events file of vantle-render: every step form, the comments and blank lines around them,
// and the message with its line number for each kind of bad line.
#include "tools/render/event_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render_tool::parse_event_script;
using render_tool::script_error;
using render_tool::script_step;
using render_tool::step_kind;

std::vector<script_step> parsed(const std::string& text) {
    std::vector<script_step> steps;
    script_error error;
    EXPECT_TRUE(parse_event_script(text, steps, error)) << render_tool::describe(error);
    return steps;
}

TEST(EventScript, ReadsEveryStepWithItsLine) {
    std::vector<script_step> steps = parsed("# hover, press and release\n"
                                            "\n"
                                            "move 10 20\n"
                                            "  down 11 -21 secondary ctrl\n"
                                            "up 12 22\r\n"
                                            "wheel 5 6 -3 shift\n"
                                            "key Enter alt ctrl\n"
                                            "key 0x41\n"
                                            "char h\xC3\xA9 \xF0\x9F\x8F\xAE\n"
                                            "wait 250\n"
                                            "shot pressed.png");
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0].kind, step_kind::move);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].x, 10);
    EXPECT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[0].modifiers, 0u);

    EXPECT_EQ(steps[1].kind, step_kind::down);
    EXPECT_EQ(steps[1].line, 4);
    EXPECT_EQ(steps[1].y, -21);
    EXPECT_EQ(steps[1].buttons, render_tool::button_secondary);
    EXPECT_EQ(steps[1].modifiers, render_tool::modifier_control);

    EXPECT_EQ(steps[2].kind, step_kind::up);
    EXPECT_EQ(steps[2].buttons, render_tool::button_main);

    EXPECT_EQ(steps[3].kind, step_kind::wheel);
    EXPECT_EQ(steps[3].wheel_lines, -3);
    EXPECT_EQ(steps[3].modifiers, render_tool::modifier_shift);

    EXPECT_EQ(steps[4].kind, step_kind::key);
    EXPECT_EQ(steps[4].key_code, 0x0Du);
    EXPECT_EQ(steps[4].modifiers, render_tool::modifier_alt | render_tool::modifier_control);
    EXPECT_EQ(steps[5].key_code, 0x41u);

    EXPECT_EQ(steps[6].kind, step_kind::typed);
    EXPECT_EQ(steps[6].text, std::u16string(u"h\u00E9 \U0001F3EE"));
    EXPECT_EQ(steps[6].text.size(), 5u); // the lantern emoji is a surrogate pair

    EXPECT_EQ(steps[7].kind, step_kind::wait);
    EXPECT_EQ(steps[7].line, 10);
    EXPECT_EQ(steps[7].milliseconds, 250u);

    EXPECT_EQ(steps[8].kind, step_kind::shot);
    EXPECT_EQ(steps[8].file, "pressed.png");
}

TEST(EventScript, KeyNamesAndCodes) {
    struct key_case {
        const char* word;
        uint32_t code;
    };
    const key_case cases[] = {
        {"a", 0x41},         {"Z", 0x5A},    {"7", 0x37},        {"tab", 0x09},    {"ESCAPE", 0x1B},
        {"backspace", 0x08}, {"left", 0x25}, {"pagedown", 0x22}, {"delete", 0x2E}, {"f1", 0x70},
        {"F12", 0x7B},       {"f24", 0x87},  {"13", 13},         {"0x7f", 0x7F},   {"254", 254},
    };
    for (const key_case& c : cases) {
        std::vector<script_step> steps = parsed(std::string("key ") + c.word);
        ASSERT_EQ(steps.size(), 1u) << c.word;
        EXPECT_EQ(steps[0].key_code, c.code) << c.word;
    }
}

TEST(EventScript, EmptyAndCommentOnlyFilesHaveNoSteps) {
    EXPECT_TRUE(parsed("").empty());
    EXPECT_TRUE(parsed("\n\n# nothing\n   \t\n").empty());
    // A byte-order mark before the first line is skipped.
    EXPECT_EQ(parsed("\xEF\xBB\xBFwait 5\n").size(), 1u);
}

TEST(EventScript, BadLinesNameTheirLineAndFault) {
    struct bad_case {
        const char* text;
        int line;
        const char* message_part;
    };
    const bad_case cases[] = {
        {"click 1 2", 1, "unknown step \"click\""},
        {"move 1", 1, "needs X and Y"},
        {"move one 2", 1, "bad X \"one\""},
        {"move 1 2x", 1, "bad Y \"2x\""},
        {"move 1000001 0", 1, "bad X"},
        {"move 99999999999999999999 0", 1, "bad X"},
        {"move 1 2 main", 1, "unknown word \"main\""},
        {"down 1 2 left", 1, "unknown word \"left\""},
        {"down 1 2 ctrl main", 1, "unknown word \"main\""},
        {"wheel 1 2", 1, "needs X, Y and the lines"},
        {"wheel 1 2 0", 1, "bad wheel lines \"0\""},
        {"wheel 1 2 1001", 1, "bad wheel lines"},
        {"key", 1, "needs a key name or code"},
        {"key 0x0", 1, "unknown key \"0x0\""},
        {"key 255", 1, "unknown key"},
        {"key 0x1ffff", 1, "unknown key"},
        {"key f25", 1, "unknown key"},
        {"key f-1", 1, "unknown key"},
        {"key enter meta", 1, "unknown word \"meta\""},
        {"char", 1, "needs the text to type"},
        {"char ", 1, "needs the text to type"},
        {"char \xC3", 1, "not UTF-8"},
        {"char \xED\xA0\x80", 1, "not UTF-8"},
        {"wait", 1, "one number of milliseconds"},
        {"wait -1", 1, "bad wait"},
        {"wait 3600001", 1, "bad wait"},
        {"wait 5 6", 1, "one number of milliseconds"},
        {"shot", 1, "needs one file name"},
        {"shot a.png b.png", 1, "needs one file name"},
        {"shot ../up.png", 1, "bad shot file"},
        {"shot dir/a.png", 1, "bad shot file"},
        {"shot ..", 1, "bad shot file"},
        {"move 1 2\n# fine\n\nup 3 4\nwait x", 5, "bad wait \"x\""},
    };
    for (const bad_case& c : cases) {
        std::vector<script_step> steps;
        script_error error;
        EXPECT_FALSE(parse_event_script(c.text, steps, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message_part), std::string::npos)
            << c.text << ": " << error.message;
        EXPECT_EQ(render_tool::describe(error).rfind(
                      "events file, line " + std::to_string(c.line) + ": ", 0),
                  0u)
            << render_tool::describe(error);
    }
}

TEST(EventScript, StepsBeforeABadLineAreKept) {
    std::vector<script_step> steps;
    script_error error;
    EXPECT_FALSE(parse_event_script("move 1 2\nup 3 4\nbogus\nwait 5", steps, error));
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(error.line, 3);
}

TEST(EventScript, WholeFileFaultsHaveNoLine) {
    std::vector<script_step> steps;
    script_error error;
    EXPECT_FALSE(parse_event_script(std::string("move 1 2\n\0\n", 11), steps, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("zero byte"), std::string::npos);
    EXPECT_EQ(render_tool::describe(error).rfind("events file: ", 0), 0u);

    std::string huge(render_tool::max_script_bytes + 1, '\n');
    EXPECT_FALSE(parse_event_script(huge, steps, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("larger than"), std::string::npos);
}

TEST(EventScript, LongTextIsRefused) {
    std::vector<script_step> steps;
    script_error error;
    std::string text = "char " + std::string(render_tool::max_text_units, 'x');
    EXPECT_TRUE(parse_event_script(text, steps, error));
    EXPECT_FALSE(parse_event_script(text + "x", steps, error));
    EXPECT_NE(error.message.find("longer than"), std::string::npos);
}

} // namespace
