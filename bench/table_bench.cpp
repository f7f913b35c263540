// Table layout beside litehtml on the same markup: a 2,000 x 10 table of the automatic layout
// and a 20,000-row table of the fixed layout (litehtml reads its table-layout: fixed style,
// the engine its fixedlayout attribute). A first layout is timed on a freshly parsed and
// styled document each run (parsing and styling untimed on both sides); a relayout lays the
// laid-out document out again, which lets the engine keep its cells' measures. Both sides'
// heights are compared. Then a one-cell edit of a 64k-row table, beside that table's first
// layout; the first viewport of the fixed table painted; and the hostile tables, engine only:
// huge spans, 100,000 columns, 100,000 rows and tables nested as deep as the tree builder
// allows, each parsed and laid out per run.
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/recording_view.h"

#include "support/cairo_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int view_width = 800;
constexpr int view_height = 600;

// Rows of short cell texts; every tenth cell a little longer, so that columns differ.
std::string table_markup(int rows, int columns, const char* table_attributes) {
    std::string out = "<html><body style=\"margin:0\"><table ";
    out += table_attributes;
    out += ">";
    for (int r = 0; r < rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < columns; ++c) {
            out += "<td>";
            out += std::to_string(r * columns + c);
            if ((r + c) % 10 == 0) out += " more text";
            out += "</td>";
        }
        out += "</tr>";
    }
    return out + "</table></body></html>";
}

const std::string& automatic_table() {
    static const std::string text = table_markup(2000, 10, "border=1 cellspacing=2");
    return text;
}

// A 64k-row table of the automatic layout: the table of the one-cell edit.
const std::string& long_table() {
    static const std::string text = table_markup(65536, 4, "cellspacing=2");
    return text;
}

const std::string& fixed_table() {
    static const std::string text = table_markup(
        20000, 4, "fixedlayout style=\"table-layout:fixed;width:760px\" cellspacing=2");
    return text;
}

// --- The engine ---

struct engine_document {
    html::recording_view view;
    tool::handle<html::document> doc;

    enum class first_layout { now, later };
    explicit engine_document(const std::string& markup, first_layout when = first_layout::now) {
        html::init_element_definitions();
        view.client_size = gool::size(view_width, view_height);
        doc = new html::document("file:///bench/table.htm");
        doc->shown_in = &view;
        view.root = doc.ptr();
        {
            html::element_stack stack(doc.ptr());
            html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                       int(markup.size()), true);
            builder.parse();
        }
        html::block::resolve_unresolved_styles(&view, doc.ptr());
        if (when == first_layout::now) doc->layout_at(&view, view_width, view_height);
    }
    ~engine_document() {
        view.root = nullptr;
        doc->release_content();
        doc->shown_in = nullptr;
    }
    // Lays the whole document out again, as a change of width would.
    void relayout() {
        doc->request_relayout(&view, false);
        doc->invalidate_layout(&view);
        doc->layout_at(&view, view_width, view_height);
    }
    // The bottom of the lowest child: the height of the laid-out page.
    int height() const {
        int64_t bottom = 0;
        for (int i = 0; i < doc->children.size(); ++i)
            if (html::block* c = doc->children[i].ptr())
                bottom = std::max<int64_t>(bottom,
                                           int64_t(c->content_origin.y) + c->content_size.height);
        return int(bottom);
    }
};

// The engine's and litehtml's heights of a table differ by their rows' heights (20 and about 28
// pixels for the same face and spacing), not by their rows; a side that laid out part of the
// table, or stopped at the first screen, is off by far more.
void check_heights(benchmark::State& state, int engine_height, int peer_height) {
    state.counters["height"] = double(engine_height);
    state.counters["peer_height"] = double(peer_height);
    double ratio = peer_height > 0 ? double(engine_height) / peer_height : 0;
    if (ratio < 0.5 || ratio > 2)
        state.SkipWithError(("the table heights differ by more than half: " +
                             std::to_string(engine_height) + " and " + std::to_string(peer_height))
                                .c_str());
}

// Each side's height of a markup, laid out once per program.
int engine_height(const std::string& markup) {
    static std::map<std::string, int> known;
    auto at = known.find(markup);
    if (at != known.end()) return at->second;
    int height = engine_document(markup).height();
    known.emplace(markup, height);
    return height;
}

int peer_height(const std::string& markup);

void first_layout_engine(benchmark::State& state, const std::string& markup) {
    int height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<engine_document>(markup, engine_document::first_layout::later);
        state.ResumeTiming();
        page->doc->layout_at(&page->view, view_width, view_height);
        state.PauseTiming();
        height = page->height();
        page.reset();
        state.ResumeTiming();
    }
    check_heights(state, height, peer_height(markup));
}

