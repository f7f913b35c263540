// The view operations that the window exports and the windowless exports share: loading from a
// location, the document's widest measure, painting onto a host's DIB section and the request
// kind a URL's name suggests.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "dom/html_document.h"
#include "platform/gdi32/gdi32.h"
#include "view/html_view.h"

#include <cstdint>

namespace api {

// Loads a file path, a "file:" URL or any other URL the view can read; on failure the blank
// document is loaded and the answer is false.
bool load_location(html::view& v, const tool::ustring& location);

// Loads the bytes as the document at the URL; null bytes, none, a count past what the view
// takes or a failed load show the blank document and answer false.
bool load_html_bytes(html::view& v, const tool::string& url, const uint8_t* bytes,
                     unsigned int count);

// The largest measure of the document and of the elements directly in it (its root element):
// the document box itself answers none of its own. 0 without a document.
template <class F>
int widest_of(html::view& v, F&& measure) {
    if (!v.doc) return 0;
    int best = measure(v.doc.ptr());
    for (int i = 0; i < v.doc->children.size(); ++i)
        if (html::block* child = v.doc->children[i].ptr()) {
            int m = measure(child);
            if (m > best) best = m;
        }
    return best;
}

// The document's minimal width, and its height laid out at the width, after the pending
// updates.
int document_min_width(html::view& v);
int document_height_for_width(html::view& v, int width);

// Paints the area (inclusive, already clipped to the bitmap) of the view, after its pending
// updates, into a 24- or 32-bit DIB section of the host; the 32-bit one's area is cleared to
// transparent first and ends premultiplied. False (nothing painted) for any other bitmap.
bool paint_on_dib_section(html::view& v, HBITMAP bitmap, const gool::rect& area);

// The request kind a URL's name suggests: "*.png", "*.gif", "*.jpg", "*.jpeg" image, "*.css"
// style sheet, "*.qrl" and "*.js" script, anything else document (case-sensitive).
uint32_t kind_from_url(const tool::string& url);

} // namespace api
