// A clip pushed on a drawing surface for one scope: popped when the scope ends, also when
// drawing leaves by an exception.
#pragma once

#include "graphics/gool_surface.h"

namespace html {

class clip_guard {
public:
    explicit clip_guard(gool::surface& surface) : surface_(surface) {}
    ~clip_guard() {
        if (pushed_) surface_.pop_clip();
    }
    clip_guard(const clip_guard&) = delete;
    clip_guard& operator=(const clip_guard&) = delete;
    // False when nothing of the rectangle is visible (nothing is pushed then).
    bool push(const gool::rect& area) {
        pushed_ = surface_.push_clip(area);
        return pushed_;
    }

private:
    gool::surface& surface_;
    bool pushed_ = false;
};

} // namespace html
