// The screen's logical pixels per inch.
#pragma once

namespace gool {

// Logical pixels per inch of the screen (vertical), asked once and kept; 96 when the system
// answers 0.
int screen_dpi();

} // namespace gool
