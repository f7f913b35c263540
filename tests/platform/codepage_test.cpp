// Code-page conversions: the UTF-8 ANSI page, the size-query and buffer rules, invalid input,
// single- and double-byte pages decoded as iconv decodes them, default characters, stateful
// pages, GetCPInfo, and conversions on several threads at once.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks MultiByteToWideChar and WideCharToMultiByte against literal bytes and against iconv.
// to_wide and to_bytes wrap them in two passes: a size query with no buffer, then a conversion
// into a string of exactly that size, which must return the same count. A failed query therefore
// shows up as an empty string, and tests that care about the error call the API directly, clearing
// the last error first. iconv_decode gives a reference reading for longer runs of bytes, with
// U+FFFD where iconv rejects input.
std::u16string to_wide(UINT code_page, const std::string& bytes, DWORD flags = 0) {
    int n = MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string out(size_t(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(
            MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), &out[0], n), n);
    }
    return out;
}

// used_default goes to both passes, so the caller sees the value left by the second one, or by the
// size query when that answers 0. Both passes get the same default_char, since a longer or shorter
// substitute would change the size.
std::string to_bytes(UINT code_page, const std::u16string& units, LPCSTR default_char = nullptr,
                     BOOL* used_default = nullptr) {
    int n = WideCharToMultiByte(code_page, 0, units.data(), int(units.size()), nullptr, 0,
                                default_char, used_default);
    std::string out(size_t(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(code_page, 0, units.data(), int(units.size()), &out[0], n,
                                      default_char, used_default),
                  n);
    }
    return out;
}

