// Drives the edit box with byte-coded input. The input's first three lines are the starting
// text, the "filter" and the "maxlength" of an input element; the rest is a program of steps,
// each a code byte and its operands: keys with modifiers, characters (surrogate pairs, lone
// halves, right-to-left switches), compositions and their results, clipboard texts pasted,
// drops, undo and redo. After every step the text holds no lone surrogate, fits the maximum
// length and passes the filter.
#include "behaviors/edit_ctl.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_documents.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int max_steps = 512;

// Extends the shared byte reader with 16-bit operands, so a step can feed the edit box any UTF-16
// unit, including zero and lone surrogate halves.
struct reader : fuzz_input::byte_reader {
    char16_t unit() {
        uint16_t low = byte();
        // Low byte first: the bytes 3D D8 give 0xD83D, a high surrogate.
        return char16_t(low | uint16_t(byte()) << 8);
    }
    // A short text of units, its length first.
    tool::ustring units() {
        // The remainder keeps the count at 0 to 11, inside the 12-unit buffer; the text may be
        // empty.
        int count = byte() % 12;
        char16_t text[12];
        for (int i = 0; i < count; ++i)
            text[i] = unit();
        return tool::ustring(text, count);
    }
};

bool is_high(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Aborts on the first broken rule. It only reads the control's state, so it can run between any
// two steps.
void check(html::edit_ctl& edit, html::block* e) {
    const html::edit_chars& t = edit.edit_text(e);
    for (int i = 0; i < t.size(); ++i) {
        if (is_high(t[i])) {
            if (i + 1 >= t.size() || !is_low(t[i + 1])) std::abort();
            // Step over the low half of a valid pair; otherwise the next turn would take it for a
            // lone one and abort.
            ++i;
            continue;
        }
        if (is_low(t[i])) std::abort();
    }
    int limit = edit.max_length(e);
    // The limit counts UTF-16 units, so a surrogate pair uses two; zero or less means no limit is
    // checked.
    if (limit > 0 && t.size() > limit) std::abort();
    tool::ustring filter;
    html::char_filter set;
    // Without the attribute the set stays as constructed, but the test for control characters
    // below still applies.
    if (e->attr_or_style_value("-filter", filter)) set.parse(filter);
    for (int i = 0; i < t.size(); ++i)
        if (t[i] < 0x20 || !set.accepts(t[i])) std::abort();
    // Both ends of the selection may equal the size, which is the place after the last unit.
    if (edit.caret < 0 || edit.caret > t.size() || edit.anchor < 0 || edit.anchor > t.size())
        std::abort();
    if (edit.undo_count() > html::edit_undo_max_records) std::abort();
}

const uint32_t keys[] = {0x08, 0x2E, 0x24, 0x23, 0x25, 0x27, 0x2D, 'A', 'C', 'V', 'X', 'Y', 'Z'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reader in{{data, data + size}};
    tool::ustring text = in.line();
    tool::ustring filter = in.line();
    tool::ustring limit = in.line();
    static const char markup[] = "<html><body><input></body></html>";
    fuzz_documents::parsed_document page("file:///edit.htm",
                                         reinterpret_cast<const uint8_t*>(markup),
                                         int(sizeof markup - 1), false);
    html::view* v = &page.view;
    html::block* e = html::select_first(page.doc.ptr(), html::wchars(u"input", 5));
    if (!e) return 0;
    // Holds a reference to the element for the whole run, whatever the steps do to the document.
    tool::handle<html::block> keep(e);
    (void)e->attributes.set(html::attr_value, text);
    (void)e->attributes.set(uint32_t(html::attribute_id_by_cstr("filter")), filter);
    // An empty third line leaves the attribute off instead of setting it to an empty text.
    if (!limit.is_empty()) (void)e->attributes.set(html::attr_maxlength, limit);
    tool::handle<html::edit_ctl> edit(new html::edit_ctl(html::builtin_behavior::edit));
    edit->attach(v, e);
    // The starting text comes straight from the input, so attaching alone must already make it
    // obey the filter and the limit.
    check(*edit, e);
    for (int step = 0; step < max_steps && !in.done(); ++step) {
        uint8_t code = in.byte();
        switch (code % 9) {
        case 0: {
            // The key byte wraps around the table: 20 % 13 is 7, which picks 'A'.
            uint8_t k = in.byte();
            html::event_key key(e, html::KEY_DOWN, keys[k % (sizeof keys / sizeof keys[0])],
                                uint32_t(in.byte() % 8));
            (void)edit->on_key(v, e, key);
            break;
        }
        case 1: {
            html::event_key key(e, html::KEY_CHAR, in.unit(), uint32_t(in.byte() % 8));
            (void)edit->on_key(v, e, key);
            break;
        }
        case 2: {
            // A character past the basic plane, as its two units.
            uint32_t cp = 0x10000 + (uint32_t(in.unit()) << 4 | (in.byte() & 15)) % 0x100000;
            // For example, unit 0x0F60 and a zero byte make 0x1F600, sent as 0xD83D and then
            // 0xDE00. The check runs only after both, so the text may hold half a pair in between.
            html::event_key high(e, html::KEY_CHAR, 0xD800 + ((cp - 0x10000) >> 10), 0);
            html::event_key low(e, html::KEY_CHAR, 0xDC00 + ((cp - 0x10000) & 0x3FF), 0);
            (void)edit->on_key(v, e, high);
            (void)edit->on_key(v, e, low);
            break;
        }
        case 3:
        case 4: {
            tool::ustring composed = in.units();
            html::event_key key(e, code % 9 == 3 ? 3u : 4u, 0, 0);
            // The slice points into the composed text, which must therefore outlive the on_key
            // call.
            key.composition_text = tool::slice<char16_t>(composed.c_str(), composed.length());
            // Ranges from -2 to 13 while the text has at most 11 units, so positions before its
            // start and past its end occur too.
            key.composition_cursor = int32_t(in.byte() % 16) - 2;
            (void)edit->on_key(v, e, key);
            break;
        }
        case 5: {
            tool::ustring pasted = in.units();
            (void)html::clipboard_write_text(pasted.c_str(), pasted.length());
            (void)edit->paste_clipboard(v, e);
            break;
        }
        case 6: {
            tool::ustring dropped = in.units();
            tool::handle<html::clipboard::data> items(new html::clipboard::data());
            items->add_item(tool::handle<html::clipboard::item>(
                new html::clipboard::text_item(dropped.c_str(), dropped.length())));
            html::event_exchange drop(e, html::X_DROP, 1 + in.byte() % 2, items.ptr(),
                                      in.byte() % 200, 2);
            // Half of the drops name the element itself as their source, as when its own text is
            // dragged within it.
            if (in.byte() & 1) drop.source = e;
            (void)edit->on_exchange(v, e, drop);
            break;
        }
        case 7:
            (void)(in.byte() & 1 ? edit->undo(v, e) : edit->redo(v, e));
            break;
        default: {
            // The caret and selection elsewhere, or a switch of direction.
            uint8_t what = in.byte();
            // Only 255 switches direction; other values choose a caret place from 0 to 39, which
            // may lie past the end of the text.
            if (what == 255) {
                e->set_style_attribute(tool::string("direction"),
                                       tool::ustring(in.byte() & 1 ? u"rtl" : u"ltr"));
                break;
            }
            (void)edit->set_caret(v, e, what % 40, in.byte() & 1);
            break;
        }
        }
        check(*edit, e);
    }
    // Detach while the view and the element are still held, before the handles go out of scope.
    edit->detach(v, e);
    return 0;
}
