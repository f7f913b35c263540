// The deferred element updates of a view: the elements waiting for restyle and relayout, the
// count of update requests since the last flush and a scroll-into-view to do after it. Every
// view keeps one; changes to the tree queue their elements here and the view flushes the set
// when its outermost event scope ends. It lives on the view's user-interface thread and is not
// locked.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

class view;

class deferred_updates {
public:
    // Requests made since the last flush, immediate and deferred alike.
    int32_t update_requests = 0;
    // Set while a flush runs; a flush started meanwhile does nothing.
    uint8_t flushing = 0;
    // Elements waiting for restyle and relayout. No element in it lies inside another one of
    // it, except popups and elements that keep their own layout (sized_externally).
    tool::array<tool::handle<block>> pending;
    // The element to bring into view after the flush, with its flag and mode.
    tool::handle<block> scroll_target;
    uint8_t scroll_flag = 0;
    int32_t scroll_mode = 0;

    // The most elements the pending list holds before it collapses into their common
    // ancestor.
    static constexpr int max_pending = 32;

    // Not deferred: restyles and refreshes the element at once. Deferred: queues the element
    // (or the element whose layout holds it) for the next flush. Nothing for a null element or
    // one that the view does not show.
    void request(view& owner, block* element, bool deferred);
    // Restyles and lays out the pending elements (in up to two passes), then scrolls the
    // target into view and refreshes the view when requests were made.
    void flush(view& owner);

private:
    void queue(view& owner, block* element);
    void collapse(view& owner);
    void update_one(view& owner, block* element, tool::array<tool::handle<block>>& list, int at);
};

} // namespace html
