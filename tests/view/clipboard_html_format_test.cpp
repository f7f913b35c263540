// The "HTML Format" text: the header the writer patches, the document around the fragment,
// and the header reader.
#include "view/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

tool::array<uint8_t> format_of(const std::string& fragment, bool rtl) {
    return html::clipboard_html_format_text(reinterpret_cast<const uint8_t*>(fragment.data()),
                                            int(fragment.size()), rtl);
}

struct header {
    int start_html = -1, end_html = -1, start_fragment = -1, end_fragment = -1;
    tool::string url;
    bool ok = false;
};

header parse(const std::string& text) {
    header h;
    h.ok = html::clipboard_parse_html_header(
        h.start_html, h.end_html,
        tool::bytes(reinterpret_cast<const uint8_t*>(text.data()), int(text.size())),
        h.start_fragment, h.end_fragment, h.url);
    return h;
}

const char p_fragment[] = "<p><!--StartFragment-->abc<!--EndFragment--></p>";

TEST(ClipboardHtmlFormat, HeaderValuesOfAParagraph) {
    ASSERT_EQ(std::string(p_fragment).size(), 48u);
    tool::array<uint8_t> bytes = format_of(p_fragment, false);
    std::string text = text_of(bytes);
    ASSERT_EQ(text.size(), 174u);
    EXPECT_EQ(text.back(), '\0'); // the terminating zero is part of the result
    text.pop_back();
    EXPECT_EQ(text.substr(0, 97), "Version:1.0\r\n"
                                  "StartHTML:00000097\r\n"
                                  "EndHTML:00000173\r\n"
                                  "StartFragment:00000112\r\n"
                                  "EndFragment:00000135\r\n");
    EXPECT_EQ(text.substr(97), std::string("<html><body>") + p_fragment + "\r\n</body></html>");
    EXPECT_EQ(text.substr(112, 20), "<!--StartFragment-->");
    EXPECT_EQ(text.substr(135, 18), "<!--EndFragment-->");

    // The reader finds the same values.
    header h = parse(text);
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.start_html, 97);
    EXPECT_EQ(h.end_html, 173);
    EXPECT_EQ(h.start_fragment, 112);
    EXPECT_EQ(h.end_fragment, 135);
}

TEST(ClipboardHtmlFormat, RightToLeftMovesBothFragmentOffsetsByTen) {
    std::string text = text_of(format_of(p_fragment, true));
    EXPECT_EQ(text.substr(97, 22), "<html><body dir=\"rtl\">");
    header h = parse(text);
    EXPECT_EQ(h.start_html, 97);
    EXPECT_EQ(h.end_html, 183);
    EXPECT_EQ(h.start_fragment, 122);
    EXPECT_EQ(h.end_fragment, 145);
}

TEST(ClipboardHtmlFormat, MarkersAreAddedOnlyToAFragmentWithoutThem) {
    // Without markers: one pair around the fragment, the end marker after the line break.
    std::string bare = text_of(format_of("<b>x</b>", false));
    EXPECT_EQ(bare.substr(97), std::string("<html><body><!--StartFragment--><b>x</b>\r\n"
                                           "<!--EndFragment--></body></html>\0",
                                           75));
    header h = parse(bare);
    EXPECT_EQ(h.start_fragment, 109);
    EXPECT_EQ(h.end_fragment, 109 + 20 + 8 + 2);

    // With its own start marker: no second pair, and the offsets name its first markers.
    std::string own = text_of(
        format_of("<i><!--StartFragment-->y<!--EndFragment--></i><!--StartFragment-->", false));
    EXPECT_EQ(own.find("<!--StartFragment-->"), 112u);
    EXPECT_EQ(own.find("<!--EndFragment-->"), own.rfind("<!--EndFragment-->"));
    h = parse(own);
    EXPECT_EQ(h.start_fragment, 112);
    EXPECT_EQ(h.end_fragment, 133);

    // A start marker without an end marker: the fragment ends where its bytes end.
    h = parse(text_of(format_of("<!--StartFragment-->z", false)));
    EXPECT_EQ(h.start_fragment, 109);
    EXPECT_EQ(h.end_fragment, 130);

    // The offsets name the first markers, in whatever order the fragment holds them.
    h = parse(text_of(format_of("<!--EndFragment--><!--StartFragment-->", false)));
    EXPECT_EQ(h.start_fragment, 127);
    EXPECT_EQ(h.end_fragment, 109);
}

TEST(ClipboardHtmlFormat, TextsBeyondEightDigitsAreRefused) {
    // 97 + 12 + fragment + 2 + 14 bytes, the markers being the fragment's own.
    std::vector<uint8_t> fragment(size_t(html::clipboard_html_max_length - 97 - 12 - 2 - 14), 'a');
    std::string marker = "<!--StartFragment-->";
    std::copy(marker.begin(), marker.end(), fragment.begin());
    EXPECT_EQ(html::clipboard_html_format_text(fragment.data(), int(fragment.size()), false).size(),
              0);
}

TEST(ClipboardHtmlFormat, HeaderNamesInAnyCaseAndOrder) {
    const char* texts[] = {
        "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000173\r\nStartFragment:00000112\r\n"
        "EndFragment:00000135\r\nSourceURL:http://x/\r\n",
        "VERSION:1.0\r\nSTARTHTML:97\r\nENDHTML:173\r\nSTARTFRAGMENT:112\r\nENDFRAGMENT:135\r\n"
        "SOURCEURL:http://x/\r\n",
        "sourceurl:http://x/\nendfragment:135\nstartfragment:112\nendhtml:173\nstarthtml:97\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        header h = parse(text);
        EXPECT_TRUE(h.ok);
        EXPECT_EQ(h.start_html, 97);
        EXPECT_EQ(h.end_html, 173);
        EXPECT_EQ(h.start_fragment, 112);
        EXPECT_EQ(h.end_fragment, 135);
        EXPECT_EQ(h.url, "http://x/");
    }
}

TEST(ClipboardHtmlFormat, IncompleteHeaders) {
    struct header_case {
        const char* text;
        bool ok;
    } cases[] = {
        // No StartHTML to stop at and no EndFragment: rejected.
        {"StartHTML:0\r\nEndHTML:100\r\nStartFragment:50\r\n", false},
        // StartHTML reached before EndFragment was seen: accepted.
        {"StartHTML:40\r\nEndHTML:60\r\nStartFragment:50\r\n<html>xx</html>", true},
        {"", false},
        {"Version:1.0\r\n", false},
        // A name without a colon runs to the end.
        {"StartHTML:200\r\nEndHTML:2\r\nStartFragment:3\r\nEndFragment 4", false},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text).ok, c.ok);
    }
    header h = parse("StartHTML:40\r\nEndHTML:60\r\nStartFragment:50\r\n<html>xx</html>");
    EXPECT_EQ(h.end_fragment, 0);
    // Values read as atoi reads them, held within the int range.
    h = parse("EndHTML:99999999999999\r\nStartHTML: 12ab\r\n");
    EXPECT_EQ(h.start_html, 12);
    EXPECT_EQ(h.end_html, 2147483647);
    // A value ends at the first byte below 0x20 or from 0x80.
    EXPECT_EQ(parse("SourceUrl:http://a/\xC3\xA9\r\n").url, "http://a/");
    EXPECT_FALSE(parse(std::string("\0StartHTML:1", 12)).ok);
}

} // namespace
