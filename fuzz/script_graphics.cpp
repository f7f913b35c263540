// Fuzz target of the Graphics and Image classes: the input's bytes choose an Image size and a
// run of Graphics calls on its canvas, each with arguments drawn from awkward values (NaN,
// infinities, huge and negative numbers, nested and self-holding Arrays, Strings, other Images),
// run as a script in a windowless instance's document, then `toBytes` as PNG and JPEG. A script
// error is an answer; no step may crash or leak.
#include "api/include/vantle_pellik.h"

#include "api/api_handles.h"
#include "dom/html_document.h"
#include "fuzz/fuzz_startup.h"
#include "fuzz/windowless_steps.h"
#include "script/vm/vm.h"
#include "view/xview.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const methods[] = {
    "clearAll",
    "line",
    "triangle",
    "rectangle",
    "ellipse",
    "arc",
    "star",
    "polygon",
    "polyline",
    "pointInPolygon",
    "copyImage",
    "blendImage",
    "drawImage",
    "lineWidth",
    "lineColor",
    "lineLinearGradient",
    "fillLinearGradient",
    "lineRadialGradient",
    "fillRadialGradient",
    "noLine",
    "noFill",
    "fillColor",
    "fillEvenOdd",
    "rotate",
    "scale",
    "translate",
    "skew",
    "worldToScreen",
    "screenToWorld",
    "beginPath",
    "moveTo",
    "lineTo",
    "hlineTo",
    "vlineTo",
    "arcTo",
    "ellipseTo",
    "quadraticCurveTo",
    "bezierCurveTo",
    "closePath",
    "drawPath",
    "font",
    "text",
    "textAlignment",
    "textWidth",
    "save",
    "restore",
    "commit",
};

const char* const arguments[] = {
    "0",
    "1",
    "7",
    "-3",
    "12.5",
    "0/0",
    "1/0",
    "-1/0",
    "1e300",
    "-1e300",
    "2147483647",
    "-2147483648",
    "[1, 2, [3, [4, 5]]]",
    "loop",
    "\"DejaVu Sans\"",
    "\"../x\"",
    "\"text\"",
    "color(255, 0, 0)",
    "color(0, 0, 255, 0.5)",
    "other",
    "true",
    "false",
    "undefined",
    "[]",
};

const char* const sizes[] = {"1", "3", "16", "64", "0", "-5", "40000"};

int VANTLE_API host_callback(HPELLIK, void*) {
    return 0;
}

// The script the bytes spell: one Image, then each call inside its own try.
std::string script_of(const uint8_t* data, size_t size) {
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    std::string s = "var loop = [1, 2]; loop.push(loop); var other = new Image(5, 4);\n";
    s += "var img; try { img = new Image(";
    s += sizes[next() % (sizeof sizes / sizeof sizes[0])];
    s += ", ";
    s += sizes[next() % (sizeof sizes / sizeof sizes[0])];
    s += "); } catch (e) { img = new Image(8, 8); }\nvar g = img.graphics;\n";
    for (int call = 0; call < 64 && at < size; ++call) {
        s += "try { g.";
        s += methods[next() % (sizeof methods / sizeof methods[0])];
        s += "(";
        int count = next() % 10;
        for (int i = 0; i < count; ++i) {
            if (i) s += ", ";
            s += arguments[next() % (sizeof arguments / sizeof arguments[0])];
        }
        s += "); } catch (e) {}\n";
    }
    s += "img.toBytes(); img.toBytes(50); img.size(3, 2, color(1, 2, 3)); img.toBytes();\n";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/',
                                        'f', '/', 'g', '.', 'h', 't', 'm', 0};
    HPELLIK instance = fuzz_windowless::open_instance("<html><body><p>g</p></body></html>", base,
                                                      80, 60, host_callback);
    if (!instance) return 0;
    HELEMENT root = nullptr;
    if (PellikGetRootElement(instance, &root) == PELLIK_OK && root) {
        tool::handle<html::block> b = api::element_of(root);
        qrl::xview* v = b ? dynamic_cast<qrl::xview*>(b->get_view()) : nullptr;
        if (v && v->vm && v->doc) {
            std::string text = script_of(data, size);
            std::u16string wide(text.begin(), text.end());
            qrl::VM& vm = *v->vm;
            try {
                qrl::namespace_scope scope(vm, v->doc->script_namespace().get());
                (void)vm.eval_text(wide.c_str(), uint32_t(wide.size()),
                                   v->doc->script_namespace().get(), u"fuzz");
            } catch (const qrl::error_event&) {
            }
        }
    }
    (void)PellikDestroyInstance(instance);
    return 0;
}
