// The document's data from outside: image entries requested, filled and shared by nested
// documents, style-sheet data, the counts of outstanding requests, and includes asked for
// through the view.
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "dom/dom_dump.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/gool_image.h"
#include "graphics/theme/theme.h"
#include "net/html_request.h"
#include "tests/support/memory_loader.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The bytes of an icon file with one 16 x 16 entry, followed by a tag that tells the files
// apart: the image factory makes an icon image of them.
tool::array<uint8_t> icon_file(const char* tag) {
    const uint8_t directory[22] = {0, 0, 1, 0, 1, 0, 16, 16};
    tool::array<uint8_t> out(directory, 22);
    out.append(reinterpret_cast<const uint8_t*>(tag), int(strlen(tag)));
    return out;
}

// The tag of the icon file an image was made from.
std::string bytes_of(gool::image* picture) {
    if (!picture || picture->type != gool::image_type_ico || picture->data.size() < 22)
        return "<none>";
    return std::string(reinterpret_cast<const char*>(picture->data.head()) + 22,
                       size_t(picture->data.size() - 22));
}

tool::array<uint8_t> bytes(const char* text) {
    return tool::array<uint8_t>(reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
}

// A top document shown in a recording view, a nested document inside it and a loader from a
// map.
class DocumentData : public ::testing::Test {
protected:
    void SetUp() override {
        loader.install(*view);
        top = new html::document("http://h.com/page.htm");
        top->shown_in = view.ptr();
        view->root = tool::handle<html::block>(top.ptr());
        nested = new html::document("http://h.com/frames/inner.htm");
        top->append_child(nested.ptr());
    }
    void TearDown() override {
        view->root = tool::handle<html::block>();
        top->shown_in = nullptr;
    }

    tool::handle<html::recording_view> view{new html::recording_view()};
    html::pump::memory_loader loader;
    tool::handle<html::document> top;
    tool::handle<html::document> nested;
};

TEST_F(DocumentData, GetImageRequestsOnceAndFillsTheSharedEntry) {
    loader.set("http://h.com/a.png", icon_file("A-bytes"));
    html::image_ref in_top = top->image_slot("a.png");
    html::image_ref in_nested = nested->image_slot("../a.png");
    ASSERT_EQ(in_nested.table(), in_top.table());
    ASSERT_EQ(in_nested.index(), in_top.index());

    html::block* asked_for = nullptr;
    int told = 0;
    auto callback = [&](html::block* e, gool::image* picture) {
        asked_for = e;
        ++told;
        EXPECT_EQ(bytes_of(picture), "A-bytes");
    };
    EXPECT_TRUE(nested->get_image(in_nested, nested.ptr(), callback));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(asked_for, nested.ptr());
    EXPECT_EQ(bytes_of(top->image_at(in_top.index())), "A-bytes");
    EXPECT_EQ(top->image_slot_index(in_top.image()), in_top.index());
    // Requested or filled: asked again, nothing is loaded.
    EXPECT_FALSE(top->get_image(in_top, top.ptr(), callback));
    EXPECT_EQ(told, 1);
    ASSERT_EQ(loader.asked.size(), 1);
    EXPECT_EQ(std::string(loader.asked[0].c_str()), "http://h.com/a.png");
}

TEST_F(DocumentData, GetImageFailuresLeaveTheEntryRequestedAndEmpty) {
    loader.set("http://h.com/bad.png", "not an image");
    struct {
        const char* url;
        bool answer;
        int loads;
    } cases[] = {
        {"missing.png", false, 1},          // no data arrives
        {"bad.png", false, 1},              // data that does not decode
        {"stock:arrow-sideways", false, 0}, // no stock image of that name
        {"theme:Button-Normal", true, 0},   // no part of that name, and theme parts are not loaded
        // A remote document loads no local images.
        {"file:///c:/pic.png", false, 0},
        {"RES:pic.png", false, 0},
        {"vantle:pic.png", false, 0},
    };
    for (const auto& c : cases) {
        int before = loader.asked.size();
        html::image_ref ref = top->image_slot(c.url);
        EXPECT_EQ(top->get_image(ref, top.ptr(), nullptr), c.answer) << c.url;
        EXPECT_EQ(loader.asked.size() - before, c.loads) << c.url;
        EXPECT_EQ(ref.image(), nullptr) << c.url;
        EXPECT_EQ((*ref.table())[ref.index()].state, 1) << c.url;
        EXPECT_FALSE(top->get_image(ref, top.ptr(), nullptr)) << c.url;
    }
    EXPECT_FALSE(top->get_image(html::image_ref(), top.ptr(), nullptr));

    // Unless the host allows them; a local document may load them anyway.
    loader.set("file:///c:/pic2.png", icon_file("P"));
    top->allow_local_resources = true;
    EXPECT_TRUE(top->get_image(top->image_slot("file:///c:/pic2.png"), top.ptr(), nullptr));
    tool::handle<html::document> local(new html::document("file:///c:/doc.htm"));
    loader.set("file:///c:/pic3.png", icon_file("P"));
    local->shown_in = view.ptr(); // requests go through a view
    EXPECT_TRUE(local->get_image(local->image_slot("pic3.png"), local.ptr(), nullptr));
    local->shown_in = nullptr;
}

TEST_F(DocumentData, AnImageMapStandsForTheVariantItPicks) {
    loader.set("http://h.com/sheet.png", icon_file("SHEET"));
    tool::handle<html::image_map> map(new html::image_map(2, 2));
    map->add_variant(top->image_slot("sheet.png"), 0);
    html::image_ref as_map = top->image_slot("map-entry");
    as_map.set_image(map.ptr());
    EXPECT_TRUE(top->get_image(as_map, top.ptr(), nullptr));
    EXPECT_EQ(bytes_of(top->image_slot("sheet.png").image()), "SHEET");

    tool::handle<html::image_map> empty(new html::image_map(2, 2));
    html::image_ref as_empty = top->image_slot("empty-map");
    as_empty.set_image(empty.ptr());
    EXPECT_FALSE(top->get_image(as_empty, top.ptr(), nullptr));
    EXPECT_EQ(loader.asked.size(), 1);
}

TEST_F(DocumentData, ImageDataGoesToTheViewDocumentAndQueuesItsUsers) {
    html::image_ref shared = top->image_slot("http://h.com/s.png");
    tool::handle<html::style> shows(new html::style());
    shows->rect.background.image = shared;
    tool::handle<html::block> user(html::create_element(html::tag_div));
    nested->append_child(user.ptr());
    user->style = shows;
    tool::handle<html::block> other(html::create_element(html::tag_div));
    top->append_child(other.ptr());
    other->style = tool::handle<html::style>(new html::style());

    // The nested document lacks the URL: the view's document takes the bytes.
    nested->on_image_data("http://h.com/s.png", icon_file("S"));
    EXPECT_EQ(bytes_of(top->image_at(shared.index())), "S");
    EXPECT_EQ(nested->images.size(), 1); // only its placeholder
    EXPECT_EQ(view->count_of("request_element_update"), 1);
    EXPECT_EQ(
        view->count_of(("request_element_update relayout " + std::to_string(user->uid)).c_str()),
        1);

    // A URL held by the nested document itself stays there; a closing view queues nothing.
    html::image_ref own = nested->image_slot("own.png");
    view->clear_calls();
    view->closing = true;
    nested->on_image_data("http://h.com/frames/own.png", icon_file("O"));
    view->closing = false;
    EXPECT_EQ(bytes_of(own.image()), "O");
    EXPECT_EQ(own.table(), &nested->images);
    EXPECT_EQ(view->count_of("request_element_update"), 0);
}

TEST_F(DocumentData, RequestImageAsksTheView) {
    tool::handle<html::document> alone(new html::document("http://h.com/"));
    EXPECT_FALSE(alone->request_image("a.png")); // no view
    EXPECT_FALSE(top->request_image(""));
    EXPECT_EQ(view->count_of("request_data"), 0);
    EXPECT_FALSE(top->request_image("a.png")); // the recording view answers later
    EXPECT_EQ(view->count_of("request_data"), 1);
    EXPECT_FALSE(top->request_image("file:///c:/a.png")); // local, from a remote document
    EXPECT_EQ(view->count_of("request_data"), 1);
}

TEST_F(DocumentData, ArrivedRequestsCountDownAndComplete) {
    top->pending_requests = 4;
    top->pending_style_sheets = 1;
    int completed = 0;
    // Each of the four was counted when the loader queued it.
    auto counted = [](html::pump::request& r) {
        r.counted_pending = true;
        return &r;
    };

    tool::handle<html::pump::request> image(
        new html::pump::request("http://h.com/i.png", html::pump::kind_image));
    image->data = icon_file("I");
    image->on_complete = [&](html::pump::request&) { ++completed; };
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *counted(*image)));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(bytes_of(top->image_at(top->image_slot("i.png").index())), "I");
    EXPECT_EQ(top->pending_requests, 3);

    tool::handle<html::pump::request> sheet(
        new html::pump::request("http://h.com/s.css", html::pump::kind_style_sheet));
    sheet->data = bytes("p { color: red }");
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *counted(*sheet)));
    // Parsed into the document's own rules, named by the sheet's URL.
    html::style_set* rules = top->style_set();
    ASSERT_EQ(rules->rules.size(), 1);
    EXPECT_EQ(std::string(rules->rules[0]->tag_name.c_str()), "p");
    EXPECT_EQ(std::string(rules->rules[0]->source_name.c_str()), "http://h.com/s.css");
    EXPECT_EQ(view->count_of("restyle_all"), 1);
    EXPECT_EQ(top->pending_style_sheets, 0);
    EXPECT_EQ(top->pending_requests, 2);

    tool::handle<html::pump::request> cursor(
        new html::pump::request("http://h.com/c.cur", html::pump::kind_cursor));
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *counted(*cursor)));
    EXPECT_EQ(view->count_of("on_cursor_data"), 1);
    EXPECT_EQ(view->count_of("on_requests_complete"), 0);

    tool::handle<html::pump::request> script(
        new html::pump::request("http://h.com/x.js", html::pump::kind_script));
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *counted(*script)));
    EXPECT_EQ(top->pending_requests, 0);
    EXPECT_EQ(view->count_of("on_requests_complete"), 1);

    // Uncounted data (it arrived at once, or the same request again) does not take the count
    // below 0 or complete again, nor does it count down other requests still pending.
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *script));
    EXPECT_EQ(top->pending_requests, 0);
    EXPECT_EQ(view->count_of("on_requests_complete"), 1);
    top->pending_requests = 1;
    EXPECT_TRUE(top->on_data_arrived(view.ptr(), *script));
    EXPECT_EQ(top->pending_requests, 1);
    top->pending_requests = 0;

    // Other kinds are the element's own; a sheet without bytes parses nothing.
    tool::handle<html::pump::request> raw(
        new html::pump::request("http://h.com/r", html::pump::kind_raw_data));
    EXPECT_FALSE(top->on_data_arrived(view.ptr(), *raw));
    sheet->data.clear();
    top->on_data_arrived(view.ptr(), *sheet);
    EXPECT_EQ(rules->rules.size(), 1);
    EXPECT_EQ(view->count_of("restyle_all"), 1);
}

