// The script class `Image` over its record `qrl::ximage`: construction, sizing, rendering an
// element into the image, encoding, the image canvas, the arrival of a loaded picture, and the
// `Element` method `loadImage`.
#include "script_dom/gfx_ctl.h"

#include "script_dom/element_members.h"
#include "script_dom/xvm.h"

#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "graphics/image_factory.h"
#include "graphics/image_surfaces.h"
#include "net/url_combine.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "view/html_view.h"
#include "view/xview.h"

namespace qrl {

namespace {

using element_members::raise_message;

// Gives null until register_image_class has stored the type. The type checks for Image in these
// functions go through this record, so the class has to be registered before a picture is wrapped.
const type_record* image_record_type(VM& vm) {
    xvm* machine = xvm::of(&vm);
    return machine ? machine->image_type : nullptr;
}

ximage* record_in(value self) {
    // The cast is unchecked: callers first prove that the value is an Image, by the "V=" argument
    // pattern or by has_type_record. Null after `destroy`.
    return static_cast<ximage*>(object_of<native_instance_layout>(self)->native_pointer());
}

// Fills a canvas-form image with an engine colour 0xTTBBGGRR: alpha = 255 - TT.
void fill_canvas_form(gool::dib32& picture, uint32_t color) {
    // The top byte counts transparency and is turned round here: 0x00FFFFFF gives alpha 255,
    // 0xFF000000 gives alpha 0.
    uint8_t alpha = uint8_t(255 - (color >> 24));
    picture.drop_derived();
    gool::size s = picture.size();
    for (int32_t y = 0; y < s.height; ++y) {
        uint8_t* p = picture.row(y);
        for (int32_t x = 0; x < s.width; ++x, p += 4) {
            // Pixels lie in memory as blue, green, red, alpha, while the colour value holds blue
            // in bits 16 to 23 and red lowest: 0x00112233 is stored as 11 22 33 FF.
            p[0] = uint8_t(color >> 16);
            p[1] = uint8_t(color >> 8);
            p[2] = uint8_t(color);
            p[3] = alpha;
        }
    }
    picture.canvas_form = true;
}

// Raises rather than returning a status, so code after the call can rely on both sides being at
// least 1 and on an allowed size.
void check_size(VM& vm, int32_t width, int32_t height) {
    if (width < 1 || height < 1) raise_message(vm, "dimensions are less or equal to zero");
    if (!image_size_allowed(width, height)) raise_message(vm, "dimensions are too large");
}

// A new canvas-form image of the size, filled with the colour; raises when it cannot be made.
tool::handle<gool::dib32> new_canvas_image(VM& vm, int32_t width, int32_t height, uint32_t color) {
    check_size(vm, width, height);
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    if (!picture->is_valid()) vm.raise_out_of_memory();
    fill_canvas_form(*picture, color);
    return picture;
}

// The colour is optional and defaults to opaque white. The new picture is finished before the
// object is touched, so a raise for a bad size leaves an object that is constructed again as it
// was.
value image_construct(VM& vm) {
    value self;
    int32_t width = 0, height = 0;
    uint32_t color = 0x00FFFFFF;
    vm.parse_arguments("V=*ii|C", &self, image_record_type(vm), &width, &height, &color);
    tool::handle<ximage> record(new ximage);
    record->image = new_canvas_image(vm, width, height, color);
    // Constructing the same object again gives up its old record. add_ref then takes the reference
    // the script object owns; the local handle drops its own on return.
    if (ximage* old = record_in(self)) old->release();
    record->add_ref();
    object_of<native_instance_layout>(self)->set_native_pointer(record.ptr());
    return self;
}

value image_render(VM& vm) {
    value self, target;
    vm.parse_arguments("V=*V", &self, image_record_type(vm), &target);
    ximage* record = record_in(self);
    if (!record || !record->image) return undefined_value;
    html::block* e = vm.element_of_or_null(target);
    if (!e) vm.raise_expected_type(target, "Element object");
    html::view* v = element_members::view_of(e);
    if (!v) raise_message(vm, "element is not a member of the DOM");
    tool::handle<html::block> keep(e);
    gool::size size = record->image->size();
    gool::rect box = e->border_box(v);
    // The picture keeps its size and the element is fitted to it. A 200 by 100 border box on a 200
    // by 100 picture is drawn as it stands.
    if (box.width() != size.width || box.height() != size.height) {
        e->fit_width(v, size.width);
        e->fit_height(v, size.height);
    }
    gool::dib32& picture = *record->image;
    // The element paints in engine form onto transparent pixels.
    picture.drop_derived();
    // A top byte of 0xFF is fully transparent in engine form, so pixels the element does not paint
    // end with alpha 0 after the conversion below.
    picture.clear(0xFF000000);
    picture.canvas_form = false;
    {
        // The inner block destroys the painter before the rows are read and converted.
        gool::dib_surface painter(&picture, true);
        gool::point at(e->borders.left + e->paddings.left, e->borders.top + e->paddings.top);
        e->draw(v, painter, at);
    }
    // Alpha into the fourth byte and the colours multiplied by it, rounded so that opaque
    // colours stay as they are.
    for (int32_t y = 0; y < size.height; ++y) {
        uint8_t* p = picture.row(y);
        for (int32_t x = 0; x < size.width; ++x, p += 4) {
            // Example: colour 200 with T 127 gives a = 128 and (200 * 128 + 127) / 255 = 100; with
            // T 0, a is 255 and 200 stays 200. A second pass would invert the alpha again, so this
            // runs once, before canvas_form is set.
            unsigned a = 255u - p[3];
            p[3] = uint8_t(a);
            for (int i = 0; i < 3; ++i)
                p[i] = uint8_t((p[i] * a + 127) / 255);
        }
    }
    picture.canvas_form = true;
    return true_value;
}

// Gives up the record without waiting for the collector. The pointer is cleared, so image_finalize
// later finds null and does not release twice; a pending load that shares the record keeps it
// alive.
value image_destroy(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, image_record_type(vm));
    ximage* record = record_in(self);
    object_of<native_instance_layout>(self)->set_native_pointer(nullptr);
    if (record) record->release();
    return undefined_value;
}

// Changes the size only when both sides are given, non-zero and different from the current size;
// otherwise a passed colour has no effect either. Answers the resulting width and height.
value image_size(VM& vm) {
    value self;
    int32_t width = 0, height = 0;
    uint32_t color = 0;
    int missing =
        vm.parse_arguments("V=*|iiC", &self, image_record_type(vm), &width, &height, &color);
    ximage* record = record_in(self);
    if (!record) return undefined_value;
    // The script's own arguments start at the third, so width is 3, height 4 and colour 5: a count
    // above 4 means that a colour was passed.
    bool colored = vm.arguments.count > 4;
    (void)missing;
    gool::size current = record->image ? record->image->size() : gool::size(0, 0);
    if (vm.arguments.count > 3 && width != 0 && height != 0 &&
        gool::size(width, height) != current) {
        check_size(vm, width, height);
        if (record->image) {
            record->image->resize(gool::size(width, height), gool::resize_mode::scale);
        } else {
            record->image = new gool::dib32(width, height);
        }
        if (!record->image->is_valid()) vm.raise_out_of_memory();
        if (colored) fill_canvas_form(*record->image, color);
        record->image->canvas_form = true;
        // A canvas handed out earlier is attached again, so that it draws on the resized bitmap.
        if (record->canvas) record->canvas->attach_image(record->image.ptr());
        current = record->image->size();
    }
    return element_members::value_list(vm,
                                       {make_integer(current.width), make_integer(current.height)});
}

// Quality 0, the default, selects PNG; another value selects JPEG and is passed to the encoder.
// The record holds canvas form, so a plain-alpha image is made for encoding first.
value image_to_bytes(VM& vm) {
    value self;
    int32_t quality = 0;
    vm.parse_arguments("V=*|i", &self, image_record_type(vm), &quality);
    ximage* record = record_in(self);
    if (!record || !record->image) return undefined_value;
    tool::handle<gool::image> plain = gool::with_plain_alpha(record->image.ptr());
    tool::array<uint8_t> out;
    int32_t type = quality == 0 ? gool::image_type_png : gool::image_type_jpeg;
    if (gool::encode_image(plain.ptr(), out, type, quality) <= 0 || out.size() == 0)
        return null_value;
    value bytes = vm.new_bytes(out.head(), uint32_t(out.size()));
    // Making the strings can start a collection, so the bytes object is rooted, and each string is
    // stored in it before the next allocation.
    temporary_root bytes_root(vm, bytes);
    value mime = vm.new_string_from_cstr(quality == 0 ? "image/png" : "image/jpeg");
    object_of<bytes_layout>(bytes)->content_type = mime;
    value name = vm.new_string_from_cstr(record->url.c_str());
    object_of<bytes_layout>(bytes)->name = name;
    return bytes;
}

value get_width(VM& vm, value object) {
    // Property getters get the object without argument parsing, so the type must be checked before
    // record_in casts its pointer.
    if (!has_type_record(object, image_record_type(vm))) vm.raise_expected_type(object, "Image");
    ximage* record = record_in(object);
    return record && record->image ? make_integer(record->image->size().width) : undefined_value;
}

value get_height(VM& vm, value object) {
    if (!has_type_record(object, image_record_type(vm))) vm.raise_expected_type(object, "Image");
    ximage* record = record_in(object);
    return record && record->image ? make_integer(record->image->size().height) : undefined_value;
}

value get_url(VM& vm, value object) {
    if (!has_type_record(object, image_record_type(vm))) vm.raise_expected_type(object, "Image");
    ximage* record = record_in(object);
    if (!record || record->url.is_empty()) return undefined_value;
    return vm.new_string_from_cstr(record->url.c_str());
}

value get_graphics(VM& vm, value object) {
    if (!has_type_record(object, image_record_type(vm))) vm.raise_expected_type(object, "Image");
    ximage* record = record_in(object);
    if (!record || !record->image) return undefined_value;
    // The canvas is made on first use and kept in the record. Code that replaces the bitmap has to
    // attach it again, as image_size and image_arrived do.
    if (!record->canvas) {
        record->canvas = new gfx_ctl;
        record->canvas->attach_image(record->image.ptr());
    }
    return record->canvas->graphics_object(vm);
}

native_method image_methods[] = {
    {"this", image_construct}, {"render", image_render},    {"destroy", image_destroy},
    {"size", image_size},      {"toBytes", image_to_bytes}, {},
};

native_property image_properties[] = {
    {"width", get_width}, {"height", get_height}, {"url", get_url}, {"graphics", get_graphics}, {},
};

// Drops only this object's reference; several Image objects and a waiting load can share one
// record.
void image_finalize(VM&, value instance) {
    ximage* record = record_in(instance);
    object_of<native_instance_layout>(instance)->set_native_pointer(nullptr);
    if (record) record->release();
}

} // namespace

