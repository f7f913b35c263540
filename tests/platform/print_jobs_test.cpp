// The print dialog over the host's dialog hook and print jobs on its printer device context:
// pages drawn, handed to the page hook and written as PNGs, and the failures a print run meets.
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_print.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_display.h"
#include "platform/user32/comdlg32.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dialog and page hooks are held by the host and not by a test, so they would outlast the test
// that set them.
class PrintJobs : public ::testing::Test {
protected:
    // The hooks set by the tests may capture locals by reference, so they must be gone before the
    // next test prints.
    void TearDown() override {
        host_set_dialog_hook(nullptr);
        host_set_print_page_hook(nullptr);
    }
    // Gives a record that PrintDlgW accepts, with a page range of 1 to 12 inside the same limits.
    // Everything else is zero, so hDC starts as null.
    PRINTDLGW record(DWORD flags) {
        PRINTDLGW pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = flags;
        pd.nFromPage = 1;
        pd.nToPage = 12;
        pd.nMinPage = 1;
        pd.nMaxPage = 12;
        return pd;
    }
};

TEST_F(PrintJobs, TheDialogAsksTheHookAndReturnsAPrinterSheet) {
    host_dialog_request seen;
    // The hook plays the user: it writes the choices through print_choice and names the printer,
    // and returning true stands for pressing OK.
    host_set_dialog_hook([&](const host_dialog_request& r, std::u16string& printer) {
        seen = r;
        printer = u"Test printer";
        r.print_choice->copies = 3;
        r.print_choice->page_range = true;
        r.print_choice->from_page = 2;
        r.print_choice->to_page = 40; // kept within the pages offered
        r.print_choice->paper_width = 200;
        r.print_choice->paper_height = 300;
        return true;
    });
    // PD_RETURNDC asks for a device context in hDC, which the caller owns and deletes at the end.
    PRINTDLGW pd = record(PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE);
    ASSERT_TRUE(PrintDlgW(&pd));
    EXPECT_EQ(seen.kind, host_dialog_kind::print);
    EXPECT_EQ(seen.max_page, 12);
    EXPECT_EQ(pd.nCopies, 3);
    EXPECT_EQ(pd.nFromPage, 2);
    // The hook chose page 40, which is cut to nMaxPage, 12. PD_PAGENUMS is set because the hook
    // asked for a page range.
    EXPECT_EQ(pd.nToPage, 12);
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    // The paper size chosen in the hook becomes the size of the printer's sheet.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), 200);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALHEIGHT), 300);
    EXPECT_TRUE(DeleteDC(pd.hDC));
}

// PrintDlgW returns FALSE for a cancel and for a fault alike. Only CommDlgExtendedError tells them
// apart: 0 is a cancel.
TEST_F(PrintJobs, CancelsAndFaultsOfTheDialog) {
    PRINTDLGW pd = record(PD_RETURNDC);
    EXPECT_FALSE(PrintDlgW(&pd)) << "no hook is a cancel";
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    host_set_dialog_hook([](const host_dialog_request&, std::u16string&) { return false; });
    EXPECT_FALSE(PrintDlgW(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, nullptr);
    pd.lStructSize = 20;
    EXPECT_FALSE(PrintDlgW(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST_F(PrintJobs, EachEndedPageReachesTheHook) {
    host_set_dialog_hook([](const host_dialog_request&, std::u16string& printer) {
        printer = u"Test printer";
        return true;
    });
    std::vector<int> pages;
    std::vector<uint32_t> corner;
    // Runs inside EndPage, and its result decides whether EndPage succeeds. A PNG that cannot be
    // written therefore also stops the page loop below.
    host_set_print_page_hook([&](const std::string& document, int page, HBITMAP bitmap) {
        EXPECT_EQ(document, "Pages");
        pages.push_back(page);
        gdi::bitmap_object* b = gdi::find_bitmap(bitmap);
        if (!b) return false;
        // Pixel (10, 10) at four bytes per pixel. It lies within the 50 by 50 square drawn on page
        // 2, so it tells that page from the blank ones.
        const uint8_t* px = b->row(10) + 10 * 4;
        // Packs three colour bytes and leaves out the fourth, so white is 0xFFFFFF whatever that
        // byte holds.
        corner.push_back(uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16);
        // The writer starts at row 0 and steps by the stride. In a bottom-up bitmap the next row
        // lies at a lower address, hence the negative step.
        return test_support::write_png(
            test_support::output_path("print_page_" + std::to_string(page) + ".png"), b->width,
            b->height, b->row(0), b->top_down ? b->stride : -ptrdiff_t(b->stride),
            test_support::png_alpha::ignore);
    });
    PRINTDLGW pd = record(PD_RETURNDC | PD_RETURNDEFAULT);
    ASSERT_TRUE(PrintDlgW(&pd));
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Pages";
    // The calls must nest: a document, then pages within it. Each call out of order gives SP_ERROR
    // and leaves the job usable, as the three good pages show.
    EXPECT_EQ(StartPage(pd.hDC), SP_ERROR) << "no document yet";
    ASSERT_GT(StartDocA(pd.hDC, &info), 0);
    EXPECT_EQ(StartDocA(pd.hDC, &info), SP_ERROR) << "one document at a time";
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(pd.hDC), 0);
        // Page 2 gets a black square; each page starts white.
        if (page == 2) {
            RECT square{0, 0, 50, 50};
            FillRect(pd.hDC, &square, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
        ASSERT_GT(EndPage(pd.hDC), 0);
    }
    EXPECT_EQ(EndPage(pd.hDC), SP_ERROR) << "no page started";
    EXPECT_GT(EndDoc(pd.hDC), 0);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(corner, (std::vector<uint32_t>{0xFFFFFF, 0x000000, 0xFFFFFF}));
    EXPECT_TRUE(DeleteDC(pd.hDC));
    // A memory device context prints nothing.
    HDC memory = CreateCompatibleDC(nullptr);
    // The same document record was accepted by the printer's context, so the refusal comes from
    // the kind of context.
    EXPECT_EQ(StartDocA(memory, &info), SP_ERROR);
    DeleteDC(memory);
}

TEST_F(PrintJobs, ARefusedPageFailsEndPageAndTheJobIsAborted) {
    host_set_dialog_hook([](const host_dialog_request&, std::u16string& printer) {
        printer = u"Test printer";
        return true;
    });
    // Accepts page 1 and refuses page 2, so the failure comes in the middle of a running job.
    host_set_print_page_hook([](const std::string&, int page, HBITMAP) { return page < 2; });
    PRINTDLGW pd = record(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgW(&pd));
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Refused";
    ASSERT_GT(StartDocA(pd.hDC, &info), 0);
    ASSERT_GT(StartPage(pd.hDC), 0);
    EXPECT_GT(EndPage(pd.hDC), 0);
    ASSERT_GT(StartPage(pd.hDC), 0);
    EXPECT_EQ(EndPage(pd.hDC), SP_ERROR);
    // A refused page does not close the document: AbortDoc still finds it and ends it. After that
    // neither a page nor EndDoc has a document to work on.
    EXPECT_GT(AbortDoc(pd.hDC), 0);
    EXPECT_EQ(StartPage(pd.hDC), SP_ERROR) << "the aborted document is gone";
    EXPECT_EQ(EndDoc(pd.hDC), SP_ERROR);
    // Aborting ends the document but not the device context, which still has to be deleted.
    EXPECT_TRUE(DeleteDC(pd.hDC));
}

} // namespace
