// The Graphics and Image classes through a windowless instance: an element canvas drawn by a
// script and rendered into an Image whose PNG and JPEG bytes outside tools read; the element
// canvas's set-up, redraw and destroy; the polygon, crossing-rule and image-method edge cases;
// the Image's size, render, destroy and canvas; loadImage; the clipboard's picture kind.
#include "script_view_fixture.h"

#include "graphics/image_factory.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/type_record.h"
#include "script_dom/gfx_ctl.h"
#include "tests/support/png_io.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// `#c` has no border and sits at the page's origin, so a 100x50 image matches its pixels one to
// one. `#big` exceeds the 60x30 image it is later rendered into.
const char* const page = R"(<html><head><style>
body { margin: 0; padding: 0 }
#c { width: 100px; height: 50px; }
#big { width: 160px; height: 90px; border: 2px solid black; }
</style></head><body><div id="c"></div><div id="big">big</div></body></html>)";

class GraphicsClass : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }

    // The record of the Image the expression gives (null for another value).
    tool::handle<qrl::ximage> image_of(const std::u16string& text) {
        // Evaluates in the document's namespace, so variables such as `img` stay available to
        // later `image_of`, `bytes_of` and `check_values` calls of the same test. A script error
        // is reported to the VM and answered with null, which is why callers print `errors()` when
        // their assertion fails.
        qrl::VM& m = vm();
        try {
            qrl::namespace_scope scope(m, document()->script_namespace().get());
            qrl::value v = m.eval_text(text.c_str(), uint32_t(text.size()),
                                       document()->script_namespace().get(), u"test");
            return tool::handle<qrl::ximage>(qrl::image_record_of(m, v));
        } catch (const qrl::error_event& e) {
            m.report_error(e);
            return nullptr;
        }
    }

    // The bytes of the Bytes value the expression gives.
    std::vector<uint8_t> bytes_of(const std::u16string& text, std::string* type = nullptr) {
        qrl::VM& m = vm();
        // Stays empty when the script throws or gives another kind of value, so callers test for
        // emptiness before they use the result.
        std::vector<uint8_t> out;
        try {
            qrl::namespace_scope scope(m, document()->script_namespace().get());
            qrl::value v = m.eval_text(text.c_str(), uint32_t(text.size()),
                                       document()->script_namespace().get(), u"test");
            // The type check must come before `object_of`, which reads the value as a
            // `bytes_layout`.
            if (!qrl::has_type_record(v, &qrl::bytes_type)) return out;
            auto* b = qrl::object_of<qrl::bytes_layout>(v);
            // Copies the bytes out, so the result does not depend on how long the script's object
            // lives.
            out.assign(b->data(), b->data() + b->length);
            // Written on success alone: after a failed call `type` still holds what the caller had
            // in it.
            if (type) *type = script_dom_test::utf8_of(m.string_form(b->content_type));
        } catch (const qrl::error_event& e) {
            m.report_error(e);
        }
        return out;
    }

    // The pixel of a canvas-form image as 0xAARRGGBB.
    static uint32_t argb(qrl::ximage* record, int x, int y) {
        // Each pixel is four bytes in the order blue, green, red, alpha. The bytes 00 00 FF FF
        // therefore give 0xFFFF0000, opaque red. The caller must keep x inside the row, as nothing
        // here checks it.
        const uint8_t* p = record->image->row(y) + 4 * x;
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    static void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Writes the image as a PNG a person can look at.
    static void write_picture(qrl::ximage* record, const std::string& name) {
        // The canvas form is converted to plain alpha before encoding, because the encoder is
        // handed the image as it is.
        tool::handle<gool::image> plain = gool::with_plain_alpha(record->image.ptr());
        tool::array<uint8_t> png;
        // A failed ASSERT returns from this helper, not from the calling test, which goes on to
        // its own pixel checks.
        ASSERT_GT(gool::encode_image(plain.ptr(), png, gool::image_type_png, 0), 0);
        write_file(test_support::output_path(name),
                   std::vector<uint8_t>(png.head(), png.head() + png.size()));
    }
};

