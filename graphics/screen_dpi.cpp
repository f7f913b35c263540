// The screen's logical pixels per inch. The headless screen of this platform has no device
// context to report a resolution, so the answer is the one kept for a device that reports 0.
#include "graphics/screen_dpi.h"

namespace gool {

int screen_dpi() { return 96; }

} // namespace gool
