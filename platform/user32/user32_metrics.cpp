// System colours, system metrics and non-client metrics: one table of the classic Windows
// defaults at 96 dots per inch (the "Windows Classic" colour scheme, Tahoma 8-point system
// fonts), which a host may change through platform/host/host_display.h.
#include "platform/kernel32/process_lifetime.h"
#include "platform/user32/user32.h"

#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/user32/user32_records.h"

#include <cstring>
#include <mutex>

namespace {

// GetSysColor 0 .. 30, as RGB (0x00BBGGRR through the RGB macro).
const COLORREF default_colors[31] = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unnamed
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// GetSystemMetrics: the screen is 1024 x 768; the full-screen client area leaves the caption and
// a 40-pixel task bar out (the work area is 1024 x 728). Scroll bars are 17 pixels wide.
const struct {
    // Rows are found by searching for this number, so their order is free, but a repeated index
    // would never get past its first row.
    int index;
    // Only the starting value: the live one sits at the same row position in
    // display_settings::metrics.
    int value;
} default_metrics[] = {
    {SM_CXSCREEN, 1024},
    {SM_CYSCREEN, 768},
    {SM_CXVSCROLL, 17},
    {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1024},
    {SM_CYFULLSCREEN, 709},
    {SM_CYKANJIWINDOW, 0},
    {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17},
    {SM_DEBUG, 0},
    {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0},
    {SM_PENWINDOWS, 0},
    {SM_DBCSENABLED, 0},
    {SM_CMOUSEBUTTONS, 3},
    {SM_SECURE, 0},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXMINSPACING, 160},
    {SM_CYMINSPACING, 24},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 16},
    {SM_CXSMSIZE, 16},
    {SM_CYSMSIZE, 15},
    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},
    {SM_ARRANGE, 8},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXMAXTRACK, 1036},
    {SM_CYMAXTRACK, 780},
    {SM_CXMAXIMIZED, 1032},
    {SM_CYMAXIMIZED, 746},
    {SM_NETWORK, 3},
    {SM_CLEANBOOT, 0},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_SHOWSOUNDS, 0},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_SLOWMACHINE, 0},
    {SM_MIDEASTENABLED, 0},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CXVIRTUALSCREEN, 1024},
    {SM_CYVIRTUALSCREEN, 768},
    {SM_CMONITORS, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
    {SM_IMMENABLED, 0},
    {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},
    {SM_TABLETPC, 0},
    {SM_MEDIACENTER, 0},
    {SM_REMOTESESSION, 0},
};
// Taken from the table itself, so adding a row also enlarges display_settings::metrics and extends
// the loops that walk both.
constexpr int metric_count = int(sizeof default_metrics / sizeof default_metrics[0]);

