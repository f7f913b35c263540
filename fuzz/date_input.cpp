// Drives the calendar, the date input and the time input with byte-coded input. The first byte
// chooses the control, the locale ("C" or day-month-year German), the first day of the week
// (also outside 1..7) and the calendar's level; the first line is the value attribute's text.
// The rest is a program of keys (with modifiers) and typed characters to the focus, set_value
// texts, value attribute changes, clicks and wheel turns over the control, zooms of the calendar
// and repaints. After every step the control's value is undefined or a valid date or time.
#include "behaviors/date_calendar.h"
#include "behaviors/date_input_ctl.h"
#include "behaviors/date_time_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "fuzz/byte_reader.h"
#include "fuzz/view_input_steps.h"
#include "platform/host/host_locale.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int max_operations = 128;
constexpr int width = 320, height = 240;

using fuzz_input::input_view;

struct reader : fuzz_input::byte_reader {
    int word() {
        uint16_t low = byte();
        uint16_t high = byte();
        return int(int16_t(uint16_t(low | high << 8)));
    }
    // A short text: digits, separators and letters mostly, now and then a raw byte.
    tool::ustring text() {
        static const char alphabet[] = "0123456789-:/. TtodayAPM";
        int count = byte() % 24;
        char16_t units[24];
        for (int i = 0; i < count; ++i) {
            uint8_t b = byte();
            units[i] = b < 200 ? char16_t(alphabet[b % (sizeof alphabet - 1)]) : char16_t(b);
        }
        return tool::ustring(units, count);
    }
};

// The value is undefined, or a date or time the controls' own records call valid.
void check(input_view& v, html::block* e, int kind) {
    tool::value value;
    if (!v.get_element_value(e, value) || value.is_undefined()) return;
    if (value.type() != tool::type_date) std::abort();
    if (kind == 2) {
        html::time_fields t;
        t.from_date(value.get_date());
        if (!t.is_valid()) std::abort();
    } else {
        html::date_fields d;
        d.from_date(value.get_date());
        if (!d.is_valid()) std::abort();
    }
}

void run_operation(input_view& v, html::block* e, int kind, reader& in) {
    uint8_t code = in.byte();
    tool::handle<html::block> keep(e);
    gool::rect box = e->content_rect_in_view(&v);
    switch (code % 8) {
    case 0: {
        static const uint32_t keys[] = {0x25, 0x26, 0x27, 0x28, 0x21, 0x22, 0x24,
                                        0x23, 0x0D, 0x1B, 0x09, 0x08, 0x2E, 0x20};
        (void)v.on_key(html::KEY_DOWN, keys[in.byte() % (sizeof keys / sizeof keys[0])],
                       uint32_t(in.byte() % 8));
        break;
    }
    case 1: {
        uint8_t b = in.byte();
        uint32_t c = b < 160 ? uint32_t('0' + b % 10) : uint32_t(b);
        (void)v.on_key(html::KEY_CHAR, c, 0);
        break;
    }
    case 2:
        (void)v.set_element_value(e, tool::value::make_string(in.text()));
        break;
    case 3:
        (void)e->set_attribute(html::attr_value, in.text());
        break;
    case 4: {
        // A click anywhere over the control and a popup below it.
        gool::point at(box.left + in.byte() % 200 - 20, box.top + in.byte() % 220 - 20);
        (void)v.on_mouse(html::MOUSE_DOWN, html::BUTTON_MAIN, 0, at);
        (void)v.on_mouse(html::MOUSE_UP, html::BUTTON_MAIN, 0, at);
        break;
    }
    case 5: {
        gool::point at(box.left + in.byte() % 160, box.top + in.byte() % 160);
        (void)v.on_mouse(html::MOUSE_WHEEL, uint32_t(int32_t(int8_t(in.byte()))), 0, at);
        break;
    }
    case 6: {
        html::block* target = kind == 0 ? e : html::date_ctl::open_calendar(e);
        auto* c = target ? dynamic_cast<html::calendar_ctl*>(target->behaviors.ptr()) : nullptr;
        if (c) c->zoom_out(target, &v, int(in.byte() % 5) - 1);
        break;
    }
    default:
        v.update_now();
        fuzz_input::paint(v, width, height);
        break;
    }
    (void)v.process_posted();
    fuzz_input::end_operation(v);
    check(v, e, kind);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    reader in{{data, data + size}};
    uint8_t choice = in.byte();
    int kind = choice % 3;
    bool german = (choice & 4) != 0;
    int first_day = (choice >> 3) % 9;
    uint8_t more = in.byte();
    tool::string value = tool::to_utf8(in.line());
    std::string quoted;
    for (const char* p = value.c_str(); *p; ++p)
        quoted += *p == '"'   ? std::string("&quot;")
                  : *p == '&' ? std::string("&amp;")
                              : std::string(1, *p);

    static const char* const tags[] = {"<widget id=c type=calendar", "<input id=c type=date",
                                       "<input id=c type=time"};
    std::string markup = std::string("<html><body style=\"margin: 0\">") + tags[kind];
    if (more & 1) markup += " value=\"" + quoted + "\"";
    if (more & 2) markup += " -firstdayofweek=" + std::to_string(first_day);
    if (more & 4) markup += " -no-seconds";
    markup += kind == 0 ? "></widget>" : ">";
    markup += "<input id=o></body></html>";

    (void)host_set_locale(german ? "de_DE.UTF-8" : "C");
    static tool::handle<input_view> view(new input_view(gool::size(width, height)));
    fuzz_input::begin_input(*view, gool::size(width, height));
    if (!view->load_bytes(tool::string("file:///fuzz/date_input.htm"),
                          reinterpret_cast<const uint8_t*>(markup.data()), int(markup.size()))) {
        (void)host_set_locale("C");
        return 0;
    }
    tool::handle<html::document> doc = view->doc;
    view->on_size(width, height);
    html::block* control = doc ? doc->find_by_id(tool::ustring(u"c"), false) : nullptr;
    if (control) {
        tool::handle<html::block> keep(control);
        (void)view->set_focus_element(control, 0);
        (void)view->process_posted();
        if (kind == 0) {
            auto* c = dynamic_cast<html::calendar_ctl*>(control->behaviors.ptr());
            if (c) c->zoom_out(control, view.ptr(), (more >> 3) % 4);
        }
        check(*view, control, kind);
        for (int i = 0; i < max_operations && !in.done(); ++i)
            run_operation(*view, control, kind, in);
    }
    fuzz_input::finish_input(*view, doc.ptr(), width, height);
    (void)host_set_locale("C");
    return 0;
}
