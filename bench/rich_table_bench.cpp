// Rich table layout beside litehtml on the same table: 2,000 rows of 10 cells of short texts
// (every tenth a little longer), border=1 and cellspacing=2, measured
// and laid out at 1024 pixels. The rich side builds the table as the editor holds it (a row per
// TR, a cell with one paragraph per TD) and times the measuring and layout of every cell; the
// peer parses and styles the markup untimed and times its render. The heights of both are
// reported and checked to agree within a factor of two; the program prints the ratio of the
// times. Then a 100,000-row table of four
// columns, rich side only, laid out from scratch.
#include "core/tool_startup.h"
#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/kernel32/kernel32_module.h"
#include "richdoc/rich_document.h"
#include "tests/support/recording_editor_view.h"

#include "support/cairo_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <memory>
#include <string>

namespace {

constexpr int layout_width = 1024;

// The text of a cell, the same on both sides.
std::string cell_text(int r, int c, int columns) {
    std::string out = std::to_string(r * columns + c);
    if ((r + c) % 10 == 0) out += " more";
    return out;
}

std::string table_markup(int rows, int columns) {
    std::string out = "<html><body style=\"margin:0\"><table border=1 cellspacing=2>";
    for (int r = 0; r < rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < columns; ++c)
            out += "<td>" + cell_text(r, c, columns) + "</td>";
        out += "</tr>";
    }
    return out + "</table></body></html>";
}

void attach_engine() {
    static bool attached = [] {
        tool::startup::process_attach(platform_engine_module());
        return true;
    }();
    (void)attached;
}

// A rich document holding one table of the shape, laid out on a small image's surface.
class rich_table_side {
public:
    rich_table_side(int rows, int columns) {
        attach_engine();
        pixels_ = new gool::dib32(8, 8);
        surface_.reset(new gool::dib_surface(pixels_, false));
        doc_ = new rubric::document(&view_, "");
        view_.set_document(doc_);
        doc_->ensure_body();
        doc_->root()->clear_children();
        const char16_t sheet[] = u"body, p { margin: 0; padding: 0; font-family: Tahoma; "
                                 u"font-size: 13px } td { padding: 1px }";
        view_.set_style_sheet_text(
            tool::slice<char16_t>(sheet, int(std::char_traits<char16_t>::length(sheet))), "");
        table_ = new rubric::table();
        table_->attributes.set(html::attr_border, tool::ustring(u"1"));
        table_->attributes.set(html::attr_cellspacing, tool::ustring(u"2"));
        for (int r = 0; r < rows; ++r) {
            (void)table_->ensure_row(r);
            for (int c = 0; c < columns; ++c) {
                rubric::cell* each = new rubric::cell();
                rubric::paragraph* p = new rubric::paragraph();
                std::string text = cell_text(r, c, columns);
                for (size_t i = 0; i < text.size(); ++i)
                    (void)p->insert_char_at(int(i), char16_t(text[i]), rubric::char_record());
                each->append_child(p);
                table_->place_cell(r, each);
            }
        }
        (void)table_->normalize();
        doc_->root()->append_child(table_);
    }
    // Measures and lays out every cell again; the table's height.
    int layout(int width) {
        doc_->root()->reset_layout(true);
        (void)doc_->layout(surface_.get(), width, 1 << 20);
        return table_->height;
    }

private:
    recording_editor_view view_;
    tool::handle<gool::dib32> pixels_;
    std::unique_ptr<gool::dib_surface> surface_;
    tool::handle<rubric::document> doc_;
    rubric::table* table_ = nullptr;
};

int& rich_height() {
    static int height = 0;
    return height;
}

void table_vantle(benchmark::State& state) {
    rich_table_side side(2000, 10);
    int height = 0;
    for (auto _ : state) {
        height = side.layout(layout_width); // the layout changes the document
    }
    rich_height() = height;
    state.counters["height"] = double(height);
}

struct peer_document {
    litehtml::context context;
    cairo_container container{layout_width, 768};
    litehtml::document::ptr doc;
    explicit peer_document(const std::string& markup) {
        context.load_master_stylesheet(
            "html, body, div { display: block } table { display: table; border-spacing: 2px }"
            "tr { display: table-row } td { display: table-cell; padding: 1px }"
            "body { font-family: Tahoma; font-size: 13px }");
        doc = litehtml::document::createFromString(markup.c_str(), &container, &context);
    }
};

void table_litehtml(benchmark::State& state) {
    static const std::string markup = table_markup(2000, 10);
    int height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<peer_document>(markup);
        state.ResumeTiming();
        page->doc->render(layout_width);
        state.PauseTiming();
        height = page->doc->height();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["height"] = double(height);
    int engine = rich_height();
    state.counters["rich_height"] = double(engine);
    double ratio = height > 0 ? double(engine) / height : 0;
    if (engine && (ratio < 0.5 || ratio > 2))
        state.SkipWithError(("the table heights differ by more than half: " +
                             std::to_string(engine) + " and " + std::to_string(height))
                                .c_str());
}

void hundred_thousand_rows(benchmark::State& state) {
    rich_table_side side(100000, 4);
    int height = 0;
    for (auto _ : state) {
        height = side.layout(layout_width);
    }
    state.counters["height"] = double(height);
    if (height <= 0) state.SkipWithError("the table laid out no rows");
}

} // namespace

BENCHMARK(table_vantle)->Name("rich_table_2000x10/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(table_litehtml)->Name("rich_table_2000x10/litehtml")->Unit(benchmark::kMillisecond);
BENCHMARK(hundred_thousand_rows)->Name("rich_table_100000x4/vantle")->Unit(benchmark::kMillisecond);
