// Lays out and paints random table markup: parsed into a document styled by the cascade (the
// presentational attributes of tables, rows and cells included), laid out at two widths,
// painted into a small image from offsets the input chooses, hit-tested and queried for cell
// ranges, then rows and columns the input chooses removed and everything done again.
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "fuzz/fuzz_documents.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/recording_view.h"

#include <cstddef>
#include <cstdint>

namespace {

struct input_bytes {
    const uint8_t* data;
    int length;
    int at(int i) const { return length > 0 ? int(data[uint32_t(i) % uint32_t(length)]) : 0; }
    // A coordinate: mostly small, sometimes one of the extremes.
    int coordinate(int i) const {
        static const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX, 1 << 28, -(1 << 28)};
        int b = at(i);
        return b < 6 ? extremes[b] : (b - 128) * 5;
    }
};

void collect_tables(html::block* b, tool::array<tool::handle<html::block_table>>& out) {
    tool::array<html::block*> pending;
    pending.push(b);
    while (!pending.is_empty() && out.size() < 256) {
        html::block* e = pending.last();
        pending.pop();
        if (e->class_number() == html::class_table)
            out.push(tool::handle<html::block_table>(static_cast<html::block_table*>(e)));
        for (int i = 0; i < e->children.size(); ++i)
            if (html::block* child = e->children[i].ptr()) pending.push(child);
    }
}

void lay_out_and_paint(html::view* v, html::document* doc, int width, const input_bytes& in) {
    html::block::resolve_unresolved_styles(v, doc);
    doc->layout_at(v, width, 300);
    gool::dib_surface surface(&fuzz_documents::blank_image(64, 48), false);
    doc->draw(v, surface, gool::point(-(in.at(3) * 3), -(in.at(4) * 7)));
}

// Hit tests, scroll positions and the cell-range queries of every table.
void probe(html::view* v, const tool::array<tool::handle<html::block_table>>& tables,
           const input_bytes& in) {
    for (int k = 0; k < tables.size(); ++k) {
        html::block_table* t = tables[k].ptr();
        if (!t->parent) continue;
        t->set_scroll_position(gool::point(in.coordinate(k + 1), in.coordinate(k + 2)), false);
        (void)t->hit_test(v, in.coordinate(k + 3), in.coordinate(k + 4));
        (void)t->hit_test(v, in.at(k + 5), in.at(k + 6));
        gool::range rows(in.at(k + 7) % 8 - 1, in.at(k + 8) % 8);
        gool::range columns(in.at(k + 9) % 8 - 1, in.at(k + 10) % 8);
        tool::array<tool::handle<html::block>> cells;
        t->cells_in_range(rows, columns, cells);
        (void)t->cells_rect(v, rows, columns);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 16384) return 0;
    uint8_t mode = data[0];
    input_bytes in{data + 1, int(size - 1)};
    fuzz_documents::parsed_document parsed("file:///fuzz/table.htm", in.data, in.length);
    html::recording_view& view = parsed.view;
    tool::handle<html::document>& doc = parsed.doc;
    view.client_size = gool::size(400, 300);
    lay_out_and_paint(&view, doc.ptr(), (mode & 1) ? 1 : 400, in);
    lay_out_and_paint(&view, doc.ptr(), (mode & 2) ? 100000 : 57, in);

    tool::array<tool::handle<html::block_table>> tables;
    collect_tables(doc.ptr(), tables);
    probe(&view, tables, in);

    // Rows and columns removed where the input says, as the script methods would.
    for (int k = 0; k < tables.size() && k < 16; ++k) {
        html::block_table* t = tables[k].ptr();
        if (!t->parent) continue;
        for (int step = 0; step < 3; ++step) {
            int choice = in.at(k * 3 + step + 11);
            if (choice & 1)
                (void)t->remove_columns(choice / 2 % 12 - 1);
            else
                (void)t->remove_rows(choice / 2 % 12 - 1);
        }
    }
    lay_out_and_paint(&view, doc.ptr(), (mode & 4) ? 13 : 640, in);
    probe(&view, tables, in);
    return 0;
}
