// Print jobs on printer device contexts: the document and page states of each device context,
// the page bitmap cleared at each page start and handed to the host's page hook at its end.
#include "platform/gdi32/gdi32_print.h"

#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_objects.h"
#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// The state of one started document. An entry in the job table means that a document is open;
// pages counts the pages ended so far, and in_page is true between StartPage and EndPage.
struct print_job {
    std::string document;
    int number = 0;
    int pages = 0;
    bool in_page = false;
};

// The lock guards all the other members, the hook included. next_number is shared by all device
// contexts and goes up only when a document really starts.
struct job_table {
    std::mutex lock;
    std::map<HDC, print_job> jobs;
    int next_number = 1;
    host_print_page_hook page_hook;
};

// The table is created on first use and never destroyed, so calls made while the process shuts
// down still find it.
job_table& jobs() {
    static job_table* t = new job_table();
    return *t;
}

// Pixels are required as well as the printer kind, because pages are cleared by writing straight
// into the bitmap's memory.
bool is_printer(HDC hdc) {
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hdc);
    return dc && dc->kind == gdi::dc_kind::printer && dc->surface && dc->surface->pixels;
}

// The page bitmap cleared to white.
void clear_page(HDC hdc) {
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hdc);
    if (!dc || !dc->surface || !dc->surface->pixels) return;
    gdi::bitmap_object& b = *dc->surface;
    std::memset(b.pixels, 0xFF, size_t(b.stride) * size_t(b.height));
}

} // namespace

// An EndPage that has already copied the previous hook still calls that one; later pages get the
// new hook.
void host_set_print_page_hook(host_print_page_hook hook) {
    job_table& t = jobs();
    std::lock_guard<std::mutex> guard(t.lock);
    t.page_hook = std::move(hook);
}

namespace gdi {

HDC create_sheet_printer_dc(int width, int height, int dpi) {
    // At the upper limit the 32 bit sheet takes 20000 x 20000 x 4 bytes, or 1.6 GB.
    if (width < 1 || height < 1 || width > 20000 || height > 20000) return nullptr;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP sheet = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!sheet) return nullptr;
    HDC hdc = host_create_printer_dc(sheet, dpi);
    std::shared_ptr<dc_object> dc = hdc ? find_dc(hdc) : nullptr;
    // Until owns_surface is set the sheet belongs to this function, so a failure has to delete it
    // here.
    if (!dc) {
        DeleteObject(sheet);
        return nullptr;
    }
    dc->owns_surface = true;
    clear_page(hdc);
    return hdc;
}

// Without this, a later device context given the same handle value would inherit the old job. A
// handle without a job is ignored.
void drop_print_job(HDC hdc) {
    job_table& t = jobs();
    std::lock_guard<std::mutex> guard(t.lock);
    t.jobs.erase(hdc);
}

} // namespace gdi

int StartDocA(HDC hdc, const DOCINFOA* lpdi) {
    if (!lpdi || !is_printer(hdc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    job_table& t = jobs();
    std::lock_guard<std::mutex> guard(t.lock);
    // One document per device context: a second start fails and leaves the running job as it was.
    if (t.jobs.count(hdc)) return SP_ERROR;
    print_job& job = t.jobs[hdc];
    job.document = lpdi->lpszDocName ? lpdi->lpszDocName : "";
    job.number = t.next_number++;
    return job.number;
}

int StartPage(HDC hdc) {
    {
        job_table& t = jobs();
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.jobs.find(hdc);
        if (found == t.jobs.end() || found->second.in_page) return SP_ERROR;
        // The state changes under the lock, but the page is cleared after it is released, so
        // filling a large sheet does not hold up other jobs.
        found->second.in_page = true;
    }
    clear_page(hdc);
    return 1;
}

int EndPage(HDC hdc) {
    job_table& t = jobs();
    std::string document;
    int page = 0;
    host_print_page_hook hook;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.jobs.find(hdc);
        if (found == t.jobs.end() || !found->second.in_page) return SP_ERROR;
        // The page is closed and counted before the hook sees it. If the hook refuses page 1, the
        // document stays open and the next page is number 2.
        found->second.in_page = false;
        page = ++found->second.pages;
        document = found->second.document;
        hook = t.page_hook;
    }
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hdc);
    if (!dc || !dc->surface) return SP_ERROR;
    // The hook runs outside the lock: it may read the page through GDI.
    if (hook && !hook(document, page, HBITMAP(dc->surface->handle))) return SP_ERROR;
    return 1;
}

int EndDoc(HDC hdc) {
    job_table& t = jobs();
    std::lock_guard<std::mutex> guard(t.lock);
    // erase returns how many entries it removed, so 0 means that no document was open. A page
    // still open goes with the entry and never reaches the hook.
    return t.jobs.erase(hdc) ? 1 : SP_ERROR;
}

// Same as EndDoc, because finished pages have already gone to the hook one by one and nothing is
// queued here to discard.
int AbortDoc(HDC hdc) {
    return EndDoc(hdc);
}
