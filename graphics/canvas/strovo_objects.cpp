// The objects behind the graphics table's handles and the table of live ones.
#include "graphics/canvas/strovo_objects.h"

#include "graphics/canvas/gfx_state.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace gool {

namespace {

// Keeps the addresses of live image and graphics objects in two sets behind one mutex, so that a
// raw handle can be checked without being followed. Constructors enter the object and destructors
// take it out. A graphics object also attaches the canvas to its image's pixels, gives it its
// first settings and owns a linked stack of saved states, which push_state and pop_state work on.
struct live_objects {
    std::mutex lock;
    std::unordered_set<const void*> images;
    std::unordered_set<const void*> graphics;
};

// Made on first use and never deleted, so objects destroyed while the program shuts down still
// find the mutex and the sets.
live_objects& live() {
    static live_objects* table = new live_objects;
    return *table;
}

void enter(std::unordered_set<const void*>& set, const void* object) {
    live_objects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    set.insert(object);
}

void leave(std::unordered_set<const void*>& set, const void* object) {
    live_objects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    set.erase(object);
}

bool holds(const std::unordered_set<const void*>& set, const void* object) {
    live_objects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    return object && set.count(object) != 0;
}

} // namespace

strovo_image::strovo_image(dib32* pixels) : pixels_(pixels) {
    // At 100 pixels wide the stride is -400, which makes the last row in memory the canvas's
    // first.
    if (uint8_t* start = pixel_buffer())
        attach(start, unsigned(width_pixels()), unsigned(height_pixels()), -4 * width_pixels());
    enter(live().images, this);
}

strovo_image::~strovo_image() {
    leave(live().images, this);
}

uint8_t* strovo_image::pixel_buffer() const {
    if (!pixels_ || !pixels_->is_valid() || width_pixels() <= 0 || height_pixels() <= 0)
        return nullptr;
    return pixels_->bits;
}

int32_t strovo_image::width_pixels() const {
    return pixels_ ? pixels_->header.biWidth : 0;
}

int32_t strovo_image::height_pixels() const {
    if (!pixels_) return 0;
    int32_t h = pixels_->header.biHeight;
    return h < 0 ? -h : h;
}

strovo_graphics::strovo_graphics(strovo_image* target) : target_(target) {
    enter(live().graphics, this);
    // Without pixels none of the settings below are made, yet the object is already listed as
    // live.
    if (!has_target()) return;
    int32_t w = target->width_pixels(), h = target->height_pixels();
    attach(target->pixel_buffer(), unsigned(w), unsigned(h), -4 * w);
    set_anti_alias_gamma(1.4);
    update_gamma();
    image_filter(1);
    // World and screen rectangles are equal, so one drawing unit is one pixel.
    viewport(0, 0, w, h, 0, 0, w, h, 0, 0);
    set_flip_text(true);
    no_fill();
    line_width(1);
}

strovo_graphics::~strovo_graphics() {
    leave(live().graphics, this);
    while (saved_) {
        qrl::gfx_state* next = saved_->link;
        delete saved_;
        saved_ = next;
    }
}

bool strovo_graphics::push_state() {
    qrl::gfx_state* record = new (std::nothrow) qrl::gfx_state;
    if (!record) return false;
    // The record is linked only once its copy is complete, so a failure here leaves the stack
    // untouched.
    try {
        save_state(record->state);
    } catch (const std::bad_alloc&) {
        delete record;
        return false;
    }
    record->link = saved_;
    saved_ = record;
    return true;
}

bool strovo_graphics::pop_state() {
    if (!saved_) return false;
    qrl::gfx_state* top = saved_;
    restore_state(top->state);
    saved_ = top->link;
    delete top;
    return true;
}

bool is_live_image(const void* handle) {
    return holds(live().images, handle);
}

bool is_live_graphics(const void* handle) {
    return holds(live().graphics, handle);
}

} // namespace gool