void relayout_engine(benchmark::State& state, const std::string& markup) {
    engine_document page(markup);
    for (auto _ : state) {
        state.PauseTiming();
        page.doc->request_relayout(&page.view, false);
        page.doc->invalidate_layout(&page.view);
        state.ResumeTiming();
        page.doc->layout_at(&page.view, view_width, view_height);
    }
    check_heights(state, page.height(), peer_height(markup));
}

void automatic_vantle(benchmark::State& state) {
    first_layout_engine(state, automatic_table());
}

void fixed_vantle(benchmark::State& state) {
    first_layout_engine(state, fixed_table());
}

void automatic_relayout_vantle(benchmark::State& state) {
    relayout_engine(state, automatic_table());
}

void fixed_relayout_vantle(benchmark::State& state) {
    relayout_engine(state, fixed_table());
}

// The first layout of the 64k-row table, the measure the one-cell edit is set beside.
void long_first_layout(benchmark::State& state) {
    first_layout_engine(state, long_table());
}

// One cell in the middle of the 64k-row table gets another text, and the view's deferred
// updates lay the table out again; the next run puts the old text back. The page's height
// is checked against a first layout of the same text, each way. The longer text widens its
// column, so every cell of the table moves and the cells of that column are laid out at the
// new width; the other text stays within the column's widest cell, so the widths stay.
void cell_edit_vantle(benchmark::State& state, const std::u16string& other) {
    engine_document page(long_table());
    page.view.applies_updates = true;
    html::block* table = nullptr;
    html::block* body = page.doc->find_body();
    for (int i = 0; i < page.doc->children.size() && !body; ++i)
        if (html::block* c = page.doc->children[i].ptr()) body = c->find_body();
    if (body)
        for (int i = 0; i < body->children.size() && !table; ++i)
            if (html::block* c = body->children[i].ptr(); c && c->tag == html::tag_table) table = c;
    html::block* cell = nullptr;
    if (table) {
        html::block* row = table;
        // The table's row group, then its middle row, then that row's second cell.
        if (row->children.size() == 1) row = row->children[0].ptr();
        if (row && row->children.size() > 32768) row = row->children[32768].ptr();
        cell = row && row->children.size() > 1 ? row->children[1].ptr() : nullptr;
    }
    if (!cell) {
        state.SkipWithError("no middle cell in the table");
        return;
    }
    const std::u16string texts[2] = {u"131073", other};
    int heights[2] = {};
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        // The cell's content is replaced by the text (the form that takes a view only appends
        // a paragraph to the content).
        if (!cell->set_text(tool::wchars(texts[which].data(), int(texts[which].size())))) {
            state.SkipWithError("the cell refused its text");
            return;
        }
        page.view.updates.flush(page.view);
        heights[which] = page.height();
    }
    // A first layout of the edited page: the same height as the edit gave.
    std::string edited = long_table();
    size_t at = edited.find("<td>131073</td>");
    edited.replace(at, 15, "<td>" + std::string(other.begin(), other.end()) + "</td>");
    int fresh = engine_height(edited);
    state.counters["height"] = double(heights[1]);
    state.counters["fresh_height"] = double(fresh);
    int original = engine_height(long_table());
    state.counters["original_height"] = double(original);
    if (heights[1] != fresh || (state.iterations() > 1 && heights[0] != original))
        state.SkipWithError(("the edited table's heights differ from first layouts': " +
                             std::to_string(heights[1]) + " and " + std::to_string(fresh) + ", " +
                             std::to_string(heights[0]) + " and " + std::to_string(original))
                                .c_str());
}

void long_cell_edit_vantle(benchmark::State& state) {
    cell_edit_vantle(state, u"131073 is the cell that this run made longer");
}

void same_widths_cell_edit_vantle(benchmark::State& state) {
    cell_edit_vantle(state, u"131073 more");
}

// A layout of the fixed table and its first viewport painted: the rows drawn lay their cells
// out on demand.
void fixed_paint_vantle(benchmark::State& state) {
    engine_document page(fixed_table());
    tool::handle<gool::dib32> image(new gool::dib32(view_width, view_height));
    for (auto _ : state) {
        page.relayout();
        gool::dib_surface surface(image.ptr(), false);
        surface.fill_rect(0, 0, view_width - 1, view_height - 1, 0x00FFFFFF);
        page.doc->draw(&page.view, surface, gool::point(0, 0));
        benchmark::DoNotOptimize(image->row(0));
    }
}

// --- litehtml over cairo ---

struct peer_document {
    litehtml::context context;
    cairo_container container{view_width, view_height};
    litehtml::document::ptr doc;
    explicit peer_document(const std::string& markup) {
        context.load_master_stylesheet(
            "html, body, div { display: block } table { display: table; border-spacing: 2px }"
            "tr { display: table-row } td { display: table-cell; padding: 1px }"
            "body { font-family: Tahoma; font-size: 13px }");
        doc = litehtml::document::createFromString(markup.c_str(), &container, &context);
    }
};

