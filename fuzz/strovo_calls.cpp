// Bytes read as a program of graphics-table calls: each step picks an entry and takes its
// arguments from the bytes (sizes, counts, numbers that may be NaN or infinite, null pointers,
// handles that may have been released or never existed).
#include "vantle_strovo.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Turns the input into up to 256 calls on a table of graphics functions, with a cursor over the
// bytes that supplies both the choice of call and its arguments. Images and graphics live in small
// slot arrays beside flags that tell which handles are still owned, while the handles of released
// objects stay in their slots for later steps to pass again. The results of drawing calls are
// ignored, since an error return is an acceptable answer to bad arguments; creation, loading and
// image queries are checked for 0 before their outputs are used. Whatever is still live at the end
// is released, so each input starts with nothing left over.
struct reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool done() const { return at >= size; }
    // Past the end this gives 0 and leaves the cursor alone, so a step begun on the last byte can
    // still fill its arguments, and at never exceeds size.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // The byte is reread as signed: 0xFF gives -1 and 0x80 gives -128, so sizes and counts can be
    // zero or negative.
    int32_t small() { return int32_t(int8_t(byte())); }
    uint32_t word() {
        // The first byte ends up highest: 12 34 56 78 (hex) gives 0x12345678, and a lone last byte
        // 12 gives 0x12000000.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Mostly ordinary coordinates, sometimes the numbers a careless host passes.
    double number() {
        uint8_t kind = byte();
        // Four of the sixteen kinds are special values and take one byte; the others take a second
        // byte and give -192 to 190.5 in steps of 1.5. Bytes 0x14 0xFE give kind 4, then -2 * 1.5
        // = -3. Once the input has run out the kind reads as 0, so the remaining numbers are NaN.
        switch (kind % 16) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -1e300;
        case 3:
            return 1e18;
        default:
            return double(int8_t(byte())) * 1.5;
        }
    }
};

