// The script animator: an element animation whose every step calls a script function with the
// element's script object as `this`; the function's integer answer is the delay until the next
// call, and any other answer ends the animation.
#pragma once

#include "script/vm/vm.h"
#include "style_script/html_animator.h"

namespace html {

class script_animator : public block_animator {
public:
    // Holds the function pinned in its VM until the animation ends. A value that is not a
    // function makes an animator whose first step ends it.
    script_animator(qrl::VM* vm, qrl::value function);

    int kind() const override { return script_animation; }
    // Calls the function in the element's document namespace; the delay in milliseconds it
    // answers (an integer above 0), or 0 to end: no function, no document, a non-integer or
    // non-positive answer, or a script error (reported on the VM's error stream).
    uint32_t step(view* v, block* element, uint32_t now) override;
    // Lets the function go and checks the hover again at the last mouse position, since the
    // animation may have moved elements under the pointer.
    void end(view* v, block* element) override;

    const qrl::pinned_value& function() const { return function_; }

private:
    qrl::pinned_value function_;
};

} // namespace html
