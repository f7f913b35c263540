// Fuzz target of the UTF-8 decoders, the code-page conversions and the wildcard matcher: no
// input may read outside its bytes, and decoded text must survive a round trip.
#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "platform/win32.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int n = int(size);

    tool::array<char16_t> units;
    tool::utf8_decode(data, n, units);
    if (tool::utf16_length_of_utf8(data, size) != size_t(units.size())) std::abort();
    // Encoding what was decoded and decoding it again gives the same units, unless the text
    // starts with U+FEFF, which a second decoding drops as a byte-order mark.
    if (units.size() > 0 && units[0] != 0xFEFF) {
        tool::array<uint8_t> bytes;
        tool::utf8_append(units.begin(), units.size(), bytes);
        tool::array<char16_t> again;
        tool::utf8_decode(bytes.begin(), bytes.size(), again);
        if (again.size() != units.size() ||
            std::memcmp(again.begin(), units.begin(), size_t(units.size()) * 2) != 0)
            std::abort();
    }

    std::vector<char16_t> strict(size + 1);
    tool::utf_conversion r = tool::utf8_to_utf16_strict(data, size, strict.data(), strict.size(),
                                                        tool::ill_formed::replace);
    if (r.produced > size) std::abort();

    for (int position = 0; tool::bytes_read_utf8_char(data, n, position) != 0;) {
    }

    if (size > 0) {
        const char* text = reinterpret_cast<const char*>(data);
        for (UINT page : {UINT(CP_UTF8), UINT(932), UINT(1251), UINT(54936), UINT(50220)}) {
            int needed = MultiByteToWideChar(page, 0, text, n, nullptr, 0);
            std::vector<char16_t> wide(size_t(needed > 0 ? needed : 1));
            int written = MultiByteToWideChar(page, 0, text, n, wide.data(), needed);
            if (written != needed) std::abort();
            if (written > 0) {
                int back = WideCharToMultiByte(page, 0, wide.data(), written, nullptr, 0, nullptr,
                                               nullptr);
                std::vector<char> bytes(size_t(back > 0 ? back : 1));
                WideCharToMultiByte(page, 0, wide.data(), written, bytes.data(), back, nullptr,
                                    nullptr);
            }
        }

        // The first line is a pattern, the rest a text.
        std::string input(text, size);
        size_t line = input.find('\n');
        std::string pattern = input.substr(0, line);
        std::string subject = line == std::string::npos ? std::string() : input.substr(line + 1);
        tool::wildcard_find(subject.data(), int(subject.size()), pattern.c_str());
        tool::byte_charset_bitmap set;
        set.parse(pattern.c_str());
    }
    return 0;
}
