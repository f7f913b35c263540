// The evaluation context of a run, the element reference and the element collection, with the
// collection's sibling sort.
#include "style_script/css_script_runtime.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "css/cascade/html_style_set.h"
#include "css/cascade/runtime_styles.h"
#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/view_services.h"
#include "style_script/css_script_value.h"
#include "style_script/css_script_vm.h"
#include "view/html_event.h"

namespace html {

namespace {

// The code set_state puts in the event it posts to an element when script switches its focus state
// on.
constexpr uint32_t focus_request_code = 2;

// An attribute id of a script name; -1 for a name that cannot be one.
int attribute_of(tool::wchars name) {
    // An empty name gives -1 without a lookup; write_attribute and get_attribute both treat a
    // negative id as no attribute.
    tool::string narrow = css_script_name(name);
    return narrow.is_empty() ? -1 : attribute_id_by_cstr(narrow.c_str());
}

// The element's style: resolved when it is in a view, else the record it holds.
tool::handle<html::style> style_for_reading(css_script_eval_context* context, block* element) {
    view* v = context ? context->view_ : nullptr;
    // Without a context, a view or an attached element, the answer is the element's own record,
    // which can be null, so get_style tests the handle before reading from it.
    if (v && element->get_view()) return element->get_style(v);
    return element->style;
}

// Writes the value as the attribute: text stored when it differs, undefined removes it.
void write_attribute(block* element, int id, const tool::value& v, bool null_removes) {
    if (id < 0) return;
    // References pass null_removes as false and collections pass true, so assigning null through a
    // collection removes the attribute, while through a reference it is stored as its text.
    if (v.is_undefined() || (null_removes && v.is_null())) {
        if (element->attributes.contains(uint32_t(id))) element->remove_attribute(uint32_t(id));
        return;
    }
    tool::ustring text = v.to_string();
    tool::ustring present;
    // Both tests are needed: an absent attribute still gets written when the new text is empty,
    // and an equal text leaves the element untouched.
    if (element->attributes.get(uint32_t(id), present) && present == text) return;
    element->set_attribute(uint32_t(id), text);
}

void write_style(block* element, tool::wchars name, const tool::value& v) {
    tool::string narrow = css_script_name(name);
    if (v.is_undefined())
        element->remove_style_property(narrow);
    else
        element->set_style_property(narrow, v);
}

} // namespace

bool css_script_name_is(tool::wchars name, const char* text) {
    int i = 0;
    // The cast through uint8_t keeps bytes above 127 from turning negative where char is signed.
    for (; i < name.length && text[i]; ++i)
        if (name.start[i] != char16_t(uint8_t(text[i]))) return false;
    // Both texts must end together. The name "ind" against "index" stops at i = 3 with 'e' left
    // over, so it does not match.
    return i == name.length && !text[i];
}

tool::string css_script_name(tool::wchars name, int most_characters) {
    int end = 0;
    for (int characters = 0; end < name.length && characters < most_characters; ++characters) {
        // A high surrogate directly followed by a low one advances two units but counts once. With
        // most_characters = 1, the units D83D DE00 give end = 2; a lone surrogate advances by one.
        bool pair = end + 1 < name.length && (name.start[end] & 0xFC00) == 0xD800 &&
                    (name.start[end + 1] & 0xFC00) == 0xDC00;
        end += pair ? 2 : 1;
    }
    return tool::to_utf8(name.start, end);
}

// --- The evaluation context ---

css_script_eval_context::css_script_eval_context(view* v, block* e) : view_(v), element(e) {}

css_script_eval_context::~css_script_eval_context() = default;

bool css_script_eval_context::get_constant(tool::wchars name, tool::value& out) {
    document* d = element ? element->get_document() : nullptr;
    if (!d) return false;
    if (html::style_set* set = d->style_set()) {
        tool::array<tool::value> values;
        // A constant may hold a list of values, and script sees the first one. An empty list
        // counts as not found, so the document's own table is asked next.
        if (set->find_constant(css_script_name(name), values) && !values.is_empty()) {
            out = values[0];
            return true;
        }
    }
    return d->find_style_constant(tool::ustring(name.start, name.length), out);
}

// --- The element reference ---

css_script_element_ref::css_script_element_ref(css_script_eval_context* c, block* e)
    : context(c), element(e) {}

css_script_element_ref::css_script_element_ref(css_script_eval_context* c, block* root,
                                               tool::wchars selector, bool ancestors)
    : context(c) {
    // A null root leaves the reference empty, a state the other methods accept.
    if (!root) return;
    element = ancestors ? select_parent(root, selector) : select_first(root, selector);
}

// Returns true even when there is no element, no such attribute or no valid name; out then keeps
// what the caller put there.
bool css_script_element_ref::get_attribute(tool::wchars name, tool::value& out) {
    if (!element) return true;
    int id = attribute_of(name);
    tool::ustring text;
    if (id >= 0 && element->attributes.get(uint32_t(id), text))
        out = tool::value::make_string(text);
    return true;
}

bool css_script_element_ref::set_attribute(tool::wchars name, const tool::value& v) {
    if (element) write_attribute(element, attribute_of(name), v, false);
    return true;
}

bool css_script_element_ref::get_style(tool::wchars name, tool::value& out) {
    if (!element) return true;
    tool::handle<html::style> s = style_for_reading(context, element);
    if (s) out = get_style_property_value(*s, css_script_name(name));
    return true;
}

bool css_script_element_ref::set_style(tool::wchars name, const tool::value& v) {
    if (element) write_style(element, name, v);
    return true;
}

bool css_script_element_ref::get_state(tool::wchars name, tool::value& out) {
    if (!element) return true;
    view* v = context ? context->view_ : nullptr;
    if (css_script_name_is(name, "value")) {
        tool::value value;
        if (element->get_value(v, value)) out = value;
        return true;
    }
    if (css_script_name_is(name, "index")) {
        // Script counts positions from one: the first child, stored with index 0, answers 1.
        out = tool::value::make_int(element->index + 1);
        return true;
    }
    uint64_t bits = 0;
    // False here means that the name is no state at all, unlike the empty reference above, which
    // answers true.
    if (!state_bits_by_name(css_script_name(name), bits)) return false;
    // A name can stand for several bits, and all of them must be set: bits 6 against a state of 2
    // gives false.
    out = tool::value::make_bool((element->get_state(true) & bits) == bits);
    return true;
}

bool css_script_element_ref::set_state(tool::wchars name, const tool::value& value) {
    if (!element) return true;
    view* v = context ? context->view_ : nullptr;
    if (css_script_name_is(name, "value")) {
        element->set_value(v, value);
        return true;
    }
    // The position is read-only for script; an assignment is accepted and ignored, so it does not
    // reach the state-name lookup and fail there.
    if (css_script_name_is(name, "index")) return true;
    uint64_t bits = 0;
    if (!state_bits_by_name(css_script_name(name), bits)) return false;
    if (!value.get_bool(false)) {
        element->clear_state(v, bits);
        return true;
    }
    // Focus is not set as a plain bit. It is taken out of the mask and requested by an event
    // delivered to the element itself; without a view the request is dropped. Bits left in the
    // mask are set directly below, and clearing focus goes through clear_state above.
    if (bits & STATE_FOCUS) {
        bits &= ~uint64_t(STATE_FOCUS);
        if (v) {
            event_behavior request(element, element, focus_request_code, 0);
            request.deliver_to_element = true;
            services_of(v)->post_event(request, false);
        }
    }
    if (bits) element->set_state(v, bits);
    return true;
}

bool css_script_element_ref::call_method(tool::wchars name, int argc, const tool::value* argv,
                                         tool::value& out) {
    if (element && context) css_script_element_methods(*context, element, argc, argv, out, name);
    return true;
}

// A reference enumerates as a single item, itself, even when it holds no element. The visitor's
// answer is ignored because no further item follows.
void css_script_element_ref::enumerate(css_script_visitor_base& visitor) {
    tool::value self = css_script_value::from_object(this);
    (void)visitor.visit(self);
}

// True does not promise an element: out is null for an empty reference.
bool css_script_element_ref::get_element(html::element*& out) {
    out = element.ptr();
    return true;
}

// --- The collection ---

css_script_collection::css_script_collection(css_script_eval_context* c, block* root,
                                             tool::wchars selector, bool ancestors)
    : context(c) {
    if (!root) return;
    if (ancestors)
        select_all_parents(elements, root, selector);
    else
        select_all(elements, root, selector);
}

bool css_script_collection::set_attribute(tool::wchars name, const tool::value& v) {
    // The name is resolved once for all members; write_attribute ignores a negative id.
    int id = attribute_of(name);
    for (const tool::handle<block>& e : elements)
        if (e) write_attribute(e.ptr(), id, v, true);
    return true;
}

bool css_script_collection::set_style(tool::wchars name, const tool::value& v) {
    for (const tool::handle<block>& e : elements)
        if (e) write_style(e.ptr(), name, v);
    return true;
}

bool css_script_collection::set_state(tool::wchars name, const tool::value& value) {
    view* v = context ? context->view_ : nullptr;
    if (css_script_name_is(name, "value")) {
        for (const tool::handle<block>& e : elements)
            if (e) e->set_value(v, value);
        return true;
    }
    if (css_script_name_is(name, "index")) return true;
    uint64_t bits = 0;
    if (!state_bits_by_name(css_script_name(name), bits)) return false;
    // The value is converted once, so every member gets the same switch.
    bool on = value.get_bool(false);
    for (const tool::handle<block>& e : elements) {
        if (!e) continue;
        if (on)
            e->set_state(v, bits);
        else
            e->clear_state(v, bits);
    }
    return true;
}

bool css_script_collection::call_method(tool::wchars name, int argc, const tool::value* argv,
                                        tool::value& out) {
    if (css_script_name_is(name, "sort")) {
        // With any number of arguments other than one, "sort" does nothing but still counts as
        // handled.
        if (argc == 1) sort(argv[0]);
        return true;
    }
    if (!context) return true;
    // The loop runs over a copy whose handles hold the members, so a method that leads to a change
    // of this collection, such as a sort, does not disturb it. All calls share out, so the last
    // member that writes a result determines it.
    tool::array<tool::handle<block>> members = elements;
    for (const tool::handle<block>& e : members)
        if (e) css_script_element_methods(*context, e.ptr(), argc, argv, out, name);
    return true;
}

void css_script_collection::enumerate(css_script_visitor_base& visitor) {
    tool::array<tool::handle<block>> members = elements;
    for (const tool::handle<block>& e : members) {
        // Each member is wrapped in a new reference that points to this run's context, so an item
        // must not be kept beyond the run. A false from the visitor ends the walk.
        tool::value item = css_script_value::from_object(new css_script_element_ref(context, e));
        if (!visitor.visit(item)) return;
    }
}

namespace {

// Orders members by a script comparison: a goes before b when the function's result has a
// non-zero payload.
class script_order {
public:
    script_order(css_script_eval_context* context, const tool::value& function)
        : context_(context), function_(function) {}
    bool before(block* a, block* b) {
        tool::value arguments[2] = {
            css_script_value::from_object(new css_script_element_ref(context_, a)),
            css_script_value::from_object(new css_script_element_ref(context_, b))};
        tool::value result;
        css_script_vm::invoke(*context_->frame, result, function_, 2, arguments);
        // The sign plays no part: a result of 1 puts a before b and 0 does not. The function must
        // answer yes or no, not return a three-way difference.
        return result.payload_bits() != 0;
    }

private:
    css_script_eval_context* context_;
    tool::value function_;
};

// Members swap only when the later one is strictly before its neighbour, so equal ones keep their
// order within this range. An empty or single-member range makes no comparison.
void insertion_sort(tool::array<tool::handle<block>>& a, int low, int high, script_order& order) {
    for (int i = low + 1; i <= high; ++i)
        for (int j = i; j > low && order.before(a[j].ptr(), a[j - 1].ptr()); --j)
            std::swap(a[j], a[j - 1]);
}

// Quicksort with the median of three as pivot; ranges of up to nine members by insertion.
void quick_sort(tool::array<tool::handle<block>>& a, int low, int high, script_order& order) {
    while (high - low >= 9) {
        int middle = low + (high - low) / 2;
        if (order.before(a[middle].ptr(), a[low].ptr())) std::swap(a[middle], a[low]);
        if (order.before(a[high].ptr(), a[low].ptr())) std::swap(a[high], a[low]);
        if (order.before(a[high].ptr(), a[middle].ptr())) std::swap(a[high], a[middle]);
        // The pivot is held by its own handle because the swaps below can move another member into
        // the middle slot.
        tool::handle<block> pivot = a[middle];
        int i = low;
        int j = high;
        while (i <= j) {
            while (order.before(a[i].ptr(), pivot.ptr()))
                ++i;
            while (order.before(pivot.ptr(), a[j].ptr()))
                --j;
            // Both positions step even when i equals j; that self-swap is what lets the outer loop
            // end.
            if (i <= j) std::swap(a[i++], a[j--]);
        }
        // Recursing into the smaller part and looping on the larger keeps the stack shallow. With
        // low 0, high 19, j 4 and i 5, the call sorts 0 to 4 and the loop goes on with 5 to 19.
        if (j - low < high - i) {
            quick_sort(a, low, j, order);
            low = i;
        } else {
            quick_sort(a, i, high, order);
            high = j;
        }
    }
    insertion_sort(a, low, high, order);
}

} // namespace

// Sorts the members and moves them to consecutive child positions from the first member's old
// one. The comparison runs script, which may change the tree: every position is checked against
// the parent's children again, and the moves stop at the first member that left its place.
void css_script_collection::sort(const tool::value& function) {
    // The comparison is invoked on the machine frame, so there is no sorting outside handler runs.
    if (!context || !context->frame) return;
    // The function receives two members per call, so one with fewer than two slots is refused.
    if (!css_script_function::of(function) || css_script_function::slot_count(function) < 2) return;
    if (elements.is_empty() || !elements[0] || !elements[0]->parent) return;
    for (const tool::handle<block>& e : elements)
        if (!e) return;
    // The handle keeps the parent alive while the comparison runs script.
    tool::handle<block> parent(elements[0]->parent);
    int base = elements[0]->index;
    int child_count = parent->children.size();
    script_order order(context, function);
    quick_sort(elements, 0, elements.size() - 1, order);
    // A changed child count makes the saved base unreliable, so no child is moved; the collection
    // itself is already in its new order by then.
    if (parent->children.size() != child_count) return;
    view* v = context->view_;
    // Members that were apart end up adjacent. Take children a, x, b with members sorted to b, a:
    // b swaps with a to give b, x, a, then a swaps with x to give b, a, x.
    for (int i = 0; i < elements.size(); ++i) {
        block* member = elements[i].ptr();
        int at = base + i;
        int from = member->index;
        // The stored index is used only after the parent's child list confirms it, since a stale
        // one would swap the wrong child.
        if (member->parent != parent.ptr() || at >= parent->children.size() || from < 0 ||
            from >= parent->children.size() || parent->children[from].ptr() != member)
            return;
        if (from == at) continue;
        std::swap(parent->children[at], parent->children[from]);
        // The displaced child takes over the vacated index, so a later member's own check still
        // finds it where its index says.
        if (block* moved = parent->children[from].ptr()) moved->index = from;
        member->index = at;
        if (v) services_of(v)->request_element_update(member, true);
    }
}

} // namespace html
