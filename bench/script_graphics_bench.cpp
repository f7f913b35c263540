// What the script road adds to drawing: a 10,000-shape scene (rectangles, ellipses, polylines,
// gradient rectangles, text) drawn by a Quarl script through Graphics on a 1024 x 1024 Image,
// beside the same scene drawn by a Lua 5.4 script through C functions over cairo. Beside
// canvas_bench's ratio (the canvas against cairo from C) it shows the cost of the script calls.
// Each side checks a pixel that its last run drew.
#include "core/tool_startup.h"
#include "dom/html_document.h"
#include "platform/kernel32/kernel32_module.h"
#include "script/vm/vm.h"
#include "script_dom/gfx_ctl.h"
#include "view/xview.h"

#include "api/api_handles.h"
#include "support/windowless_page.h"
#include "vantle_pellik.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>
#include <string>

namespace {

// The Lua surface takes its size from this constant, while the Quarl script spells out 1024 in its
// own text, so the two must change together. Both must stay large enough to hold the checked pixel
// at (1010, 1010).
constexpr int side = 1024;

// The scene: 2,000 of each kind, placed by the same integer sequence on both sides.
const char* const quarl_scene = R"(
function scene(img) {
  var g = img.graphics;
  g.clearAll(color(255, 255, 255));
  g.font("DejaVu Sans", 12);
  var s = 1;
  for (var i = 0; i < 2000; ++i) {
    s = (s * 1103515245 + 12345) % 2147483648;
    var x = s % 1000, y = (s / 1000) % 1000;
    g.noLine(); g.fillColor(color(i % 256, 80, 160));
    g.rectangle(x, y, 20, 12);
    g.ellipse(x + 10, y + 30, 8, 5);
    g.lineColor(color(200, 40, 40)); g.lineWidth(2); g.noFill();
    g.polyline(x, y, x + 15, y + 10, x + 30, y);
    g.noLine(); g.fillLinearGradient(x, y, x + 20, y, color(0, 0, 255), color(0, 255, 0));
    g.rectangle(x, y + 40, 20, 10);
    g.fillColor(color(0, 0, 0));
    g.text(x, y + 60, "bar");
  }
  g.noLine(); g.fillColor(color(1, 2, 3)); g.rectangle(1000, 1000, 20, 20);
  return 1;
}
var canvas = new Image(1024, 1024);
)";

// The product stays below 2^62, so Lua's 64-bit integers hold it exactly before the modulo. The
// first step takes s from 1 to 1103527590, which gives x = 590 and y = 527. The closing rectangle
// comes last so that no other shape covers the pixel checked afterwards.
const char* const lua_scene = R"(
function scene()
  clear()
  local s = 1
  for i = 0, 1999 do
    s = (s * 1103515245 + 12345) % 2147483648
    local x = s % 1000
    local y = (s // 1000) % 1000
    fill(i % 256, 80, 160); rect(x, y, 20, 12)
    ellipse(x + 10, y + 30, 8, 5)
    polyline(x, y, x + 15, y + 10, x + 30, y)
    gradient_rect(x, y + 40, 20, 10)
    fill(0, 0, 0); text(x, y + 60, "bar")
  end
  fill(1, 2, 3); rect(1000, 1000, 20, 20)
  return 1
end
)";

struct quarl_fixture {
    quarl_fixture() {
        // The script travels inside the page, so draw_quarl can look up scene and canvas in the
        // document's namespace once the page is open.
        std::string markup = std::string("<html><body><script type=\"text/quarl\">") + quarl_scene +
                             "</script></body></html>";
        view = bench_support::open_windowless_page(instance, markup, u"file:///bench/graphics.htm",
                                                   200, 200);
    }
    HPELLIK instance = nullptr;
    qrl::xview* view = nullptr;
};

// The page is opened on the first call and shared by later ones, since the library may run a
// benchmark function several times to settle its iteration count. The canvas is shared too, which
// works because scene clears it first.
quarl_fixture& fixture() {
    static quarl_fixture f;
    return f;
}