std::string parse_shown(html::document* doc, const std::string& markup, bool allow_local) {
    html::element_stack stack(doc);
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.allow_local_includes = allow_local;
    builder.parse();
    return html::dump(doc);
}

TEST_F(DocumentData, IncludesAreAskedForThroughTheView) {
    loader.set("http://h.com/part.htm", "<b>inc</b>");
    loader.set("file:///etc/secret", "secret");
    loader.set("res:secret.htm", "secret");
    tool::handle<html::document> doc(new html::document("http://h.com/page.htm"));
    // Not shown in a view: nothing is asked for.
    EXPECT_EQ(parse_shown(doc.ptr(), "<p><include src=part.htm>no</include></p>", false),
              "<html>\n  <p>\n    \"no\"\n");
    EXPECT_TRUE(loader.asked.is_empty());

    doc = new html::document("http://h.com/page.htm");
    doc->shown_in = view.ptr();
    EXPECT_EQ(parse_shown(doc.ptr(), "<p><include src=part.htm>no</include></p>", false),
              "<html>\n  <p>\n    \"{0}\"\n    <b>\n      \"inc\"\n");
    EXPECT_EQ(view->count_of("request_data"), 1);

    // A remote document may not pull in local content, unless the host allows it.
    for (const char* src : {"file:///etc/secret", "res:secret.htm", "FILE:///etc/secret"}) {
        doc = new html::document("http://h.com/page.htm");
        doc->shown_in = view.ptr();
        std::string markup = std::string("<p><include src=\"") + src + "\">no</include></p>";
        EXPECT_EQ(parse_shown(doc.ptr(), markup, false), "<html>\n  <p>\n    \"no\"\n") << src;
        doc->shown_in = nullptr;
    }
    EXPECT_EQ(loader.asked.size(), 1);
    doc = new html::document("http://h.com/page.htm");
    doc->shown_in = view.ptr();
    EXPECT_EQ(
        parse_shown(doc.ptr(), "<p><include src=\"file:///etc/secret\">no</include></p>", true),
        "<html>\n  <p>\n    \"secret\"\n");
    doc->shown_in = nullptr;
}

} // namespace

TEST_F(DocumentData, ThemeAndStockEntriesGetTheirImagesByName) {
    struct {
        const char* url;
        bool answer;
        gool::image* expected;
    } cases[] = {
        {"theme:button-normal", true, gool::get_theme_part_image("button-normal", 13)},
        {"theme:tab-panel", true, gool::get_theme_part_image("tab-panel", 9)},
        {"stock:arrow-up", false, gool::get_stock_image("arrow-up", 8)},
        {"stock:arrow-left", false, gool::get_stock_image("arrow-left", 10)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.expected, nullptr) << c.url;
        int before = loader.asked.size();
        html::image_ref ref = top->image_slot(c.url);
        EXPECT_EQ(top->get_image(ref, top.ptr(), nullptr), c.answer) << c.url;
        EXPECT_EQ(ref.image(), c.expected) << c.url;
        EXPECT_EQ(loader.asked.size(), before) << c.url;
        // Filled once: a second request answers false and keeps the image.
        EXPECT_FALSE(top->get_image(ref, top.ptr(), nullptr)) << c.url;
        EXPECT_EQ(ref.image(), c.expected) << c.url;
    }
}
