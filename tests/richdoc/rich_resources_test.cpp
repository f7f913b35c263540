// Images embedded in the head of a rich export: the SCRIPT element's exact form, its base64
// body against coreutils' base64, which images each mode embeds and in which order, and that
// nothing but the bytes an image already holds is read.
#include "richdoc/rich_html_writer.h"

#include "graphics/gool_image.h"
#include "richdoc/rich_document.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using rubric::char_record;

std::string text_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

// An image that keeps the bytes as its encoded PNG form.
tool::handle<gool::image> image_with(const std::string& bytes, const char* url, const char* id) {
    tool::handle<gool::dib32> picture = fixtures::solid_dib32(1, 1, 0);
    picture->data.append(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    picture->type = gool::image_type_png;
    picture->url = url;
    picture->name = id;
    return tool::handle<gool::image>(picture.ptr());
}

// What `base64 -w 72` prints for the bytes.
std::string coreutils_base64(const std::string& bytes) {
    std::string path = test_support::output_path("base64_input.bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return std::string();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string command = "base64 -w 72 '" + path + "'";
    FILE* p = popen(command.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return std::string();
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

std::string embedded(gool::image* picture) {
    tool::array<uint8_t> out;
    html::ostream_buffer stream(out);
    rubric::html_writer writer(nullptr, stream);
    rubric::write_embedded_resource(writer, "ignored", picture);
    return text_of(out);
}

TEST(RichResources, Base64BodiesAgainstCoreutils) {
    const char* head = "\r\n    <script type=\"text/base64\" content-type=\"image/png\" "
                       "content-disposition=\"file:///d/p.png\" id=\"ID7\">\r\n";
    const char* tail = "\r\n    </script>";
    struct {
        int length;
        int body_length; // characters and line feeds
        bool line_feed;
    } cases[] = {{54, 73, true}, {3, 4, false},    {4, 9, true},
                 {1, 4, false},  {100, 138, true}, {216, 292, true}};
    for (const auto& c : cases) {
        std::string bytes;
        for (int i = 0; i < c.length; ++i)
            bytes += char(i * 37 + 11);
        tool::handle<gool::image> picture = image_with(bytes, "file:///d/p.png", "ID7");
        std::string out = embedded(picture);
        ASSERT_EQ(out.rfind(head, 0), 0u) << out;
        ASSERT_GE(out.size(), std::strlen(head) + std::strlen(tail));
        ASSERT_EQ(out.substr(out.size() - std::strlen(tail)), tail);
        std::string body =
            out.substr(std::strlen(head), out.size() - std::strlen(head) - std::strlen(tail));
        EXPECT_EQ(int(body.size()), c.body_length) << c.length;
        EXPECT_EQ(!body.empty() && body.back() == '\n', c.line_feed) << c.length;
        // coreutils ends every text with a line feed; the writer only after a full line or a
        // last line that also holds full groups.
        std::string expected = coreutils_base64(bytes);
        if (!c.line_feed) expected.pop_back();
        EXPECT_EQ(body, expected) << c.length;
    }
}

class RichEmbedding : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(nullptr, "file:///d/doc.html");
        rich_test::fill_body(*doc, {u""});
        p = static_cast<rubric::paragraph*>(doc->root()->child(0));
        p->tag = rubric::rich_p;
    }
    void add_picture(const char* url, const char* id, const std::string& bytes) {
        rubric::picture* pic = new rubric::picture();
        pic->image = doc->image_ref_of(url);
        pic->image.set_image(image_with(bytes, url, id));
        char_record object;
        object.set_flags(char_record::object_flag);
        p->insert_char_at(p->char_count(), char16_t(doc->add_object(pic)), object);
    }
    // Two passes with one writer, as the editor saves: the second head sees the resources.
    std::string export_twice(int mode) {
        tool::array<uint8_t> out;
        html::ostream_buffer stream(out);
        rubric::html_writer writer(nullptr, stream);
        rubric::visitor v(doc);
        rubric::write_rich_html(writer, v, mode);
        out.clear();
        v.to_start();
        rubric::write_rich_html(writer, v, mode);
        return text_of(out);
    }
    // The content-disposition values of the embedded elements, in order.
    static std::string embedded_urls(const std::string& html) {
        std::string urls;
        const std::string key = "content-disposition=\"";
        for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
            size_t from = at + key.size();
            urls += html.substr(from, html.find('"', from) - from) + " ";
        }
        return urls;
    }
    tool::handle<rubric::document> doc;
    rubric::paragraph* p = nullptr;
};

TEST_F(RichEmbedding, ModesChooseTheirImagesLastFirst) {
    add_picture("http://x/a.png", "", "aaa");
    add_picture("file:///d/b.png", "", "bbb");
    add_picture("file:///d/c.png", "CID1", "ccc");
    add_picture("res:d.png", "", "ddd");
    EXPECT_EQ(embedded_urls(export_twice(rubric::export_plain)), "");
    EXPECT_EQ(embedded_urls(export_twice(rubric::export_absolute)), "");
    EXPECT_EQ(embedded_urls(export_twice(rubric::export_embed_local)),
              "file:///d/c.png file:///d/b.png ");
    EXPECT_EQ(embedded_urls(export_twice(rubric::export_embed_local_2)),
              "file:///d/c.png file:///d/b.png ");
    EXPECT_EQ(embedded_urls(export_twice(rubric::export_embed_all)),
              "res:d.png file:///d/c.png file:///d/b.png http://x/a.png ");

    std::string all = export_twice(rubric::export_embed_all);
    // The picture with a content id refers to it; the others keep their own sources.
    EXPECT_NE(all.find("<img src=\"cid:CID1\"/>"), std::string::npos) << all;
    EXPECT_NE(all.find("<img src=\"b.png\"/>"), std::string::npos) << all;
    EXPECT_NE(all.find("id=\"CID1\">\r\nY2Nj\r\n    </script>"), std::string::npos) << all;
    // The resources stand in the head, after the generator.
    EXPECT_LT(all.find("name=\"generator\""), all.find("<script"));
    EXPECT_LT(all.rfind("</script>"), all.find("</head>"));
}

TEST_F(RichEmbedding, OnlyBytesTheImagesHoldAreEmbedded) {
    // A picture naming a local file whose image was never loaded embeds nothing: no file is
    // opened for an export.
    rubric::picture* pic = new rubric::picture();
    pic->image = doc->image_ref_of("file:///etc/passwd");
    char_record object;
    object.set_flags(char_record::object_flag);
    p->insert_char_at(0, char16_t(doc->add_object(pic)), object);
    std::string out = export_twice(rubric::export_embed_all);
    EXPECT_EQ(out.find("<script"), std::string::npos) << out;
    EXPECT_EQ(out.find("root:"), std::string::npos);
}

} // namespace

