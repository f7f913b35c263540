// The common dialogs over the host's dialog hook: what the hook is asked, what comes back into
// the records, and the failures (a cancel, no hook, a buffer too small, a bad record).
#include "platform/host/host_dialogs.h"
#include "platform/ole32/shell32.h"
#include "platform/ole32/urlmon.h"
#include "platform/user32/comdlg32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the open, save and folder dialogs against a hook that SetUp installs to play the user. A
// test sets chosen and answer, calls a dialog function, then reads what the hook recorded in last
// and asked beside what came back in the record, file and title. With answer false the hook
// reports a cancel. The hook holds a pointer to the fixture, so TearDown has to remove it before
// the fixture is gone.
class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_dialog_hook([this](const host_dialog_request& request, std::u16string& out) {
            ++asked;
            last = request;
            if (!answer) return false;
            out = chosen;
            return true;
        });
    }
    void TearDown() override { host_set_dialog_hook(nullptr); }

    // An open-file record over the test's buffers.
    OPENFILENAMEW record() {
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 260;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = 256;
        return ofn;
    }

    int asked = 0;
    host_dialog_request last;
    bool answer = true;
    std::u16string chosen;
    char16_t file[260] = {};
    char16_t title[256] = {};
};

TEST_F(CommonDialogs, the_chosen_file_fills_the_record) {
    chosen = u"/home/user/notes/today.txt";
    // copy writes no closing zero; the zeroed buffer provides it after the 9 units.
    std::u16string(u"draft.txt").copy(file, 9);
    OPENFILENAMEW ofn = record();
    ofn.lpstrInitialDir = u"\\home\\user\\notes";
    ofn.lpstrTitle = u"Open";
    // Filters are pairs of zero-terminated strings, and an empty string ends the list; the
    // literal's own closing zero supplies that end.
    ofn.lpstrFilter = u"Text\0*.txt\0Pages\0*.htm;*.html\0";
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(last.kind, host_dialog_kind::open_file);
    EXPECT_EQ(last.file_name, u"draft.txt");
    // The host reads this system's paths: '\' becomes '/'.
    EXPECT_EQ(last.initial_directory, u"/home/user/notes");
    EXPECT_EQ(last.title, u"Open");
    ASSERT_EQ(last.filters.size(), 2u);
    EXPECT_EQ(last.filters[1].first, u"Pages");
    EXPECT_EQ(last.filters[1].second, u"*.htm;*.html");
    EXPECT_EQ(last.flags, DWORD(0x880000));
    EXPECT_EQ(std::u16string(file), chosen);
    EXPECT_EQ(std::u16string(title), u"today.txt");
    // "/home/user/notes/" is 17 units, so the name starts at index 17; "today." adds 6, and the
    // extension starts at 23, after its dot.
    EXPECT_EQ(ofn.nFileOffset, 17);
    EXPECT_EQ(ofn.nFileExtension, 23);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommonDialogs, the_save_dialog_adds_the_default_extension_to_a_bare_name) {
    // The extension is added with a dot only when the last path part has none; the dot in the
    // folder tmp.d does not count.
    const struct {
        const char16_t* chosen;
        const char16_t* written;
    } cases[] = {
        {u"/tmp/page", u"/tmp/page.htm"},
        {u"/tmp/page.txt", u"/tmp/page.txt"},
        {u"/tmp.d/page", u"/tmp.d/page.htm"},
    };
    for (const auto& c : cases) {
        chosen = c.chosen;
        OPENFILENAMEW ofn = record();
        ofn.lpstrDefExt = u"htm";
        ASSERT_TRUE(GetSaveFileNameW(&ofn));
        EXPECT_EQ(last.kind, host_dialog_kind::save_file);
        EXPECT_EQ(std::u16string(file), c.written);
    }
}

TEST_F(CommonDialogs, a_cancel_or_a_bad_record_answers_false) {
    answer = false;
    OPENFILENAMEW ofn = record();
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(asked, 1);
    // A cancel leaves no extended error, which sets it apart from a failure such as a short
    // buffer.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    answer = true;
    chosen = u"/x";
    OPENFILENAMEW older = record();
    older.lStructSize = 88; // the 32-bit size is not this build's record
    EXPECT_FALSE(GetOpenFileNameW(&older));
    OPENFILENAMEW no_buffer = record();
    no_buffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&no_buffer));
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    // The count is still the 1 from the cancel: these records were refused before the hook was
    // asked.
    EXPECT_EQ(asked, 1);

    host_set_dialog_hook(nullptr);
    OPENFILENAMEW unanswered = record();
    EXPECT_FALSE(GetSaveFileNameW(&unanswered));
}

TEST_F(CommonDialogs, a_path_longer_than_the_buffer_is_refused) {
    chosen = u"/" + std::u16string(20, u'a');
    OPENFILENAMEW ofn = record();
    // The path is 21 units and needs 22 with its zero. After two units are dropped below, 19 and
    // the zero fill the 20 exactly.
    ofn.nMaxFile = 20;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(file[0], 0);
    // One unit less fits with its zero.
    chosen.pop_back();
    chosen.pop_back();
    EXPECT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(file).size(), 19u);
}

TEST_F(CommonDialogs, the_folder_browser_answers_an_item_list_of_the_folder) {
    chosen = u"/home/user/Music/";
    char16_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.pszDisplayName = display;
    info.lpszTitle = u"Where?";
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(last.kind, host_dialog_kind::folder);
    EXPECT_EQ(last.title, u"Where?");
    EXPECT_EQ(last.flags, DWORD(0x50));
    EXPECT_EQ(std::u16string(display), u"Music");
    char16_t path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(std::u16string(path), u"/home/user/Music/");
    // The item list belongs to the caller, who frees it with the COM task allocator.
    CoTaskMemFree(list);

    // path still holds the folder from the call above, so this shows that a failure clears it.
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
    EXPECT_EQ(path[0], 0);
    answer = false;
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
    EXPECT_EQ(SHBrowseForFolderW(nullptr), nullptr);
}

TEST_F(CommonDialogs, a_folder_path_too_long_for_max_path_is_refused) {
    // One slash and 260 letters make 261 units: the display name keeps 259 and its zero.
    chosen = u"/" + std::u16string(MAX_PATH, u'f');
    char16_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.pszDisplayName = display;
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    ASSERT_NE(list, nullptr);
    // The display name is cut to fit; the path is not given out cut.
    EXPECT_EQ(std::u16string(display).size(), size_t(MAX_PATH - 1));
    char16_t path[MAX_PATH] = {};
    EXPECT_FALSE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(path[0], 0);
    CoTaskMemFree(list);
}

} // namespace
