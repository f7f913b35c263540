// A saved drawing state of the script graphics canvas, chained to the state saved before it.
#pragma once

#include "graphics/canvas/agg2d.h"

namespace qrl {

// The canvas state that a save fills and a restore reads; link is the next older record, which
// the owner of the chain frees. Destroying a record releases the paints' gradients it holds.
struct gfx_state {
    agg2d::state state;
    gfx_state* link = nullptr;

    gfx_state() = default;
    gfx_state(const gfx_state&) = delete;
    gfx_state& operator=(const gfx_state&) = delete;
};

} // namespace qrl