namespace {

TEST_F(RichEmbedding, TableAndCellBackgroundsAreRegistered) {
    rubric::url_image_table images;
    bool entered = false;
    int named = images.enter("file:///d/bg.png", entered);
    images.ref(named).set_image(image_with("bg", "file:///d/bg.png", "BG1"));
    int plain = images.enter("http://x/t.png", entered);
    images.ref(plain).set_image(image_with("tt", "http://x/t.png", ""));

    rubric::table* t = new rubric::table();
    rubric::row* r = new rubric::row();
    rubric::cell* c = new rubric::cell();
    t->append_child(r);
    r->append_child(c);
    c->append_child(rich_test::make_paragraph(u"x"));
    tool::handle<rubric::style> cell_style(new rubric::style());
    cell_style->box.background_image = images.ref(named);
    c->set_style_record(cell_style);
    tool::handle<rubric::style> table_style(new rubric::style());
    table_style->box.background_image = images.ref(plain);
    t->set_style_record(table_style);
    doc->root()->append_child(t);

    std::string out = export_twice(rubric::export_embed_all);
    // An embedded background is the cell's "cid:" URL; a plain one keeps the table's own
    // attributes (it has none) and is embedded under its URL.
    EXPECT_NE(out.find("<td background=\"cid:BG1\">x</td>"), std::string::npos) << out;
    EXPECT_NE(out.find("<table>"), std::string::npos) << out;
    EXPECT_EQ(embedded_urls(out), "file:///d/bg.png http://x/t.png ");
}

} // namespace
