// Base64: the encoder's line rule, the lenient decoders and round trips.
#include "core/tool_base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Collects the encoder's output and counts its write calls.
struct text_output : tool::byte_output {
    std::string text;
    int calls = 0;
    bool write(const char* chars, int count) override {
        text.append(chars, size_t(count));
        ++calls;
        return true;
    }
};

std::string encoded(const std::string& bytes) {
    text_output out;
    tool::base64_encode(out, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    EXPECT_EQ(out.calls, int(out.text.size())) << "one character per write";
    return out.text;
}

std::string decoded(const std::string& text) {
    tool::array<uint8_t> bytes;
    EXPECT_TRUE(tool::base64_decode(text.data(), int(text.size()), bytes));
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

// n bytes whose groups encode to "YWJj": "abc" repeated, cut to n.
std::string abc_bytes(size_t n) {
    std::string bytes;
    while (bytes.size() < n)
        bytes += "abc";
    return bytes.substr(0, n);
}

TEST(Base64, EncodeTable) {
    std::string full_line;
    for (int i = 0; i < 18; ++i)
        full_line += "YWJj";
    struct encode_case {
        std::string bytes;
        std::string text;
    };
    const encode_case cases[] = {
        {"", ""},
        {"a", "YQ=="}, // a padded group alone on its line: no line feed
        {"ab", "YWI="},
        {"abc", "YWJj"},        // a multiple of three: no line feed
        {"abcd", "YWJjZA==\n"}, // the line held a full group before the padded one
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg==\n"},
        {"fooba", "Zm9vYmE=\n"},
        {"foobar", "Zm9vYmFy"},                              // RFC 4648 vectors, with the line rule
        {abc_bytes(54), full_line + "\n"},                   // exactly one line
        {abc_bytes(57), full_line + "\nYWJj"},               // a second line without a feed
        {abc_bytes(55), full_line + "\nYQ=="},               // padded group alone on line 2
        {abc_bytes(58), full_line + "\nYWJjYQ==\n"},         // padded group after a full one
        {abc_bytes(53), full_line.substr(0, 68) + "YWI=\n"}, // padded group ends a full line
        {abc_bytes(108), full_line + "\n" + full_line + "\n"},
        {std::string("\x00\xFF\xFE", 3), "AP/+"},
    };
    for (const encode_case& c : cases)
        EXPECT_EQ(encoded(c.bytes), c.text) << c.bytes.size() << " bytes";
}

TEST(Base64, DecodeSkipsWhatIsNotInTheAlphabet) {
    struct decode_case {
        std::string text;
        std::string bytes;
    };
    const decode_case cases[] = {
        {"YWJj", "abc"},
        {"YWJjZA==", "abcd"},
        {"YW Jj\nZA=\r\n=", "abcd"}, // white space and line feeds inside
        {"YQ", "a"},                 // no padding
        {"Y", ""},                   // six bits make no byte
        {"", ""},
        {"Y!W@J#j$", "abc"},  // other characters are skipped
        {"=Y=W=J=j=", "abc"}, // so is padding anywhere
        {"AP/+", std::string("\x00\xFF\xFE", 3)},
        {"YQ==YQ==", "a\x06\x10"}, // padding does not end a group: the bits run on
    };
    for (const decode_case& c : cases)
        EXPECT_EQ(decoded(c.text), c.bytes) << c.text;
}

TEST(Base64, DecodeAppendsToTheArray) {
    tool::array<uint8_t> bytes;
    bytes.push('>');
    EXPECT_TRUE(tool::base64_decode("YWJj", 4, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size())),
              ">abc");
    EXPECT_TRUE(tool::base64_decode(nullptr, 5, bytes));
    EXPECT_TRUE(tool::base64_decode("YWJj", -1, bytes));
    EXPECT_EQ(bytes.size(), 4);
}

TEST(Base64, DecodeUtf16SkipsUnitsAbove255) {
    // U+0159 and U+0157 have the low bytes of "Y" and "W": they must be skipped, not cut.
    const char16_t text[] = u"Y\u0159W\u0157J\u00A0j";
    tool::array<uint8_t> bytes;
    EXPECT_TRUE(tool::base64_decode_bytes(text, 8, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size())),
              "abc");
}

TEST(Base64, RoundTripsEveryLength) {
    std::mt19937 random(7);
    for (int n = 0; n <= 300; ++n) {
        std::string bytes(size_t(n), '\0');
        for (char& b : bytes)
            b = char(random());
        std::string text = encoded(bytes);
        EXPECT_EQ(decoded(text), bytes) << n << " bytes";
        std::u16string wide(text.begin(), text.end());
        tool::array<uint8_t> from_wide;
        tool::base64_decode_bytes(wide.data(), int(wide.size()), from_wide);
        EXPECT_EQ(from_wide.size(), n);
    }
}

} // namespace