ximage::~ximage() {
    canvas = nullptr;
    callback.clear();
}

// Replaces `image` with a private copy in canvas form. On failure it answers false and leaves the
// old `image` in place, which image_arrived relies on.
bool ximage::take_picture(gool::image* picture) {
    gool::dib* pixels = picture ? gool::dib::pixel_source(picture) : nullptr;
    if (!pixels || !pixels->is_valid()) return false;
    gool::size s = pixels->size();
    tool::handle<gool::dib32> taken;
    if (pixels->bytes_per_pixel() == 3 || !pixels->as_dib32()) {
        // Opaque pixels: a 32-bit copy with every T byte 0.
        tool::handle<gool::dib32> copy(new gool::dib32(s.width, s.height));
        if (!copy->is_valid()) return false;
        // gool::rect includes its right and bottom edges, so a 10 by 10 source is 0, 0, 9, 9. The
        // inversion below turns the T bytes of 0 into alpha 255.
        copy->copy_with_transparency(gool::point(0, 0), pixels,
                                     gool::rect(0, 0, s.width - 1, s.height - 1), 0);
        taken = copy;
    } else {
        // A copy, so that drawing on the Image leaves the document's picture alone.
        tool::handle<gool::dib> copy = pixels->copy();
        if (!copy || !copy->as_dib32()) return false;
        taken = copy->as_dib32();
        taken->canvas_form = pixels->as_dib32()->canvas_form;
    }
    if (!taken->canvas_form) {
        gool::invert_alpha_byte(*taken);
        taken->canvas_form = true;
    }
    image = taken;
    return true;
}