constexpr int slots = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StrovoFunctionTable* t = StrovoAPI();
    reader in{data, size};
    HSTROVO_IMAGE images[slots] = {};
    HSTROVO_GRAPHICS graphics[slots] = {};
    // A flag is true only between a successful creation and the release of that slot. The handle
    // alone can't tell this, because releasing doesn't null it.
    bool image_live[slots] = {}, graphics_live[slots] = {};
    // Its address serves as a handle that is not null yet was never given out by the table.
    int fake = 0;
    auto image = [&]() -> HSTROVO_IMAGE {
        uint8_t b = in.byte();
        // One byte value in eight picks the made-up handle: 7 does, while 11 gives slot 3. The
        // other values fall on the four slots whether or not they are live.
        if (b % 8 == 7) return reinterpret_cast<HSTROVO_IMAGE>(&fake);
        return images[b % slots]; // may be null or released
    };
    auto canvas = [&]() -> HSTROVO_GRAPHICS {
        uint8_t b = in.byte();
        if (b % 8 == 7) return reinterpret_cast<HSTROVO_GRAPHICS>(&fake);
        return graphics[b % slots];
    };
    double xy[32];
    uint32_t u[4];
    // The step limit bounds the run for long inputs; an empty input makes no calls at all.
    for (int steps = 0; !in.done() && steps < 256; ++steps) {
        // Remainders 0 to 38 have their own cases and 39 falls to the default. Since 256 is not a
        // multiple of 40, operations 0 to 15 have seven byte values each and the rest six.
        uint8_t op = in.byte() % 40;
        switch (op) {
        case 0: {
            int s = in.byte() % slots;
            // A live slot is left as it is: overwriting its handle would lose the only reference
            // to release it by.
            if (image_live[s]) break;
            HSTROVO_IMAGE made = nullptr;
            if (t->strovo_new_image(in.small(), in.small(), &made) == 0) {
                images[s] = made;
                image_live[s] = true;
            }
            break;
        }
        case 1: {
            int s = in.byte() % slots;
            t->strovo_release_image(images[s]); // a second release finds a stale handle
            // Clearing the flag lets a later step refill the slot and keeps the final cleanup from
            // releasing the handle again.
            image_live[s] = false;
            break;
        }
        case 2: {
            int s = in.byte() % slots;
            if (graphics_live[s]) break;
            HSTROVO_GRAPHICS made = nullptr;
            // The image argument may itself be null, stale or made up, so creation is tried on bad
            // images too.
            if (t->strovo_new_graphics(image(), &made) == 0) {
                graphics[s] = made;
                graphics_live[s] = true;
            }
            break;
        }
        case 3: {
            int s = in.byte() % slots;
            t->strovo_release_graphics(graphics[s]);
            graphics_live[s] = false;
            break;
        }
        case 4:
            t->strovo_draw_line(canvas(), in.number(), in.number(), in.number(), in.number());
            break;
        case 5:
            t->strovo_draw_rectangle(canvas(), in.number(), in.number(), in.number(), in.number());
            break;
        case 6:
            t->strovo_draw_ellipse(canvas(), in.number(), in.number(), in.number(), in.number());
            break;
        case 7:
            t->strovo_draw_star(canvas(), in.number(), in.number(), in.number(), in.number(),
                                in.number(), in.small());
            break;
        case 8:
        case 9: {
            int count = in.small();
            for (int i = 0; i < 32; ++i)
                xy[i] = in.number();
            const double* points = (in.byte() & 1) ? xy : nullptr;
            // The array holds 16 x, y pairs, so a count passed with it is capped at 16, while
            // negative counts go through. With a null pointer the raw count is passed: 100 becomes
            // 16 with points but stays 100 without.
            int safe = count > 16 ? 16 : count;
            if (op == 8)
                t->strovo_draw_polygon(canvas(), points, points ? safe : count);
            else
                t->strovo_draw_polyline(canvas(), points, points ? safe : count);
            break;
        }
        case 10:
            t->strovo_path_move(canvas(), in.number(), in.number(), in.byte() & 1);
            break;
        case 11:
            t->strovo_path_line(canvas(), in.number(), in.number(), in.byte() & 1);
            break;
        case 12:
            t->strovo_path_arc(canvas(), in.number(), in.number(), in.number(), in.number(),
                               in.number(), in.byte() & 1, in.byte() & 1, in.byte() & 1);
            break;
        case 13:
            t->strovo_path_cubic(canvas(), in.number(), in.number(), in.number(), in.number(),
                                 in.number(), in.number(), in.byte() & 1);
            break;
        case 14:
            t->strovo_path_draw(canvas(), in.small());
            break;
        case 15:
            t->strovo_path_hline(canvas(), in.number(), in.byte() & 1);
            break;
        case 16:
            t->strovo_path_add_ellipse(canvas(), in.number(), in.number(), in.number(), in.number(),
                                       in.byte() & 1);
            break;
        case 17: {
            double cx = in.number(), cy = in.number();
            bool with = in.byte() & 1;
            // The centre is given whole or not at all; its two numbers are read either way.
            t->strovo_rotate(canvas(), in.number(), with ? &cx : nullptr, with ? &cy : nullptr);
            break;
        }
        case 18:
            t->strovo_translate(canvas(), in.number(), in.number());
            break;
        case 19:
            t->strovo_scale(canvas(), in.number(), in.number());
            break;
        case 20:
            t->strovo_apply_transform(canvas(), in.number(), in.number(), in.number(), in.number(),
                                      in.number(), in.number());
            break;
        case 21:
            t->strovo_push_state(canvas());
            break;
        case 22:
            t->strovo_pop_state(canvas());
            break;
        case 23:
            t->strovo_set_line_width(canvas(), in.number());
            break;
        case 24:
            t->strovo_set_line_color(canvas(), in.word());
            break;
        case 25:
            t->strovo_set_fill_color(canvas(), in.word());
            break;
        case 26:
            t->strovo_set_line_cap(canvas(), in.small());
            break;
        case 27:
            t->strovo_set_line_join(canvas(), in.small());
            break;
        case 28:
        case 29:
        case 30: {
            for (uint32_t& v : u)
                v = in.word() % 64;
            bool given = in.byte() & 1;
            // The four values are passed all together or all as null, and for operation 28 the
            // same bit also decides whether width and height are given.
            const uint32_t* p = given ? u : nullptr;
            double w = in.number(), h = in.number();
            if (op == 28)
                t->strovo_draw_image(canvas(), image(), in.number(), in.number(),
                                     given ? &w : nullptr, given ? &h : nullptr, p,
                                     p ? p + 1 : nullptr, p ? p + 2 : nullptr, p ? p + 3 : nullptr);
            else if (op == 29)
                t->strovo_copy_image(canvas(), image(), in.number(), in.number(), p,
                                     p ? p + 1 : nullptr, p ? p + 2 : nullptr, p ? p + 3 : nullptr);
            else
                t->strovo_blend_image(canvas(), image(), in.number(), in.number(), in.small(), p,
                                      p ? p + 1 : nullptr, p ? p + 2 : nullptr,
                                      p ? p + 3 : nullptr);
            break;
        }
        case 31: {
            double x = in.number(), y = in.number();
            t->strovo_world_to_screen(canvas(), (in.byte() & 1) ? &x : nullptr,
                                      (in.byte() & 1) ? &y : nullptr);
            // Works on x and y as the call before left them, this time with x always given.
            t->strovo_screen_to_world(canvas(), &x, (in.byte() & 1) ? &y : nullptr);
            break;
        }
        case 32:
            t->strovo_set_clip(canvas(), in.number(), in.number(), in.number(), in.number());
            break;
        case 33: {
            int32_t flag = 0;
            t->strovo_rect_in_clip(canvas(), in.number(), in.number(), in.number(), in.number(),
                                   (in.byte() & 1) ? &flag : nullptr);
            t->strovo_point_in_clip(canvas(), in.number(), in.number(), &flag);
            break;
        }
        case 34: {
            uint8_t* pixels = nullptr;
            int32_t w = 0, h = 0, stride = 0;
            // The outputs are used only after a 0 result with a non-null pointer and positive
            // sizes, since the handle may be a bad one.
            if (t->strovo_image_info(image(), &pixels, &w, &h, &stride, nullptr) == 0 && pixels &&
                w > 0 && h > 0)
                std::memset(pixels + (h - 1) * 4 * w, in.byte(), size_t(w) * 4); // the top row
            break;
        }
        case 35:
            t->strovo_clear_image(image());
            break;
        case 36: {
            HSTROVO_IMAGE loaded = nullptr;
            size_t n = in.byte();
            // The length is cut to what is left: 200 with 50 bytes remaining becomes 50. The
            // subtraction can't wrap, because the cursor never passes size.
            if (n > size - in.at) n = size - in.at;
            if (t->strovo_load_image(data + in.at, uint32_t(n), &loaded) == 0)
                t->strovo_release_image(loaded);
            // Skips the image's bytes so that they aren't also read as operations.
            in.at += n;
            break;
        }
        case 37: {
            uint64_t total = 0;
            t->strovo_save_image(
                image(),
                [](void* p, const uint8_t*, uint32_t count) {
                    *static_cast<uint64_t*>(p) += count;
                    return 0;
                },
                &total, 0, in.byte() & 1, in.small());
            break;
        }
        case 38: {
            double r[8];
            for (double& v : r)
                v = in.number();
            t->strovo_draw_rounded_rectangle(canvas(), in.number(), in.number(), in.number(),
                                             in.number(), (in.byte() & 1) ? r : nullptr);
            break;
        }
        default: {
            static const VANTLE_UTF16 text[] = {'f', 'u', 'z', 'z'};
            double width = 0;
            // The mask gives lengths 0 to 3, also for negative bytes (-1 & 3 is 3), so the length
            // stays within the four characters, which have no terminating zero.
            t->strovo_measure_text(canvas(), text, in.small() & 3,
                                   (in.byte() & 1) ? &width : nullptr);
            break;
        }
        }
    }
    for (int s = 0; s < slots; ++s) {
        // Only live slots are released. A graphics object may draw on an image from another slot,
        // so one in slot 1 made on image 0 is released after that image.
        if (graphics_live[s]) t->strovo_release_graphics(graphics[s]);
        if (image_live[s]) t->strovo_release_image(images[s]);
    }
    return 0;
}
