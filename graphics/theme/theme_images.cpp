// The images of theme parts and stock arrows that style sheets name, and their process-wide
// caches.
#include "graphics/theme/theme_forms.h"

#include "graphics/gool_surface.h"
#include "platform/gdi32/gdi32.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32.h"

#include <cstring>
#include <mutex>

namespace gool {

namespace {

// A part of the theme: it asks the current instance on every call, so it keeps drawing after
// the instance was replaced.
class theme_part_image : public image {
public:
    explicit theme_part_image(int32_t index) : index_(index) {}

    // Stays true even with no theme instance; the image then has size 0 x 0 and draws nothing.
    bool is_valid() const override { return true; }
    bool has_transparency() const override {
        // The handle holds a reference for the length of the call, so the instance outlives a
        // replacement made meanwhile.
        tool::handle<theme> t = theme::instance();
        return t && t->part_is_transparent(index_);
    }
    void draw_tiled(surface*, const rect&, int32_t, int32_t) override {}
    void draw(surface* target, const rect& dst, const rect& src) override {
        tool::handle<theme> t = theme::instance();
        if (t) t->draw_part(index_, target, dst, src);
    }
    gool::size size() const override {
        tool::handle<theme> t = theme::instance();
        return t ? t->part_size(index_) : gool::size(0, 0);
    }

private:
    int32_t index_;
};

// An arrow drawn in the surface's text colour as a filled triangle of one-pixel lines.
class stock_image : public image {
public:
    explicit stock_image(int32_t direction) : direction_(direction) {}

    bool is_valid() const override { return true; }
    bool has_transparency() const override { return true; }
    void draw_tiled(surface*, const rect&, int32_t, int32_t) override {}
    gool::size size() const override {
        // The side is worked out from the screen on each request and not stored, so layout and
        // drawing need no cached size.
        int32_t n = stock_arrow_side();
        return gool::size(n, n);
    }
    void draw(surface* target, const rect& dst, const rect&) override {
        if (!target) return;
        uint32_t ink = target->text_color();
        int32_t x1 = dst.left, y1 = dst.top, x2 = dst.right, y2 = dst.bottom;
        // h is one less than the number of rows and k is the number of lines. In a 7 x 7 box h is
        // 6 and k is 4, and the lines are 7, 5, 3 and 1 pixels long.
        int32_t h = y2 - y1, k = (h + 2) / 2;
        for (int32_t i = 0; i < k; ++i) {
            switch (direction_) {
            case arrow_left: {
                // The base stands on the middle column and the tip goes left: columns 3, 2, 1, 0
                // in the 7 x 7 box.
                int32_t x = x1 + (x2 - x1) / 2 - i;
                target->fill_rect(x, y1 + i, x, y2 - i, ink);
                break;
            }
            case arrow_right: {
                // Here the k columns are centred as a group, with the base first: (6 - 4 + 1) / 2
                // = 1, so columns 1 to 4.
                int32_t x = x1 + ((x2 - x1) - k + 1) / 2 + i;
                target->fill_rect(x, y1 + i, x, y2 - i, ink);
                break;
            }
            case arrow_down: {
                int32_t y = y1 + ((h - k) + 1) / 2 + i;
                target->fill_rect(x1 + i, y, x2 - i, y, ink);
                break;
            }
            default: {
                // The up arrow starts with its base at the bottom and climbs: 6 - 4 / 2 = 4, so
                // rows 4 to 1.
                int32_t y = y2 - k / 2 - i;
                target->fill_rect(x1 + i, y, x2 - i, y, ink);
                break;
            }
            }
        }
    }

private:
    int32_t direction_;
};

// The position in this table is passed to stock_image as its direction, so the order must agree
// with the arrow constants that draw switches on.
const char* const stock_names[stock_image_count] = {"arrow-left", "arrow-right", "arrow-down",
                                                    "arrow-up"};

// The caches, made on the first request and freed at detach (nothing is made by a detach of an
// engine that never drew a theme image).
struct image_caches {
    // The extra slot lets the part index be used directly, as index 0 means an unknown name.
    tool::handle<image> parts[theme_part_count + 1];
    tool::handle<image> stock[stock_image_count];
};

std::mutex& caches_lock() {
    static std::mutex lock;
    return lock;
}

image_caches* made_caches = nullptr;

// Under caches_lock.
image_caches& caches() {
    if (!made_caches) made_caches = new image_caches;
    return *made_caches;
}

} // namespace

// The cache keeps its own reference to the image it returns, and later requests for the same part
// get the same object until release_theme_images runs.
image* get_theme_part_image(const char* name, size_t length) {
    int index = theme_part_index(name, length);
    // Unknown names leave before the lock, so they never cause the caches to be made.
    if (index == 0) return nullptr;
    std::lock_guard<std::mutex> hold(caches_lock());
    image_caches& c = caches();
    if (!c.parts[index]) c.parts[index] = new theme_part_image(index);
    return c.parts[index];
}

image* get_stock_image(const char* name, size_t length) {
    if (!name) return nullptr;
    for (int i = 0; i < stock_image_count; ++i) {
        // Comparing lengths first keeps memcmp within both strings; name need not end in a zero.
        if (std::strlen(stock_names[i]) != length || std::memcmp(stock_names[i], name, length))
            continue;
        std::lock_guard<std::mutex> hold(caches_lock());
        image_caches& c = caches();
        if (!c.stock[i]) c.stock[i] = new stock_image(i);
        return c.stock[i];
    }
    return nullptr;
}

int32_t stock_arrow_side() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 1;
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // Setting the lowest bit makes the side odd, which gives the arrow a one-pixel tip: 7 at 96
    // dpi, and 14 becomes 15 at 192 dpi.
    return MulDiv(7, dpi, 96) | 1;
}

void release_theme_images() {
    image_caches* dropped = nullptr;
    {
        std::lock_guard<std::mutex> hold(caches_lock());
        dropped = made_caches;
        made_caches = nullptr;
    }
    // The images are destroyed after the lock is let go, so their destructors do not run under it.
    // A later request builds new caches.
    delete dropped;
}

} // namespace gool
