// The HTML, fragment and plain-text writers: exact bytes, the character escapes, the UTF-8
// streams, the result rings and the number reader.
#include "dom/dom_dump.h"
#include "dom/html_blocks.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using dom_test::give_default_styles;
using dom_test::html_of;
using dom_test::parse_document;
using dom_test::text_of;
using html::block;

std::string written_chars(const std::u16string& chars, bool raw) {
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    for (char16_t c : chars)
        html::html_writer::write_char(out, c, raw);
    return dom_test::bytes_of(bytes);
}

tool::handle<block> make_para(uint32_t tag, const char16_t* text) {
    tool::handle<block> p(html::create_element(tag));
    p->append_string(tool::ustring(text));
    return p;
}

html::style* pre_style() {
    html::style* s = new html::style();
    s->rect.display = html::display_block;
    s->chars.white_space = html::white_space_pre;
    return s;
}

TEST(HtmlWriter, SmallDocumentExactBytes) {
    tool::handle<html::document> doc = parse_document(
        "<body><div class=a>x&lt;y</div><p title=\"l1\nl2&nbsp;z\">a<br>b <img src=i.png> c</p>"
        "<pre>k\nm</pre><script>if (a<b) go();</script><ul><li>i1<li>i2</ul></body>");
    give_default_styles(doc.ptr());
    EXPECT_EQ(html_of(doc.ptr(), true),
              "\r\n<html>"
              "\r\n\t<body>"
              "\r\n\t\t<div class=\"a\" >x&lt;y</div>" // no break before its end tag
              "\r\n\t\t<p title=\"l1\r\nl2&nbsp;z\" >a<br/>b <img src=\"i.png\" /> c</p>"
              "\r\n\t\t<pre>k\r\nm\r\n</pre>"           // lines end with CR LF in pre
              "\r\n\t\t<script>if (a<b) go();</script>" // script text unescaped
              "\r\n\t\t<ul>\r\n\t\t\t<li>i1</li>\r\n\t\t\t<li>i2</li>\r\n\t\t</ul>"
              "\r\n\t</body>"
              "\r\n</html>");
    // Inner HTML leaves the element's own tags out.
    block* div = doc->find_body()->children[0].ptr();
    EXPECT_EQ(html_of(div, false), "x&lt;y");
    EXPECT_EQ(html_of(div, true), "\r\n<div class=\"a\" >x&lt;y</div>");
}

TEST(HtmlWriter, CharacterEscapes) {
    struct char_case {
        char16_t c;
        const char* ordinary;
        const char* raw;
    } cases[] = {
        {0, "", ""},
        {u'\n', "", "\r\n"},
        {u'\r', "<br/>", "<br/>"}, // a <br> in the tree
        {u'"', "&quot;", "&quot;"},
        {u'&', "&amp;", "&amp;"},
        {u'<', "&lt;", "&lt;"},
        {u'>', "&gt;", "&gt;"},
        {0x00A0, "&nbsp;", "&nbsp;"},
        {0x200E, "&lrm;", "&lrm;"},
        {0x200F, "&rlm;", "&rlm;"},
        {u'\'', "'", "'"},
        {0x00E9, "\xC3\xA9", "\xC3\xA9"},
    };
    for (const char_case& k : cases) {
        EXPECT_EQ(written_chars(std::u16string(1, k.c), false), k.ordinary) << int(k.c);
        EXPECT_EQ(written_chars(std::u16string(1, k.c), true), k.raw) << int(k.c);
    }
    // Plain-text characters are not escaped; only U+00A0 changes.
    tool::array<char16_t> units;
    html::ostream_buffer_w out(units);
    for (char16_t c : std::u16string(u"<&\u00A0\r"))
        html::html_writer::write_text_char(out, c);
    EXPECT_EQ(std::u16string(units.head(), size_t(units.size())), u"<& \r");
}

TEST(HtmlWriter, LineBreaksInOrdinaryAndPreformattedParagraphs) {
    tool::handle<block> p = make_para(html::tag_p, u"a\r\nb");
    EXPECT_EQ(html_of(p.ptr(), false), "a<br/>b");
    // In preformatted text the line feed is the line break and the carriage return a <br>
    // of its own, so neither is lost when the markup is read again.
    p->style = pre_style();
    EXPECT_EQ(html_of(p.ptr(), false), "a<br/>\r\nb");
}

