// Print jobs on printer device contexts: a document started, its pages started and ended one by
// one (each ended page handed to the host's page hook, platform/host/host_display.h), and the
// document ended or aborted.
#pragma once

#include "platform/gdi32/gdi32.h"

#define SP_ERROR (-1)

typedef struct _DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

// Starts a document on a printer device context: the job's number (> 0), or SP_ERROR for a
// device context of another kind, a missing record, or while a document is started already.
int StartDocA(HDC hdc, const DOCINFOA* lpdi);
// Starts a page of the started document, its bitmap cleared to white; > 0, or SP_ERROR without
// a document or within a page.
int StartPage(HDC hdc);
// Ends the page and hands it to the page hook; > 0, or SP_ERROR without a page or when the hook
// refuses the page (the document stays started: the caller aborts it).
int EndPage(HDC hdc);
// Ends the document (and a page left open, which is not printed); > 0, or SP_ERROR without one.
int EndDoc(HDC hdc);
// Drops the document and its open page; > 0, or SP_ERROR without one.
int AbortDoc(HDC hdc);

namespace gdi {
// A printer device context over a white sheet of its own (32 bits, top-down) of the size in
// device pixels at the resolution; the sheet's bitmap goes with the device context. Null for a
// size outside 1 .. 20000 or a resolution outside 24 .. 4800.
HDC create_sheet_printer_dc(int width, int height, int dpi);
// Drops the print job of a device context that goes (DeleteDC).
void drop_print_job(HDC hdc);
} // namespace gdi
