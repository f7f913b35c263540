// A form of random controls, names and values (quotes, brackets, commas, any UTF-8) and a frame
// set with random cols and rows texts, shown in the test view: a value map of random names and
// values is applied through set_value, the form is read and submitted, and the test view's
// data-request hook takes the submission (no request leaves the process), whose multipart body,
// when it has one, must end with its closing boundary. Then presses and moves over the frame set
// drag its splitters.
#include "fuzz/fuzz_documents.h"

#include "dom/html_scanner.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "net/multipart_writer.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads the input from the front: bytes, and texts of a length byte (at most 24 bytes).
struct input_reader {
    const uint8_t* at;
    size_t left;
    uint8_t byte() {
        if (!left) return 0;
        --left;
        return *at++;
    }
    std::string text() {
        size_t n = byte() % 25;
        if (n > left) n = left;
        std::string out(reinterpret_cast<const char*>(at), n);
        at += n;
        left -= n;
        return out;
    }
};

// The text as an attribute value between double quotes.
std::string quoted(std::string text) {
    for (char& c : text)
        if (c == '\0') c = ' ';
    return "\"" + std::string(html::escaped_as_text(tool::string(text.c_str())).c_str()) + "\"";
}

const char* const control_kinds[] = {
    "input type=checkbox",
    "input type=radio",
    "input type=text",
    "button type=submit",
    "input type=file",
    "button type=reset",
    "span",
    "input type=checkbox checked",
    "input type=radio checked",
    "button role=default-button",
};
const char* const methods[] = {"get", "post", "POST", ""};
const char* const encodings[] = {"", "multipart/form-data", "text/plain"};
const char* const targets[] = {"", "_top", "_parent", "x,body", "inner", "inner'],[id='f"};

tool::ustring wide(const std::string& text) {
    return tool::ustring(tool::utf8_bytes, text.data(), int(text.size()));
}

std::string page_of(input_reader& in) {
    std::string page = "<html><body><form id=f action=\"http://fuzz.test/submit\" method=";
    page += methods[in.byte() % 4];
    page += std::string(" enctype=") + quoted(encodings[in.byte() % 3]);
    page += std::string(" target=") + quoted(targets[in.byte() % 6]) + ">";
    int controls = in.byte() % 12;
    for (int i = 0; i < controls; ++i) {
        page += std::string("<") + control_kinds[in.byte() % 10];
        page += " name=" + quoted(in.text());
        page += " value=" + quoted(in.text()) + ">x";
        if (in.byte() & 1) page += "</span>";
    }
    page += "</form><iframe name=inner id=inner></iframe><frameset id=s cols=" + quoted(in.text()) +
            " rows=" + quoted(in.text()) +
            "><frame><splitter></splitter><frame><hr><frame></frameset></body></html>";
    return page;
}

// The body a multipart writer finished ends with its closing boundary line.
void check_submission(const html::pump::request& r) {
    if (std::string(r.content_type.c_str()).find("multipart/form-data") == std::string::npos)
        return;
    if (r.data.size() < 4) std::abort();
    const uint8_t* end = r.data.head() + r.data.size();
    if (end[-1] != '\n' || end[-2] != '\r' || end[-3] != '\n' || end[-4] != '\r') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static tool::handle<html::recording_view> view = [] {
        tool::handle<html::recording_view> made(new html::recording_view());
        made->client_size = gool::size(320, 200);
        made->offers_values = true;
        return made;
    }();
    fuzz_documents::reset_shut_down(*view);
    view->clear_calls();
    view->posted_calls.clear();
    view->posted_events_seen.clear();
    int submissions = 0;
    view->on_request_data = [&](html::pump::request& r) {
        check_submission(r);
        ++submissions;
        return true;
    };

    input_reader in{data, size};
    std::string page = page_of(in);
    if (!view->load_bytes(tool::string("file:///fuzz/form.htm"),
                          reinterpret_cast<const uint8_t*>(page.data()), int(page.size())))
        return 0;
    html::block* form = view->doc ? view->doc->find_by_id(tool::ustring(u"f"), true) : nullptr;
    if (form) {
        tool::value map = tool::value::make_map();
        int pairs = in.byte() % 6;
        for (int i = 0; i < pairs; ++i) {
            tool::value name = tool::value::make_string(wide(in.text()));
            tool::value value = (in.byte() & 1) ? tool::value::make_string(wide(in.text()))
                                                : tool::value::make_bool(in.byte() & 1);
            map.set_item(name, value);
        }
        (void)form->set_value(view.ptr(), map);
        tool::value read;
        (void)form->get_value(view.ptr(), read);
        tool::value result;
        (void)view->call_behavior_method(form, "submit", nullptr, 0, result);
        (void)view->call_behavior_method(form, "reset", nullptr, 0, result);
        (void)view->drain_posted();
    }
    if (view->doc) view->doc->layout_at(view.ptr(), 320, 200);
    int steps = in.byte() % 8;
    for (int i = 0; i < steps; ++i) {
        static const uint32_t codes[] = {html::MOUSE_DOWN, html::MOUSE_MOVE, html::MOUSE_UP};
        uint32_t code = codes[in.byte() % 3];
        gool::point at(in.byte() * 320 / 256, in.byte() * 200 / 256);
        (void)view->on_mouse(code, html::BUTTON_MAIN, 0, at);
        (void)view->drain_posted();
    }
    view->on_request_data = nullptr;
    (void)submissions;
    return 0;
}
