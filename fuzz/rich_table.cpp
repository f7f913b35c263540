// Builds rich tables from random bytes (cells with spans up to 70,000, widths in pixels, percent
// and junk, captions, nested tables), normalises them, lays them out at two widths and paints
// them, then merges, splits, inserts columns and removes rows and columns at random, checking
// the grid invariants and the document after each step.
#include "fuzz/byte_reader.h"
#include "fuzz_startup.h"

#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

using fuzz_input::byte_reader;

// A span from 0 to 70,000: small ones mostly, the rest spread over the whole range.
int32_t span_value(byte_reader& in) {
    uint8_t b = in.byte();
    if (b < 200) return b % 5;
    return int32_t(in.byte()) * 275 + in.byte();
}

const char16_t* size_text(uint8_t b) {
    static const char16_t* texts[] = {u"",  u"40",         u"25%", u"100%", u"0",
                                      u"x", u"2000000000", u"-5",  u"150%", u"99.5%",
                                      u"%", u"1e9",        u"7px", u"3*",   u"60"};
    return texts[b % (sizeof(texts) / sizeof(texts[0]))];
}

// Reports a broken invariant and stops.
void fail_on(const tool::string& problem, int step) {
    if (problem.is_empty()) return;
    std::fprintf(stderr, "step %d: %s\n", step, problem.c_str());
    __builtin_trap();
}

void check(rubric::document* doc, rubric::table* t, int step) {
    fail_on(rubric::check_table_grid(t), step);
    fail_on(rubric::check_document(doc), step);
    // The grid stays bounded: rows and columns never outgrow the slots the cells could ask for.
    if (int64_t(t->row_count()) * t->column_count() > (int64_t(8) << 20)) __builtin_trap();
}

rubric::paragraph* text_paragraph(byte_reader& in) {
    rubric::paragraph* p = new rubric::paragraph();
    int n = in.byte() % 6;
    for (int i = 0; i < n; ++i)
        (void)p->insert_char_at(i, char16_t(u'a' + in.byte() % 4), rubric::char_record());
    return p;
}

rubric::table* build_table(byte_reader& in, int depth);

// The slots of the input's grids, over all its tables. A table's grid is bounded at a few
// million slots, which the grid tests reach; a fuzz input lays out and paints its grids many
// times, so a cell whose spans would grow them past a sixteenth of a million is placed without
// its spans and each input finishes within the time-out. Spans past 9,999 count as one and
// always pass.
constexpr int64_t input_grid_slots = int64_t(1) << 16;
int64_t grid_slots = 0;

rubric::cell* build_cell(byte_reader& in, int depth) {
    rubric::cell* c = new rubric::cell();
    uint8_t kind = in.byte();
    if (kind % 11 == 0) c->tag = rubric::rich_caption;
    if (kind % 7 == 0) c->tag = rubric::rich_th;
    c->row_span = span_value(in);
    c->col_span = span_value(in);

    html::attribute_list a;
    bool set = kind & 0x70;
    if (kind & 0x10) a.set(html::attr_width, tool::ustring(size_text(in.byte())));
    if (kind & 0x20) a.set(html::attr_height, tool::ustring(size_text(in.byte())));
    if (kind & 0x40) a.set(html::attr_valign, tool::ustring(in.byte() & 1 ? u"bottom" : u"top"));
    if (set) c->set_attributes(a);
    if (depth < 2 && (kind & 0x80))
        c->append_child(build_table(in, depth + 1));
    else if (kind & 0x08)
        c->append_child(text_paragraph(in));
    return c;
}

