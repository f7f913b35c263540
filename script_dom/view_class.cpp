// The script class `View`: the window's state, frame, caption, focus and event root; loading,
// closing, moving and measuring the window; the system's file and folder pickers; the
// clipboard's text and HTML; media variables; nested message-loop steps; host calls; and the
// calls that `View` does not define, offered to the view's handlers.
#include "script_dom/view_class.h"

#include "script_dom/element_class.h"
#include "script_dom/element_members.h"
#include "script_dom/gfx_ctl.h"
#include "script_dom/xvm.h"

#include "api/include/vantle_window.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "net/url_combine.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_clipboard.h"
#include "platform/user32/user32_window.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "view/clipboard/clipboard.h"
#include "view/window/file_dialogs.h"
#include "view/window/layout_view.h"

#include <memory>

namespace qrl {

namespace {

// Raised by `doEvent`, `update`, `cursorLocation`, `mediaVars` and calls by name; the other
// members shown here answer null or undefined on a closed view, or do nothing.
constexpr const char* closed_message = "view was already closed";

// The view of a View object; null for a closed view.
xview* view_in(value object) {
    return static_cast<xview*>(object_of<native_instance_layout>(object)->native_pointer());
}

const type_record* view_record(VM& vm) {
    xvm* machine = xvm::of(&vm);
    return machine ? machine->view_type : nullptr;
}

// `this` as a View object (error 6 otherwise); its view or null.
xview* self_view(VM& vm) {
    // The "V=" pattern checks the type before view_in casts the object's pointer, so the pointer
    // is never read from an object of another class.
    value self;
    (void)vm.parse_arguments("V=", &self, view_record(vm));
    return view_in(self);
}

// For methods that have no useful answer without a view. The result is never null, so callers use
// it unchecked.
xview* open_view_or_raise(VM& vm) {
    xview* v = self_view(vm);
    if (!v) vm.raise_error(qrl_error::message, closed_message);
    return v;
}

// Null for a closed view and for one that has no window of its own. The window members test this
// one result and so cover both cases.
html::layout_view* window_view(xview* v) {
    return v ? dynamic_cast<html::layout_view*>(v) : nullptr;
}

// An argument that was left out (`nothing`) names no symbol.
bool is_symbol_named(value v, const char* name) {
    return is_symbol(v) && v != nothing_value && symbol_to_string(v) == name;
}

// The view's document may use the feature: local documents may, remote ones when the host
// granted it.
bool document_may(xview* v, int feature) {
    return v && v->doc && v->doc->may_use(feature);
}

// The system's pickers need the system feature of the VM, and of a remote document the grant.
bool may_pick_files(VM& vm, xview* v) {
    // Three conditions have to hold together: the VM has the feature, the running code is not
    // denied it, and the view's document may use it. A closed view or one without a document fails
    // the last.
    return (vm.feature_mask() & feature_system_info) &&
           !(vm.denied_features() & feature_system_info) && document_may(v, feature_system_info);
}

// Properties.

value view_root(VM& vm, value object) {
    xview* v = view_in(object);
    return v && v->doc ? vm.element_object(v->doc.ptr()) : null_value;
}

value view_owner(VM&, value object) {
    xview* v = view_in(object);
    xview* owner = v ? dynamic_cast<xview*>(v->parent) : nullptr;
    // The owner is given only when the parent is a script view that already has its own View
    // object; no object is created for it here.
    return owner && !owner->view_object.is_empty() ? owner->view_object.get() : null_value;
}

value view_state(VM&, value object) {
    html::layout_view* w = window_view(view_in(object));
    return w ? make_integer(html::layout_view::get_window_state(w)) : null_value;
}

void view_set_state(VM& vm, value object, value v) {
    // The type is checked before the view, so a wrong value raises even on a closed or windowless
    // view, where an integer is simply ignored.
    if (!is_integer(v)) vm.raise_expected_type(v, "integer");
    if (html::layout_view* w = window_view(view_in(object)))
        html::layout_view::set_window_state(w, integer_of(v));
}

value view_frame(VM&, value object) {
    html::layout_view* w = window_view(view_in(object));
    // True stands for the standard frame and is also the answer when there is no window; false
    // means that a custom frame is installed.
    return make_boolean(!w || !w->frame);
}

// A boolean (true and false alike) installs the document's own frame; anything else restores
// the standard one.
void view_set_frame(VM&, value object, value v) {
    html::layout_view* w = window_view(view_in(object));
    // Only a top document can supply the window's frame; a document that has a parent is ignored.
    if (!w || !w->doc || w->doc->parent) return;
    if (v != true_value && v != false_value) {
        html::layout_view::set_window_frame(w, nullptr);
        return;
    }
    html::document* d = w->doc.ptr();
    // The parts are found by fixed ids when the property is set. An id that is not in the document
    // leaves its part null, and the handles keep the found elements alive for as long as the frame
    // holds them.
    auto part = [d](const char16_t* id) {
        return tool::handle<html::block>(d->find_by_id(id, true));
    };
    auto frame = std::make_unique<html::layout_view::custom_frame>();
    frame->caption = part(u"window-caption");
    frame->minimize_button = part(u"window-minimize");
    frame->maximize_button = part(u"window-maximize");
    frame->icon = part(u"window-icon");
    frame->close_button = part(u"window-close");
    frame->size_grip = part(u"window-corner");
    // The window takes over ownership of the frame; the local pointer is empty afterwards.
    html::layout_view::set_window_frame(w, std::move(frame));
}

// An element object, or null or undefined for none; anything else raises error 6.
html::block* element_or_none(VM& vm, value v, bool& none) {
    // `none` tells "clear it" apart from an element. The setters of `eventsRoot` and `focus` call
    // this before they look at the view, so a wrong type raises on a closed view too.
    none = v == null_value || v == undefined_value || v == nothing_value;
    if (none) return nullptr;
    if (!has_type_record(v, vm.element_type) && !has_type_record(v, vm.richtext_element_type))
        vm.raise_expected_type(v, "Element");
    return element_members::element_in(v);
}

value view_events_root(VM& vm, value object) {
    xview* v = view_in(object);
    html::block* root = v ? v->get_event_grabber() : nullptr;
    return root ? vm.element_object(root) : null_value;
}

void view_set_events_root(VM& vm, value object, value v) {
    bool none = false;
    html::block* element = element_or_none(vm, v, none);
    if (xview* view = view_in(object)) view->set_event_grabber(none ? nullptr : element);
}

value view_caption(VM& vm, value object) {
    html::layout_view* w = window_view(view_in(object));
    return w ? vm.new_string_from_ustring(html::layout_view::get_caption(w)) : null_value;
}

void view_set_caption(VM& vm, value object, value v) {
    html::layout_view* w = window_view(view_in(object));
    // A value that is no string is ignored without an error and the caption stays.
    if (w && is_string(v)) html::layout_view::set_caption(w, vm.string_form(v));
}

value view_focus(VM& vm, value object) {
    xview* v = view_in(object);
    html::block* focus = v ? v->focus_element.ptr() : nullptr;
    return focus ? vm.element_object(focus) : null_value;
}

void view_set_focus(VM& vm, value object, value v) {
    bool none = false;
    html::block* element = element_or_none(vm, v, none);
    xview* view = view_in(object);
    if (!view) return;
    // Changing the focus can run handlers that remove the element from the document, so it is held
    // until the call is over.
    tool::handle<html::block> held(element);
    (void)view->set_focus_element(none ? nullptr : element, 0);
}

// Methods.

value view_load(VM& vm) {
    value self, source;
    bool flag = false;
    (void)vm.parse_arguments("V=*V|B", &self, view_record(vm), &source, &flag);
    xview* v = view_in(self);
    if (!v) return undefined_value;
    // Loading can run script that closes the view; the handle keeps the view valid until the
    // method returns.
    tool::handle<html::view> held(v);
    // A copy of the current address, taken before loading replaces the document. Relative sources
    // are resolved against it; without a document the base is empty.
    tool::string base = v->doc ? tool::string(v->doc->url()) : tool::string();
    if (is_string(source)) {
        tool::string url = html::combine_url(base, tool::to_utf8(vm.string_form(source)));
        return make_boolean(v->load_url(tool::from_utf8(url)));
    }
    if (vm.is_stream(source)) {
        stream* s =
            static_cast<stream*>(object_of<native_instance_layout>(source)->native_pointer());
        // Only a stream held in memory has its bytes at hand. A stream without a native pointer or
        // of another kind goes on to the type error at the end.
        if (s && s->is_string()) {
            const tool::array<uint8_t>& bytes = static_cast<string_stream*>(s)->buffer();
            // The stream's name, resolved like a URL, becomes the address of the loaded document,
            // which gives links in the markup a base.
            tool::string url = html::combine_url(base, tool::to_utf8(s->name()));
            (void)v->load_bytes(url, bytes.head(), bytes.size());
            return undefined_value;
        }
    }
    vm.raise_expected_type(source, "source is neither url:string nor in-memory stream");
}

// Only a window or dialog view closes; a window that does not close at once ends the running
// script with the result as the VM's pending value.
value view_close(VM& vm) {
    value self, result = undefined_value;
    (void)vm.parse_arguments("V=*|V", &self, view_record(vm), &result);
    xview* v = view_in(self);
    html::layout_view* w = window_view(v);
    if (!w || (w->view_kind() != 2 && w->view_kind() != 3)) return undefined_value;
    tool::handle<html::view> held(v);
    // The result is stored before the close request, so that it is already there when the window
    // goes during that request. A result left out counts as undefined.
    if (xvm* machine = xvm::of(&vm)) machine->dialog_result.set(&vm, nothing_to_undefined(result));
    if (w->request_close()) return undefined_value;
    // The window is still open here. The accumulator carries the result out while the exit error
    // unwinds the script, so statements after the `close` call do not run.
    vm.accumulator() = nothing_to_undefined(result);
    vm.raise_error(qrl_error::exit);
}

// Pairs of a label and its patterns, all separated by '|'; patterns within one pair are separated
// by ';'.
const char16_t default_filter[] = u"HTML Files (*.htm,*.html)|*.HTM;*.HTML|All Files (*.*)|*.*";

tool::ustring forward_slashes(tool::ustring path) {
    path.replace(u'\\', u'/');
    return path;
}

value view_select_file(VM& vm) {
    value self;
    uint32_t mode = 0;
    const char16_t* filter = default_filter;
    const char16_t* extension = u"html";
    const char16_t* initial = nullptr;
    const char16_t* caption = nullptr;
    int32_t initial_length = 0, caption_length = 0;
    (void)vm.parse_arguments("V=*L|S|S|S#|S#", &self, view_record(vm), &mode, &filter, &extension,
                             &initial, &initial_length, &caption, &caption_length);
    xview* v = view_in(self);
    if (!v || !may_pick_files(vm, v)) return undefined_value;
    if (!filter || !*filter) return undefined_value;
    // The symbol itself is compared, not the parsed number: `save` asks for a save dialog,
    // anything else for an open dialog.
    bool save = is_symbol_named(vm.argument(3), "save");
    // '|' separates the filter's texts; one more NUL ends the list.
    tool::ustring pairs(filter);
    // Example: "Text|*.txt" becomes "Text", NUL, "*.txt", NUL, and the push after the loop adds
    // the second NUL at which the system stops reading.
    pairs += u"|";
    tool::array<char16_t> list;
    for (int i = 0; i < pairs.length(); ++i)
        list.push(pairs[i] == u'|' ? u'\0' : pairs[i]);
    list.push(u'\0');
    tool::ustring path = initial ? tool::ustring(initial, initial_length) : tool::ustring();
    if (path.substr(0, 7) == u"file://") path = path.substr(7);
    tool::ustring title = caption ? tool::ustring(caption, caption_length) : tool::ustring();
    if (!win32::file_dialog(save, title, path, tool::ustring(extension), list.head(),
                            v->get_hwnd()))
        return undefined_value;
    return vm.new_string_from_ustring(u"file://" + forward_slashes(path));
}

value view_select_folder(VM& vm) {
    value self;
    const char16_t* caption = u"Select folder...";
    (void)vm.parse_arguments("V=*|S", &self, view_record(vm), &caption);
    xview* v = view_in(self);
    if (!v || !may_pick_files(vm, v)) return undefined_value;
    tool::ustring folder;
    if (!win32::folder_dialog(tool::ustring(caption), folder, v->get_hwnd()))
        return undefined_value;
    return vm.new_string_from_ustring(forward_slashes(folder));
}

value view_select_printer(VM&) {
    return undefined_value;
}

// The client rectangle, or the window's relative to the client origin, moved to the screen
// when asked; one side or extent of it.
value view_box(VM& vm) {
    value self;
    (void)vm.parse_arguments("V=", &self, view_record(vm));
    xview* v = view_in(self);
    if (!v) return undefined_value;
    value part = vm.argument(3), area = vm.argument(4), relative = vm.argument(5);
    gool::size client = v->client_size();
    // Rectangles include their last pixel: a client area of 800 by 600 is 0, 0, 799, 599, and
    // `width` below is 799 - 0 + 1 = 800.
    gool::rect r(0, 0, client.width - 1, client.height - 1);
    HWND window = v->get_hwnd();
    if (is_symbol_named(area, "border") && window) {
        RECT outer{};
        POINT origin{0, 0};
        // Example: a window at 100, 100 to 900, 700 with its client origin at 108, 131 gives -8,
        // -31, 791, 568, so the width stays 791 + 8 + 1 = 800. When either call fails, the client
        // rectangle is kept.
        if (GetWindowRect(window, &outer) && ClientToScreen(window, &origin))
            r = gool::rect(outer.left - origin.x, outer.top - origin.y, outer.right - origin.x - 1,
                           outer.bottom - origin.y - 1);
    }
    if (is_symbol_named(relative, "screen")) {
        // The shift comes last, so it applies to the client and the border rectangle alike;
        // extents are not changed by it.
        gool::point at = v->origin_on_screen();
        r = gool::rect(r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y);
    }
    const struct {
        const char* name;
        int32_t answer;
    } parts[] = {
        {"left", r.left},
        {"top", r.top},
        {"right", r.right},
        {"bottom", r.bottom},
        {"width", r.right - r.left + 1},
        {"height", r.bottom - r.top + 1},
    };
    for (const auto& p : parts)
        if (is_symbol_named(part, p.name)) return make_integer(p.answer);
    // A value that is no option symbol stands for the default part, `left`.
    if (!is_symbol(part) || part == nothing_value ||
        element_members::option_of(symbol_id(part)) < 0)
        return make_integer(r.left);
    // Reached by a known option symbol that names none of the six parts.
    return undefined_value;
}

value view_move(VM& vm) {
    value self;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool client = false;
    // The script's arguments start at the third, so six mean that x, y, width and height were all
    // passed. The pattern depends on this, because the optional flag follows either two or four
    // numbers.
    bool sized = vm.arguments.count >= 6;
    if (sized)
        (void)vm.parse_arguments("V=*iiii|B", &self, view_record(vm), &x, &y, &width, &height,
                                 &client);
    else
        (void)vm.parse_arguments("V=*ii|B", &self, view_record(vm), &x, &y, &client);
    html::layout_view* w = window_view(view_in(self));
    if (!w || (w->view_kind() != 2 && w->view_kind() != 3)) return undefined_value;
    if (!sized) {
        // A move without a size keeps the present one, measured the same way as the target: the
        // client area when `client` is set, the whole window otherwise.
        gool::size keep = client ? w->client_size() : w->window_size();
        width = keep.width;
        height = keep.height;
    }
    // The right and bottom edges are included: x 10 with width 200 ends at 209. For a client
    // rectangle, the next step turns it into the window's before the move.
    gool::rect r(x, y, x + width - 1, y + height - 1);
    if (client) w->adjust_window_rect(r);
    w->move_window(r);
    return true_value;
}

// One step of a nested message loop: `nowait` one waiting message, `all` every waiting one,
// anything else waits for one. A windowless view takes out its posted work and finished
// requests, then sleeps 1 ms.
value view_do_event(VM& vm) {
    xview* v = open_view_or_raise(vm);
    value mode = vm.argument(3);
    // The numbers are the modes that layout_view::do_event takes: 1 takes one message without
    // waiting for it, 2 takes all, 0 blocks until one comes.
    int step = is_symbol_named(mode, "nowait") ? 1 : is_symbol_named(mode, "all") ? 2 : 0;
    // A dispatched message may close this very view, so it is held while the step runs and its
    // result is examined.
    tool::handle<html::view> held(v);
    // A window's step fails when the window is gone or hidden or when a quit message came. The
    // script is then ended, as a loop around `doEvent` would otherwise never finish.
    if (!view_modal_step(v, step) && window_view(v)) vm.raise_error(qrl_error::exit);
    return undefined_value;
}

value view_update(VM& vm) {
    xview* v = open_view_or_raise(vm);
    tool::handle<html::view> held(v);
    v->update_now();
    return undefined_value;
}

// The clipboard kinds by their bits.
struct clipboard_kind {
    uint32_t bit;
    const char* name;
};
constexpr clipboard_kind clipboard_kinds[] = {
    {1, "text"}, {2, "html"}, {4, "url"}, {8, "json"}, {16, "file"}, {32, "picture"},
};

// Calls the function once per kind on the clipboard until it answers false.
void enumerate_clipboard(VM& vm, value function) {
    // The formats are read once, before the first call, so a function that changes the clipboard
    // still gets the kinds found at the start, in the table's order.
    uint32_t available = html::clipboard_available_formats();
    temporary_root function_root(vm, function);
    for (const clipboard_kind& kind : clipboard_kinds) {
        if (!(available & kind.bit)) continue;
        value argument = symbol_value_from_cstr(kind.name);
        // Only the value false stops the enumeration; a function that returns nothing is called
        // for the next kind.
        if (vm.call_with_array(&argument, undefined_value, function, 1) == false_value) break;
    }
}

// Both callers have checked the permission or pass through view_clipboard, which does; a new
// caller must do so itself. Kinds without a branch here answer null, just as an empty clipboard
// does for text.
value clipboard_get(VM& vm, value what) {
    if (is_function(what)) {
        enumerate_clipboard(vm, what);
        return undefined_value;
    }
    if (!is_symbol(what)) vm.raise_expected_type(what, "function or symbol");
    if (is_symbol_named(what, "text")) {
        tool::ustring text;
        return html::clipboard_read_text(text) ? vm.new_string_from_ustring(text) : null_value;
    }
    if (is_symbol_named(what, "html")) {
        tool::array<uint8_t> html;
        tool::string source;
        // A failure still gives two values, so a script that takes the HTML and its source URL
        // apart needs no special case.
        if (!html::clipboard_read_html_document(html, source))
            return element_members::value_list(vm, {null_value, null_value});
        value text = vm.new_string_from_ustring(
            tool::from_utf8(tool::string(reinterpret_cast<const char*>(html.head()), html.size())));
        // The text is rooted because making the URL string can start a collection.
        temporary_root text_root(vm, text);
        value url = vm.new_string_from_cstr(source.c_str());
        return element_members::value_list(vm, {text, url});
    }
    if (is_symbol_named(what, "picture")) {
        tool::handle<gool::dib> picture;
        if (!html::clipboard_read_image(picture) || !picture) return null_value;
        tool::handle<ximage> record(new ximage);
        // The clipboard's bitmap is copied into canvas form, as for a loaded picture; the record's
        // local reference ends here and the Image object keeps its own.
        if (!record->take_picture(picture.ptr())) return null_value;
        return new_image_object(vm, record.ptr());
    }
    return null_value;
}

value view_clipboard(VM& vm) {
    value self = vm.argument(1);
    // The arguments are read by hand, because the first may be a function or a symbol, so the type
    // check that view_in depends on is made here.
    if (!has_type_record(self, view_record(vm))) vm.raise_expected_type(self, "View");
    xview* v = view_in(self);
    value what = vm.argument(3);
    // The clipboard's contents are the host's to grant to a remote document.
    bool allowed = document_may(v, VANTLE_FEATURE_CLIPBOARD);
    if (is_function(what)) {
        if (!allowed) return undefined_value;
        enumerate_clipboard(vm, what);
        // The system changes this number whenever the clipboard's contents change; a script can
        // compare it with an earlier one to notice that.
        return make_integer(int32_t(GetClipboardSequenceNumber()));
    }
    if (is_symbol_named(what, "get")) {
        if (!allowed) return undefined_value;
        return clipboard_get(vm, vm.argument(4));
    }
    if (is_symbol_named(what, "put")) {
        value data = vm.argument(4);
        // The type is checked before the permission, so a wrong value raises even where writing is
        // denied. An Image after `destroy` gives null here and raises as well.
        ximage* picture = image_record_of(vm, data);
        if (!is_string(data) && !picture) vm.raise_expected_type(data, "string or Image");
        if (!allowed || vm.arguments.count > 4) return undefined_value;
        if (picture) {
            // Tested before the clipboard is emptied, so an Image without a picture leaves the old
            // contents in place.
            if (!picture->image) return false_value;
            // A clipboard bitmap keeps alpha in its fourth byte, as the Image's canvas form does.
            (void)html::clipboard_empty();
            return html::clipboard_write_image(picture->image.ptr()) ? true_value : false_value;
        }
        tool::ustring text = vm.string_form(data);
        (void)html::clipboard_empty();
        (void)html::clipboard_write_text(text.c_str(), text.length());
        return true_value;
    }
    vm.raise_expected_type(what, "function, #get or #put");
}

value view_media_vars(VM& vm) {
    value self, variables = nothing_value;
    bool reset = false;
    (void)vm.parse_arguments("V=*|V=|B", &self, view_record(vm), &variables, &object_type, &reset);
    xview* v = view_in(self);
    if (!v) vm.raise_error(qrl_error::message, closed_message);
    // Without a map the call reads: the variables are copied into a new map with symbols as keys,
    // and changing that map does not change the view.
    if (variables == nothing_value) {
        tool::value map = tool::value::make_map();
        auto& variables = v->media_vars();
        // The table is walked bucket by bucket; an entry holds the key and the index of its value.
        // The keys come in hash order, so nothing may depend on their sequence.
        for (unsigned n = 0; n < variables.bucket_count(); ++n)
            for (const auto& entry : variables.bucket(n))
                map.set_item(tool::value::make_symbol(tool::to_utf8(entry.key).c_str()),
                             variables.value(entry.index));
        return variant_to_script(vm, map);
    }
    // Applying new variables can change styles and run handlers, so the view is held meanwhile.
    tool::handle<html::view> held(v);
    v->set_media_vars(variant_from_script(vm, variables), reset, true);
    return undefined_value;
}

value view_cursor_location(VM& vm) {
    xview* v = open_view_or_raise(vm);
    gool::point at = v->cursor_pos();
    return element_members::value_list(vm, {make_integer(at.x), make_integer(at.y)});
}

// Passes a channel number and up to two values to the host. Values left out arrive as undefined,
// and undefined is also the answer when the host does not take the call.
value view_host_callback(VM& vm) {
    value self, first = undefined_value, second = undefined_value;
    int32_t channel = 0;
    (void)vm.parse_arguments("V=*i|V|V", &self, view_record(vm), &channel, &first, &second);
    xview* v = view_in(self);
    if (!v) return undefined_value;
    // The host's code may close the view during the call.
    tool::handle<html::view> held(v);
    tool::value answer;
    if (!v->notify_host_values(channel, variant_from_script(vm, first),
                               variant_from_script(vm, second), answer))
        return undefined_value;
    return variant_to_script(vm, answer);
}

// A call that `View` does not define: the view's handlers, first as a script call, then by
// name with the arguments as variants.
bool view_call_by_name(VM& vm, value object, value name, int argument_count, value* accumulator) {
    xview* v = view_in(object);
    // A closed view has no handlers to ask, so an unknown name on it raises the closed error.
    if (!v) vm.raise_error(qrl_error::message, closed_message);
    return call_handlers_by_name(vm, v, nullptr, name, argument_count, accumulator);
}

// The empty entry ends the list; a new method has to stand before it.
native_method view_methods[] = {
    {"load", view_load},
    {"close", view_close},
    {"selectFile", view_select_file},
    {"selectFolder", view_select_folder},
    {"selectPrinter", view_select_printer},
    {"dialog", view_dialog},
    {"msgbox", view_msgbox},
    {"window", view_window},
    {"box", view_box},
    {"move", view_move},
    {"doEvent", view_do_event},
    {"update", view_update},
    {"clipboard", view_clipboard},
    {"mediaVars", view_media_vars},
    {"cursorLocation", view_cursor_location},
    {"hostCallback", view_host_callback},
    {},
};

// An entry with one function can only be read, such as `root` and `owner`; the second function is
// the setter.
native_property view_properties[] = {
    {"root", view_root},
    {"owner", view_owner},
    {"state", view_state, view_set_state},
    {"frame", view_frame, view_set_frame},
    {"eventsRoot", view_events_root, view_set_events_root},
    {"caption", view_caption, view_set_caption},
    {"focus", view_focus, view_set_focus},
    {},
};

native_constant view_constants[] = {
    {"WINDOW_SHOWN", make_integer(1)},       {"WINDOW_MINIMIZED", make_integer(2)},
    {"WINDOW_MAXIMIZED", make_integer(3)},   {"WINDOW_HIDDEN", make_integer(4)},
    {"WINDOW_FULL_SCREEN", make_integer(5)}, {},
};

} // namespace

// One step for every kind of view: a window answers its messages, a windowless view works off its
// posted items. False can come only from a window, which is why view_do_event asks for one before
// it ends the script.
bool view_modal_step(xview* v, int mode) {
    if (html::layout_view* w = window_view(v)) return w->do_event(mode);
    (void)v->process_posted();
    // Gives up the processor briefly, so that a script looping over `doEvent` does not keep it
    // fully busy.
    Sleep(1);
    return true;
}

// Fills a class record made by the caller. Names found in the three tables are answered there;
// call_by_name gets the calls for names that are not defined.
void add_view_members(VM& vm, type_record& record) {
    vm.add_methods(record.class_object, view_methods);
    vm.add_properties(record.class_object, view_properties);
    vm.add_constants(record.class_object, view_constants);
    record.call_by_name = view_call_by_name;
}

} // namespace qrl
