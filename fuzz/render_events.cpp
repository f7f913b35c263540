// Fuzz target of vantle-render's events file: the input is the file's text, read into steps;
// the steps of a file that reads are replayed on a small page (hover and press rules, a
// transition, a text field, a scrolling box, links), then on the rich-text editor's test page
// (an editor with a toolbar and a text area), through the renderer's windowless host on the
// manual clock, which then paints onto a section. A parse that fails names a line of
// the file and keeps only the steps before it; the steps that read stay within the file's bounds.
#include "fuzz/fuzz_startup.h"
#include "platform/host/host_clock.h"
#include "tools/render/event_script.h"
#include "tools/render/windowless_host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char page[] =
    "<html><head><style>"
    "body { margin:0; font-size:10px }"
    "a:hover { color:red } p:active { background:blue }"
    "div.box { width:40px; height:20px; overflow:auto; transition: background 200ms }"
    "div.box:hover { background:green }"
    "</style></head><body>"
    "<p>press <a href='#end'>link</a></p>"
    "<input type=text value='ab'>"
    "<div class=box tabindex=1>one<br>two<br>three<br>four</div>"
    "<a id=end href='#'>end</a>"
    "</body></html>";

void require(bool holds) {
    if (!holds) std::abort();
}

// The editor page, read once from the tests' data.
const std::string& editor_page() {
    static const std::string text = [] {
        std::ifstream in(VANTLE_EDITOR_PAGE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

void replay_on(const std::u16string& base, const std::string& html, int width, int height,
               const std::vector<render_tool::script_step>& steps) {
    render_tool::windowless_host host;
    require(host.valid());
    require(host.load_bytes(base, html) == 0);
    require(host.resize(width, height) == 0);
    (void)host.run_until_idle();
    for (const render_tool::script_step& step : steps)
        require(host.replay(step) == 0);
    (void)host.run_until_idle();
    render_tool::dib_section target(width, height);
    require(target.valid());
    require(host.render(target) == 0);
}

// What every step that read must hold, whatever the file said.
void check_step(const render_tool::script_step& step, int previous_line) {
    using namespace render_tool;
    require(step.line > previous_line);
    require(step.x >= -max_coordinate && step.x <= max_coordinate);
    require(step.y >= -max_coordinate && step.y <= max_coordinate);
    require(step.milliseconds <= max_wait_milliseconds);
    require(step.text.size() <= max_text_units);
    require((step.modifiers & ~uint32_t(modifier_control | modifier_shift | modifier_alt)) == 0);
    switch (step.kind) {
    case step_kind::down:
    case step_kind::up:
        require(step.buttons == button_main || step.buttons == button_secondary ||
                step.buttons == button_middle);
        break;
    case step_kind::wheel:
        require(step.wheel_lines != 0 && step.wheel_lines >= -max_wheel_lines &&
                step.wheel_lines <= max_wheel_lines);
        break;
    case step_kind::key:
        require(step.key_code >= 1 && step.key_code <= 254);
        break;
    case step_kind::typed:
        require(!step.text.empty());
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<render_tool::script_step> steps;
    render_tool::script_error error;
    bool read = render_tool::parse_event_script(text, steps, error);
    int previous_line = 0;
    for (const render_tool::script_step& step : steps) {
        check_step(step, previous_line);
        previous_line = step.line;
    }
    if (!read) {
        require(!error.message.empty());
        require(error.line == 0 || error.line > previous_line);
        require(!render_tool::describe(error).empty());
        return 0;
    }

    host_clock_use_manual(134116992000000000LL, 1000);
    replay_on(u"file:///fuzz/page.htm", std::string(page, sizeof page - 1), 64, 48, steps);
    require(!editor_page().empty());
    replay_on(u"file:///fuzz/richtext.html", editor_page(), 200, 150, steps);
    return 0;
}