TEST(HtmlWriter, BreaksInPreAndNoBreakSpacesInAttributesSurviveAWrite) {
    struct case_row {
        const char* markup;
        const char* written; // a part of the written markup
    } cases[] = {
        {"<pre>a<br/>b</pre>", "<pre>a<br/>b\r\n</pre>"},
        {"<p title=\"Chapter&nbsp;6.\">x</p>", "<p title=\"Chapter&nbsp;6.\" >x</p>"},
        {"<p><a href=\"a&nbsp;b.htm\">y</a></p>", "<a href=\"a&nbsp;b.htm\" >y</a>"},
    };
    for (const case_row& c : cases) {
        tool::handle<html::document> first = parse_document(c.markup);
        give_default_styles(first.ptr());
        const std::string written = html_of(first.ptr(), true);
        EXPECT_NE(written.find(c.written), std::string::npos) << c.markup << "\n" << written;
        tool::handle<html::document> second = parse_document(written);
        EXPECT_EQ(html::dump(second.ptr()), html::dump(first.ptr())) << c.markup;
    }
}

TEST(HtmlWriter, ServiceSyntheticAndReplacedElements) {
    tool::handle<block> box(html::create_element(html::tag_div));
    tool::handle<block> service(html::create_element(html::tag_service));
    service->append_child(make_para(html::tag_p, u"hidden"));
    tool::handle<block> synthetic = make_para(html::tag_p, u"own");
    synthetic->state.set_bits(html::STATE_SYNTHETIC, true);
    tool::handle<block> inner = make_para(html::tag_span, u"kept");
    synthetic->append_child(inner);
    tool::handle<block> image(html::create_element(html::tag_img));
    image->attributes.set(html::attr_src, tool::ustring(u"i.png"));
    image->append_child(make_para(html::tag_p, u"never"));
    box->append_child(service);
    box->append_child(synthetic);
    box->append_child(image);
    // The service element goes with its content; a synthetic element writes neither tags
    // nor its own text, but its children are written; a replaced element has no content.
    EXPECT_EQ(html_of(box.ptr(), false), "<span>kept</span><img src=\"i.png\" />");
}

TEST(HtmlWriter, AttributeNamesThatWouldReadBackDifferentlyAreLeftOut) {
    tool::handle<block> box(html::create_element(html::tag_div));
    const char* names[] = {"data-Up", "a\"b", "x<y", "on load", "ok_1:x", "a.b"};
    for (const char* name : names)
        box->attributes.set(uint32_t(html::attribute_id_by_cstr(name)), tool::ustring(u"v"));
    EXPECT_EQ(html_of(box.ptr(), true), "\r\n<div data-Up=\"v\"  ok_1:x=\"v\" ></div>");
    // What is written reads back as the same attributes.
    tool::handle<html::document> again = parse_document(html_of(box.ptr(), true));
    block* read = again->children[0].ptr();
    ASSERT_EQ(read->attributes.size(), 2);
    EXPECT_TRUE(read->attributes.value_or_empty(uint32_t(html::attribute_id_by_cstr("data-up"))) ==
                u"v");
}

TEST(HtmlWriter, FragmentFromTheMiddleOfOneParagraphToTheMiddleOfTheNext) {
    tool::handle<html::document> doc =
        parse_document("<body><div><p>abcd</p><p>efgh</p></div></body>");
    give_default_styles(doc.ptr());
    block* div = doc->find_body()->children[0].ptr();
    block* first = div->children[0].ptr();
    block* second = div->children[1].ptr();
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    block* common = html::html_writer::write_fragment_html(out, html::bookmark(first, 2),
                                                           html::bookmark(second, 2));
    EXPECT_EQ(common, div);
    EXPECT_EQ(dom_test::bytes_of(bytes),
              "\r\n<p><!--StartFragment-->cd</p>\r\n<p>ef<!--EndFragment--></p>");

    // Ends without a common ancestor write nothing.
    tool::handle<block> loose = make_para(html::tag_p, u"x");
    bytes.set_size(0);
    EXPECT_EQ(html::html_writer::write_fragment_html(out, html::bookmark(first, 0),
                                                     html::bookmark(loose.ptr(), 0)),
              nullptr);
    EXPECT_EQ(bytes.size(), 0);
}

