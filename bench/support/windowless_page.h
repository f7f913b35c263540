// A windowless instance opened on a page for the benches that drive its script view.
#pragma once

#include "api/api_handles.h"
#include "core/tool_startup.h"
#include "platform/kernel32/kernel32_module.h"
#include "vantle_pellik.h"
#include "view/xview.h"

#include <string>

namespace bench_support {

// Loads the markup under the URL into a new instance of the given size and runs its posted
// work (the document's scripts among it); the root's script view, null when there is none.
inline qrl::xview* open_windowless_page(HPELLIK& instance, const std::string& markup,
                                        const char16_t* url, int width, int height) {
    tool::startup::process_attach(platform_engine_module());
    instance = PellikCreateInstance();
    (void)PellikLoadFromBytes(instance, reinterpret_cast<const VANTLE_UTF16*>(url),
                              reinterpret_cast<const uint8_t*>(markup.data()),
                              unsigned(markup.size()));
    (void)PellikReplace(instance, nullptr, 0, 0, width, height);
    for (int round = 0; round < 16; ++round) {
        PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
        int handled = -1;
        (void)PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled);
    }
    HELEMENT root = nullptr;
    (void)PellikGetRootElement(instance, &root);
    tool::handle<html::block> r = api::element_of(root);
    return r ? dynamic_cast<qrl::xview*>(r->get_view()) : nullptr;
}

} // namespace bench_support
