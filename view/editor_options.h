// The per-view options of the editors that the host sets through VantleSetOption: live
// elements for every widget of loaded or pasted content (VANTLE_LIVE_WIDGETS) and file: URLs of
// pasted, dropped or script-inserted content (VANTLE_PASTED_FILE_URLS). Both are off for a view
// until its host sets them; a view's options go with it.
#pragma once

namespace html {

class view;

enum editor_option : int { editor_live_widgets = 8, editor_pasted_file_urls = 9 };

void set_editor_option(view* v, editor_option option, bool on);
bool editor_option_set(const view* v, editor_option option);
// Called as the view is destroyed.
void forget_editor_options(const view* v);

} // namespace html
