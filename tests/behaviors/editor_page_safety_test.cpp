// Outside input on a page with a rich-text editor and its toolbar, through the window's own
// mouse, keys and clipboard: a toolbar button runs its command once per click, a button
// elsewhere runs none, a file: picture pasted into the editor loads only when the host allows
// pasted file: URLs, and a page from the network never loads one into its editor.
#include "tests/behaviors/behavior_fixtures.h"

#include "tests/support/http_server.h"

#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "editors/richtext_editor.h"
#include "platform/user32/host_windows.h"
#include "tests/support/png_io.h"
#include "view/clipboard/clipboard.h"
#include "view/editor_options.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using behavior_test::behavior_window;
using html::block;

const char page[] = R"(<html><head><style>
  body { margin: 0; }
  #tb button { width: 40px; height: 20px; }
  richtext { width: 300px; height: 120px; font-family: "Tahoma"; }
  #stray { width: 40px; height: 20px; }
</style></head><body>
<div id=tb><button id=bold command="richtext:strong">B</button></div>
<richtext id=rt toolbar="#tb" value="<p>Hello</p>"></richtext>
<button id=stray command="richtext:undo">undo</button>
</body></html>)";

class EditorPageSafety : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        ASSERT_TRUE(html::clipboard_empty());
        load(page);
        editor = behavior_test::behavior_of<richtext_editor>(id("rt"));
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        (void)html::clipboard_empty();
        if (!picture_path.empty()) (void)std::remove(picture_path.c_str());
        behavior_window::TearDown();
    }
    std::string value() {
        tool::value v;
        block* e = id("rt");
        EXPECT_TRUE(e->behaviors->get_value(this->v(), e, v));
        return tool::to_utf8(v.to_string()).c_str();
    }
    void ctrl(UINT key) {
        (void)host_key(VK_CONTROL, true);
        press_key(key);
        (void)host_key(VK_CONTROL, false);
        run_for(posted_work_delay);
    }
    // A page whose editor holds the picture in its value.
    static std::string picture_page(const std::string& picture) {
        return "<html><body><richtext id=rt value=\"<p>pic <img src='file://" + picture +
               "' width=16 height=16> end</p>\"></richtext></body></html>";
    }
    // Loads the URL and waits, generously, until its document with the editor is shown.
    void load_remote(const std::string& url) {
        ASSERT_TRUE(v()->load_url(tool::ustring(url.c_str())));
        auto shown = [&] {
            html::document* d = v()->root_element() ? v()->root_element()->get_document() : nullptr;
            return d && std::strncmp(d->url().c_str(), "http:", 5) == 0 && id_or_null("rt");
        };
        for (int waited = 0; waited < 10000 && !shown(); waited += 10) {
            run_for(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(shown());
    }
    block* id_or_null(const char* name) {
        block* root = v()->root_element();
        if (!root) return nullptr;
        std::string selector = std::string("#") + name;
        tool::ustring wide(selector.c_str());
        return html::select_first(root, html::wchars(wide.c_str(), wide.length()));
    }
    // A 16 by 16 green picture in a file of this process.
    std::string green_picture(const char* name) {
        picture_path = test_support::output_path(std::string(name) + "_" +
                                                 std::to_string(::getpid()) + ".png");
        std::vector<uint8_t> pixels(16 * 16 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 0x00;     // blue
            pixels[i + 1] = 0xC0; // green
            pixels[i + 2] = 0x00; // red
            pixels[i + 3] = 0xFF;
        }
        EXPECT_TRUE(test_support::write_png(picture_path, 16, 16, pixels.data(), 16 * 4,
                                            test_support::png_alpha::ignore));
        return picture_path;
    }
    // Puts HTML on the clipboard, clicks into the editor and pastes with Ctrl+V.
    void paste_html(const std::string& html) {
        tool::array<uint8_t> bytes = html::clipboard_html_format_text(
            reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), false);
        ASSERT_GT(bytes.size(), 0);
        ASSERT_TRUE(html::clipboard_write_html_bytes(bytes.head(), bytes.size() - 1));
        run({"click rt"});
        ctrl('V');
    }
    // The green pixels inside the editor's box as the window shows it; the picture is kept.
    int green_pixels(const char* shot) {
        v()->update_now();
        host_image picture;
        EXPECT_TRUE(host_window_image(window, false, picture));
        block* e = id("rt");
        gool::rect box = e->border_box(v());
        gool::point at = e->position_in_view(v());
        int count = 0;
        for (int y = at.y; y < at.y + box.height() && y < picture.height; ++y)
            for (int x = at.x; x < at.x + box.width() && x < picture.width; ++x) {
                uint32_t p = picture.at(x, y);
                if ((p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) > 0xA0 && (p & 0xFF) < 0x40) ++count;
            }
        std::string path = test_support::output_path(std::string(shot) + "_" +
                                                     std::to_string(::getpid()) + ".png");
        (void)test_support::write_png(path, picture.width, picture.height,
                                      reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                                      ptrdiff_t(picture.width) * 4,
                                      test_support::png_alpha::ignore);
        return count;
    }
    // Lets the loads run, up to a generous limit (or the whole limit when stay), until the green
    // picture shows. A refused picture is refused as it is asked for; the wait only makes sure.
    int green_after_loads(const char* shot, int limit_ms = 10000) {
        int green = 0;
        for (int waited = 0; waited < limit_ms && green == 0; waited += 20) {
            run_for(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            green = green_pixels(shot);
        }
        return green;
    }
    // A page whose button's script inserts the picture into its empty editor.
    static std::string inserting_page(const std::string& picture) {
        return "<html><head><style>body { margin: 0; } richtext { width: 300px; height: 120px; "
               "} #go { width: 40px; height: 20px; }</style></head><body><richtext "
               "id=rt></richtext><button id=go>go</button><script type=\"text/quarl\">"
               "self[#go].onClick = function() { var rt = self[#rt]; rt.moveCaretTo(\"doc-end\", "
               "false); rt.insertHtml(\"<p>pic <img "
               "src='file://" +
               picture + "' width=16 height=16> end</p>\"); return true; }</script></body></html>";
    }
    std::string pasted_picture(const std::string& path) {
        return "<p>pic <img src=\"file://" + path + "\" width=16 height=16> end</p>";
    }

    richtext_editor* editor = nullptr;
    std::string picture_path;
};

// The toolbar's press and the button's own click both reach the editor's road: the command
// runs once, so one undo takes it back and leaves nothing more to undo.
TEST_F(EditorPageSafety, AToolbarClickRunsItsCommandOnceAndAStrayButtonNone) {
    run({"click rt"});
    editor->navigate(10, false, true, true);
    editor->navigate(11, true, true, true);
    run({"click bold"});
    EXPECT_NE(value().find("<strong>"), std::string::npos) << value();
    ASSERT_NE(editor->undo_history(), nullptr);
    EXPECT_TRUE(editor->undo_history()->can_undo());
    // A button outside the toolbar naming a command: nothing runs.
    run({"click stray"});
    EXPECT_NE(value().find("<strong>"), std::string::npos) << value();
    ASSERT_TRUE(editor->execute_command(v(), id("rt"), tool::ustring(u"richtext:undo")));
    EXPECT_EQ(value().find("<strong>"), std::string::npos) << value();
    EXPECT_FALSE(editor->undo_history()->can_undo());
}

TEST_F(EditorPageSafety, APastedFilePictureStaysUnloadedWithoutTheOption) {
    std::string path = green_picture("safety_unloaded");
    paste_html(pasted_picture(path));
    EXPECT_NE(value().find("pic"), std::string::npos) << value();
    EXPECT_EQ(green_after_loads("editor_pasted_file_off", 1000), 0);
}

TEST_F(EditorPageSafety, APastedFilePictureLoadsWithTheOption) {
    html::set_editor_option(v(), html::editor_pasted_file_urls, true);
    std::string path = green_picture("safety_loaded");
    paste_html(pasted_picture(path));
    EXPECT_NE(value().find("pic"), std::string::npos) << value();
    EXPECT_GT(green_after_loads("editor_pasted_file_on"), 100);
    html::set_editor_option(v(), html::editor_pasted_file_urls, false);
}

// A page from the network keeps its editor's pictures to what the page may load: a file:
// picture in its value stays unloaded even with pasted file: URLs allowed, while the same page
// from a file shows it.
TEST_F(EditorPageSafety, ARemotePagesEditorRequestsNoFilePicture) {
    ASSERT_NE(test_net::server(), nullptr);
    html::set_editor_option(v(), html::editor_pasted_file_urls, true);
    std::string path = green_picture("safety_remote");
    load(picture_page(path).c_str());
    EXPECT_GT(green_after_loads("editor_local_page_file"), 100);
    load_remote(test_net::server()->page(picture_page(path)));
    EXPECT_EQ(green_after_loads("editor_remote_page_file", 1000), 0);
    html::set_editor_option(v(), html::editor_pasted_file_urls, false);
}

// A script's insertHtml takes the paste road: a remote page's script inserts a file: picture
// that stays unloaded even with pasted file: URLs allowed, while the same page from a file
// shows it.
TEST_F(EditorPageSafety, ARemotePagesInsertHtmlRequestsNoFilePicture) {
    ASSERT_NE(test_net::server(), nullptr);
    html::set_editor_option(v(), html::editor_pasted_file_urls, true);
    std::string path = green_picture("safety_insert");
    std::string markup = inserting_page(path);
    load(markup.c_str());
    run({"click go"});
    EXPECT_NE(value().find("pic"), std::string::npos) << value();
    EXPECT_GT(green_after_loads("editor_local_insert_file"), 100);
    load_remote(test_net::server()->page(markup));
    run({"click go"});
    EXPECT_NE(value().find("pic"), std::string::npos) << value();
    EXPECT_EQ(green_after_loads("editor_remote_insert_file", 1000), 0);
    html::set_editor_option(v(), html::editor_pasted_file_urls, false);
}

} // namespace
