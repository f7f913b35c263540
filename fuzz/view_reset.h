// The reset of a view that serves one input after another, kept apart from the targets'
// start-up so that the tests can reset a view as the targets do.
#pragma once

#include "view/html_view.h"

namespace fuzz_documents {

// Shuts the view down as its end would, then lets it deliver posted events again, as a new
// view does. The measuring surface goes too: a new view has none, and one kept from the last
// text measured would be freed only by a later input, which libFuzzer's count of mallocs and
// frees would take for a leak of that input. The last mouse event goes as well: a view keeps it
// across documents, and the next input's posted events would check the hover against the
// pointer where the last input left it.
inline void reset_shut_down(html::view& view) {
    view.shutdown();
    view.shutdown_flushed = 0;
    view.last_mouse_pos = gool::point();
    view.last_mouse_buttons = 0;
    view.last_mouse_modifiers = 0;
    view.last_mouse_code = 0;
    html::view::reset_paint_state dropped(&view, nullptr);
}

} // namespace fuzz_documents
