// The clipboard, open to one thread at a time and owning what is put on it, and the global
// memory blocks it holds with their lock counts.
#include "window_fixtures.h"

#include <cstring>
#include <future>
#include <thread>

namespace {

// Exercises global memory handles on their own, then the clipboard that takes such blocks over.
// text_block makes the blocks: it copies a string in and hands back an unlocked handle. A
// successful SetClipboardData passes ownership to the clipboard, after which the tests no longer
// free the block; they keep the old handle and read GlobalSize as 0 to see that the clipboard
// freed it. Clipboard contents outlive CloseClipboard, so the test that lists formats empties it
// right after opening.
HGLOBAL text_block(const char* text) {
    // The count includes the closing zero: "hi" takes 3 bytes.
    size_t n = std::strlen(text) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
    std::memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    return h;
}

TEST(GlobalMemory, CountsLocksOfMoveableBlocksAndRefusesStaleHandles) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, h);                           // a handle, not the address
    EXPECT_EQ(static_cast<uint8_t*>(p)[9], 0); // zeroed
    EXPECT_EQ(GlobalLock(h), p);
    // Both successful locks count, and each needs its own unlock.
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(h)); // still locked
    // Dropping the count to zero also answers FALSE, so the last error alone tells the final
    // unlock from one unlock too many.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(h), nullptr);
    // GlobalFree answers null on success and gives the handle back on failure.
    EXPECT_EQ(GlobalFree(h), h); // stale
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 4); // the same slot, another handle
    EXPECT_NE(again, h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    GlobalFree(again);

    HGLOBAL fixed = GlobalAlloc(GPTR, 8);
    EXPECT_EQ(GlobalLock(fixed), fixed); // a fixed block is its address
    EXPECT_EQ(GlobalSize(fixed), 8u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    // Locking a moveable block of zero bytes yields null, so a null from GlobalLock need not mean
    // a stale handle.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    GlobalFree(empty);
    int not_a_block = 0;
    EXPECT_EQ(GlobalFlags(&not_a_block), UINT(GMEM_INVALID_HANDLE));
    // The request is 2147483649 bytes, one past 2 GiB, and is refused with null.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (SIZE_T(1) << 31) + 1), nullptr);
}

TEST(Clipboard, OwnsWhatIsSetAndListsItInOrder) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    UINT html = RegisterClipboardFormatW(u"HTML Format");
    HGLOBAL unicode = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL text = text_block("hi");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, unicode), unicode);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    HGLOBAL markup = text_block("<b>hi</b>");
    EXPECT_EQ(SetClipboardData(html, markup), markup);
    EXPECT_EQ(GetClipboardData(html), markup);
    EXPECT_EQ(CountClipboardFormats(), 3);
    std::vector<UINT> listed;
    // Each call takes the format found last; 0 starts the walk and 0 ends it.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        listed.push_back(f);
    EXPECT_EQ(listed, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, html}));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hi");
    GlobalUnlock(GetClipboardData(CF_TEXT));
    // Setting a format again frees the block it had.
    HGLOBAL replacement = text_block("bye");
    SetClipboardData(CF_TEXT, replacement);
    EXPECT_EQ(GlobalSize(text), 0u);
    // The count stays at 3 because CF_TEXT was replaced, not added.
    EXPECT_EQ(CountClipboardFormats(), 3);
    EXPECT_EQ(SetClipboardData(CF_DIB, reinterpret_cast<HANDLE>(0x4444)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));

    // Reading needs the clipboard open; asking what is there does not.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(html));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HGLOBAL stray = text_block("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, stray), nullptr); // the block stays its maker's
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    GlobalFree(stray);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalSize(unicode), 0u); // the clipboard freed its blocks
    EXPECT_EQ(GlobalSize(replacement), 0u);
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    CloseClipboard();
}

TEST(Clipboard, IsOpenToOneThreadAtATime) {
    // opened tells the main thread that the other one has made its attempt to open; release holds
    // it there until the refusals are checked.
    std::promise<void> opened, release;
    std::shared_future<void> go = release.get_future().share();
    std::thread other([&] {
        OpenClipboard(nullptr);
        opened.set_value();
        go.wait();
        CloseClipboard();
    });
    opened.get_future().wait();
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(EmptyClipboard());
    release.set_value();
    other.join();
    // The join guarantees that the other thread's CloseClipboard has run before this open.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
