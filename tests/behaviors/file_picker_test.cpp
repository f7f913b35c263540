// The path fields "file" and "path-select" in a window view, the dialogs answered by the host's
// dialog hook, and the "-filter" conversion.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/file_picker_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "platform/host/host_dialogs.h"

#include <algorithm>
#include <cstring>

namespace {

using behavior_test::behavior_window;
using html::block;
typedef std::vector<std::string> lines;

// Each field covers one case: "up" has a dialog title and two filter entries, "fp" starts with a
// path and its own text for the empty state, "dir" picks folders, and "bad" has an empty pattern
// between its two commas, which the conversion refuses.
const char pickers_page[] = R"(<html><head><style>
  body { margin: 0; }
  input { display: block; height: 24px; }
</style></head><body>
<input type=file id=up name=up caption="Pick one" filter="Text:*.txt;All:*.*">
<input type=file-path id=fp value="/tmp/start/b.doc" novalue="nothing">
<input type=folder-path id=dir caption="A folder">
<input type=file id=bad filter="Text:*.txt,,*.doc">
</body></html>)";

class FilePickers : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(pickers_page);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it is taken out first; a dialog opened
        // later would otherwise record into an object that is gone.
        host_set_dialog_hook(nullptr);
        behavior_window::TearDown();
    }
    // Every dialog is recorded and answered with the answer (a cancel when empty).
    void answer_with(const std::u16string& answer) {
        // The answer is captured by value because the hook runs long after this function has
        // returned.
        host_set_dialog_hook([this, answer](const host_dialog_request& r, std::u16string& out) {
            // The request is stored before the answer is looked at, so cancelled dialogs are
            // counted as well.
            requests.push_back(r);
            if (answer.empty()) return false;
            out = answer;
            return true;
        });
    }
    // A click on the field's caption.
    void click_caption(const char* field) {
        gool::point p = centre(part(field, "caption"));
        click(p.x, p.y);
        run({"wait 30"});
    }
    block* part(const char* field, const char* selector) {
        // The wide text is a named local so that its characters stay alive while the selector
        // lookup uses the pointer and length taken from it.
        tool::ustring s(tool::utf8_bytes, selector, int(strlen(selector)));
        return html::select_first(id(field), html::wchars(s.c_str(), s.length()));
    }
    std::string text_of(block* e) {
        tool::ustring t;
        e->get_text(t);
        return tool::to_utf8(t).c_str();
    }
    std::string attribute(block* e, const char* name) {
        tool::ustring value;
        // The marker keeps a missing attribute apart from one that is present but empty, which
        // gives "".
        if (!e->attributes.get(uint32_t(html::attribute_id_by_cstr(name)), value)) return "<none>";
        return tool::to_utf8(value).c_str();
    }
    std::string value_of(const char* field) {
        tool::value value;
        // A fatal assertion cannot be used in a function that returns a value, so after a failure
        // the test goes on with a default value.
        EXPECT_TRUE(id(field)->get_value(v(), value));
        return tool::to_utf8(value.get_string()).c_str();
    }

    // Grows in the order the dialogs open; each test gets a new fixture and so starts with an
    // empty list.
    std::vector<host_dialog_request> requests;
};

TEST_F(FilePickers, ChoosingAFileFillsTheCaptionAndPostsOneChange) {
    answer_with(u"x/a.txt");
    click_caption("up");
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, host_dialog_kind::open_file);
    EXPECT_EQ(requests[0].title, u"Pick one");
    ASSERT_EQ(requests[0].filters.size(), 2u);
    // The label is the name with its patterns in brackets: "Text:*.txt" gives the label "Text
    // (*.txt)" and the pattern "*.txt".
    EXPECT_EQ(requests[0].filters[0].first, u"Text (*.txt)");
    EXPECT_EQ(requests[0].filters[0].second, u"*.txt");
    EXPECT_EQ(requests[0].filters[1].first, u"All (*.*)");
    block* caption = part("up", "caption");
    // The caption shows just the last part of the path; the whole path is kept in its "filename"
    // and "title" attributes.
    EXPECT_EQ(text_of(caption), "a.txt");
    EXPECT_EQ(attribute(caption, "filename"), "x/a.txt");
    EXPECT_EQ(attribute(caption, "title"), "x/a.txt");
    EXPECT_EQ(text_of(part("up", "button")), "\u00D7");
    EXPECT_EQ(value_of("up"), "x/a.txt");
    // Counted rather than searched for, so that a second change event for the same choice fails
    // the test.
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed 0 up"), 1);
    EXPECT_FALSE(id("up")->is_empty());
    // The one path the form may upload for the field.
    EXPECT_TRUE(v()->doc->was_chosen(id("up"), tool::ustring(u"x/a.txt")));
    // The choice belongs to one field: the same path asked for another field is refused.
    EXPECT_FALSE(v()->doc->was_chosen(id("fp"), tool::ustring(u"x/a.txt")));
}

