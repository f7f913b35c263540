// What a host or a test sets about the display the platform's GDI and user32 answer for: the
// screen's resolution, the system colours, metrics and fonts, printer device contexts over page
// bitmaps and the pages print jobs finish, further font folders, and the name of the built-in test
// face.
#pragma once

#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"

#include <cstdint>
#include <functional>
#include <string>

// The screen's logical pixels per inch (LOGPIXELSX and LOGPIXELSY of the screen and of memory
// device contexts made from it): 96 until set. Values outside 24 .. 960 are refused (false).
bool host_set_screen_dpi(int dpi);
int host_screen_dpi();

// Replaces one system colour (GetSysColor index 0 .. 30) or one system metric (a
// GetSystemMetrics index) by a value of the host's; false for an index outside the table.
// The screen's size is the pair of metrics SM_CXSCREEN and SM_CYSCREEN.
bool host_set_sys_color(int index, COLORREF color);
bool host_set_system_metric(int index, int value);
// Replaces the non-client metrics and fonts SystemParametersInfo answers (null: back to the
// defaults).
void host_set_nonclient_metrics(const NONCLIENTMETRICSW* metrics);
// Puts the DPI, colours, metrics and non-client metrics back to their documented defaults.
void host_reset_display();

// A printer device context (TECHNOLOGY = DT_RASPRINTER) drawing into a page bitmap (a 24- or
// 32-bit bitmap that no other device context has selected) at dpi dots per inch; null when the
// bitmap cannot be used. DeleteDC frees the device context; the page stays the caller's.
HDC host_create_printer_dc(HBITMAP page, int dpi);

// Each page a print job finishes (EndPage) is handed to the hook with the job's document name,
// the page number (from 1) and the page bitmap (valid during the call); a false answer fails
// the page (EndPage answers SP_ERROR). Without a hook pages are taken and dropped. An empty
// function removes the hook.
typedef std::function<bool(const std::string& document, int page, HBITMAP bitmap)>
    host_print_page_hook;
void host_set_print_page_hook(host_print_page_hook hook);

// Adds the fonts of a folder to the faces the system has; false when it cannot be read.
bool host_add_font_folder(const char* path);

// The family of the built-in test face. Every glyph of it is a box of fixed metrics: for a
// character height of em pixels (lfHeight = -em, or a cell height lfHeight = em), the descent is
// em / 4, the ascent em - em / 4, no internal or external leading, and every character advances
// by max(1, em / 2) (or by lfWidth when that is positive). The box covers the whole cell
// except the advance's last column; spaces and control characters leave no ink.
constexpr char host_test_face_name[] = "Vantle Test Box";

// On screen: from this call on, top-level windows are shown on the X display of the name (null:
// $DISPLAY), their pixels presented there, its input turned into the windows' input messages,
// and the CLIPBOARD selection joined; the platform clock becomes the real one and the screen's
// DPI and monitors are the display's. False, with the reason in host_display_error (), when the
// display cannot be opened or lacks what is needed (a 24-bit true-colour screen); the windows
// then stay headless, as they are until a host asks. A host that left SIGPIPE at its default
// finds it ignored from this call on, so that a write to a server that died fails and is told
// as the display's loss instead of ending the process.
bool host_display_use_x11(const char* display_name);
// Why the last host_display_use_x11 failed or the display was lost ("cannot open display :9").
std::string host_display_error();
// Whether windows are shown on a display now.
bool host_display_on_screen();
// Called once, on the thread that notices it, when the display's connection breaks (the server
// went away): the windows go on headless, and a host that lives on the display ends here.
typedef void (*host_display_lost_handler)(void* parameter, const char* message);
void host_display_set_lost_handler(host_display_lost_handler handler, void* parameter);
// Leaves the display: its windows go, the windows of the process stay as headless ones.
void host_display_close();
// The X window that shows a top-level window; 0 while it has none.
uint32_t host_display_window(HWND window);