// Decodes with iconv directly, every byte sequence iconv rejects becoming U+FFFD.
std::u16string iconv_decode(const char* charset, const std::string& bytes) {
    // Naming the byte order keeps iconv from writing a byte-order mark, and on a little-endian
    // machine the output can be stored as char16_t directly.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    EXPECT_NE(cd, iconv_t(-1));
    std::u16string out;
    char* in = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        char16_t chunk[256];
        char* at = reinterpret_cast<char*>(chunk);
        size_t room = sizeof chunk;
        // iconv moves in and at forward and lowers left and room, so the distance at has
        // travelled, halved, is the number of units written, even when the call stops with an
        // error.
        size_t r = iconv(cd, &in, &left, &at, &room);
        out.append(chunk, size_t(at - reinterpret_cast<char*>(chunk)) / 2);
        // E2BIG only means that the chunk is full; the next turn continues with an empty one.
        if (r == size_t(-1) && errno != E2BIG) {
            out += u'\uFFFD';
            // EINVAL marks a sequence cut off by the end of the input, so the whole rest becomes
            // one U+FFFD. Any other rejection skips a single byte and decoding resumes at the
            // next.
            size_t skip = errno == EINVAL ? left : 1;
            in += skip;
            left -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

TEST(CodePage, DocumentedValues) {
    EXPECT_EQ(CP_ACP, 0);
    EXPECT_EQ(CP_OEMCP, 1);
    EXPECT_EQ(CP_UTF7, 65000);
    EXPECT_EQ(CP_UTF8, 65001);
    EXPECT_EQ(MB_ERR_INVALID_CHARS, 8);
    EXPECT_EQ(WC_ERR_INVALID_CHARS, 0x80);
    EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, 1113);
    // 4 bytes of MaxCharSize, 2 of DefaultChar and 12 of LeadByte make 18, padded to 20 by the
    // alignment of the first field.
    EXPECT_EQ(sizeof(CPINFO), 20u);
    EXPECT_EQ(GetACP(), UINT(CP_UTF8));
    EXPECT_EQ(GetOEMCP(), UINT(CP_UTF8));
}

TEST(CodePage, AnsiPageIsUtf8AndRoundTripsNonAscii) {
    const std::u16string text = u"Gr\u00FC\u00DFe, \u043C\u0438\u0440, \u4E2D\u6587, \U0001F600";
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the e would join it.
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F"
                             "e, \xD0\xBC\xD0\xB8\xD1\x80, \xE4\xB8\xAD\xE6\x96\x87, "
                             "\xF0\x9F\x98\x80";
    for (UINT page : {UINT(CP_ACP), UINT(CP_OEMCP), UINT(CP_THREAD_ACP), UINT(CP_UTF8)}) {
        EXPECT_EQ(to_bytes(page, text), utf8) << page;
        EXPECT_EQ(to_wide(page, utf8), text) << page;
    }
}

TEST(CodePage, TerminatedInputAndSizeQueries) {
    // A length of -1 counts the closing zero: 3 letters give 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"abc\0", 4));
    wide[3] = u'x';
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 4), 3);
    EXPECT_EQ(wide[3], u'x'); // an explicit count writes no terminator

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // U+4E2D takes 3 bytes in UTF-8, and the zero makes 4; a buffer of 3 is refused though the
    // character itself would fit.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, nullptr, 0, nullptr, nullptr), 4);
    char bytes[4];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_STREQ(bytes, "\xE4\xB8\xAD");

    EXPECT_EQ(MultiByteToWideChar(1251, 0, "\xCF\xF0", -1, nullptr, 0), 3);
    EXPECT_EQ(WideCharToMultiByte(1251, 0, u"\u041F", -1, nullptr, 0, nullptr, nullptr), 2);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0\x82\xA2", 4, wide, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArguments) {
    char16_t wide[8];
    char bytes[8];
    struct expect_error {
        int result;
        DWORD error;
    };
    // Reads the last error straight after the call and keeps it with the result. Initialising
    // cases runs every call, so by the time the loop checks them, the live last error belongs to
    // the last case only.
    auto run = [](auto call) {
        SetLastError(0);
        int result = call();
        return expect_error{result, GetLastError()};
    };
    const std::vector<std::pair<const char*, expect_error>> cases = {
        {"zero length", run([&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8); })},
        {"null input", run([&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 8); })},
        {"length below -1", run([&] { return MultiByteToWideChar(CP_ACP, 0, "a", -2, wide, 8); })},
        {"null output", run([&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 8); })},
        {"unknown page", run([&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 8); })},
        {"unknown page out",
         run([&] { return WideCharToMultiByte(12345, 0, u"a", 1, bytes, 8, nullptr, nullptr); })},
        {"default with UTF-8",
         run([&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, "?", nullptr); })},
        {"negative capacity", run([&] {
             return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, -1, nullptr, nullptr);
         })},
    };
    for (const auto& [name, outcome] : cases) {
        EXPECT_EQ(outcome.result, 0) << name;
        EXPECT_EQ(outcome.error, DWORD(ERROR_INVALID_PARAMETER)) << name;
    }
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, MB_COMPOSITE, "a", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, bytes, 8, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST(CodePage, InvalidUtf8) {
    // C0 BC is an overlong form of '<' and gives one U+FFFD for both bytes; the stray continuation
    // byte 80 gives another.
    EXPECT_EQ(to_wide(CP_UTF8, "\xC0\xBC"
                               "a\x80"),
              u"\uFFFD"
              u"a\uFFFD");
    EXPECT_EQ(to_wide(CP_UTF8, "\xED\xA0\x80"), u"\uFFFD"); // surrogates are not characters
    EXPECT_EQ(to_wide(CP_UTF8, "\xEF\xBB\xBF"
                               "a"),
              u"\uFEFF"
              u"a"); // the mark is kept
    char16_t wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\xBC", 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    SetLastError(0);
    // Strict checking applies to a size query too, here with a lead byte that has no continuation.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));

    EXPECT_EQ(to_bytes(CP_UTF8, u"a\xD800"
                                u"b"),
              "a\xEF\xBF\xBD"
              "b");
    char bytes[8];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, bytes, 8, nullptr,
                                  nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, CutSequenceAtTheEndOfTheBuffer) {
    // Two bytes of three, three of four, and a lone Shift-JIS lead byte: each leaves one U+FFFD
    // after the a, however many bytes are there.
    for (const char* cut : {"\xE4\xB8", "\xF0\x9F\x98", "\x82"}) {
        std::string text = std::string("a") + cut;
        // The heap block ends with the last byte, without the zero a std::string keeps after its
        // text, so a memory checker can catch a read past the given length.
        std::unique_ptr<char[]> exact(new char[text.size()]);
        std::memcpy(exact.get(), text.data(), text.size());
        UINT page = cut[0] == '\x82' ? 932 : CP_UTF8;
        char16_t wide[8];
        int n = MultiByteToWideChar(page, 0, exact.get(), int(text.size()), wide, 8);
        EXPECT_EQ(std::u16string(wide, size_t(n)), u"a\uFFFD") << page;
    }
}

