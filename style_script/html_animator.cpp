// The transition animator's bookkeeping of the style changes it is told of.
#include "style_script/html_animator.h"

namespace html {

void transition_animator::update(view* v, block* element, const style* new_record,
                                 const style* old_record) {
    (void)v;
    (void)element;
    (void)new_record;
    (void)old_record;
    ++updates;
}

} // namespace html
