// The printf engine over script values: a format String and the values after it, written to a
// stream through the engine's UTF-16 printf.
#include "script/classes/string_class.h"

#include "core/tool_format.h"
#include "core/tool_geometry.h"
#include "script/classes/value_emitter.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

namespace qrl {

namespace {

bool is_one_of(char16_t c, const char16_t* set) {
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

// The text of a value for %s: strings as they are, symbols by name, other values printed.
tool::ustring text_of(VM& vm, value v) {
    if (is_string(v) || is_symbol(v)) return value_to_ustring(v);
    return vm.string_form(v);
}

tool::ustring html_escaped(const tool::ustring& text) {
    tool::ustring out;
    for (int i = 0; i < text.length(); ++i) {
        char16_t c = text.c_str()[i];
        switch (c) {
        case '"':
            out += u"&quot;";
            break;
        case '&':
            out += u"&amp;";
            break;
        case '\'':
            out += u"&apos;";
            break;
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

void printf_value(stream& out, VM& vm, int format_index) {
    if (!is_string(vm.argument(format_index))) return;
    // Conversions may print values through script and collect: the format is copied and the
    // values are read from their argument slots when they are used.
    tool::ustring format = value_to_ustring(vm.argument(format_index));
    int next = format_index + 1;
    auto take = [&]() { return vm.argument(next++); };
    const char16_t* p = format.c_str();
    const char16_t* end = p + format.length();
    while (p < end) {
        const char16_t* run = p;
        while (p < end && *p != '%')
            ++p;
        // The output ends at the first write the stream refuses.
        if (p > run && !out.print_range(run, p)) return;
        if (p == end) break;
        ++p;
        tool::ustring directive(u"%");
        while (p < end && ((*p >= '0' && *p <= '9') || *p == '.' || *p == '*')) {
            if (*p == '*') {
                value width = take();
                if (is_integer(width)) {
                    char16_t digits[16];
                    tool::format_to_wchars(digits, 16, u"%d", integer_of(width));
                    directive += digits;
                } else {
                    directive += u'1';
                }
            } else {
                directive += *p;
            }
            ++p;
        }
        if (p == end) break;
        char16_t c = *p++;
        if (c == '%') {
            // "%%" is a percent sign; a directive that a "%" ends is dropped.
            if (directive.length() == 1 && !out.put('%')) return;
            continue;
        }
        tool::ustring conversion = directive;
        conversion += c;
        bool written = true;
        if (c == 's' || c == 'S') {
            tool::ustring text = text_of(vm, take());
            if (c == 'S') text = html_escaped(text);
            directive += u's';
            written = out.printf(directive.c_str(), text.c_str());
        } else if (c == 'c' || c == 'C') {
            value v = take();
            if (is_integer(v)) {
                directive += u'c';
                written = out.printf(directive.c_str(), int(integer_of(v)));
            } else {
                written = out.print_wcstr(u"<NaN>");
            }
        } else if (is_one_of(c, u"dioxXbu")) {
            value v = take();
            if (is_integer(v) || is_float(v)) {
                int32_t n = is_integer(v) ? integer_of(v) : tool::wrap_to_int32(float_of(v));
                written = out.printf(conversion.c_str(), int(n));
            } else {
                written = out.print_wcstr(u"<NaN>");
            }
        } else if (is_one_of(c, u"fgGeE")) {
            value v = take();
            if (is_integer(v) || is_float(v)) {
                double d = is_integer(v) ? double(integer_of(v)) : float_of(v);
                written = out.printf(conversion.c_str(), d);
            } else {
                written = out.print_wcstr(u"<NaN>");
            }
        } else if (c == 'v' || c == 'V') {
            value_emitter emitter(vm, out, take(), c == 'V');
            written = emitter.ok();
        } else {
            written = out.print_range(conversion.c_str(), conversion.c_str() + conversion.length());
        }
        if (!written) return;
    }
}

} // namespace qrl