rubric::table* build_table(byte_reader& in, int depth) {
    rubric::table* t = new rubric::table();
    uint8_t settings = in.byte();
    if (settings & 1) t->attributes.set(html::attr_width, tool::ustring(size_text(in.byte())));
    if (settings & 2) t->attributes.set(html::attr_height, tool::ustring(size_text(in.byte())));
    if (settings & 4)
        t->attributes.set(html::attr_border, tool::ustring(in.byte() & 1 ? u"1" : u"0"));
    if (settings & 8)
        t->attributes.set(html::attr_cellpadding, tool::ustring(size_text(in.byte())));
    if (settings & 16)
        t->attributes.set(html::attr_cellspacing, tool::ustring(size_text(in.byte())));
    int rows = in.byte() % (depth ? 3 : 8);
    for (int r = 0; r < rows && !in.done(); ++r) {
        (void)t->ensure_row(r);
        int cells = in.byte() % 6;
        for (int c = 0; c < cells && !in.done(); ++c) {
            rubric::cell* each = build_cell(in, depth);
            int64_t rows_now = t->row_count(), columns_now = t->column_count();
            int64_t rows_after = r + rubric::table::span_count(each->row_span);
            int64_t columns_after = columns_now + rubric::table::span_count(each->col_span);
            if (rows_after < rows_now) rows_after = rows_now;
            int64_t growth = rows_after * columns_after - rows_now * columns_now;
            if (grid_slots + growth > input_grid_slots) {
                each->row_span = each->col_span = 0;
                growth = rows_now;
            }
            grid_slots += growth;
            t->place_cell(r, each);
        }
    }
    (void)t->fill_grid();
    (void)t->normalize();
    return t;
}

gool::range pick(byte_reader& in, int count) {
    if (count <= 0) return gool::range(0, 0);
    int a = in.byte() % count, b = in.byte() % count;
    return a <= b ? gool::range(a, b) : gool::range(b, a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    byte_reader in{data, data + size};
    grid_slots = 0;
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///fuzz/"));
    doc->ensure_body();
    doc->root()->clear_children();
    rubric::table* t = build_table(in, 0);
    doc->root()->append_child(t);
    doc->root()->reset_layout(true);
    check(doc, t, -1);

    tool::handle<gool::dib32> pixels(new gool::dib32(64, 64));
    gool::dib_surface surface(pixels, false);
    for (int width : {1 + int(in.byte()) * 4, 1 + int(in.byte())}) {
        doc->root()->reset_layout(true);
        (void)doc->layout(&surface, width, 200);
        doc->paint(&surface, nullptr);
        bool after = false;
        (void)doc->position_at(0, after, int(in.byte()), int(in.byte()));
        (void)doc->node_at(0, int(in.byte()), int(in.byte()));
        gool::range extent;
        (void)t->line_extent_at(0, int(in.byte()), extent);
    }

    // Every step normalises, checks, lays out and paints the whole grid: the steps are bounded
    // by the slots they go over, so that a grid of spans 9,999 rows deep gets a few edits within
    // the time-out and a small one all 24.
    int64_t slots_visited = 0;
    for (int steps = 0; steps < 24 && !in.done(); ++steps) {
        int rows = t->row_count(), columns = t->column_count();
        slots_visited += int64_t(rows) * columns;
        if (steps > 0 && slots_visited > (int64_t(1) << 18)) break;
        uint8_t op = in.byte();
        switch (op % 6) {
        case 0: {
            gool::range r = pick(in, rows), c = pick(in, columns);
            (void)t->merge_cells(r, c, op & 8);
            break;
        }
        case 1: {
            gool::range r = pick(in, rows), c = pick(in, columns);
            (void)t->split_cells(op & 8, r.start, r.end, c.start, c.end);
            break;
        }
        case 2:
            (void)t->insert_column(int(in.byte() % (columns + 1)), op & 8);
            break;
        case 3:
            (void)t->remove_row(int(in.byte() % (rows + 1)));
            break;
        case 4:
            (void)t->remove_column(int(in.byte() % (columns + 1)));
            break;
        default:
            if (op & 8)
                (void)t->split_cell_rows(in.byte() % (rows + 1), in.byte() % (columns + 1));
            else
                (void)t->split_cell_columns(in.byte() % (rows + 1), in.byte() % (columns + 1));
            break;
        }
        (void)t->normalize();
        check(doc, t, op % 6);
        (void)doc->layout(&surface, 1 + int(in.byte()) * 2, 200);
        doc->paint(&surface, nullptr);
    }
    return 0;
}
