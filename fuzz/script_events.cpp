// Fuzz target of events to script: the input's first part (up to a zero byte) is markup put
// into a document of a windowless instance with a fixed script whose handlers, timers and
// posted functions remove, append, sort and retext elements; the rest drives mouse, key,
// timer and posted-work input through the instance. No step may crash or leak.
#include "api/include/vantle_pellik.h"

#include "fuzz/fuzz_startup.h"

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

void fire_timer(HPELLIK instance, uint32_t id) {
    PellikTimerInput timer{id};
    int handled = 0;
    (void)PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    size_t at = split < size ? split + 1 : size;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    std::string markup(reinterpret_cast<const char*>(data), split);
    markup += script;

    std::map<uint32_t, uint32_t> timers;
    running_timers = &timers;
    HPELLIK instance = PellikCreateInstance();
    if (!instance) return 0;
    (void)PellikSetCallback(instance, host_callback);
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/',
                                        'f', '/', 'e', '.', 'h', 't', 'm', 0};
    (void)PellikLoadFromBytes(instance, base, reinterpret_cast<const uint8_t*>(markup.data()),
                              unsigned(markup.size()));
    (void)PellikReplace(instance, nullptr, 0, 0, 160, 120);
    fire_timer(instance, PELLIK_TIMER_POSTED_WORK);

    for (int step = 0; step < 64 && at < size; ++step) {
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
                fire_timer(instance, t->first);
            }
            break;
        default:
            fire_timer(instance, PELLIK_TIMER_POSTED_WORK);
            break;
        }
    }
    (void)PellikDestroyInstance(instance);
    running_timers = nullptr;
    return 0;
}
