// vantle-render: loads a document into a windowless instance, lets its timers run on a manual
// clock, replays scripted input and writes what the view paints as a PNG.
#include "tools/render/arguments.h"
#include "tools/render/event_script.h"
#include "tools/render/png_output.h"
#include "tools/render/windowless_host.h"

#include "core/tool_startup.h"
#include "core/tool_utf.h"
#include "platform/host/host_clock.h"
#include "platform/host/host_theme.h"
#include "platform/kernel32/kernel32_module.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Leaks of the system's fontconfig, which the platform's fonts use to find faces: parsing its
// XML configuration loses a few hundred bytes once per process. The leak checker of sanitizer
// builds skips allocations made inside that library; every other leak still fails the run.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    // Each suppression is a line of "leak:" and a pattern, which the leak checker matches against
    // the function, source file and module names in the allocation's stack.
    return "leak:libfontconfig.so\n";
}

using render_tool::exit_bad_events;
using render_tool::exit_done;
using render_tool::exit_engine_failed;
using render_tool::exit_load_failed;
using render_tool::exit_png_failed;
using render_tool::exit_unreadable_input;
using render_tool::exit_usage;
using render_tool::has_scheme;
using render_tool::local_input;
using render_tool::utf16;

namespace {

constexpr char usage_text[] =
    "usage: vantle-render [--size WxH] [--media M] [--visual-styles on|off] [--events FILE]\n"
    "                     input out.png\n"
    "  input         an HTML file, or a file:, http: or https: URL\n"
    "  --size WxH    the view's size in pixels (default 1024x768)\n"
    "  --media M     the media type the document is styled for (default screen)\n"
    "  --visual-styles on|off  controls drawn with the visual styles or classic (default off)\n"
    "  --events FILE input to replay after loading, one step a line:\n"
    "                move X Y | down X Y [main|secondary|middle] | up X Y [button]\n"
    "                dclick X Y [button] (the second press of a double click, released)\n"
    "                wheel X Y LINES | key KEY | char TEXT | wait MS\n"
    "                shot FILE (the view's PNG at that step, beside the output)\n"
    "                (a move carries the buttons held down since their down step;\n"
    "                mouse and key steps may end with ctrl, shift, alt; # starts a comment)\n"
    "exit codes: 0 written, 1 usage, 2 unreadable input, 3 load failed, 4 bad events file,\n"
    "            5 PNG not written, 6 engine failure\n";

// The settings of one run, holding the defaults until parse_arguments changes them. An empty media
// or events_path means that run() skips that part.
struct options {
    int width = 1024;
    int height = 768;
    std::string media;
    std::string events_path;
    bool visual_styles = false;
    std::string input;
    std::string output;
};

// Adds the program's name and usage text to the shared fail, so that callers here can write
// "return fail(code, message)".
int fail(render_tool::exit_code code, const std::string& message) {
    return render_tool::fail("vantle-render", usage_text, code, message);
}

// Reads the arguments; on a fault answers false with the message.
bool parse_arguments(int argc, char** argv, options& out, std::string& message) {
    std::vector<std::string> positional;
    // Each entry pairs an option with the function that takes its value. The functions capture out
    // by reference, so the table must not outlive this call.
    const std::vector<render_tool::command_option> known = {
        {"--size",
         [&](const std::string& v, std::string& m) {
             return render_tool::read_size(v, out.width, out.height, m);
         }},
        {"--media",
         [&](const std::string& v, std::string& m) {
             out.media = v;
             // The value is stored before it is checked. That does no harm, since a false answer
             // makes main end with the usage exit code before the options are used.
             if (!v.empty()) return true;
             m = "--media needs a media type";
             return false;
         }},
        {"--events",
         [&](const std::string& v, std::string&) {
             // An empty value is accepted here; run() then replays no steps.
             out.events_path = v;
             return true;
         }},
        {"--visual-styles",
         [&](const std::string& v, std::string& m) {
             out.visual_styles = v == "on";
             if (v == "on" || v == "off") return true;
             m = "--visual-styles needs on or off";
             return false;
         }},
    };
    if (!render_tool::read_command_line(argc, argv, known, positional, message)) return false;
    // The two cases get different messages, but both end in the same false answer.
    if (positional.size() != 2) {
        message =
            positional.size() < 2 ? "needs an input and an output file" : "too many arguments";
        return false;
    }
    out.input = positional[0];
    out.output = positional[1];
    return true;
}

bool read_file(const std::string& path, std::string& out, std::string& message) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "cannot read the events file " + path + ": " + std::strerror(errno);
        return false;
    }
    // One byte past the limit is enough for the parser to refuse the file.
    std::vector<char> bytes(render_tool::max_script_bytes + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets the stream's eof and fail bits, not bad, so a short read
    // is the normal case and not an error. gcount() then tells how many bytes came: at most
    // 1048577, one more than the parser accepts.
    if (in.bad()) {
        message = "cannot read the events file " + path;
        return false;
    }
    out.assign(bytes.data(), size_t(in.gcount()));
    return true;
}

// The file name in the output's folder.
std::string beside(const std::string& output, const std::string& name) {
    // The slash is kept with the folder: "out/page.png" and "a.png" give "out/a.png". An output
    // without a slash gives the bare name, and so the current folder.
    size_t slash = output.find_last_of('/');
    return slash == std::string::npos ? name : output.substr(0, slash + 1) + name;
}

