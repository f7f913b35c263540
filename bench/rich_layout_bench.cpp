// Rich paragraph layout beside Pango: the paragraphs of ninja-build's HTML manual, one rich
// paragraph each, cut into runs and broken into lines at 800 and 400 pixels, against
// PangoLayout's line breaking of the same texts in the same face and size with the same width.
// Both sides measure and break every paragraph each run; their line counts are reported and
// checked to agree within a tenth. A second pair of figures lays out the sizes the layout is
// bounded for: a paragraph of a million characters and a body of 10,000 floats.
#include "core/tool_startup.h"
#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/kernel32/kernel32_module.h"
#include "richdoc/rich_document.h"
#include "tests/support/recording_editor_view.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char manual_path[] = "/usr/share/doc/ninja-build/manual.html";
constexpr char face[] = "DejaVu Sans";
constexpr int face_pixels = 16;

std::string decode_entities(const std::string& in) {
    static const struct {
        const char* name;
        const char* text;
    } entities[] = {{"&lt;", "<"},    {"&gt;", ">"},  {"&amp;", "&"},
                    {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string out;
    for (size_t i = 0; i < in.size();) {
        bool replaced = false;
        if (in[i] == '&')
            for (const auto& e : entities) {
                size_t n = std::char_traits<char>::length(e.name);
                if (in.compare(i, n, e.name) == 0) {
                    out += e.text;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        if (!replaced) out += in[i++];
    }
    return out;
}

// The text of every <p> element: tags dropped, white space collapsed, entities decoded.
const std::vector<std::string>& manual_paragraphs() {
    static const std::vector<std::string> texts = [] {
        std::ifstream in(manual_path, std::ios::binary);
        std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> out;
        for (size_t at = html.find("<p>"); at != std::string::npos; at = html.find("<p>", at)) {
            size_t end = html.find("</p>", at);
            if (end == std::string::npos) break;
            std::string text;
            bool in_tag = false, space = false;
            for (size_t i = at + 3; i < end; ++i) {
                char c = html[i];
                if (c == '<') in_tag = true;
                if (!in_tag) {
                    bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
                    if (blank && !space && !text.empty()) text += ' ';
                    if (!blank) text += c;
                    space = blank;
                }
                if (c == '>') in_tag = false;
            }
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            if (!text.empty()) out.push_back(decode_entities(text));
            at = end;
        }
        return out;
    }();
    return texts;
}

void attach_engine() {
    static bool attached = [] {
        tool::startup::process_attach(platform_engine_module());
        return true;
    }();
    (void)attached;
}

// One rich document of the manual's paragraphs in the face, laid out on a small image's
// surface (line layout measures, it does not paint).
class rich_side {
public:
    explicit rich_side(const char* extra_rules = "") {
        attach_engine();
        pixels_ = new gool::dib32(8, 8);
        surface_.reset(new gool::dib_surface(pixels_, false));
        doc_ = new rubric::document(&view_, "");
        view_.set_document(doc_);
        doc_->ensure_body();
        doc_->root()->clear_children();
        std::string sheet = std::string("body, p { margin: 0; padding: 0; font-family: \"") + face +
                            "\"; font-size: " + std::to_string(face_pixels) + "px } " + extra_rules;
        tool::ustring wide(tool::string(sheet.c_str()));
        view_.set_style_sheet_text(tool::slice<char16_t>(wide.c_str(), wide.length()), "");
    }
    void add_paragraph(const std::string& utf8) {
        tool::ustring text(tool::string(utf8.c_str()));
        rubric::paragraph* p = new rubric::paragraph();
        p->tag = rubric::rich_p;
        for (int i = 0; i < text.length(); ++i)
            p->insert_char_at(i, text.c_str()[i], rubric::char_record());
        doc_->root()->append_child(p);
    }
    rubric::document* doc() { return doc_; }
    // Measures and breaks everything again at the width; the number of lines.
    int layout(int width) {
        doc_->root()->reset_layout(true);
        (void)doc_->layout(surface_.get(), width, 1 << 20);
        int lines = 0;
        for (int i = 0; i < doc_->root()->child_count(); ++i) {
            rubric::node* n = doc_->root()->child(i);
            if (!n || n->kind() != rubric::kind_paragraph) continue;
            int top = INT32_MIN;
            for (const rubric::paragraph::text_run& r : static_cast<rubric::paragraph*>(n)->runs())
                if (r.top != top) {
                    ++lines;
                    top = r.top;
                }
        }
        return lines;
    }

private:
    recording_editor_view view_;
    tool::handle<gool::dib32> pixels_;
    std::unique_ptr<gool::dib_surface> surface_;
    tool::handle<rubric::document> doc_;
};

int pango_lines(PangoLayout* layout, const std::string& text, int width) {
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    pango_layout_set_width(layout, width * PANGO_SCALE);
    return pango_layout_get_line_count(layout);
}

// The engine's line count at a width, kept for the peer's check.
int& rich_line_count(int width) {
    static std::map<int, int> counts;
    return counts[width];
}

void manual_vantle(benchmark::State& state) {
    int width = int(state.range(0));
    rich_side side;
    for (const std::string& t : manual_paragraphs())
        side.add_paragraph(t);
    int lines = 0;
    for (auto _ : state) {
        lines = side.layout(width); // the layout changes the document: it is not optimised away
    }
    rich_line_count(width) = lines;
    state.counters["paragraphs"] = double(manual_paragraphs().size());
    state.counters["lines"] = double(lines);
}

void manual_pango(benchmark::State& state) {
    int width = int(state.range(0));
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string(face);
    pango_font_description_set_absolute_size(description, face_pixels * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const std::string& t : manual_paragraphs())
            lines += pango_lines(layout, t, width);
        benchmark::DoNotOptimize(lines);
    }
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
    state.counters["paragraphs"] = double(manual_paragraphs().size());
    state.counters["lines"] = double(lines);
    int engine = rich_line_count(width);
    if (engine && std::abs(engine - lines) * 10 > lines)
        state.SkipWithError(("the engine broke " + std::to_string(engine) + " lines, Pango " +
                             std::to_string(lines))
                                .c_str());
}

// The bounds: one paragraph of a million characters in words of nine, and 10,000 floats in a
// body with a paragraph after them, each laid out from scratch.
void bounds_million_characters(benchmark::State& state) {
    rich_side side;
    std::string words;
    while (words.size() < 1000000)
        words += "abcdefgh ";
    side.add_paragraph(words);
    int lines = 0;
    for (auto _ : state) {
        lines = side.layout(800); // the layout changes the document: it is not optimised away
    }
    state.counters["lines"] = double(lines);
}

class fixed_box : public rubric::node {
public:
    fixed_box() = default;
    void measure_object(gool::surface*, rubric::document*) override {
        width = 20;
        height = 10;
        min_width_ = max_width_ = 20;
    }
    void layout(gool::surface* s, rubric::document* d, int) override { measure_object(s, d); }
    bool is_object() const override { return true; }
};

void bounds_ten_thousand_floats(benchmark::State& state) {
    rich_side side("img { float: left }");
    for (int i = 0; i < 10000; ++i) {
        rubric::node* f = new fixed_box();
        f->tag = rubric::rich_img;
        side.doc()->root()->append_child(f);
    }
    side.add_paragraph("a paragraph after the floats");
    int lines = 0;
    for (auto _ : state) {
        lines = side.layout(800); // the layout changes the document: it is not optimised away
    }
    state.counters["lines"] = double(lines);
}

} // namespace

BENCHMARK(manual_vantle)
    ->Name("rich_manual_lines/vantle")
    ->Arg(800)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(manual_pango)
    ->Name("rich_manual_lines/pango")
    ->Arg(800)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bounds_million_characters)
    ->Name("rich_bounds/million_characters")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bounds_ten_thousand_floats)
    ->Name("rich_bounds/ten_thousand_floats")
    ->Unit(benchmark::kMillisecond);