// A negative height asks for character height rather than cell height. The -11 used below is 8
// points at 96 dots per inch: 8 * 96 / 72 = 10.67, rounded to 11.
LOGFONTW system_logfont(int height, int weight) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // The loop below stops before the terminator; the memset above has already put a zero after
    // the copied name.
    const char16_t face[] = u"Tahoma";
    for (size_t i = 0; face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

NONCLIENTMETRICSW default_nonclient() {
    NONCLIENTMETRICSW m;
    std::memset(&m, 0, sizeof m);
    m.cbSize = sizeof m;
    m.iBorderWidth = 1;
    m.iScrollWidth = 17;
    m.iScrollHeight = 17;
    m.iCaptionWidth = 18;
    m.iCaptionHeight = 18;
    m.lfCaptionFont = system_logfont(-11, FW_BOLD);
    m.iSmCaptionWidth = 12;
    m.iSmCaptionHeight = 15;
    m.lfSmCaptionFont = system_logfont(-11, FW_BOLD);
    m.iMenuWidth = 18;
    m.iMenuHeight = 18;
    m.lfMenuFont = system_logfont(-11, FW_NORMAL);
    m.lfStatusFont = system_logfont(-11, FW_NORMAL);
    m.lfMessageFont = system_logfont(-11, FW_NORMAL);
    return m;
}

// The live values that the host_ setters change and the queries read. The mutex guards all three
// tables, so hold it for every access once the object is shared.
struct display_settings {
    std::mutex lock;
    COLORREF colors[31];
    int metrics[metric_count];
    NONCLIENTMETRICSW nonclient;

    display_settings() { reset(); }
    // Does not lock. The constructor runs before another thread can see the object, and
    // host_reset_display already holds the mutex, which is not recursive, so locking here would
    // deadlock.
    void reset() {
        std::memcpy(colors, default_colors, sizeof colors);
        for (int i = 0; i < metric_count; ++i)
            metrics[i] = default_metrics[i].value;
        nonclient = default_nonclient();
    }
};

// Built on first use, and the language makes that initialisation happen once even if threads race.
// The constructor fills in the defaults, so a setter or query that comes first still finds
// complete tables.
display_settings& settings() {
    static display_settings* made =
        platform_detail::keep_for_process(new display_settings); // outlives every static destructor
    return *made;
}

// Turns an SM_ index into a row position, or -1 if the table lacks it. The two can differ:
// SM_CXMIN is index 28 but sits in row 24. It reads only constant data, so callers use it before
// taking the lock.
int metric_slot(int index) {
    for (int i = 0; i < metric_count; ++i)
        if (default_metrics[i].index == index) return i;
    return -1;
}

LOGFONTA narrow(const LOGFONTW& wide) {
    LOGFONTA out;
    // The two LOGFONT forms have the same layout up to the face name, so everything before it can
    // be copied as raw bytes.
    std::memcpy(&out, &wide, offsetof(LOGFONTA, lfFaceName));
    // The conversion below is given an explicit length and so adds no terminator; these zeros
    // supply it.
    std::memset(out.lfFaceName, 0, sizeof out.lfFaceName);
    int n = 0;
    // The bound matters for a host-supplied name that fills the whole array without a terminator.
    while (n < LF_FACESIZE && wide.lfFaceName[n])
        ++n;
    // A face name that does not fit in 31 bytes is cut at a character.
    for (int cut = n; cut >= 0; --cut) {
        // With no output buffer the call only reports the bytes needed. In a double-byte code
        // page, 20 two-byte characters need 40, so the loop shortens the name until 15 characters
        // give 30, which fits.
        int bytes =
            WideCharToMultiByte(CP_ACP, 0, wide.lfFaceName, cut, nullptr, 0, nullptr, nullptr);
        if (bytes <= LF_FACESIZE - 1) {
            WideCharToMultiByte(CP_ACP, 0, wide.lfFaceName, cut, out.lfFaceName, LF_FACESIZE - 1,
                                nullptr, nullptr);
            break;
        }
    }
    return out;
}

} // namespace

bool host_set_sys_color(int index, COLORREF color) {
    if (index < 0 || index > 30) return false;
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    // Keeps only the three colour bytes: 0x02C8D0D4 is stored as 0x00C8D0D4.
    s.colors[index] = color & 0x00FFFFFF;
    return true;
}

// Replaces the value of a metric the table already has; an unknown index is refused, not added.
// Related metrics do not follow: a new SM_CXSCREEN leaves SM_CXFULLSCREEN and SM_CXVIRTUALSCREEN
// as they were.
bool host_set_system_metric(int index, int value) {
    int slot = metric_slot(index);
    if (slot < 0) return false;
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.metrics[slot] = value;
    return true;
}

// Null restores the defaults. Otherwise the whole structure is copied, whatever its cbSize says,
// and the size is then rewritten so that SystemParametersInfoW hands out a correct one. The
// separate GetSystemMetrics table is not touched.
void host_set_nonclient_metrics(const NONCLIENTMETRICSW* metrics) {
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.nonclient = metrics ? *metrics : default_nonclient();
    s.nonclient.cbSize = sizeof s.nonclient;
}

