// Fuzz target of the script bindings: the input's first part (up to a zero byte) is markup and
// style put into a document of a windowless instance together with a fixed script that defines
// the classes its style rules may name as prototypes (attached and detached print, one keeps an
// expando); the rest drives restyles (id and class changes), removals, collections, the object
// exports and the instance's destruction. No step may crash or leak.
#include "api/include/vantle_dom.h"
#include "api/include/vantle_dom_events.h"
#include "api/include/vantle_pellik.h"

#include "api/api_handles.h"
#include "dom/html_document.h"
#include "fuzz/fuzz_startup.h"
#include "fuzz/windowless_steps.h"
#include "script/vm/vm.h"
#include "view/xview.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char script[] = R"(<script type="text/quarl">
class P0 : Behavior { function attached() { stdout.println("a0"); this.kept = [1]; }
                      function detached() { stdout.println("d0"); } }
class P1 : Behavior { function attached() { gc(); } }
class P2 : P0 { }
self.ready = function() { stdout.print("ready"); };
</script>)";

const char* const names[] = {"a", "b", "c", "p0", "p1", "p2", ""};

int VANTLE_API host_callback(HPELLIK, void*) {
    return 0;
}

int VANTLE_API collect(HELEMENT e, void* param) {
    static_cast<std::vector<HELEMENT>*>(param)->push_back(e);
    return 0;
}

std::u16string wide(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_windowless::split_input in(data, size);
    in.markup += script;
    auto next = [&] { return in.next(); };

    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/',
                                        'f', '/', 'p', '.', 'h', 't', 'm', 0};
    HPELLIK instance = fuzz_windowless::open_instance(in.markup, base, 120, 90, host_callback);
    if (!instance) return 0;

    HELEMENT root = nullptr;
    std::vector<HELEMENT> elements;
    if (PellikGetRootElement(instance, &root) == PELLIK_OK && root)
        (void)VantleSelectElements(root, "*", collect, &elements);
    for (HELEMENT e : elements)
        (void)Vantle_UseElement(e);

    for (int step = 0; step < 48 && in.more() && !elements.empty(); ++step) {
        uint8_t op = next();
        HELEMENT e = elements[next() % elements.size()];
        switch (op % 6) {
        case 0:
        case 1: {
            std::u16string value = wide(names[next() % 7]);
            (void)VantleSetAttributeByName(e, op % 2 ? "class" : "id",
                                           reinterpret_cast<const VANTLE_UTF16*>(value.c_str()));
            (void)PellikUpdateView(instance);
            break;
        }
        case 2:
            (void)VantleDetachElement(e);
            break;
        case 3: {
            tool::handle<html::block> b = api::element_of(e);
            qrl::xview* v = b ? dynamic_cast<qrl::xview*>(b->get_view()) : nullptr;
            if (v && v->vm) v->vm->collect_garbage();
            break;
        }
        case 4: {
            uint64_t raw = 0;
            (void)VantleGetObject(e, &raw, next() & 1);
            VantleValue value{0, 0, 0};
            (void)VantleGetExpando(e, &value, next() & 1);
            ValueClear(&value);
            break;
        }
        default:
            fuzz_windowless::fire_timer(instance, PELLIK_TIMER_POSTED_WORK);
            break;
        }
    }
    if (next() & 1) {
        (void)PellikDestroyInstance(instance);
        instance = nullptr;
    }
    for (HELEMENT e : elements)
        (void)Vantle_UnuseElement(e);
    if (instance) (void)PellikDestroyInstance(instance);
    return 0;
}