TEST(TextWriter, OrdinaryRules) {
    tool::handle<html::document> doc = parse_document(
        "<body><div>one</div><p>a<br>b <img src=i alt=\"[pic]\"> c</p><table><tr><td>1<td>2"
        "<tr><td>3</table><ul><li>i1<li>i2</ul></body>");
    give_default_styles(doc.ptr());
    // Elements holding one text end with a tab (every table cell does), block paragraphs
    // with CR LF unless last, rows with CR LF; an image gives its alt text.
    EXPECT_EQ(text_of(doc.ptr()), u"one\ta\rb [pic] c\r\n1\t2\t\r\n3\t\r\ni1\r\ni2");
}

TEST(TextWriter, PreformattedRules) {
    tool::handle<html::document> doc = parse_document(
        "<body><div><p>a</p><table><tr><td>1<td>2</table><p>x<img src=i alt=pic></p></div>"
        "</body>");
    give_default_styles(doc.ptr());
    block* div = doc->find_body()->children[0].ptr();
    EXPECT_EQ(text_of(div), u"a\r\n1\t2\t\r\nxpic");
    div->style = pre_style();
    // No tabs, no row breaks, no alt texts; paragraphs still end their lines.
    EXPECT_EQ(text_of(div), u"a\r\n12x");
}

TEST(TextWriter, WidgetAnswersItsOwnText) {
    tool::handle<block> button(html::create_element(html::tag_button));
    tool::handle<block> label = make_para(html::tag_text, u"inner");
    button->append_child(label);
    EXPECT_EQ(text_of(button.ptr()), u"inner");
    button->text.append(u"own\u00A0", 4);
    EXPECT_EQ(text_of(button.ptr()), u"own ");
}

TEST(TextWriter, RangeOfText) {
    tool::handle<html::document> doc = parse_document("<body><p>abcd</p><p>efgh</p></body>");
    give_default_styles(doc.ptr());
    block* body = doc->find_body();
    tool::array<char16_t> units;
    html::ostream_buffer_w out(units);
    html::html_writer::write_text_range(out, html::bookmark(body->children[0].ptr(), 1),
                                        html::bookmark(body->children[1].ptr(), 3));
    EXPECT_EQ(std::u16string(units.head(), size_t(units.size())), u"bcd\r\nefg");
}

std::string utf8_of_writes(std::initializer_list<std::u16string> writes) {
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    for (const std::u16string& w : writes)
        out.write_chars(w.data(), int(w.size()));
    return dom_test::bytes_of(bytes);
}

TEST(Streams, Utf8OutputIsValid) {
    const std::string smile = "\xF0\x9F\x98\x80", fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(utf8_of_writes({u"\U0001F600"}), smile);
    EXPECT_EQ(utf8_of_writes({u"\xD83D", u"\xDE00"}), smile); // a pair split over two writes
    EXPECT_EQ(utf8_of_writes({u"\xD83D"}), fffd);             // valid even before the low half
    EXPECT_EQ(utf8_of_writes({u"\xD83Dx"}), fffd + "x");
    EXPECT_EQ(utf8_of_writes({u"\xDE00", u"y"}), fffd + "y");
    EXPECT_EQ(utf8_of_writes({u"\xD83D", u"\xD83D", u"\xDE00"}), fffd + smile);
    EXPECT_EQ(utf8_of_writes({u"A\u00E9\u4E2D"}), "A\xC3\xA9\xE4\xB8\xAD");

    // Bytes between the halves make the high half a lone one.
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    char16_t high = 0xD83D, low = 0xDE00;
    out.write_chars(&high, 1);
    out.write_bytes("&", 1);
    out.write_chars(&low, 1);
    EXPECT_EQ(dom_test::bytes_of(bytes), fffd + "&" + fffd);
}

