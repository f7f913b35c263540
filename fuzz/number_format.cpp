// Fuzz target of the number formats: the input's first line is a "-format" option list and the
// rest a number text (UTF-8 both). The options fill the two platform format records as the
// decimal and currency inputs fill them; both formatters then write into a buffer of the size
// they asked for, guarded on both sides, and must answer that size and end the text there.
#include "behaviors/edit_variants.h"
#include "core/tool_utf.h"
#include "fuzz/fuzz_startup.h"
#include "platform/kernel32/kernel32_locale.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr char16_t guard = 0xA5A5;

template <class Call>
void check_sizes(Call call) {
    int needed = call(nullptr, 0);
    if (needed <= 0) return;
    check(needed < 1 << 16);
    std::vector<char16_t> buffer(size_t(needed) + 2, guard);
    int written = call(buffer.data() + 1, needed);
    check(written == needed);
    check(buffer[0] == guard && buffer[size_t(needed) + 1] == guard);
    check(buffer[size_t(needed)] == 0);
    for (int i = 1; i < needed; ++i)
        check(buffer[size_t(i)] != 0);
    if (needed > 1) check(call(buffer.data() + 1, needed - 1) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* line_end = static_cast<const char*>(std::memchr(bytes, '\n', size));
    size_t format_length = line_end ? size_t(line_end - bytes) : size;
    tool::ustring format(tool::utf8_bytes, bytes, int(format_length));
    tool::ustring number =
        line_end ? tool::ustring(tool::utf8_bytes, line_end + 1, int(size - format_length - 1))
                 : tool::ustring();
    html::format_options options;
    if (!options.read(format)) return 0;
    tool::ustring decimal_sep = options.text("decimal-sep", u".");
    tool::ustring grouping_sep = options.text("grouping-sep", u",");
    tool::ustring symbol = options.text("currency", u"");
    NUMBERFMTW n{options.integer("fdigits", 2),
                 options.truth("leading-zero", false) ? 1u : 0u,
                 options.integer("grouping", 3),
                 const_cast<LPWSTR>(decimal_sep.c_str()),
                 const_cast<LPWSTR>(grouping_sep.c_str()),
                 options.truth("negative-sign", true) ? 1u : 0u};
    CURRENCYFMTW c{n.NumDigits,
                   n.LeadingZero,
                   n.Grouping,
                   n.lpDecimalSep,
                   n.lpThousandSep,
                   n.NegativeOrder,
                   options.truth("currency-after", true) ? 1u : 0u,
                   const_cast<LPWSTR>(symbol.c_str())};
    check_sizes([&](char16_t* out, int capacity) {
        return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &n, out, capacity);
    });
    check_sizes([&](char16_t* out, int capacity) {
        return GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &c, out, capacity);
    });
    check_sizes([&](char16_t* out, int capacity) {
        return GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, number.c_str(), nullptr,
                                out, capacity);
    });
    return 0;
}