void ximage::image_arrived(html::block* element, gool::image* picture) {
    // The callback may destroy the Image, so the record holds itself until this method ends.
    tool::handle<ximage> keep(this);
    // A failed load keeps an earlier picture. Without one, the Image gets a single transparent
    // pixel, so the callback still receives an Image that has a size.
    if (!take_picture(picture) && !image) {
        image = new gool::dib32(1, 1);
        if (image->is_valid()) fill_canvas_form(*image, 0xFF000000);
    }
    if (canvas && image) canvas->attach_image(image.ptr());
    if (callback.is_empty() || !element) return;
    html::view* v = element_members::view_of(element);
    auto* script_view = dynamic_cast<xview*>(v);
    html::document* d = element->get_document();
    // The function belongs to the VM it was set in, so it is called only while the element's view
    // runs that same VM; otherwise the picture is stored silently.
    if (!script_view || !script_view->vm || !d || callback.vm != script_view->vm) return;
    VM& vm = *script_view->vm;
    try {
        namespace_scope scope(vm, d->script_namespace().get());
        value argument = new_image_object(vm, this);
        temporary_root argument_root(vm, argument);
        (void)vm.call_with_array(&argument, undefined_value, callback.get(), 1);
    } catch (const error_event& e) {
        vm.report_error(e);
    }
}

