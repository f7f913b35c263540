// The members of the script class `View` (its methods, properties, constants and the hook of
// calls it does not define), added to the class record that the view VM registers.
#pragma once

#include "script/vm/value.h"

namespace qrl {

class VM;
class xview;
struct type_record;

void add_view_members(VM& vm, type_record& record);

// One step of a nested message loop (0 waits for a message, 1 takes one if any, 2 takes all):
// a window view's modal step; a windowless view takes out its posted work and finished
// requests, then sleeps 1 ms. False when the window is gone or hidden or met the quit message.
bool view_modal_step(xview* v, int mode);

// `dialog` and `window` "V=*V|V|i" (view_dialogs.cpp): a modal dialog owned by the view from a
// URL (escaped for `dialog`) or an in-memory Stream; the answer is what its script passed to
// `view.close`.
value view_dialog(VM& vm);
value view_window(VM& vm);
// `msgbox` "V=*VV|V|V|V|V" (type, content, title, buttons, onLoad, onClose): the MSGBOX
// template's box; the answer is the id of the button that closed it.
value view_msgbox(VM& vm);

} // namespace qrl
