// The surface and device context through which an external behaviour's draw event paints,
// kept while the host's behaviour handles the event, so that the host's graphics calls on that
// device context can compose with the engine's surface.
#pragma once

#include "platform/gdi32/gdi32.h"

namespace gool {
class surface;
}

namespace html {

// Set by the draw handlers of external behaviours for the length of the host's call; null
// otherwise. Views paint on several threads, so each thread has its own pair.
extern thread_local gool::surface* ext_ctl_draw_surface;
extern thread_local HDC ext_ctl_draw_dc;

// Sets the pair for its life and gives back what was there before.
class ext_ctl_draw_scope {
public:
    ext_ctl_draw_scope(gool::surface* s, HDC dc)
        : saved_surface_(ext_ctl_draw_surface), saved_dc_(ext_ctl_draw_dc) {
        ext_ctl_draw_surface = s;
        ext_ctl_draw_dc = dc;
    }
    ~ext_ctl_draw_scope() {
        ext_ctl_draw_surface = saved_surface_;
        ext_ctl_draw_dc = saved_dc_;
    }
    ext_ctl_draw_scope(const ext_ctl_draw_scope&) = delete;
    ext_ctl_draw_scope& operator=(const ext_ctl_draw_scope&) = delete;

private:
    gool::surface* saved_surface_;
    HDC saved_dc_;
};

} // namespace html
