// The start-up peer: a litehtml host over cairo that does what vantle-render does with a page,
// as a process of its own: reads the page, lays it out at 1024 x 768, paints it onto an image
// and writes the image as a PNG. Usage: startup_peer PAGE PNG.
#include "support/cairo_container.h"
#include "support/peer_master_sheet.h"

#include <cairo.h>
#include <litehtml.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_peer PAGE PNG\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr int width = 1024, height = 768;
    cairo_container container(width, height);
    litehtml::context context;
    context.load_master_stylesheet(
        bench_support::peer_master_sheet("body { margin: 8px; color: black; font-family: Tahoma; "
                                         "font-size: 13px }\n")
            .c_str());
    litehtml::document::ptr doc =
        litehtml::document::createFromString(text.c_str(), &container, &context);
    doc->render(width);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    litehtml::position clip(0, 0, width, height);
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_destroy(cr);
    bool written = cairo_surface_write_to_png(image, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written ? 0 : 1;
}