void host_reset_display() {
    // Called before the lock is taken, so the resolution and the tables do not change as one
    // atomic step.
    host_set_screen_dpi(96);
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.reset();
}

// An index out of range gives 0, which is also plain black, the default COLOR_WINDOWTEXT, so the
// result alone does not reveal a bad index.
DWORD GetSysColor(int nIndex) {
    if (nIndex < 0 || nIndex > 30) return 0;
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.colors[nIndex];
}

// An unknown index gives 0 without setting an error, the same answer as a metric whose value is 0,
// such as SM_DEBUG by default.
int GetSystemMetrics(int nIndex) {
    int slot = metric_slot(nIndex);
    if (slot < 0) return 0;
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.metrics[slot];
}

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
    BOOL answer = FALSE;
    // Every action but the non-client one is offered to system_parameter first. Its return value
    // says whether it took the action, and answer carries the result for the caller.
    if (uiAction != SPI_GETNONCLIENTMETRICS &&
        user32::system_parameter(uiAction, uiParam, pvParam, answer))
        return answer;
    // The order of these tests matters: pvParam is read as a NONCLIENTMETRICSW only once the
    // action is known to be that one and the pointer is not null. The size must match exactly.
    if (uiAction != SPI_GETNONCLIENTMETRICS || !pvParam ||
        static_cast<NONCLIENTMETRICSW*>(pvParam)->cbSize != sizeof(NONCLIENTMETRICSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    display_settings& s = settings();
    std::lock_guard<std::mutex> guard(s.lock);
    // Copying under the lock gives the caller one consistent set, never half of a concurrent host
    // change.
    std::memcpy(pvParam, &s.nonclient, sizeof s.nonclient);
    return TRUE;
}

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
    BOOL answer = FALSE;
    if (uiAction != SPI_GETNONCLIENTMETRICS &&
        user32::system_parameter(uiAction, uiParam, pvParam, answer))
        return answer;
    // The ANSI structure is smaller, since each of its five fonts has a 32-byte face name instead
    // of a 64-byte one. A caller that passes the wide size here is therefore refused.
    if (uiAction != SPI_GETNONCLIENTMETRICS || !pvParam ||
        static_cast<NONCLIENTMETRICSA*>(pvParam)->cbSize != sizeof(NONCLIENTMETRICSA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A snapshot is taken in the short block below, so the code page conversions in narrow run
    // without holding the lock.
    NONCLIENTMETRICSW wide;
    {
        display_settings& s = settings();
        std::lock_guard<std::mutex> guard(s.lock);
        wide = s.nonclient;
    }
    // Starts uninitialised and is copied out whole, so every field needs its own assignment below.
    NONCLIENTMETRICSA out;
    out.cbSize = sizeof out;
    out.iBorderWidth = wide.iBorderWidth;
    out.iScrollWidth = wide.iScrollWidth;
    out.iScrollHeight = wide.iScrollHeight;
    out.iCaptionWidth = wide.iCaptionWidth;
    out.iCaptionHeight = wide.iCaptionHeight;
    out.lfCaptionFont = narrow(wide.lfCaptionFont);
    out.iSmCaptionWidth = wide.iSmCaptionWidth;
    out.iSmCaptionHeight = wide.iSmCaptionHeight;
    out.lfSmCaptionFont = narrow(wide.lfSmCaptionFont);
    out.iMenuWidth = wide.iMenuWidth;
    out.iMenuHeight = wide.iMenuHeight;
    out.lfMenuFont = narrow(wide.lfMenuFont);
    out.lfStatusFont = narrow(wide.lfStatusFont);
    out.lfMessageFont = narrow(wide.lfMessageFont);
    std::memcpy(pvParam, &out, sizeof out);
    return TRUE;
}