int peer_height(const std::string& markup) {
    static std::map<std::string, int> known;
    auto at = known.find(markup);
    if (at != known.end()) return at->second;
    peer_document page(markup);
    page.doc->render(view_width);
    int height = page.doc->height();
    known.emplace(markup, height);
    return height;
}

void first_layout_peer(benchmark::State& state, const std::string& markup) {
    int height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<peer_document>(markup);
        state.ResumeTiming();
        page->doc->render(view_width);
        state.PauseTiming();
        height = page->doc->height();
        page.reset();
        state.ResumeTiming();
    }
    check_heights(state, engine_height(markup), height);
}

void relayout_peer(benchmark::State& state, const std::string& markup) {
    peer_document page(markup);
    page.doc->render(view_width);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.doc->render(view_width));
    check_heights(state, engine_height(markup), page.doc->height());
}

void automatic_litehtml(benchmark::State& state) {
    first_layout_peer(state, automatic_table());
}

void fixed_litehtml(benchmark::State& state) {
    first_layout_peer(state, fixed_table());
}

void automatic_relayout_litehtml(benchmark::State& state) {
    relayout_peer(state, automatic_table());
}

void fixed_relayout_litehtml(benchmark::State& state) {
    relayout_peer(state, fixed_table());
}

void fixed_paint_litehtml(benchmark::State& state) {
    peer_document page(fixed_table());
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_width, view_height);
    litehtml::position clip(0, 0, view_width, view_height);
    for (auto _ : state) {
        page.doc->render(view_width);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        page.doc->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
        cairo_destroy(cr);
        cairo_surface_flush(image);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    }
    cairo_surface_destroy(image);
}

// --- Hostile tables, engine only: parsed and laid out per run ---

std::string repeated(const std::string& part, int count) {
    std::string out;
    out.reserve(part.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        out += part;
    return out;
}

const std::string& hostile(int which) {
    static const std::string texts[] = {
        "<table><tr><td rowspan=65535 colspan=0>a<td colspan=10000>b</table>",
        "<table><tr>" + repeated("<td>x", 100000) + "</table>",
        "<table><tr>" + repeated("<td colspan=9999>x", 2000) + "</table>",
        "<table>" + repeated("<tr><td>x", 100000) + "</table>",
        repeated("<table><tr><td>", 1000) + "x",
        "<table cellpadding=2000000000 cellspacing=2000000000 width=2000000000>"
        "<tr><td width=2000000000 height=2000000000>a<td width=99%>b</table>",
    };
    return texts[which];
}

void hostile_vantle(benchmark::State& state) {
    const std::string& markup = hostile(int(state.range(0)));
    for (auto _ : state) {
        engine_document page(markup);
        benchmark::DoNotOptimize(page.height());
    }
}

} // namespace

BENCHMARK(automatic_vantle)->Name("table_auto_2000x10/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(automatic_litehtml)->Name("table_auto_2000x10/litehtml")->Unit(benchmark::kMillisecond);
BENCHMARK(automatic_relayout_vantle)
    ->Name("table_auto_2000x10_relayout/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(automatic_relayout_litehtml)
    ->Name("table_auto_2000x10_relayout/litehtml")
    ->Unit(benchmark::kMillisecond);
// litehtml places each cell of a table by a walk over the rows before it, so its first layout of
// many rows grows with their square: a few runs.
BENCHMARK(fixed_vantle)
    ->Name("table_fixed_20000/vantle")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(fixed_litehtml)
    ->Name("table_fixed_20000/litehtml")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(fixed_relayout_vantle)
    ->Name("table_fixed_20000_relayout/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fixed_relayout_litehtml)
    ->Name("table_fixed_20000_relayout/litehtml")
    ->Unit(benchmark::kMillisecond);
// Each pair's ratio, printed as "table_64k_one_cell_edit/vantle:first_layout" (the widening
// edit) and "table_64k_one_cell_edit_same_widths/vantle:first_layout", is the edit's share of
// the first layout. The pairs' names differ in one part only, so neither names a count of
// iterations (which would add a part to one name): a first layout takes long enough that the
// library runs it once or twice.
BENCHMARK(long_cell_edit_vantle)
    ->Name("table_64k_one_cell_edit/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(long_first_layout)
    ->Name("table_64k_one_cell_edit/first_layout")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(same_widths_cell_edit_vantle)
    ->Name("table_64k_one_cell_edit_same_widths/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(long_first_layout)
    ->Name("table_64k_one_cell_edit_same_widths/first_layout")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fixed_paint_vantle)
    ->Name("table_fixed_20000_layout_and_paint/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fixed_paint_litehtml)
    ->Name("table_fixed_20000_layout_and_paint/litehtml")
    ->Unit(benchmark::kMillisecond);
// 0 huge spans, 1 100,000 cells in a row, 2 2,000 colspan=9999 cells, 3 100,000 rows, 4
// 1,000 nested tables, 5 sizes past int32.
BENCHMARK(hostile_vantle)
    ->Name("table_hostile")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