void draw_quarl(benchmark::State& state) {
    quarl_fixture& f = fixture();
    if (!f.view || !f.view->vm || !f.view->doc) {
        state.SkipWithError("no scripted view");
        return;
    }
    qrl::VM& vm = *f.view->vm;
    qrl::value ns = f.view->doc->script_namespace().get();
    // Both names are resolved before the loop, so the timing covers the call and the drawing but
    // not these lookups.
    qrl::pinned_value function(&vm, vm.lookup_path_from("scene", ns));
    qrl::pinned_value canvas(&vm, vm.lookup_path_from("canvas", ns));
    for (auto _ : state) {
        qrl::namespace_scope scope(vm, f.view->doc->script_namespace().get());
        qrl::value argument = canvas.get();
        benchmark::DoNotOptimize(vm.call_with_array(&argument, qrl::null_value, function.get(), 1));
    }
    qrl::ximage* record = qrl::image_record_of(vm, canvas.get());
    // The pointer stays null when there is no image record or no image, and the test below checks
    // for that before it reads any byte. A pixel takes four bytes, so column 1010 starts 4040
    // bytes into the row.
    const uint8_t* p = record && record->image ? record->image->row(1010) + 4 * 1010 : nullptr;
    // The bytes lie in the order blue, green, red, so color(1, 2, 3) reads back as 3, 2, 1. Scene
    // paints white first and this rectangle last, so the colour shows that the drawing got to its
    // end.
    if (!p || p[2] != 1 || p[1] != 2 || p[0] != 3) state.SkipWithError("the scene was not drawn");
    // Five shapes in each of 2,000 rounds make 10,000 items; the clearing and the closing
    // rectangle are not counted.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(draw_quarl)->Name("script_scene/vantle")->Unit(benchmark::kMillisecond);

// The Lua side's canvas: the C functions draw on this cairo context.
cairo_t* lua_cairo = nullptr;

// A value that is not a number raises a Lua error, which leaves the calling C function at once and
// ends up in the lua_pcall of draw_lua.
double number_at(lua_State* L, int i) {
    return luaL_checknumber(L, i);
}

int l_clear(lua_State*) {
    cairo_set_source_rgb(lua_cairo, 1, 1, 1);
    cairo_paint(lua_cairo);
    return 0;
}
// This only sets the source colour, which lasts until another call replaces it. The polyline and
// gradient functions both do so, which is why the scene calls fill again before its text.
int l_fill(lua_State* L) {
    cairo_set_source_rgb(lua_cairo, number_at(L, 1) / 255, number_at(L, 2) / 255,
                         number_at(L, 3) / 255);
    return 0;
}
int l_rect(lua_State* L) {
    cairo_rectangle(lua_cairo, number_at(L, 1), number_at(L, 2), number_at(L, 3), number_at(L, 4));
    cairo_fill(lua_cairo);
    return 0;
}
int l_ellipse(lua_State* L) {
    double cx = number_at(L, 1), cy = number_at(L, 2), rx = number_at(L, 3), ry = number_at(L, 4);
    // The unit circle is scaled to the radii while the path is built: with radii 8 and 5 its
    // rightmost point lands 8 to the right of the centre. The path is not part of the saved state,
    // so it survives the restore and is filled afterwards. A zero radius would put the context
    // into an error state.
    cairo_save(lua_cairo);
    cairo_translate(lua_cairo, cx, cy);
    cairo_scale(lua_cairo, rx, ry);
    cairo_arc(lua_cairo, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(lua_cairo);
    cairo_fill(lua_cairo);
    return 0;
}
int l_polyline(lua_State* L) {
    // The argument count sets the number of points: six arguments give one move and two line
    // segments. An odd argument at the end is ignored.
    int n = lua_gettop(L);
    cairo_set_source_rgb(lua_cairo, 200.0 / 255, 40.0 / 255, 40.0 / 255);
    cairo_set_line_width(lua_cairo, 2);
    cairo_move_to(lua_cairo, number_at(L, 1), number_at(L, 2));
    for (int i = 3; i + 1 <= n; i += 2)
        cairo_line_to(lua_cairo, number_at(L, i), number_at(L, i + 1));
    cairo_stroke(lua_cairo);
    return 0;
}
int l_gradient_rect(lua_State* L) {
    // The arguments are read before the pattern is created, so a Lua error raised here cannot leak
    // it.
    double x = number_at(L, 1), y = number_at(L, 2), w = number_at(L, 3), h = number_at(L, 4);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + 20, y);
    cairo_pattern_add_color_stop_rgb(g, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0, 1, 0);
    cairo_set_source(lua_cairo, g);
    cairo_rectangle(lua_cairo, x, y, w, h);
    cairo_fill(lua_cairo);
    // The context holds its own reference to its source, so this drops only the one made above.
    cairo_pattern_destroy(g);
    return 0;
}
int l_text(lua_State* L) {
    cairo_move_to(lua_cairo, number_at(L, 1), number_at(L, 2));
    cairo_show_text(lua_cairo, luaL_checkstring(L, 3));
    return 0;
}

void draw_lua(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    lua_cairo = cairo_create(surface);
    cairo_select_font_face(lua_cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(lua_cairo, 12);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const struct {
        const char* name;
        lua_CFunction f;
    } functions[] = {{"clear", l_clear},       {"fill", l_fill},
                     {"rect", l_rect},         {"ellipse", l_ellipse},
                     {"polyline", l_polyline}, {"gradient_rect", l_gradient_rect},
                     {"text", l_text}};
    for (const auto& f : functions)
        lua_register(L, f.name, f.f);
    // Running the chunk only defines the global function scene. The drawing functions are looked
    // up by name when scene runs, in the timed loop.
    if (luaL_dostring(L, lua_scene) != LUA_OK) state.SkipWithError("the Lua scene did not load");
    for (auto _ : state) {
        // The call consumes the function and leaves one result, so each round pushes scene again
        // and pops the result to keep the stack level.
        lua_getglobal(L, "scene");
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            // SkipWithError does not leave the loop by itself. The break, rather than a return,
            // lets the clean-up below still run.
            state.SkipWithError("the Lua scene failed");
            break;
        }
        lua_pop(L, 1);
    }
    // Cairo requires a flush before the pixels are read directly, so that pending drawing reaches
    // memory.
    cairo_surface_flush(surface);
    const uint8_t* p = cairo_image_surface_get_data(surface) +
                       1010 * cairo_image_surface_get_stride(surface) + 4 * 1010;
    if (p[2] != 1 || p[1] != 2 || p[0] != 3) state.SkipWithError("the scene was not drawn");
    lua_close(L);
    cairo_destroy(lua_cairo);
    cairo_surface_destroy(surface);
    lua_cairo = nullptr;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(draw_lua)->Name("script_scene/lua_cairo")->Unit(benchmark::kMillisecond);

} // namespace
