// The per-thread pair of the external behaviours' draw event.
#include "graphics/canvas/ext_ctl_draw.h"

namespace html {

thread_local gool::surface* ext_ctl_draw_surface = nullptr;
thread_local HDC ext_ctl_draw_dc = nullptr;

} // namespace html
