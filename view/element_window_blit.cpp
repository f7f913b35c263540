// An element's image drawn straight onto the window that shows the element, outside the paint
// cycle: the script graphics update an element at once this way.
#include "dom/html_element.h"

#include "graphics/gool_image.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32.h"
#include "view/html_view.h"
#include "view/window/window_geometry.h"

namespace html {

bool block::blit_image_to_window(gool::image* picture, const gool::rect& destination,
                                 const gool::point& at, const gool::rect& source) {
    block* host = nearest_window_element(true);
    HWND target = host ? host->get_hwnd() : nullptr;
    if (!target || !picture) return false;
    view* v = get_view();
    gool::point own = position_in_view(v);
    gool::point host_at = host->position_in_view(v);
    gool::point origin = window_client_origin(host, v);
    gool::point client(at.x + own.x - host_at.x + origin.x, at.y + own.y - host_at.y + origin.y);
    HDC dc = GetDC(target);
    if (!dc) return false;
    {
        gool::surface surface(dc, false);
        picture->draw(&surface, destination + client, source);
    }
    (void)ReleaseDC(target, dc);
    return true;
}

} // namespace html
