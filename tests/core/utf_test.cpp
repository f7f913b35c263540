// The UTF-8 codec: round trips of every scalar value checked against iconv, the byte-order
// mark and surrogate rules, ill-formed and cut input (read from exactly sized heap buffers),
// the code-point readers, XML escaping, case-insensitive equality and the character classes.
#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using tool::array;

std::u16string units_of(const array<char16_t>& a) {
    return std::u16string(a.begin(), a.end());
}
std::string bytes_of(const array<uint8_t>& a) {
    return std::string(a.begin(), a.end());
}

std::u16string decoded(const std::string& bytes) {
    array<char16_t> out;
    tool::utf8_decode(bytes.data(), int(bytes.size()), out);
    return units_of(out);
}

std::string encoded(const std::u16string& units) {
    array<uint8_t> out;
    tool::utf8_append(units.data(), int(units.size()), out);
    return bytes_of(out);
}

// A heap block of exactly the bytes of text, so that reading one byte past them is caught by
// the address sanitizer.
struct exact_bytes {
    explicit exact_bytes(const std::string& text)
        : size(text.size()), data(new uint8_t[text.size()]) {
        std::memcpy(data.get(), text.data(), size);
    }
    const char* chars() const { return reinterpret_cast<const char*>(data.get()); }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

// Converts with iconv, the reference codec of these tests.
std::string iconv_convert(const char* to, const char* from, const std::string& input) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, iconv_t(-1));
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    char* out = &output[0];
    size_t out_left = output.size();
    size_t r = iconv(cd, &in, &in_left, &out, &out_left);
    EXPECT_NE(r, size_t(-1));
    iconv_close(cd);
    output.resize(output.size() - out_left);
    return output;
}

std::u16string every_scalar_value() {
    std::u16string text;
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (tool::is_surrogate(c)) continue;
        if (c >= 0x10000) {
            text += tool::high_surrogate_of(c);
            text += tool::low_surrogate_of(c);
        } else {
            text += char16_t(c);
        }
    }
    return text;
}

TEST(Utf8, EveryScalarValueRoundTripsAndMatchesIconv) {
    std::u16string all = every_scalar_value();
    std::string utf8 = encoded(all);
    std::string utf16le(reinterpret_cast<const char*>(all.data()), all.size() * 2);
    ASSERT_EQ(utf8, iconv_convert("UTF-8", "UTF-16LE", utf16le));
    EXPECT_EQ(tool::utf8_length(all.data(), int(all.size())), utf8.size());
    EXPECT_EQ(decoded(utf8), all);

    tool::string as_string = tool::to_utf8(all.data(), int(all.size()));
    ASSERT_EQ(size_t(as_string.length()), utf8.size());
    EXPECT_EQ(std::memcmp(as_string.c_str(), utf8.data(), utf8.size()), 0);
    tool::ustring back = tool::from_utf8(as_string);
    EXPECT_EQ(std::u16string(back.c_str(), size_t(back.length())), all);

    std::vector<char16_t> strict(all.size());
    tool::utf_conversion r =
        tool::utf8_to_utf16_strict(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(),
                                   strict.data(), strict.size(), tool::ill_formed::stop);
    EXPECT_FALSE(r.ill_formed_met);
    EXPECT_EQ(r.produced, all.size());
    EXPECT_EQ(std::u16string(strict.begin(), strict.end()), all);
}

TEST(Utf8, EveryCodePointEncodesAsIconvDoes) {
    std::u32string all;
    array<uint8_t> out;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (tool::is_surrogate(c)) continue;
        all += c;
        tool::utf8_append_char(c, out);
    }
    std::string utf32(reinterpret_cast<const char*>(all.data()), all.size() * 4);
    EXPECT_EQ(bytes_of(out), iconv_convert("UTF-8", "UTF-32LE", utf32));
    int size = out.size();
    tool::utf8_append_char(0x110000, out);
    tool::utf8_append_char(0x200000, out);
    EXPECT_EQ(out.size(), size);
}

struct decode_case {
    const char* name;
    std::string bytes;
    std::u16string units;
};