// The new script object takes its own reference, given back by `destroy` or the finalizer. Objects
// made from one record share its picture.
value new_image_object(VM& vm, ximage* record) {
    const type_record* type = image_record_type(vm);
    if (!type) return undefined_value;
    record->add_ref();
    return vm.new_native_object(*type, record);
}

// Null for a value of another type and also for an Image after `destroy`; callers cannot tell the
// two apart.
ximage* image_record_of(VM& vm, value v) {
    if (!has_type_record(v, image_record_type(vm))) return nullptr;
    return record_in(v);
}

void register_image_class(VM& vm) {
    type_record* record =
        vm.define_class(&cobject_type, "Image", image_methods, image_properties, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    record->finalizer = image_finalize;
    if (xvm* machine = xvm::of(&vm)) machine->image_type = record;
}

// Element.loadImage(url [, callback]): an Image whose picture the document loads; the callback
// receives it once it arrived.
value element_load_image(VM& vm) {
    html::block* e = element_members::self_element(vm);
    if (!e) return undefined_value;
    html::document* d = e->get_document();
    if (!d || !element_members::view_of(e)) return undefined_value;
    value source = vm.argument(3),
          function = vm.arguments.count > 3 ? vm.argument(4) : nothing_value;
    if (function != nothing_value && !is_function(function))
        vm.raise_expected_type(function, "callback must be function");
    if (!is_string(source))
        vm.raise_expected_type(source, "source is neither string (url) nor byte array");
    tool::handle<ximage> record(new ximage);
    if (function != nothing_value) record->callback.set(&vm, function);
    tool::ustring relative = vm.string_form(source);
    // Combined as written: escaping would turn a data URL's ";" into "%3B".
    tool::string url = html::combine_url(d->url(), tool::string(relative));
    // The object is made and rooted before the picture is asked for, because image_arrived can run
    // script during this very call.
    value result = new_image_object(vm, record.ptr());
    temporary_root result_root(vm, result);
    html::image_ref ref = d->image_slot(url);
    record->url = ref.url().is_empty() ? url : ref.url();
    tool::handle<html::block> keep(e);
    // For a picture the document already holds, the callback runs before loadImage returns.
    if (gool::image* held = ref.image()) {
        record->image_arrived(e, held);
        return result;
    }
    // The lambda holds a handle, so the record outlives the script object while the load is
    // pending.
    auto arrived = [record](html::block* element, gool::image* picture) {
        record->image_arrived(element, picture);
    };
    if (!d->get_image(ref, e, arrived) && !ref.image()) {
        // Loaded later: the document's entry of the URL is told when the data arrives.
        html::document* owner = d;
        if (ref.table() != &d->images) owner = nullptr;
        if (owner) owner->wait_for_image(ref, e, arrived);
    }
    return result;
}

} // namespace qrl
