// The view operations shared by the window and windowless exports.
#include "view/view_operations.h"

#include "core/tool_url.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "net/html_request.h"
#include "platform/gdi32/gdi32.h"

#include <climits>
#include <cstring>

namespace api {

namespace {

// The host's bitmap stays the host's: the image wrapped around it lets go of it unfreed.
template <class I>
void let_go(I& picture) {
    picture.bitmap = nullptr;
    picture.bits = nullptr;
}

void paint_view(html::view& v, gool::surface& surface, const gool::rect& area) {
    v.updates.flush(v);
    v.paint(surface, area);
}

} // namespace

bool load_location(html::view& v, const tool::ustring& location) {
    tool::string text(location);
    bool loaded = false;
    if (!text.is_empty()) {
        tool::url u(text.c_str());
        if (u.scheme.is_empty() || u.scheme == "file") {
            tool::string path = u.scheme.is_empty() ? text : html::pump::local_file_name(u);
            loaded = v.load_file_path(tool::url_unescape(path.c_str()));
        } else {
            loaded = v.load_url(tool::ustring(text));
        }
    }
    if (!loaded) (void)v.load_blank();
    return loaded;
}

bool load_html_bytes(html::view& v, const tool::string& url, const uint8_t* bytes,
                     unsigned int count) {
    if (bytes && count > 0 && count <= unsigned(INT_MAX) && v.load_bytes(url, bytes, int(count)))
        return true;
    (void)v.load_blank();
    return false;
}

int document_min_width(html::view& v) {
    if (!v.doc) return 0;
    v.updates.flush(v);
    return widest_of(v, [&](html::block* e) { return e->min_outer_width(&v); });
}

int document_height_for_width(html::view& v, int width) {
    if (!v.doc) return 0;
    v.updates.flush(v);
    return widest_of(v, [&](html::block* e) { return e->height_for_width(&v, width); });
}

bool paint_on_dib_section(html::view& v, HBITMAP bitmap, const gool::rect& area) {
    DIBSECTION description;
    std::memset(&description, 0, sizeof description);
    int got = bitmap ? GetObjectA(bitmap, int(sizeof description), &description) : 0;
    if (got != int(sizeof description) || !description.dsBm.bmBits) return false;
    int depth = description.dsBm.bmBitsPixel;
    if (depth == 24) {
        tool::handle<gool::dib_section> picture = gool::dib_section::from_hbitmap(bitmap);
        if (!picture) return false;
        if (picture->is_valid() && !area.is_empty()) {
            gool::dib_surface surface(picture.ptr(), false);
            paint_view(v, surface, area);
        }
        let_go(*picture);
        return true;
    }
    if (depth == 32) {
        tool::handle<gool::dib32> picture = gool::dib32::from_hbitmap(bitmap);
        if (!picture) return false;
        if (picture->is_valid() && !area.is_empty()) {
            picture->set_clip(area);
            picture->fill_rect(area, 0xFFFFFFFFu);
            {
                // Drawing stays inside the area, whose pixels alone are converted below.
                gool::dib_surface surface(picture.ptr(), true);
                if (surface.push_clip(area)) {
                    paint_view(v, surface, area);
                    surface.pop_clip();
                }
            }
            // Pixels outside the area hold an earlier frame, already premultiplied.
            gool::premultiply_rect(*picture, area);
        }
        let_go(*picture);
        return true;
    }
    return false;
}

uint32_t kind_from_url(const tool::string& url) {
    if (url.ends_with(".png") || url.ends_with(".gif") || url.ends_with(".jpg") ||
        url.ends_with(".jpeg"))
        return html::pump::kind_image;
    if (url.ends_with(".css")) return html::pump::kind_style_sheet;
    if (url.ends_with(".qrl") || url.ends_with(".js")) return html::pump::kind_script;
    return html::pump::kind_document;
}

} // namespace api