TEST(Utf8, DecodesByTheEngineRules) {
    const decode_case cases[] = {
        {"leading byte-order mark dropped",
         "\xEF\xBB\xBF"
         "A",
         u"A"},
        {"later U+FEFF kept", "A\xEF\xBB\xBF", u"A\uFEFF"},
        {"only the first mark dropped", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF"},
        {"four bytes give a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"two and three bytes", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
        {"lone low surrogate form", "\xED\xB0\x80", u"\xDC00"},
        {"lone high surrogate form",
         "\xED\xA0\x80"
         "A",
         u"\xD800"
         u"A"},
        {"stray continuation dropped",
         "A\x80"
         "B",
         u"AB"},
        {"bytes F8-FF dropped",
         "A\xF8\xFF"
         "B",
         u"AB"},
        {"stray byte before the mark",
         "\xFF\xEF\xBB\xBF"
         "A",
         u"A"},
        {"overlong '<' is not '<'", "\xC0\xBC", u"\uFFFD"},
        {"overlong C1", "\xC1\xBF", u"\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xBC", u"\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xBC", u"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"lead F5", "\xF5\x80\x80\x80", u"\uFFFD"},
        {"continuation missing",
         "\xC3"
         "A",
         u"\uFFFD"
         u"A"},
        {"cut by '<'", "\xE4\xB8<", u"\uFFFD<"},
        {"cut four-byte form",
         "\xF0\x9F\x98"
         "x",
         u"\uFFFD"
         u"x"},
        {"mark after replacement kept", "\xC3\xEF\xBB\xBF", u"\uFFFD\uFEFF"},
    };
    for (const decode_case& c : cases)
        EXPECT_EQ(decoded(c.bytes), c.units) << c.name;
}

TEST(Utf8, EncodesPairsAndLoneSurrogates) {
    EXPECT_EQ(encoded(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(encoded(u"\xDC00"), "\xED\xB0\x80");
    EXPECT_EQ(encoded(std::u16string(u"\xD800") + u"A"), "\xED\xA0\x80"
                                                         "A");
    EXPECT_EQ(encoded(u"\xDE00\xD83D"), "\xED\xB8\x80\xED\xA0\xBD"); // pair in the wrong order
    for (const std::u16string& lone : {std::u16string(u"\xDC00"), std::u16string(u"x\xDBFF")})
        EXPECT_EQ(decoded(encoded(lone)), lone);
}

TEST(Utf8, StringFormsAndByteOrderMark) {
    tool::string with = tool::to_utf8(tool::ustring(u"A\u00E9"), tool::utf8_bom::with);
    EXPECT_EQ(std::string(with.c_str(), size_t(with.length())), "\xEF\xBB\xBF"
                                                                "A\xC3\xA9");
    EXPECT_TRUE(tool::to_utf8(nullptr, 0).is_empty());
    EXPECT_EQ(tool::to_utf8(nullptr, 0, tool::utf8_bom::with), "\xEF\xBB\xBF");
    EXPECT_EQ(tool::from_utf8("\xEF\xBB\xBF"
                              "abc",
                              6),
              u"abc");
    EXPECT_EQ(tool::ustring(tool::utf8_bytes, "\xE4\xB8\xAD", 3), u"\u4E2D");
    EXPECT_TRUE(tool::from_utf8("\xEF\xBB\xBF", 3).is_empty());
    EXPECT_TRUE(tool::from_utf8(nullptr, 5).is_empty());
}

TEST(Utf8, EmptyInputLeavesTheArrayAlone) {
    array<char16_t> out{u'x', u'y'};
    tool::utf8_decode("", 0, out);
    EXPECT_EQ(units_of(out), u"xy");
    tool::utf8_decode("z", 1, out);
    EXPECT_EQ(units_of(out), u"z");
}

// Every proper prefix of a multi-byte sequence, at the very end of the input.
const char* const cut_sequences[] = {"\xC3",     "\xE4",         "\xE4\xB8", "\xF0",
                                     "\xF0\x9F", "\xF0\x9F\x98", "\xED\xA0"};

class counting_stream : public tool::stream {
public:
    counting_stream(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    int read() override { return position_ < size_ ? bytes_[position_++] : -1; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

TEST(Utf8, CutSequencesAtTheEndAreReplacedWithoutReadingPastIt) {
    for (const char* cut : cut_sequences) {
        exact_bytes input(std::string("A") + cut);
        const int n = int(input.size);
        SCOPED_TRACE(n);

        array<char16_t> out;
        tool::utf8_decode(input.data.get(), n, out);
        EXPECT_EQ(units_of(out), u"A\uFFFD");
        EXPECT_EQ(tool::utf16_length_of_utf8(input.data.get(), input.size), 2u);
        EXPECT_EQ(tool::from_utf8(input.chars(), n), u"A\uFFFD");

        char16_t strict[4] = {};
        tool::utf_conversion r = tool::utf8_to_utf16_strict(input.data.get(), input.size, strict, 4,
                                                            tool::ill_formed::replace);
        EXPECT_EQ(r.produced, 2u);
        EXPECT_TRUE(r.ill_formed_met);
        EXPECT_EQ(strict[1], u'\uFFFD');

        tool::utf8_sequence s = tool::utf8_read_sequence(input.data.get() + 1, input.size - 1);
        EXPECT_EQ(s.form, tool::utf8_form::invalid);
        EXPECT_EQ(s.length, input.size - 1);

        counting_stream stream(input.data.get(), input.size);
        EXPECT_EQ(tool::read_utf8_code_point(stream), 'A');
        EXPECT_EQ(tool::read_utf8_code_point(stream), 0xFFFD);
        EXPECT_EQ(tool::read_utf8_code_point(stream), -1);
    }
}

TEST(Utf8, StrictConversionsReplaceOrStop) {
    struct strict_case {
        std::string bytes;
        std::u16string units;
    } const cases[] = {
        {"\xED\xA0\x80", u"\uFFFD"}, // surrogate forms are ill-formed here
        {"A\x80"
         "B",
         u"A\uFFFD"
         u"B"},
        {"\xC0\xBC", u"\uFFFD"},
        {"\xEF\xBB\xBF"
         "A",
         u"\uFEFF"
         u"A"}, // the mark is kept
    };
    for (const strict_case& c : cases) {
        char16_t out[8];
        tool::utf_conversion r =
            tool::utf8_to_utf16_strict(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                       c.bytes.size(), out, 8, tool::ill_formed::replace);
        EXPECT_EQ(std::u16string(out, r.produced), c.units) << c.bytes;
    }
    tool::utf_conversion stopped = tool::utf8_to_utf16_strict(
        reinterpret_cast<const uint8_t*>("ab\xFF"), 3, nullptr, 0, tool::ill_formed::stop);
    EXPECT_TRUE(stopped.ill_formed_met);

    uint8_t bytes[8];
    std::u16string lone = u"a\xD800";
    tool::utf_conversion r =
        tool::utf16_to_utf8_strict(lone.data(), lone.size(), bytes, 8, tool::ill_formed::replace);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), r.produced), "a\xEF\xBF\xBD");
    EXPECT_TRUE(r.ill_formed_met);
    // Counting goes on past the capacity.
    r = tool::utf16_to_utf8_strict(u"\u4E2D\u4E2D", 2, bytes, 4, tool::ill_formed::replace);
    EXPECT_EQ(r.produced, 6u);
}

TEST(Utf8, StreamReader) {
    struct stream_case {
        std::string bytes;
        std::vector<int> code_points;
    } const cases[] = {
        {"A\xF0\x9F\x98\x80", {'A', 0x1F600, -1}},
        {"\xC3\xA9\xE4\xB8\xAD", {0xE9, 0x4E2D, -1}},
        {"\x80\xFF", {'?', '?', -1}},
        {"\xC0\xBC", {0xFFFD, -1}},
        {"\xF4\x90\x80\x80", {0xFFFD, -1}},
        {"\xC3"
         "AB",
         {0xFFFD, 'B', -1}}, // the byte that cut the sequence is consumed
        {"", {-1, -1}},
    };
    for (const stream_case& c : cases) {
        counting_stream stream(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        std::vector<int> read;
        for (size_t i = 0; i < c.code_points.size(); ++i)
            read.push_back(tool::read_utf8_code_point(stream));
        EXPECT_EQ(read, c.code_points) << c.bytes;
    }
}

TEST(Utf8, ByteRangeReader) {
    struct range_case {
        std::string bytes;
        std::vector<uint32_t> characters; // until the reader gives 0
        std::vector<int> positions;
    } const cases[] = {
        {"A\xC3\xA9\xE4\xB8\xAD", {'A', 0xE9, 0x4E2D}, {1, 3, 6}},
        {"\xF0\x9F", {'?', '?'}, {1, 2}}, // four-byte forms are not read
        {"\x80"
         "a",
         {'?', 'a'},
         {1, 2}},
        {"\xE0\x80\xBC", {0xFFFD}, {3}},
        {"\xE4\xB8", {0xFFFD}, {2}},
    };
    for (const range_case& c : cases) {
        exact_bytes input(c.bytes);
        int position = 0;
        std::vector<uint32_t> read;
        std::vector<int> positions;
        for (uint32_t ch;
             (ch = tool::bytes_read_utf8_char(input.data.get(), int(input.size), position)) != 0;) {
            read.push_back(ch);
            positions.push_back(position);
        }
        EXPECT_EQ(read, c.characters) << c.bytes;
        EXPECT_EQ(positions, c.positions) << c.bytes;
    }
    int outside = -1;
    EXPECT_EQ(tool::bytes_read_utf8_char(reinterpret_cast<const uint8_t*>("a"), 1, outside), 0u);
    outside = 5;
    EXPECT_EQ(tool::bytes_read_utf8_char(reinterpret_cast<const uint8_t*>("a"), 1, outside), 0u);
}

TEST(Utf16, NextCodePoint) {
    struct cursor_case {
        std::u16string units;
        std::vector<uint32_t> code_points;
        std::vector<int> left;
    } const cases[] = {
        {u"", {0}, {0}},
        {u"A\U0001F600", {'A', 0x1F600, 0}, {2, 0, 0}},
        {u"\xD83D", {0}, {0}}, // high surrogate at the end
        {u"\xD83D"
         u"A",
         {0xD83D, 'A'},
         {1, 0}}, // lone high surrogate keeps the next
        {u"\xDE00\xD83D", {0xDE00, 0}, {1, 0}},
    };
    for (const cursor_case& c : cases) {
        const char16_t* next = c.units.data();
        int left = int(c.units.size());
        std::vector<uint32_t> read;
        std::vector<int> lefts;
        for (size_t i = 0; i < c.code_points.size(); ++i) {
            read.push_back(tool::utf16_next_code_point(next, left));
            lefts.push_back(left);
        }
        EXPECT_EQ(read, c.code_points);
        EXPECT_EQ(lefts, c.left);
    }
}

TEST(Utf16, AdvanceByCodePoints) {
    const std::u16string text = u"a\U0001F600b"; // a, pair at 1-2, b at 3
    struct advance_case {
        int from, n, to;
        bool all_made;
    } const cases[] = {
        {1, 1, 3, true},  // over the pair
        {3, -1, 1, true}, // back over the pair
        {0, 3, 4, true},  {0, 4, 4, false}, {4, -3, 0, true}, {0, -1, 0, false},
        {2, 0, 2, true},  {9, -1, 3, true}, // a position past the end is first set to the end
    };
    for (const advance_case& c : cases) {
        int position = c.from;
        EXPECT_EQ(tool::utf16_advance(text.data(), int(text.size()), position, c.n), c.all_made)
            << c.from << " by " << c.n;
        EXPECT_EQ(position, c.to) << c.from << " by " << c.n;
    }
    std::u16string lone = u"\xD800"
                          u"a";
    int position = 0;
    EXPECT_TRUE(tool::utf16_advance(lone.data(), 2, position, 1));
    EXPECT_EQ(position, 1);
}

TEST(Xml, Escaping) {
    struct xml_case {
        std::u16string text, escaped;
    } const cases[] = {
        {u"\t\f&", u"\t&#12;&amp;"},
        {u"<a href=\"x\">'</a>", u"&lt;a href=&quot;x&quot;&gt;&apos;&lt;/a&gt;"},
        {u"\n\r\x01\x1F ", u"\n\r&#1;&#31; "},
        {std::u16string(u"ab\0<", 4), u"ab"}, // stops at the first zero unit
        {u"plain \u4E2D", u"plain \u4E2D"},
        {u"", u""},
    };
    for (const xml_case& c : cases) {
        tool::ustring escaped = tool::xml_escaped(tool::ustring(c.text.data(), int(c.text.size())));
        EXPECT_EQ(std::u16string(escaped.c_str(), size_t(escaped.length())), c.escaped);
    }
    tool::ustring plain(u"nothing to escape");
    EXPECT_EQ(tool::xml_escaped(plain).c_str(), plain.c_str());
}

TEST(CaseInsensitive, Equality) {
    struct wide_case {
        std::u16string a, b;
        bool equal;
    } const wide_cases[] = {
        {u"Hello", u"hELLO", true},
        {u"\u00C0B", u"\u00E0b", true},
        {u"\u0414\u041E\u041C", u"\u0434\u043E\u043C", true},
        {u"abc", u"abcd", false},
        {u"Stra\u00DFe", u"STRASSE", false},
        {u"", u"", true},
    };
    for (const wide_case& c : wide_cases) {
        EXPECT_EQ(
            tool::equal_ignoring_case(c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size())),
            c.equal);
        EXPECT_EQ(tool::equal_ignoring_case(tool::ustring(c.a.c_str()), c.b.c_str()), c.equal);
    }
    EXPECT_TRUE(tool::equal_ignoring_case(tool::ustring(), nullptr));

    struct narrow_case {
        const char* run;
        int count;
        const char* text;
        bool equal;
    } const narrow_cases[] = {
        {"Content-Type", 12, "content-TYPE", true},
        {"abc", 3, "abcd", false},          // the text goes on
        {"abcd", 4, "abc", false},          // the run goes on
        {"abcdef", 3, "ABC", true},         // only count bytes of the run
        {"\xC3\x89", 2, "\xC3\xA9", false}, // ASCII mapping only
        {"", 0, "", true},
    };
    for (const narrow_case& c : narrow_cases)
        EXPECT_EQ(tool::equal_ignoring_case(c.run, c.count, c.text), c.equal) << c.run;
}

TEST(CharacterClasses, WordCharacters) {
    for (uint32_t c :
         {U'a', U'Z', U'5', U'_', U'\u0416', U'\u4E2D', U'\u0663', U'\u02B0', U'\U00010400'})
        EXPECT_TRUE(tool::is_word_char(c)) << std::hex << c;
    for (uint32_t c : {U'-', U' ', U'\'', U'\u203F', U'\u00B7', U'\u2160', U'.'})
        EXPECT_FALSE(tool::is_word_char(c)) << std::hex << c;
}

TEST(CharacterClasses, BreakAnywhere) {
    struct sample {
        char16_t unit;
        bool anywhere;
    } const samples[] = {
        {u'\u2FFF', false}, {u'\u3000', true},  {u'\uABFF', true},  {u'\uAC00', false},
        {u'\uD7FF', false}, {u'\xD800', false}, {u'\xDFFF', false}, {u'\uE000', true},
        {u'\uFFFF', true},  {u'\u0DFF', false}, {u'\u0E00', true},  {u'\u0E33', false},
        {u'\u0E7F', true},  {u'\u0E80', false}, {u'a', false},
    };
    for (const sample& s : samples)
        EXPECT_EQ(tool::can_break_anywhere(s.unit), s.anywhere) << std::hex << int(s.unit);
}

TEST(CharacterClasses, LineBreakClasses) {
    struct sample {
        char16_t unit;
        int line_break;
    } const samples[] = {
        {0x0000, 0},  {0x0009, 0},  {0x000A, 6},  {0x000B, 0},  {0x000C, 0},  {0x000D, 5},
        {0x000E, 0},  {0x0020, 0},  {u'!', 4},    {u'"', 3},    {u'#', 4},    {u'\'', 4},
        {u'(', 3},    {u')', 3},    {u'*', 4},    {u'/', 4},    {u'0', 2},    {u'9', 2},
        {u':', 4},    {u'?', 4},    {u'@', 1},    {u'A', 1},    {u'[', 3},    {u'\\', 4},
        {u']', 3},    {u'^', 4},    {u'_', 1},    {u'`', 1},    {u'z', 1},    {u'{', 3},
        {u'|', 4},    {u'}', 3},    {u'~', 1},    {0x007F, 1},  {0x0085, 1},  {0x00A0, 11},
        {0x00AD, 7},  {0x00E9, 1},  {0x058F, 1},  {0x0590, 9},  {0x05D0, 9},  {0x0627, 9},
        {0x07FF, 9},  {0x0800, 1},  {0x0E01, 8},  {0x0E33, 1},  {0x0E7F, 8},  {0x10FF, 1},
        {0x1100, 14}, {0x11FF, 14}, {0x2003, 1},  {0x2004, 10}, {0x2007, 10}, {0x2008, 1},
        {0x2009, 10}, {0x200A, 1},  {0x200B, 10}, {0x200E, 12}, {0x200F, 13}, {0x2FFF, 1},
        {0x3000, 8},  {0x4E2D, 8},  {0xABFF, 8},  {0xAC00, 14}, {0xD7AF, 14}, {0xD7B0, 8},
        {0xD7FF, 8},  {0xD800, 15}, {0xDFFF, 15}, {0xE000, 8},  {0xFF0F, 8},  {0xFF10, 2},
        {0xFF19, 2},  {0xFF1A, 8},  {0xFF20, 8},  {0xFF21, 1},  {0xFF3A, 1},  {0xFF3B, 8},
        {0xFFFF, 8},
    };
    for (const sample& s : samples)
        EXPECT_EQ(tool::line_break_class(s.unit), s.line_break) << std::hex << int(s.unit);
}

} // namespace
