// What a host or a test sets about visual styles: off until a host turns them on, so that
// controls are drawn in the classic look unless asked otherwise.
#pragma once

// While off, the visual-styles library exports none of its functions and opens no theme data.
void host_set_visual_styles(bool on);
bool host_visual_styles();
