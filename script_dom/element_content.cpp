// The content, values and states of `Element`: the `text`, `html`, `outerHtml` and `value`
// properties, the state properties, `toString`, `valueOf`, `rawValue`, `getState`, `setState`,
// `clearState`, `load` and `url`.
#include "script_dom/element_members.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_writer.h"
#include "net/html_request.h"
#include "net/url_combine.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

namespace qrl {
namespace element_members {

namespace {

// The length comes from the array and not from a terminator, so a zero character inside the text
// does not cut the string short.
value string_of(VM& vm, const tool::array<char16_t>& chars) {
    return vm.new_string(chars.head(), uint32_t(chars.size()));
}

// The writer collects the markup in `chars` through `out`, so the script string can only be made
// once write_html has returned.
value html_of(VM& vm, html::block* element, bool outer) {
    tool::array<char16_t> chars;
    html::ostream_buffer_w out(chars);
    element->write_html(out, outer);
    return string_of(vm, chars);
}

// The text of an `html`/`outerHtml` write: a String, or what a Stream holds to its end.
tool::ustring html_text_of(VM& vm, value v) {
    if (is_string(v)) return value_to_ustring(v);
    if (!vm.is_stream(v)) vm.raise_expected_type(v, "html string");
    // The cast relies on raise_expected_type not returning: past that line the value must be a
    // Stream object.
    auto* s = static_cast<stream*>(object_of<native_instance_layout>(v)->native_pointer());
    tool::ustring text;
    // A Stream object with no native stream behind it counts as empty text and raises nothing.
    if (!s) return text;
    // Only a negative answer ends the loop, so a zero unit is kept as text. Reading moves the
    // stream on: writing the same Stream a second time starts from where this loop stopped.
    for (int c = s->get(); c >= 0; c = s->get())
        text += char16_t(c);
    return text;
}

// Shared by the two markup setters, which differ only in `place`: `html` passes 0 and `outerHtml`
// passes 3, handed on to the view as it is.
void set_html_text(VM& vm, value object, value v, int place) {
    html::block* element = element_in(object);
    if (!element) return;
    // The value is read before the view is looked at, so a value of the wrong type raises even for
    // an element in no view, and a Stream is consumed even when the write is then dropped.
    tool::ustring text = html_text_of(vm, v);
    html::view* view = element->get_view();
    if (!view || !element->get_document()) return;
    tool::string bytes = tool::to_utf8(text);
    (void)view->set_element_html(element, reinterpret_cast<const uint8_t*>(bytes.c_str()),
                                 int(bytes.length()), place);
}

value boolean(bool b) {
    return b ? true_value : false_value;
}

// Looks only at the element's own state word, as opposed to get_state(true), which `isEnabled` and
// `getState` ask.
bool stored(html::block* element, uint64_t bits) {
    return element->state.has(bits);
}

// Sets or clears a stored bit: through the view's state changes (restyle, behaviours,
// repaint) in a view; without one only the exact `true` counts and the word changes directly.
void write_state_bit(VM& vm, html::block* element, uint64_t bit, value v, bool inverted) {
    html::view* view = element->get_view();
    bool on = view ? vm.is_truthy(v) : v == true_value;
    // For properties that are the opposite of their bit. In a view, `enabled = false` gives on =
    // false, which flips to true and sets STATE_DISABLED; `enabled = true` ends in clearing it.
    if (inverted) on = !on;
    if (view) {
        if (on)
            (void)element->set_state_bits(view, bit);
        else
            (void)element->clear_state_bits(view, bit);
        return;
    }
    // With no view there is nobody to restyle the element, so the style it holds is dropped here
    // to keep it from outliving the state it was resolved for.
    element->state.set_bits(bit, on);
    element->drop_style();
}

// A value that was not found and one that was found but is undefined look the same to the script:
// both read as `undefined`.
value script_value_of(VM& vm, bool found, const tool::value& v) {
    if (!found || v.is_undefined()) return undefined_value;
    return variant_to_script(vm, v);
}

// The element's own value, without behaviours.
value own_value(VM& vm, html::block* element, html::view* view) {
    tool::value v;
    bool found = element->get_value(view, v);
    return script_value_of(vm, found, v);
}

// The relative address is escaped before it is combined with the document's, so the result is in
// escaped form; `url` has to unescape it again before showing it to the script.
tool::string base_combined(html::document* d, const tool::ustring& relative) {
    tool::string escaped = tool::url_escape(relative.c_str(), false);
    return html::combine_url(d->url(), escaped);
}

// The request's data parsed into the element as HTML.
void deliver_data(html::view* view, html::block* element, html::pump::request& r) {
    (void)element->on_element_data(view, r);
    (void)element->on_data_arrived(view, r);
}

const char utf8_mark[] = "\xEF\xBB\xBF";

} // namespace

value content_text(VM& vm, value object) {
    html::block* element = element_in(object);
    if (!element) return undefined_value;
    tool::ustring text;
    element->get_text(text);
    return vm.new_string_from_ustring(text);
}

// The value goes through the VM's string conversion first, so a number can be written too: 12
// becomes the text "12". `text` has to stay alive through set_text, because the slice passed to it
// points into that string.
void content_set_text(VM& vm, value object, value v) {
    html::block* element = element_in(object);
    if (!element) return;
    tool::ustring text = value_to_ustring(vm.to_string_value(v));
    (void)element->set_text(html::wchars(text.c_str(), size_t(text.length())));
}

value content_html(VM& vm, value object) {
    html::block* element = element_in(object);
    return element ? html_of(vm, element, false) : undefined_value;
}

void content_set_html(VM& vm, value object, value v) {
    set_html_text(vm, object, v, 0);
}

value content_outer_html(VM& vm, value object) {
    html::block* element = element_in(object);
    return element ? html_of(vm, element, true) : undefined_value;
}

void content_set_outer_html(VM& vm, value object, value v) {
    set_html_text(vm, object, v, 3);
}

// Asks the view for the value, whereas `valueOf` and `rawValue` ask the element directly through
// own_value. The single view test also covers a missing element, since view_of is handed the null.
value content_value(VM& vm, value object) {
    html::block* element = element_in(object);
    html::view* view = view_of(element);
    if (!view) return undefined_value;
    tool::value v;
    bool found = view->get_element_value(element, v);
    return script_value_of(vm, found, v);
}

void content_set_value(VM& vm, value object, value v) {
    html::block* element = element_in(object);
    html::view* view = view_of(element);
    if (!view) return;
    // The write can run code that removes the element from the tree, so the handle keeps it alive
    // until the call is over.
    tool::handle<html::block> held(element);
    (void)view->set_element_value(element, variant_from_script(vm, v));
}

value content_is_visible(VM&, value object) {
    html::block* element = element_in(object);
    return element ? boolean(element->is_visible()) : undefined_value;
}

// Tests the state from get_state(true), while `enabled` tests the stored bit alone, so the two
// properties need not agree.
value content_is_enabled(VM&, value object) {
    html::block* element = element_in(object);
    if (!element) return undefined_value;
    return boolean(!(element->get_state(true) & html::STATE_DISABLED));
}

value content_enabled(VM&, value object) {
    html::block* element = element_in(object);
    return element ? boolean(!stored(element, html::STATE_DISABLED)) : undefined_value;
}

void content_set_enabled(VM& vm, value object, value v) {
    if (html::block* element = element_in(object))
        write_state_bit(vm, element, html::STATE_DISABLED, v, true);
}

value content_checked(VM&, value object) {
    html::block* element = element_in(object);
    return element ? boolean(stored(element, html::STATE_CHECKED)) : undefined_value;
}

void content_set_checked(VM& vm, value object, value v) {
    if (html::block* element = element_in(object))
        write_state_bit(vm, element, html::STATE_CHECKED, v, false);
}

value content_current(VM&, value object) {
    html::block* element = element_in(object);
    return element ? boolean(stored(element, html::STATE_CURRENT)) : undefined_value;
}

void content_set_current(VM& vm, value object, value v) {
    if (html::block* element = element_in(object))
        write_state_bit(vm, element, html::STATE_CURRENT, v, false);
}

value content_focus(VM&, value object) {
    html::block* element = element_in(object);
    return element ? boolean(stored(element, html::STATE_FOCUS)) : undefined_value;
}

// There is no plain loss of focus: a false value moves the focus to the parent, and on an element
// without a parent it does nothing. In no view the write is ignored.
void content_set_focus(VM& vm, value object, value v) {
    html::block* element = element_in(object);
    html::view* view = view_of(element);
    if (!view) return;
    tool::handle<html::block> held(element);
    if (vm.is_truthy(v))
        (void)view->set_focus_element(element, 0);
    else if (element->parent)
        (void)view->set_focus_element(element->parent, 0);
}

// Has three answers: true, false, and `undefined` for an element that carries neither bit and so
// is not expandable at all. Should both bits be stored, expanded wins.
value content_expanded(VM&, value object) {
    html::block* element = element_in(object);
    if (!element) return undefined_value;
    if (stored(element, html::STATE_EXPANDED)) return true_value;
    if (stored(element, html::STATE_COLLAPSED)) return false_value;
    return undefined_value;
}

void content_set_expanded(VM&, value object, value v) {
    html::block* element = element_in(object);
    if (!element) return;
    // Only the exact `true` and `false` pick a bit. Anything else, such as `undefined` or 1, picks
    // 0 and leaves the element with neither, which the getter reports as `undefined`.
    uint64_t chosen = v == true_value    ? html::STATE_EXPANDED
                      : v == false_value ? html::STATE_COLLAPSED
                                         : 0;
    const uint64_t both = html::STATE_EXPANDED | html::STATE_COLLAPSED;
    if (html::view* view = element->get_view()) {
        tool::handle<html::block> held(element);
        // Clearing one of the pair sets the other: the stored word drops both afterwards.
        (void)element->clear_state_bits(view, both);
        element->state.set_bits(both, false);
        if (chosen) {
            (void)element->set_state_bits(view, chosen);
        } else {
            // With no bit chosen, no set_state_bits call follows the direct change of the word, so
            // the style and the repaint have to be seen to by hand.
            element->drop_style();
            view->refresh_element(element);
        }
        return;
    }
    // Both bits go before the chosen one is set, which keeps the pair exclusive. A choice of 0
    // makes the second call set nothing.
    element->state.set_bits(both, false);
    element->state.set_bits(chosen, true);
    element->drop_style();
}

value element_to_string(VM& vm) {
    html::block* element = self_element(vm);
    return element ? html_of(vm, element, true) : undefined_value;
}

value element_value_of(VM& vm) {
    html::block* element = self_element(vm);
    html::view* view = view_of(element);
    if (!view) return undefined_value;
    return own_value(vm, element, view);
}

// Reads and, given an argument, writes first, so the answer is the value the element holds after
// the write. An explicit `undefined` is still written; only a missing argument, which stays
// nothing_value, skips it.
value element_raw_value(VM& vm) {
    value self, v = nothing_value;
    (void)vm.parse_arguments("V=*|V", &self, vm.element_type, &v);
    html::block* element = element_in(self);
    html::view* view = view_of(element);
    if (!view) return undefined_value;
    // Held across the write because `element` is used again afterwards to read the value back.
    tool::handle<html::block> held(element);
    if (v != nothing_value) content_set_value(vm, self, v);
    return own_value(vm, element, view);
}

value element_get_state(VM& vm) {
    value self;
    int32_t mask = -1;
    (void)vm.parse_arguments("V=*|i", &self, vm.element_type, &mask);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    // The mask defaults to -1, which is 0xFFFFFFFF and lets the whole low half through. State bits
    // above the 32nd cannot be reached from here, and a result with bit 31 set comes out as a
    // negative integer.
    return make_integer(int32_t(uint32_t(element->get_state(true)) & uint32_t(mask)));
}

namespace {
// The common body of `setState` and `clearState`. It answers `undefined` whether or not anything
// changed, so a script has to read the state to find out.
value change_state(VM& vm, bool set) {
    value self;
    int32_t bits = 0;
    bool update = true;
    (void)vm.parse_arguments("V=*i|B", &self, vm.element_type, &bits, &update);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    // Going through uint32_t stops sign extension: bits of -1 give the mask 0xFFFFFFFF and leave
    // the upper 32 state bits alone.
    uint64_t mask = uint32_t(bits);
    // Worked through with a mask of 3 and a stored word of 1: current is 1, so a set is skipped
    // because it is not 0, and a clear is skipped because it is not 3.
    uint64_t current = element->state.bits() & mask;
    // Set acts only when none of the bits is set; clear only when all of them are.
    if (set ? current != 0 : current != mask) return undefined_value;
    // With `update` false the change is made with a null view, just as for an element that is in
    // none.
    html::view* view = update ? element->get_view() : nullptr;
    tool::handle<html::block> held(element);
    if (set)
        (void)element->set_state(view, mask);
    else
        (void)element->clear_state(view, mask);
    return undefined_value;
}
} // namespace

value element_set_state(VM& vm) {
    return change_state(vm, true);
}

value element_clear_state(VM& vm) {
    return change_state(vm, false);
}

// Takes three forms: markup with its base address (two strings), an address with an optional
// synchronous flag, and an in-memory stream. An element outside a view or a document gets
// `undefined` in all of them.
value element_load(VM& vm) {
    value self, source, second = nothing_value;
    (void)vm.parse_arguments("V=*V|V", &self, vm.element_type, &source, &second);
    html::block* element = element_in(self);
    html::view* view = view_of(element);
    if (!view) return undefined_value;
    html::document* d = element->get_document();
    if (!d) return undefined_value;
    // Element and document are both held, as parsing new content or delivering data can run code
    // that lets go of either.
    tool::handle<html::block> held(element);
    tool::handle<html::document> document_held(d);
    // This test has to come before the one for a single string, which would otherwise take the
    // markup for an address and the base for a true flag.
    if (is_string(source) && is_string(second)) {
        tool::handle<html::pump::request> r(
            new html::pump::request(base_combined(d, value_to_ustring(second)), 0));
        // The text is encoded as UTF-8 here, and the byte order mark in front tells the parser so,
        // whatever encoding it would otherwise assume.
        tool::string bytes = utf8_mark + tool::to_utf8(value_to_ustring(source));
        r->data.append(reinterpret_cast<const uint8_t*>(bytes.c_str()), int(bytes.length()));
        deliver_data(view, element, *r);
        return true_value;
    }
    if (is_string(source)) {
        tool::handle<html::pump::request> r(
            new html::pump::request(base_combined(d, value_to_ustring(source)), 0));
        r->requester = element;
        if (second != nothing_value && vm.is_truthy(second)) {
            // The flag must be set before the request is handed over. In this form the view's own
            // answer is the result, and on_data_arrived is not called from here.
            r->synchronous = true;
            return boolean(view->request_data(*r));
        }
        if (!view->request_data(*r)) return false_value;
        (void)element->on_data_arrived(view, *r);
        return true_value;
    }
    // A value that is no Stream and a Stream of another kind both end as null, so one check below
    // raises for the two of them.
    auto* memory = vm.is_stream(source)
                       ? dynamic_cast<string_stream*>(static_cast<stream*>(
                             object_of<native_instance_layout>(source)->native_pointer()))
                       : nullptr;
    if (!memory)
        vm.raise_expected_type(source, "source is neither string (url) nor in-memory stream");
    // The stream's name serves as the relative address, so links inside the loaded content resolve
    // against it.
    tool::ustring name;
    memory->get_name(name);
    tool::handle<html::pump::request> r(new html::pump::request(base_combined(d, name), 0));
    // This refers to the stream's own buffer, so it has to be read before the reset below and not
    // touched after it. The bytes go in as they are, with no mark added.
    const tool::array<uint8_t>& buffered = memory->buffer();
    if (buffered.size()) r->data.append(buffered.head(), buffered.size());
    memory->reset();
    deliver_data(view, element, *r);
    return true_value;
}

value element_url(VM& vm) {
    value self;
    const char16_t* relative = nullptr;
    (void)vm.parse_arguments("V=*|S", &self, vm.element_type, &relative);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    html::document* d = element->get_document();
    // An element in no document has no base to resolve against.
    if (!d) return undefined_value;
    // A missing and an empty argument both mean the address of the document itself.
    tool::string combined =
        relative && *relative ? base_combined(d, tool::ustring(relative)) : d->url();
    return vm.new_string_from_ustring(tool::url_unescape(combined.c_str()));
}

} // namespace element_members
} // namespace qrl