TEST_F(FilePickers, TheButtonOfAFilledFieldClearsIt) {
    block* caption = part("fp", "caption");
    EXPECT_EQ(text_of(caption), "b.doc");
    EXPECT_EQ(value_of("fp"), "/tmp/start/b.doc");
    // If the button browsed by mistake, the hook would record the dialog and cancel it, and the
    // check for no requests would fail.
    answer_with(u"");
    block* button = part("fp", "button");
    gool::point p = centre(button);
    click(p.x, p.y);
    run({"wait 30"});
    EXPECT_TRUE(requests.empty()) << "the button of a set field clears, it does not browse";
    EXPECT_EQ(value_of("fp"), "");
    EXPECT_EQ(text_of(caption), "nothing");
    // Clearing leaves a single space in "filename" but removes "title" altogether.
    EXPECT_EQ(attribute(caption, "filename"), " ");
    EXPECT_EQ(attribute(caption, "title"), "<none>");
    EXPECT_EQ(text_of(button), "\u22EF");
    EXPECT_TRUE(id("fp")->is_empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "changed 0 fp"), events.end());
    // Empty now: the button browses, from the caption's own click too.
    click(p.x, p.y);
    run({"wait 30"});
    // The list was still empty after the first click, so this one request comes from the second
    // click at the same point.
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(FilePickers, ACancelChangesNothing) {
    answer_with(u"");
    click_caption("fp");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file_name, u"b.doc") << "the dialog reopens at the path";
    EXPECT_EQ(value_of("fp"), "/tmp/start/b.doc");
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed 0 fp"), 0);
}

TEST_F(FilePickers, FolderFieldsBrowseForFolders) {
    answer_with(u"/home/docs");
    click_caption("dir");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, host_dialog_kind::folder);
    EXPECT_EQ(requests[0].title, u"A folder");
    EXPECT_EQ(value_of("dir"), "/home/docs");
    EXPECT_EQ(text_of(part("dir", "caption")), "docs");
}

TEST_F(FilePickers, AFilterThatDoesNotConvertOffersAllFiles) {
    answer_with(u"");
    click_caption("bad");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].filters.size(), 1u);
    // One empty pattern spoils the whole filter: the good "*.txt" before it is dropped too, and a
    // single entry for all files takes its place.
    EXPECT_EQ(requests[0].filters[0].first, u"All files (*.*)");
    EXPECT_EQ(requests[0].filters[0].second, u"*.*");
}

TEST_F(FilePickers, SetValueOnlyForPathSelect) {
    (void)id("up")->set_value(v(), tool::value::make_string(tool::ustring(u"/x/y.z")));
    EXPECT_EQ(value_of("up"), "") << "a file field takes no value but the user's choice";
    tool::value value;
    ASSERT_TRUE(id("up")->get_value(v(), value));
    EXPECT_EQ(value.units(), 1u);
    EXPECT_TRUE(id("fp")->set_value(v(), tool::value::make_string(tool::ustring(u"/x/y.z"))));
    EXPECT_EQ(value_of("fp"), "/x/y.z");
    // A value that is not a string is accepted and empties the field, here wiping "/x/y.z".
    EXPECT_TRUE(id("fp")->set_value(v(), tool::value::make_int(3)));
    ASSERT_TRUE(id("fp")->get_value(v(), value));
    EXPECT_TRUE(value.is_string()) << "an empty field's value is the empty string, not null";
    EXPECT_EQ(value_of("fp"), "");
}

// The filter text to the dialog's list, zeros shown as "|"; "<fails>" for a failed conversion.
std::string converted(const char16_t* text) {
    tool::array<char16_t> out;
    if (!html::convert_file_filter(tool::ustring(text), out)) return "<fails>";
    std::string shown;
    // The loop runs over the whole array and not up to the first zero, so the zeros that separate
    // and end the list are checked too.
    for (int i = 0; i < out.size(); ++i)
        shown += out[i] ? char(out[i]) : '|';
    return shown;
}

TEST(FileFilter, ConversionTable) {
    // Commas between patterns become semicolons in the list but stay in the label. Separators at
    // the very end are ignored, while an empty item in the middle or at the start fails the
    // conversion. Only the first colon splits an entry, so "a:b:c" gives the name "a" and the
    // pattern "b:c".
    struct row {
        const char16_t* text;
        const char* list;
    } rows[] = {
        {u"Text:*.txt;All:*.*", "Text (*.txt)|*.txt|All (*.*)|*.*||"},
        {u"Images:*.png,*.jpg", "Images (*.png,*.jpg)|*.png;*.jpg||"},
        {u"Images:*.png,*.jpg,;", "Images (*.png,*.jpg)|*.png;*.jpg||"},
        {u"Text:*.txt;Plain", "Text (*.txt)|*.txt|Plain )|||"},
        {u"Plain", "<fails>"},
        {u"", "<fails>"},
        {u":*.txt", "<fails>"},
        {u"Text:*.txt;;All:*.*", "<fails>"},
        {u"Text:*.txt,,*.doc", "<fails>"},
        {u"Text:,*.txt", "<fails>"},
        {u"a:b:c", "a (b:c)|b:c||"},
    };
    for (const row& r : rows)
        EXPECT_EQ(converted(r.text), r.list) << tool::to_utf8(tool::ustring(r.text)).c_str();
    // A zero inside the text would cut the list short: the conversion fails.
    tool::array<char16_t> out;
    // The length is given because the text would otherwise end at its inner zero, as "Te"; the 11
    // units count that zero.
    EXPECT_FALSE(html::convert_file_filter(tool::ustring(u"Te\0xt:*.txt", 11), out));
}

} // namespace