// Paints the view as it is now and writes it as a PNG at the path.
int write_view(render_tool::windowless_host& host, const options& opt, const std::string& path) {
    // Every picture gets a new bitmap, which its destructor releases on each return below. Both
    // the shots and the final output come through here, so they share one size and one set of exit
    // codes.
    render_tool::dib_section bitmap(opt.width, opt.height);
    if (!bitmap.valid())
        return fail(exit_engine_failed, "the platform made no bitmap of that size");
    int rendered = host.render(bitmap);
    if (rendered != 0)
        return fail(exit_engine_failed,
                    "the instance did not paint (result " + std::to_string(rendered) + ")");
    std::string error;
    if (!render_tool::write_png(path, bitmap.pixels(), bitmap.stride(), bitmap.width(),
                                bitmap.height(), error))
        return fail(exit_png_failed, "cannot write " + path + ": " + error);
    std::printf("vantle-render: wrote %s (%d x %d)\n", path.c_str(), bitmap.width(),
                bitmap.height());
    // Sends the line out at once; with the output redirected it would otherwise stay in the buffer
    // while the rest of the script runs.
    std::fflush(stdout);
    return exit_done;
}

// Does the whole job and returns the exit code. The events file and the input path are checked
// before the host is made, so a mistake in either ends the run without creating an instance.
int run(const options& opt) {
    std::vector<render_tool::script_step> steps;
    if (!opt.events_path.empty()) {
        std::string text, message;
        if (!read_file(opt.events_path, text, message)) return fail(exit_bad_events, message);
        render_tool::script_error error;
        if (!render_tool::parse_event_script(text, steps, error))
            return fail(exit_bad_events, opt.events_path + ": " + render_tool::describe(error));
    }
    // An input with a scheme is used as it is; for any other, local_input supplies the URL or the
    // reason for refusing it.
    std::string url = opt.input;
    if (!has_scheme(opt.input)) {
        std::string message;
        if (!local_input(opt.input, url, message)) return fail(exit_unreadable_input, message);
    }

    // A local object, so its destructor destroys the instance on every return from here, while the
    // engine is still attached.
    render_tool::windowless_host host;
    if (!host.valid()) return fail(exit_engine_failed, "the engine made no windowless instance");
    // Set ahead of the load, so that the document is loaded with the media type already in place.
    if (!opt.media.empty() && host.set_media_type(utf16(opt.media)) != 0)
        return fail(exit_engine_failed, "the engine refused the media type " + opt.media);
    int loaded = host.load_file(utf16(url));
    if (loaded != 0)
        return fail(exit_load_failed,
                    "cannot load " + opt.input + " (result " + std::to_string(loaded) + ")");
    // Comes after the load because sizing needs a document in the instance.
    if (host.resize(opt.width, opt.height) != 0)
        return fail(exit_engine_failed, "the instance has no document to size");

    // Lets the timers armed by the load run before the first step. This answer counts only when
    // there are no steps; otherwise the later call replaces it.
    bool idle = host.run_until_idle();
    for (const render_tool::script_step& step : steps) {
        // Shots are handled here, because replay() sends nothing to the instance for them. The
        // picture shows the view after the steps above it in the script and before those below.
        if (step.kind == render_tool::step_kind::shot) {
            std::string path = beside(opt.output, step.file);
            int written = write_view(host, opt, path);
            // A failed shot ends the run with its own exit code: the remaining steps and the final
            // output are skipped, while shots already written stay.
            if (written != exit_done) return written;
            continue;
        }
        // Replaying a step may also advance the manual clock and answer timers, so the order of
        // the steps decides what a later shot shows.
        int result = host.replay(step);
        if (result != 0)
            return fail(exit_engine_failed, opt.events_path + ", line " +
                                                std::to_string(step.line) +
                                                ": the instance refused the input (result " +
                                                std::to_string(result) + ")");
    }
    // Steps can arm new timers, so the view is given time to settle again. Without steps a second
    // call would only give endless timers another stretch of simulated time.
    if (!steps.empty()) idle = host.run_until_idle();
    // A page with a repeating timer may never become idle, so this is a warning only; the picture
    // is still written and the exit code comes from write_view.
    if (!idle)
        std::fprintf(stderr,
                     "vantle-render: timers still run after %llu ms of simulated time; "
                     "rendering the view as it is\n",
                     static_cast<unsigned long long>(render_tool::idle_limits{}.max_milliseconds));

    return write_view(host, opt, opt.output);
}

} // namespace

int main(int argc, char** argv) {
    // Help is answered before the arguments are parsed, so it works without an input and an
    // output, and before the engine is attached.
    if (render_tool::asked_for_help(argc, argv, usage_text)) return exit_done;
    options opt;
    std::string message;
    // A usage error also returns ahead of the attach, so there is nothing to detach on this path.
    if (!parse_arguments(argc, argv, opt, message)) return fail(exit_usage, message);
    host_set_visual_styles(opt.visual_styles);
    // The engine is linked in: attach it as the shared library's load would.
    tool::startup::process_attach(platform_engine_module());
    // Simulated time from a fixed start (2026-01-01 00:00 UTC), so that runs repeat exactly.
    host_clock_use_manual(134116992000000000LL, 1000);
    // run() returns its code on every path instead of exiting, so the detach below is reached
    // after failures too. Its host is gone by then, which keeps the instance's destruction ahead
    // of the detach.
    int code = run(opt);
    tool::startup::process_detach();
    return code;
}