TEST(Streams, WideBufferTakesBothWidthsAndRefusesWrappingRanges) {
    tool::array<char16_t> by_bytes, by_units;
    html::ostream_buffer_w narrow(by_bytes), wide(by_units);
    narrow.write_bytes("<br/>", 5);
    wide.write_chars(u"<br/>", 5);
    EXPECT_EQ(std::u16string(by_bytes.head(), size_t(by_bytes.size())), u"<br/>");
    EXPECT_EQ(std::u16string(by_units.head(), size_t(by_units.size())), u"<br/>");

    narrow.write_bytes("x", 0);
    wide.write_chars(u"x", 0);
    EXPECT_EQ(by_bytes.size(), 5);
    EXPECT_EQ(by_units.size(), 5);

    // A range whose end lies past the top of the address space is not read at all.
    const char* near_top = reinterpret_cast<const char*>(~uintptr_t(0) - 3);
    narrow.write_bytes(near_top, 16);
    EXPECT_EQ(by_bytes.size(), 5);
}

TEST(Streams, WideBufferAndFile) {
    tool::array<char16_t> units;
    html::ostream_buffer_w wide(units);
    wide.write_bytes("<b>", 3);
    wide.write_bytes("\xC3\xA9", 2);
    EXPECT_EQ(std::u16string(units.head(), size_t(units.size())), u"<b>\u00E9");

    std::string path = ::testing::TempDir() + "writer_test_output.htm";
    {
        html::ostream_file file(tool::ustring(path.c_str()));
        ASSERT_TRUE(file.is_open());
        file.write_bytes("<p>", 3);
        const char16_t text[] = {u'\u00E9', 0xD83D};
        file.write_chars(text, 2);
        const char16_t low = 0xDE00;
        file.write_chars(&low, 1);
        file.write_chars(text + 1, 1); // a high half left at the end is closed as U+FFFD
    }
    std::ifstream in(path, std::ios::binary);
    std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, "<p>\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
    std::remove(path.c_str());
}

TEST(ApiBuffers, RingsOfSixteen) {
    tool::array<char16_t>* first = html::next_api_string_buffer();
    first->push(u'x');
    for (int i = 0; i < 15; ++i)
        EXPECT_NE(html::next_api_string_buffer(), first);
    tool::array<char16_t>* seventeenth = html::next_api_string_buffer();
    EXPECT_EQ(seventeenth, first);
    EXPECT_EQ(seventeenth->size(), 0); // emptied for its new use

    tool::array<uint8_t>* bytes = html::next_api_byte_buffer();
    for (int i = 0; i < 15; ++i)
        html::next_api_byte_buffer();
    EXPECT_EQ(html::next_api_byte_buffer(), bytes);
}

TEST(NumberReader, Cases) {
    struct number_case {
        const char* text;
        double value;
        int end; // characters used
    } cases[] = {
        {" -1.5e2x", -150.0, 7},
        {"abc", 0.0, 0},
        {"2.5E+3", 2500.0, 6},
        {"+.5", 0.5, 3},
        {"7e", 7.0, 1}, // an "e" without digits is not consumed
        {"1e-2x", 0.01, 4},
        {"0.000125", 0.000125, 8},
        {"12345678901234567890123", 1.2345678901234568e22, 23},
        {"1e-2000", 0.0, 7}, // too small: zero, not infinity
        {"1e308", 1e308, 5},
    };
    for (const number_case& k : cases) {
        const char* end = nullptr;
        double v = tool::str_to_double(k.text, &end);
        EXPECT_NEAR(v, k.value, std::fabs(k.value) * 1e-12) << k.text;
        EXPECT_EQ(end - k.text, k.end) << k.text;
    }
    const char* end = nullptr;
    EXPECT_EQ(tool::str_to_double("1e2000", &end), HUGE_VAL);
    EXPECT_EQ(tool::str_to_double("-1e99999999999999999", &end), -HUGE_VAL);
    EXPECT_TRUE(std::signbit(tool::str_to_double("-1e-2000", nullptr)));
}

} // namespace
