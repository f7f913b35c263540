// Drives the masked edit with byte-coded input. The input's first two lines are the mask text
// and the starting value of a masked input; the rest is a program of steps, each a code byte
// and its operands: keys with modifiers, typed characters, set_value texts and arrays, field
// maps given to the "mask" method (widths, bounds, choices), pastes and the wheel. After every
// step each field lies within the mask, holds no more than its width and the current field is
// one of them or -1.
#include "behaviors/masked_edit.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_documents.h"
#include "view/clipboard/clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int max_steps = 256;

struct reader : fuzz_input::byte_reader {
    int32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = w << 8 | byte();
        return int32_t(w);
    }
    // A short text of bytes as Latin-1 units, its length first.
    tool::ustring text() {
        int count = byte() % 16;
        char16_t units[16];
        for (int i = 0; i < count; ++i)
            units[i] = char16_t(byte());
        return tool::ustring(units, count);
    }
};

void check(html::masked_edit_ctl& m) {
    if (m.mask.length() > html::masked_mask_max_length) std::abort();
    if (m.segments.size() != m.fields.size() + 1 && !m.segments.is_empty()) std::abort();
    for (const auto& f : m.fields) {
        if (f.width < 0 || f.start < 0 || f.start + f.width > m.mask.length()) std::abort();
        if (f.text.size() > f.width && f.type != html::masked_edit_ctl::field_choice) std::abort();
        if (html::masked_edit_ctl::is_integer_type(f.type) &&
            f.width > html::masked_integer_max_width)
            std::abort();
    }
    if (m.current_field < -1 || m.current_field >= (m.fields.is_empty() ? 1 : m.fields.size()))
        std::abort();
}

tool::value name(const char* text) {
    return tool::value::make_string(tool::ustring(text));
}

// A field map or a choice list read from the input, as a script would hand them over.
tool::value field_item(reader& in) {
    uint8_t kind = in.byte();
    if (kind % 4 == 0) return tool::value::make_string(in.text());
    if (kind % 4 == 1) {
        tool::value choices = tool::value::make_array(0);
        int count = in.byte() % 6;
        for (int i = 0; i < count; ++i)
            choices.array_push(tool::value::make_string(in.text()));
        return choices;
    }
    tool::value map = tool::value::make_map();
    map.set_item(name("type"), name(kind % 4 == 2 ? "integer" : "text"));
    map.set_item(name("width"), tool::value::make_int(in.word()));
    if (in.byte() & 1) map.set_item(name("min"), tool::value::make_int(in.word()));
    if (in.byte() & 1) map.set_item(name("max"), tool::value::make_int(in.word()));
    if (in.byte() & 1) map.set_item(name("leading-zero"), tool::value::make_bool(true));
    if (in.byte() & 1) map.set_item(name("filter"), tool::value::make_string(in.text()));
    return map;
}

const uint32_t keys[] = {0x08, 0x2E, 0x24, 0x23, 0x25, 0x26, 0x27, 0x28, 0x2D, 'A', 'C', 'V', 'X'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    reader in{{data, data + size}};
    tool::ustring mask = in.line();
    tool::ustring value = in.line();
    static const char markup[] = "<html><body><input type=masked></body></html>";
    fuzz_documents::parsed_document page("file:///masked.htm",
                                         reinterpret_cast<const uint8_t*>(markup),
                                         int(sizeof markup - 1), false);
    html::view* v = &page.view;
    html::block* e = html::select_first(page.doc.ptr(), html::wchars(u"input", 5));
    if (!e) return 0;
    tool::handle<html::block> keep(e);
    (void)e->attributes.set(uint32_t(html::attribute_id_by_cstr("mask")), mask);
    (void)e->attributes.set(html::attr_value, value);
    tool::handle<html::masked_edit_ctl> m(
        new html::masked_edit_ctl(html::builtin_behavior::masked_edit));
    m->attach(v, e);
    check(*m);
    for (int step = 0; step < max_steps && !in.done(); ++step) {
        uint8_t code = in.byte();
        switch (code % 7) {
        case 0: {
            uint8_t k = in.byte();
            html::event_key key(e, html::KEY_DOWN, keys[k % (sizeof keys / sizeof keys[0])],
                                uint32_t(in.byte() % 8));
            (void)m->on_key(v, e, key);
            break;
        }
        case 1: {
            html::event_key key(e, html::KEY_CHAR, in.byte(), uint32_t(in.byte() % 8));
            (void)m->on_key(v, e, key);
            break;
        }
        case 2:
            (void)m->set_value(v, e, tool::value::make_string(in.text()));
            break;
        case 3: {
            tool::value items = tool::value::make_array(0);
            int count = in.byte() % 8;
            for (int i = 0; i < count; ++i)
                items.array_push(in.byte() & 1 ? tool::value::make_int(in.word())
                                               : tool::value::make_string(in.text()));
            (void)m->set_value(v, e, items);
            break;
        }
        case 4: {
            tool::value items = tool::value::make_array(0);
            int count = in.byte() % 8;
            for (int i = 0; i < count; ++i)
                items.array_push(field_item(in));
            tool::value result;
            (void)m->call_method_by_name(v, e, "mask", &items, 1, result);
            break;
        }
        case 5: {
            tool::ustring pasted = in.text();
            (void)html::clipboard_write_text(pasted.c_str(), pasted.length());
            (void)m->paste(v, e);
            break;
        }
        default: {
            html::event_mouse wheel;
            wheel.target = e;
            wheel.event_code = html::MOUSE_WHEEL;
            wheel.button_bits = uint32_t(int32_t(int8_t(in.byte())));
            wheel.x = in.byte();
            (void)m->on_mouse(v, e, wheel);
            break;
        }
        }
        check(*m);
    }
    m->detach(v, e);
    return 0;
}