TEST(CodePage, Windows1251AsIconvDecodesIt) {
    std::string every_byte;
    // Zero is left out; the other 255 values include 0x98, which has no character in this page.
    for (int b = 1; b < 256; ++b)
        every_byte += char(b);
    std::u16string expected = iconv_decode("CP1251", every_byte);
    EXPECT_EQ(to_wide(1251, every_byte), expected);
    EXPECT_EQ(to_wide(1251, "\xC0\xFF\x88\xB9"), u"\u0410\u044F\u20AC\u2116");
    EXPECT_EQ(to_bytes(1251, u"\u041F\u0440\u0438\u0432\u0435\u0442"), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST(CodePage, ShiftJisAsIconvDecodesIt) {
    const std::string samples[] = {
        "\x82\xA0\x82\xA2",         // hiragana
        "\x93\xFA\x96\x7B\x8C\xEA", // kanji
        "\xB1\xB2\xDF",             // half-width katakana
        "\x81\x40\x81\x5C",         // ideographic space, dash
        "a\x5C"
        "b~",                       // the ASCII range
        "\x87\x40\xED\x40\xFA\x40", // vendor rows of the Windows table
        "\x81\x20x",                // a lead byte before an ASCII byte
        "\xFD\xA0",                 // bytes outside the table
    };
    for (const std::string& bytes : samples) {
        std::u16string expected = iconv_decode("CP932", bytes);
        EXPECT_EQ(to_wide(932, bytes), expected) << bytes;
    }
    EXPECT_EQ(to_wide(932, "\x93\xFA\x96\x7B"), u"\u65E5\u672C");
    EXPECT_EQ(to_bytes(932, u"\u65E5\u672C\u3042"), "\x93\xFA\x96\x7B\x82\xA0");
    EXPECT_EQ(to_wide(932, to_bytes(932, u"\uFF71\u3000x")), u"\uFF71\u3000x");
}

TEST(CodePage, InvalidBytesOfOtherPages) {
    EXPECT_EQ(to_wide(1251, "a\x98"
                            "b"),
              u"a\uFFFD"
              u"b");
    char16_t wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, "a\x98", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    SetLastError(0);
    // 0x81 only begins a GB18030 sequence, so an input that ends there counts as invalid.
    EXPECT_EQ(MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, "\x81", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, DefaultCharacters) {
    BOOL used = TRUE;
    EXPECT_EQ(to_bytes(1251, u"\u0416\u65E5!", nullptr, &used), "\xC6?!");
    EXPECT_TRUE(used);
    // A conversion without substitutes clears the flag that the one before it left set.
    EXPECT_EQ(to_bytes(1251, u"\u0416!", nullptr, &used), "\xC6!");
    EXPECT_FALSE(used);
    // U+1F600 is two units but gets one #; the lone surrogate gets the other.
    EXPECT_EQ(to_bytes(1252, u"a\U0001F600b\xD800", "#", &used), "a#b#"); // one per character
    EXPECT_TRUE(used);
    EXPECT_EQ(to_bytes(37, u"A\u65E5"), "\xC1\x6F"); // EBCDIC writes its own "?"
}

TEST(CodePage, StatefulPagesReturnToTheInitialState) {
    std::string jis = to_bytes(50220, u"a\u65E5\u672C");
    // ESC $ B switches to two-byte JIS and ESC ( B back to ASCII: 1 + 3 + 4 + 3 bytes, 11 in all.
    // Without the closing switch, text appended later would be read as JIS.
    EXPECT_EQ(jis, "a\x1B$B\x46\x7C\x4B\x5C\x1B(B");
    EXPECT_EQ(to_wide(50220, jis), u"a\u65E5\u672C");
    // A second conversion starts in the initial state again.
    EXPECT_EQ(to_bytes(50220, u"\u65E5"), "\x1B$B\x46\x7C\x1B(B");
    // UTF-7 carries the two units as base64 between + and -: 32 bits in six characters.
    EXPECT_EQ(to_wide(65000, "+ZeVnLA-"), u"\u65E5\u672C");
}

TEST(CodePage, Information) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    EXPECT_EQ(info.LeadByte[0], 0);

    ASSERT_TRUE(GetCPInfo(1252, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.LeadByte[0], 0);

    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    // LeadByte holds pairs of first and last value, here 81 to 9F and E0 to FC, closed by a pair
    // of zeros.
    const BYTE lead[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    EXPECT_EQ(std::memcmp(info.LeadByte, lead, sizeof lead), 0);

    ASSERT_TRUE(GetCPInfo(37, &info));
    EXPECT_EQ(info.DefaultChar[0], 0x6F);

    SetLastError(0);
    EXPECT_FALSE(GetCPInfo(12345, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetCPInfo(CP_UTF8, nullptr));

    EXPECT_TRUE(IsValidCodePage(936));
    EXPECT_FALSE(IsValidCodePage(12345));
}

TEST(CodePage, ConversionsOnSeveralThreads) {
    const std::u16string text = u"\u65E5\u672C\u8A9E \u30C6\u30AD\u30B9\u30C8 abc";
    const std::string expected = to_bytes(932, text);
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads are running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                char bytes[64];
                int n = WideCharToMultiByte(932, 0, text.data(), int(text.size()), bytes, 64,
                                            nullptr, nullptr);
                char16_t wide[64];
                int m = MultiByteToWideChar(932, 0, bytes, n, wide, 64);
                if (std::string(bytes, size_t(n)) != expected ||
                    std::u16string(wide, size_t(m)) != text)
                    ++failures[size_t(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
