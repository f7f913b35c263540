// Fuzz target of events to script: the input's first part (up to a zero byte) is markup put
// into a document of a windowless instance with a fixed script whose handlers, timers and
// posted functions remove, append, sort and retext elements; the rest drives mouse, key,
// timer and posted-work input through the instance. No step may crash or leak.
#include "api/include/vantle_pellik.h"

#include "fuzz/fuzz_startup.h"
#include "fuzz/windowless_steps.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

namespace {

const char script[] = R"(<script type="text/quarl">
var n = 0;
function touch(e) {
  switch (++n % 6) {
    case 0: if (e.parent) e.remove(); break;
    case 1: e.append({div, "added " + n}); break;
    case 2: if (e.parent) e.parent.sort(function(a, b) { return n % 3 - 1; }); break;
    case 3: e.text = "retext " + n; break;
    case 4: e.post(function() { touch(this); }); break;
    case 5: e.timer(16, function() { touch(this); return n % 4 != 0; }); break;
  }
}
for (var e in self.$$(*)) {
  e.onMouse = function(evt) { touch(this); return n % 5 == 0; };
  e.onKey = function(evt) { touch(this); if (n % 7 == 0) throw "key"; };
  e.onClick = function() { touch(this); };
  e.subscribe(function(evt) { touch(this); }, 0xFFFFFFFF);
}
</script>)";

// The host keeps the element timers the instance asks for.
std::map<uint32_t, uint32_t>* running_timers = nullptr;

int VANTLE_API host_callback(HPELLIK, void* record) {
    const auto* head = static_cast<const PellikNotification*>(record);
    if (head->code != PELLIK_SET_TIMER || !running_timers) return 0;
    const auto* timer = static_cast<const PellikSetTimerNotification*>(record);
    if (timer->elapse)
        (*running_timers)[timer->timer_id] = timer->elapse;
    else
        running_timers->erase(timer->timer_id);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_windowless::split_input in(data, size);
    in.markup += script;
    auto next = [&] { return in.next(); };

    std::map<uint32_t, uint32_t> timers;
    running_timers = &timers;
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/',
                                        'f', '/', 'e', '.', 'h', 't', 'm', 0};
    HPELLIK instance = fuzz_windowless::open_instance(in.markup, base, 160, 120, host_callback);
    if (!instance) {
        running_timers = nullptr;
        return 0;
    }

    for (int step = 0; step < 64 && in.more(); ++step) {
        uint8_t op = next();
        switch (op % 4) {
        case 0: {
            VantleMouseInput input{};
            input.cmd = next() % 6;
            int x = next() % 160, y = next() % 120;
            input.pos = {x, y};
            input.pos_view = {x, y};
            input.button_state = next() % 3;
            int handled = 0;
            (void)PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &input, &handled);
            break;
        }
        case 1: {
            VantleKeyInput input{};
            input.cmd = next() % 3;
            input.key_code = next();
            input.alt_state = next() % 8;
            int handled = 0;
            (void)PellikTraverseUIEvent(instance, PELLIK_INPUT_KEY, &input, &handled);
            break;
        }
        case 2:
            if (!timers.empty()) {
                auto t = timers.begin();
                std::advance(t, next() % timers.size());
                fuzz_windowless::fire_timer(instance, t->first);
            }
            break;
        default:
            fuzz_windowless::fire_timer(instance, PELLIK_TIMER_POSTED_WORK);
            break;
        }
    }
    (void)PellikDestroyInstance(instance);
    running_timers = nullptr;
    return 0;
}
