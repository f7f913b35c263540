// The editor view's defaults and its style sheet: the base view loads nothing, and a picture's
// URL reaches the view's resource request once.
#include "editors/editor_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that records what its sheets ask it to load.
class requesting_view : public editor_view {
public:
    bool request_resource(const tool::string& url, int kind, int flag) override {
        requests.push_back(std::string(url.c_str()) + " " + std::to_string(kind) + " " +
                           std::to_string(flag));
        return true;
    }
    std::vector<std::string> requests;
};

void set_sheet(editor_view& view, const char16_t* text) {
    std::u16string t(text);
    view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
}

TEST(EditorView, Defaults) {
    requesting_view view;
    EXPECT_TRUE(view.is_editable());
    EXPECT_FALSE(view.is_plain_text());
    EXPECT_EQ(view.blank_document_text(), "<HTML><BODY>&nbsp;</BODY></HTML>");
    rubric::style* d = view.default_style();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->chars.font_family, "Verdana");
    html::size_value ten;
    ten.set(10, html::unit_pt);
    EXPECT_EQ(d->chars.font_size, ten);
    EXPECT_EQ(view.selection_background(), 0xFF00000Du);
    view.drop_undo_stack();
    EXPECT_FALSE(view.is_editable());
    EXPECT_FALSE(view.editor_view::request_resource("a.png", resource_image, 0));
}

TEST(EditorView, PictureUrlIsRequestedOncePerDeclaration) {
    requesting_view view;
    set_sheet(view, u"p { background-image: url(a\\b.png) }");
    ASSERT_EQ(view.requests.size(), 1u);
    EXPECT_EQ(view.requests[0], "a/b.png 1 0");

    // A URL the sheet knows is asked for again by a later declaration, once.
    view.requests.clear();
    set_sheet(view, u"p { background-image: url(c.png) } b { background: url(c.png) }");
    EXPECT_EQ(view.requests.size(), 2u);

    // Replacing the sheet drops the old rules.
    EXPECT_EQ(view.style_sheet().rules().size(), 2);
}

} // namespace