// The last expression, `img`, is the value `image_of` receives. The red rectangle covers x 10 to
// 40 and y 10 to 30, the blue polygon x 60 to 95 and y 5 to 45, so (50, 40) lies on bare
// background.
const char16_t* const drawing = uR"(
    var g = self[#c].graphics(color(255,255,255));
    g.fillColor(color(255,0,0)); g.noLine(); g.rectangle(10, 10, 30, 20);
    g.fillColor(color(0,0,255)); g.lineColor(color(0,128,0)); g.lineWidth(2);
    g.polygon(60, 5, 95, 5, 95, 45, 60, 45);
    var img = new Image(100, 50); img.render(self[#c]); img)";

TEST_F(GraphicsClass, ElementCanvasRendersIntoPngAndJpeg) {
    tool::handle<qrl::ximage> picture = image_of(drawing);
    ASSERT_TRUE(picture) << errors();
    write_picture(picture.ptr(), "graphics_element_canvas.png");
    std::string type;
    // Uses the `img` variable that the drawing script left in the namespace. Without an argument
    // `toBytes` gives a PNG; the number 90 further down turns it into a JPEG.
    std::vector<uint8_t> png = bytes_of(u"img.toBytes()", &type);
    ASSERT_FALSE(png.empty()) << errors();
    EXPECT_EQ(type, "image/png");
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    std::string png_path =
        test_support::output_path("graphics_to_bytes_" + std::to_string(getpid()) + ".png");
    write_file(png_path, png);
    // An outside tool judges the file's structure, and the decoder below judges its pixels. The
    // command must be installed, since a missing one also gives a status other than 0.
    EXPECT_EQ(std::system(("pngcheck -q " + png_path + " > /dev/null").c_str()), 0);
    test_support::png_picture decoded;
    ASSERT_TRUE(test_support::decode_png(png.data(), png.size(), decoded));
    ASSERT_EQ(decoded.width, 100);
    ASSERT_EQ(decoded.height, 50);
    // Packs the decoded bytes as `argb` does, so the expected constants read the same way in both
    // places.
    auto bgra = [&](int x, int y) {
        const uint8_t* p = decoded.at(x, y);
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(bgra(20, 20), 0xFFFF0000u) << "the red rectangle";
    EXPECT_EQ(bgra(77, 25), 0xFF0000FFu) << "inside the blue polygon";
    EXPECT_EQ(bgra(50, 40), 0xFFFFFFFFu) << "the white background";

    std::vector<uint8_t> jpeg = bytes_of(u"img.toBytes(90)", &type);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(type, "image/jpeg");
    std::string jpeg_path =
        test_support::output_path("graphics_to_bytes_" + std::to_string(getpid()) + ".jpg");
    write_file(jpeg_path, jpeg);
    // `djpeg` decompresses the whole file, and a zero status is the check. JPEG is lossy, so no
    // exact pixel is compared.
    EXPECT_EQ(std::system(("djpeg " + jpeg_path + " > /dev/null").c_str()), 0);
}

TEST_F(GraphicsClass, ElementCanvasSetUpRedrawAndDestroy) {
    // The rows run in order and share `g0` and `g`. The join set to 3 survives the call with false
    // and reads 2 after the call with true. Likewise `commit` is refused on the canvas made
    // without a colour and accepted once one was given, so moving a row changes its answer.
    check_values({
        // Without arguments: transparent white, no refresh, and commit refuses it.
        {u"var g0 = self[#c].graphics(); g0 instanceof Graphics", "true"},
        {u"g0.commit(0, 0, 10, 10)", "error 31"},
        {u"self[#c].graphics() === g0", "true"},
        // With a colour: drawing kept without redraw, cleared and reset with it.
        {u"var g = self[#c].graphics(color(255,255,255)); g === g0", "true"},
        {u"g.lineWidth(7); g.lineJoin = Graphics.JOIN_BEVEL; g.lineJoin", "3"},
        {u"self[#c].graphics(color(0,0,0), false).lineJoin", "3"},
        {u"self[#c].graphics(color(0,0,0), true).lineJoin", "2"},
        {u"g.commit(0, 0, 10, 10)", "true"},
        {u"g.commit(0, 0, 10)", "error 31"},
        {u"g.lineJoin = 1", "error 24"},
        {u"g.lineCap = \"round\"", "error 6"},
        {u"g.blendMode = 26", "error 24"},
        {u"g.blendMode = Graphics.BLEND_XOR; g.blendMode", "11"},
        {u"self[#c].graphics(\"red\")", "error 6"},
        // Destroyed: the element answers null and the old object draws nothing.
        {u"self[#c].graphics(#destroy)", "null"},
        {u"g.line(0, 0, 10, 10) === undefined", "true"},
        {u"g.lineJoin === undefined", "true"},
        {u"(new Element(#div)).graphics() === undefined", "true"},
    });
}

TEST_F(GraphicsClass, ClearedCanvasKeepsNoDrawingAndRedrawKeepsIt) {
    tool::handle<qrl::ximage> picture = image_of(uR"(
        var g = self[#c].graphics(color(255,255,255));
        g.fillColor(color(255,0,0)); g.rectangle(0, 0, 100, 50);
        var img = new Image(100, 50); img.render(self); img)");
    ASSERT_TRUE(picture) << errors();
    // The script renders the whole document, but `#c` starts at the origin, so canvas and image
    // coordinates agree.
    EXPECT_EQ(argb(picture.ptr(), 50, 25), 0xFFFF0000u);
    // After a paint the same canvas is taken back with its drawing.
    picture = image_of(uR"(self[#c].graphics(color(255,255,255), false);
        img.render(self); img)");
    ASSERT_TRUE(picture);
    EXPECT_EQ(argb(picture.ptr(), 50, 25), 0xFFFF0000u);
    // The true argument drops the red rectangle and leaves the new green background. `img` is
    // still the image made by the first script.
    picture = image_of(u"self[#c].graphics(color(0,255,0), true); img.render(self); img");
    ASSERT_TRUE(picture);
    EXPECT_EQ(argb(picture.ptr(), 50, 25), 0xFF00FF00u);
}

TEST_F(GraphicsClass, CoordinatesAndTheCrossingRule) {
    // One canvas serves all rows. Nested arrays are flattened and the string is skipped, so the
    // first polygon reads as (0,0), (10,0), (10,10), while five loose numbers leave half a point
    // and raise an error. After `translate(10, 0)` the screen point (13, 4) maps to (3, 4), and a
    // call used as a single value shows the last of its results, the 4. The array that contains
    // itself must not send the walk into endless recursion.
    check_values({
        {u"var im = new Image(40, 40); var g = im.graphics; g.noLine(); g.fillColor(color(0,0,0)); "
         u"1",
         "1"},
        {u"g.polygon([[0, 0, 10], [0]], \"skip\", [10, 10]) === g", "true"},
        {u"g.polygon(0, 0, 10, 0, 10)", "error 31"},
        {u"g.polyline(0, 0, 10, 0, 10, 10, 0, 0.0005) === g", "true"},
        {u"var a = []; a.push(a); g.polygon(a, 1, 2) === g", "true"},
        // A square 0..10 (top-down y): inside, outside, on its first edge (y 0, where the walk
        // starts past the edge and the vertex rule takes the crossing back), on its third edge
        // (y 10, counted once), and on the line of all its vertices.
        {u"g.pointInPolygon(5, 5, [0, 0, 10, 0, 10, 10, 0, 10])", "true"},
        {u"g.pointInPolygon(15, 5, [0, 0, 10, 0, 10, 10, 0, 10])", "false"},
        {u"g.pointInPolygon(5, 0, [0, 0, 10, 0, 10, 10, 0, 10])", "false"},
        {u"g.pointInPolygon(5, 10, [0, 0, 10, 0, 10, 10, 0, 10])", "true"},
        {u"g.pointInPolygon(5, 3, [0, 3, 10, 3, 20, 3])", "false"},
        {u"g.rectangle(1, 2, 3, 4, 5, 6, 7) === g", "true"},
        {u"g.quadraticCurveTo(1, 2, 3)", "error 31"},
        {u"g.bezierCurveTo(1, 2, 3, 4)", "error 34"},
        {u"g.drawImage(new Image(2, 2), 1)", "error 34"},
        {u"g.blendImage(new Image(2, 2), 1, 2, 3, 4, 5)", "error 34"},
        {u"g.line(0, 0, 1/0, 5) === g", "true"},
        {u"g.rectangle(0/0, 0, 5, 5) === g", "true"},
        {u"var (x, y) = g.worldToScreen(3, 4); x + \",\" + y", "3.000000,4.000000"},
        {u"g.translate(10, 0).screenToWorld(13, 4)", "4.000000"},
        {u"g.worldToScreen(2)", "2.000000"},
        {u"g.restore() === g", "true"},
        {u"g.screenToWorld(13, 4)", "4.000000"},
        {u"g.font(\"../x\", 12)", "error 31"},
        {u"g.font(\"/usr/share/fonts\", 12)", "error 31"},
        {u"g.font(\"DejaVu Sans\", 12) === g", "true"},
        {u"g.textWidth(\"wide text\") > 20", "true"},
        {u"Graphics.fonts(\"*\").length == Graphics.fonts().length", "true"},
        {u"Graphics.fonts().length > 0", "true"},
        {u"Graphics.fonts(\"no such family*\").length", "0"},
        {u"Graphics.RGBA(1, 2, 3)", "color(1,2,3)"},
    });
}

// Pixels drawn through an Image canvas: the closing polyline, the nested polygon, blendImage's
// opacity, lineWidth(0) and the path lost to a shape.
TEST_F(GraphicsClass, DrawingEdgeCasesOnAnImageCanvas) {
    // The shapes stand side by side so that each pixel below tests one rule. The nested polygon is
    // the triangle (0,0), (18,0), (18,18). The two blended images are blue and start at x 40 and x
    // 55. The line from (70,0) to (90,18) is never stroked, because the rectangle drawn before
    // `drawPath` discards the current path.
    tool::handle<qrl::ximage> picture = image_of(uR"(
        var img = new Image(120, 40, color(255,255,255));
        var g = img.graphics;
        g.noLine(); g.fillColor(color(0,0,0));
        g.polygon([[0, 0, 18], [0]], "skip", [18, 18]);
        g.fillColor(color(255,0,0)); g.lineColor(color(255,0,0)); g.lineWidth(0);
        g.rectangle(20, 0, 18, 18);
        var red = new Image(10, 10, color(0,0,255));
        g.blendImage(red, 40, 0, 0);
        g.blendImage(red, 55, 0, 300);
        g.lineColor(color(0,128,0)); g.lineWidth(3); g.noFill();
        g.moveTo(70, 0); g.lineTo(90, 18);
        g.rectangle(95, 2, 20, 14);
        g.drawPath(Graphics.STROKE_ONLY);
        img)");
    ASSERT_TRUE(picture) << errors();
    write_picture(picture.ptr(), "graphics_image_canvas.png");
    // In this triangle x is at least y: (12, 4) lies inside, and its mirror point (4, 12) outside.
    EXPECT_EQ(argb(picture.ptr(), 12, 4), 0xFF000000u) << "the nested polygon";
    EXPECT_EQ(argb(picture.ptr(), 4, 12), 0xFFFFFFFFu) << "outside its diagonal";
    EXPECT_EQ(argb(picture.ptr(), 29, 9), 0xFFFF0000u) << "filled, the line turned off";
    EXPECT_EQ(argb(picture.ptr(), 20, 19), 0xFFFFFFFFu) << "no outline below it";
    EXPECT_EQ(argb(picture.ptr(), 45, 5), 0xFFFFFFFFu) << "opacity 0 draws nothing";
    // An opacity above the range is clamped, not wrapped: 300 taken modulo 256 would be 44 and
    // leave a pale blue.
    EXPECT_EQ(argb(picture.ptr(), 60, 5), 0xFF0000FFu) << "opacity 300 draws at 255";
    // (80, 9) is the midpoint of the lost line, where a stroke would have shown.
    EXPECT_EQ(argb(picture.ptr(), 80, 9), 0xFFFFFFFFu) << "the path lost to the rectangle";
    // The mask compares alpha and green and leaves red and blue out. The line is 3 wide around x
    // 95, so this column lies within it. It also shows that a positive width brings the outline
    // back after `lineWidth(0)`.
    EXPECT_EQ(argb(picture.ptr(), 95, 9) & 0xFF00FF00u, 0xFF008000u) << "the outline again";
}

// Curved shapes reaching millions of pixels past the canvas (huge radii, control points or a
// huge scale) and lines as wide draw nothing instead of splitting their curves into billions of
// pieces; shapes of ordinary size on the same canvas still draw.
TEST_F(GraphicsClass, ShapesPastTheRasterizersRangeDrawNothing) {
    // The huge shapes are filled in black on white, so any that drew would show. `save` and
    // `restore` enclose the 1e200 scale, which would otherwise carry the last rectangle off the
    // canvas too. That red rectangle comes last to prove that the canvas still works.
    tool::handle<qrl::ximage> picture = image_of(uR"(
        var img = new Image(40, 20, color(255,255,255));
        var g = img.graphics;
        g.noLine(); g.fillColor(color(0,0,0));
        g.arc(0/0, 1/0, -1/0, 1e300, -3, 7);
        g.arc(10, 10, 1e300, 1e300, 0, 6);
        g.ellipse(10, 10, 1e12, 5);
        g.beginPath(); g.moveTo(0, 0); g.bezierCurveTo(1e300, -1e300, 1e300, 1e300, 5, 5);
        g.drawPath(Graphics.FILL_ONLY);
        g.lineColor(color(0,0,0)); g.lineWidth(1e300); g.line(0, 0, 5, 5);
        g.noLine();
        g.save(); g.scale(1e200, 1e200); g.ellipse(0.1, 0.1, 0.05, 0.05); g.restore();
        g.fillColor(color(255,0,0));
        g.rectangle(30, 5, 8, 8);
        img)");
    ASSERT_TRUE(picture) << errors();
    // (10, 10) is the centre of the huge arc and ellipse, and (2, 2) lies on the line of huge
    // width.
    EXPECT_EQ(argb(picture.ptr(), 10, 10), 0xFFFFFFFFu) << "no huge shape drew";
    EXPECT_EQ(argb(picture.ptr(), 2, 2), 0xFFFFFFFFu) << "no line of a huge width";
    EXPECT_EQ(argb(picture.ptr(), 34, 9), 0xFFFF0000u) << "an ordinary shape after them";
}

TEST_F(GraphicsClass, ImageMembers) {
    // The rows share `i`, `w` and `h`. A size with a zero side leaves the image at 4x3, and 8x6
    // then replaces it. A third argument that is no colour does not disturb the size. After
    // `destroy` the members answer undefined instead of raising an error, so those rows must stay
    // last.
    check_values({
        {u"new Image(0, 10)", "error 31"},
        {u"new Image(40000, 2)", "error 31"},
        {u"new Image(20000, 20000)", "error 31"},
        {u"var i = new Image(4, 3); i.width + \"x\" + i.height", "4x3"},
        {u"var (w, h) = i.size(); w + \"x\" + h", "4x3"},
        {u"(w, h) = i.size(4, 3, color(255,0,0)); w + \"x\" + h", "4x3"},
        {u"(w, h) = i.size(0, 9); w + \"x\" + h", "4x3"},
        {u"(w, h) = i.size(8, 6, color(0,0,255)); w + \"x\" + h", "8x6"},
        {u"i.graphics === i.graphics", "true"},
        {u"i.url === undefined", "true"},
        {u"(w, h) = (new Image(5,5)).size(5, 5, 7); w", "5"},
        {u"i.render(5)", "error 6"},
        {u"i.render(new Element(#div))", "error 31"},
        {u"i.destroy(); i.width === undefined", "true"},
        {u"i.toBytes() === undefined", "true"},
    });
    // The size's colour stays opaque (the engine form's TT is alpha 255).
    tool::handle<qrl::ximage> sized =
        image_of(u"var j = new Image(2, 2); j.size(3, 3, color(0,0,255)); j");
    ASSERT_TRUE(sized);
    // (1, 1) is the centre of the 3x3 image, and fully opaque blue is expected there.
    EXPECT_EQ(argb(sized.ptr(), 1, 1), 0xFF0000FFu);
    // An opaque fill on an image canvas stays opaque in the PNG.
    std::vector<uint8_t> png = bytes_of(uR"(var k = new Image(6, 6); var kg = k.graphics;
        kg.fillColor(color(0,255,0)); kg.rectangle(0, 0, 6, 6); k.toBytes())");
    test_support::png_picture decoded;
    ASSERT_TRUE(test_support::decode_png(png.data(), png.size(), decoded));
    // Index 3 is alpha and index 1 is green, so these two checks hold whichever way red and blue
    // are ordered.
    EXPECT_EQ(decoded.at(3, 3)[3], 255);
    EXPECT_EQ(decoded.at(3, 3)[1], 255);
}

TEST_F(GraphicsClass, RenderFitsALargerElementIntoTheImage) {
    // `#big` does not fit into 60x30. The boxes read afterwards show that the element itself was
    // laid out at that size, border included, rather than its picture being cut off.
    tool::handle<qrl::ximage> picture =
        image_of(u"var img = new Image(60, 30); img.render(self[#big]); img");
    ASSERT_TRUE(picture) << errors();
    write_picture(picture.ptr(), "graphics_render_fit.png");
    check_values({
        {u"self[#big].box(#width, #border)", "60"},
        {u"self[#big].box(#height, #border)", "30"},
    });
    // Both ends of the middle row are border pixels. A clipped picture would show the left border
    // and lose the right one.
    EXPECT_EQ(argb(picture.ptr(), 0, 15), 0xFF000000u) << "the left border";
    EXPECT_EQ(argb(picture.ptr(), 59, 15), 0xFF000000u) << "the right border";
}

// Turns each three bytes into four characters and pads the last group with '='. The single byte
// 0x4D gives n = 0x4D0000, whose first two groups of six bits are 19 and 16, so the result is
// "TQ==". Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        // Missing bytes of the last group stay zero in `n`; the checks below then write '=' in
        // their place.
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

TEST_F(GraphicsClass, LoadImageCallsBackWithTheImage) {
    // A 7x5 picture with four bytes a pixel. The vector starts zeroed, so setting the first and
    // fourth byte of each pixel makes it opaque blue.
    std::vector<uint8_t> pixels(7 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255; // blue
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> png =
        test_support::encode_png(7, 5, pixels.data(), 7 * 4, test_support::png_alpha::keep);
    std::string url = "data:image/png;base64," + base64(png);
    // The closing 1 gives the script a fixed answer to compare. The URL is plain ASCII, so
    // widening it character by character is exact.
    std::u16string script = u"var seen = \"\"; var loaded = self[#c].loadImage(\"" +
                            std::u16string(url.begin(), url.end()) +
                            u"\", function(im) { seen = im.width + \"x\" + im.height; }); 1";
    EXPECT_EQ(eval(script), "1") << errors();
    // The callback arrives as posted work, so `seen` must not be read before this call.
    run_posted_work();
    // The 15 characters end just after "png;", which checks the kind of URL without comparing all
    // its data.
    EXPECT_EQ(eval(u"loaded.url.substr(0, 15)"), "data:image/png;") << errors();
    EXPECT_EQ(eval(u"seen"), "7x5");
    EXPECT_EQ(eval(u"loaded.width"), "7");
    tool::handle<qrl::ximage> picture = image_of(u"loaded");
    ASSERT_TRUE(picture && picture->image);
    EXPECT_EQ(argb(picture.ptr(), 3, 3), 0xFF0000FFu);
    check_values({
        {u"self[#c].loadImage(5)", "error 6"},
        {u"self[#c].loadImage(\"x.png\", 5)", "error 6"},
        {u"(new Element(#div)).loadImage(\"x.png\") === undefined", "true"},
    });
    // An element that left the view is not called back.
    script = u"seen = \"\"; var gone = self[#c]; gone.remove(); gone.loadImage(\"" +
             std::u16string(url.begin(), url.end()) + u"\", function(im) { seen = \"called\"; })";
    (void)eval(script);
    // Gives a callback the chance to run. The script cleared `seen`, which still held "7x5", so an
    // empty text now means that nothing called back.
    run_posted_work();
    EXPECT_EQ(eval(u"seen"), "");
}

TEST_F(GraphicsClass, ClipboardPictureRoundTrip) {
    // The second row depends on the picture put by the first. The last passes a function instead
    // of a kind and collects the kinds it is called with.
    check_values({
        {u"var p = new Image(3, 2, color(255,0,0)); view.clipboard(#put, p)", "true"},
        {u"var back = view.clipboard(#get, #picture); back.width + \"x\" + back.height", "3x2"},
        {u"var kinds = []; view.clipboard(#get, function(k) { kinds.push(k); }); "
         u"kinds.indexOf(#picture) >= 0",
         "true"},
    });
    // Reads the image that came back from the clipboard, not the `p` that was put there, so the
    // red pixel has made the whole trip.
    tool::handle<qrl::ximage> back = image_of(u"back");
    ASSERT_TRUE(back && back->image);
    EXPECT_EQ(argb(back.ptr(), 1, 1), 0xFFFF0000u);
}

// Derives from `script_view` directly, so the page of `GraphicsClass` is not loaded first and the
// test chooses its document's address.
class RemoteGraphics : public script_view {};

TEST_F(RemoteGraphics, RemoteDocumentsReadNoPictureFromTheClipboard) {
    // The second argument gives the document a remote address. Reading a picture and putting one
    // then both answer undefined, without an error.
    load("<html><body><p>r</p></body></html>", "http://example.org/page.htm");
    check_values({
        {u"view.clipboard(#get, #picture) === undefined", "true"},
        {u"view.clipboard(#put, new Image(2, 2)) === undefined", "true"},
    });
}

} // namespace
