// The base of every behaviour: an object attached to one element that turns it into a control.
// An element holds the first behaviour of its chain; each behaviour holds the next. A behaviour
// receives the events of the groups its subscription mask names and answers the element's
// questions; it answers by returning true. The base handles nothing and answers nothing.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "view/html_event.h"

#include <cstdint>

namespace gool {
class surface;
}
namespace qrl {
class VM;
}

namespace html {

class view;
class block;
struct method_params;
struct scroll_geometry;
namespace pump {
class request;
}

class ctl : public event_handler, public virtual tool::resource {
public:
    ctl() = default;
    ctl(const ctl&) = delete;
    ctl& operator=(const ctl&) = delete;
    ~ctl() override = default;

    // The name that style sheets use for the behaviour; a name that is empty or begins with a
    // blank belongs to a behaviour that code put on, which style changes never take off.
    virtual tool::string name() const = 0;
    // 1 for a generic behaviour, a number of its own for each control kind (10 and 30 are the
    // two editing behaviours).
    virtual int class_number() const = 0;
    // True only for behaviours that wrap a native handler or a host library's behaviour.
    virtual bool is_external() const { return false; }
    // Put on and taken off the element (both null when the element dies outside a view).
    virtual void attach(view* v, block* element) {
        (void)v;
        (void)element;
    }
    virtual void detach(view* v, block* element) {
        (void)v;
        (void)element;
    }
    // A tick of a timer the element owns, with the low word of its id and its kind.
    virtual bool on_timer(view* v, block* element, uint32_t timer_id, int kind) {
        (void)v;
        (void)element;
        (void)timer_id;
        (void)kind;
        return false;
    }
    // The text editors' notice (the others ignore it).
    virtual void notify_editor(int code) { (void)code; }
    // A numbered method call; the base takes id 255 (a call by name) to call_method_by_name
    // with the record's name, arguments and result, and answers no other id.
    virtual bool on_method_call(view* v, block* element, method_params& params);
    // Methods called by name, with values from the host and behaviours, or with script values
    // (the caller presets the result to the VM's undefined value).
    virtual bool call_method_by_name(view* v, block* element, const char* method,
                                     const tool::value* argv, int argc, tool::value& result) {
        (void)v;
        (void)element;
        (void)method;
        (void)argv;
        (void)argc;
        (void)result;
        return false;
    }
    virtual bool call_script_method(view* v, block* element, qrl::VM* vm, const uint64_t* argv,
                                    int argc, uint64_t& result) {
        (void)v;
        (void)element;
        (void)vm;
        (void)argv;
        (void)argc;
        (void)result;
        return false;
    }
    // Data of a request made for the element arrived; data the element itself received.
    virtual bool on_data_arrived(view* v, block* element, pump::request& request) {
        (void)v;
        (void)element;
        (void)request;
        return false;
    }
    virtual bool on_element_data(view* v, block* element, pump::request& request) {
        (void)v;
        (void)element;
        (void)request;
        return false;
    }
    // The element set its states from its attributes (it entered a view).
    virtual void states_initialized(view* v, block* element) {
        (void)v;
        (void)element;
    }
    // The element's box was given a new size.
    virtual void on_size(view* v, block* element) {
        (void)v;
        (void)element;
    }
    // Sizes the behaviour may impose on its element; only the chain's first behaviour is asked.
    virtual bool max_intrinsic_width(view* v, block* element, int& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    virtual bool min_intrinsic_width(view* v, block* element, int& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    virtual bool max_intrinsic_height(view* v, block* element, int& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    virtual bool min_intrinsic_height(view* v, block* element, int& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    // The element's baseline, from the top of its margin box; false when the behaviour does
    // not answer.
    virtual bool baseline(view* v, block* element, int& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    // Asked of the first behaviour only: may replace the element's baseline (the distance
    // from the top of its outer box) and answer true.
    virtual bool adjust_baseline(view* v, block* element, int& baseline) {
        (void)v;
        (void)element;
        (void)baseline;
        return false;
    }
    // Lets the behaviour fill the element's geometry record.
    virtual bool get_geometry(view* v, block* element, scroll_geometry& geometry) {
        (void)v;
        (void)element;
        (void)geometry;
        return false;
    }
    // The element is asked to scroll its content to (x, y); false lets the view scroll it.
    virtual bool set_scroll_pos(view* v, block* element, int x, int y, bool smooth) {
        (void)v;
        (void)element;
        (void)x;
        (void)y;
        (void)smooth;
        return false;
    }
    // Paint layers the behaviour draws in place of the element.
    virtual bool draw_background(view* v, block* element, gool::surface& s, const gool::rect& r) {
        (void)v;
        (void)element;
        (void)s;
        (void)r;
        return false;
    }
    virtual bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
        (void)v;
        (void)element;
        (void)s;
        (void)r;
        return false;
    }
    virtual bool draw_scrollbars(view* v, block* element, gool::surface& s, const gool::rect& r) {
        (void)v;
        (void)element;
        (void)s;
        (void)r;
        return false;
    }
    virtual bool draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) {
        (void)v;
        (void)element;
        (void)s;
        (void)r;
        return false;
    }
    // True makes the element focusable.
    virtual bool is_focusable(block* element) {
        (void)element;
        return false;
    }
    // The element's text is being replaced.
    virtual bool set_text(block* element, const char16_t* text, int length) {
        (void)element;
        (void)text;
        (void)length;
        return false;
    }
    // The element's value; the first behaviour of the chain that answers wins.
    virtual bool get_value(view* v, block* element, tool::value& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    virtual bool set_value(view* v, block* element, const tool::value& value) {
        (void)v;
        (void)element;
        (void)value;
        return false;
    }
    // State changes of a target at or below the chain's owner: the base applies them itself
    // (through the view's setters with a view; without one it changes the word and drops the
    // styles of the target's subtree) and answers true.
    virtual bool set_element_state(view* v, block* owner, block* target, uint64_t& bits);
    virtual bool clear_element_state(view* v, block* owner, block* target, uint64_t& bits);
    // The caret rectangle of the element (in its coordinates), where the input method's
    // windows go while the element composes; false when the behaviour does not answer.
    virtual bool get_caret_rect(view* v, block* element, gool::rect& caret) {
        (void)v;
        (void)element;
        (void)caret;
        return false;
    }
    // A query the element offers to its behaviours; true when the behaviour answered it.
    virtual bool query(int question, block* element, tool::value& answer) {
        (void)question;
        (void)element;
        (void)answer;
        return false;
    }
    // Whether the element counts as empty; false when the behaviour does not answer.
    virtual bool is_empty(block* element, bool& empty) {
        (void)element;
        (void)empty;
        return false;
    }

    // The editing interface of a text editor, for the script bindings; null for the others.
    virtual void* editor_interface() { return nullptr; }

    // Whether the element's state word has READONLY.
    static bool is_read_only(const block* element);
    // The view's measuring surface with the element's font selected (its style resolved
    // first), for measuring text outside a paint; null without a view.
    static gool::surface* measure_surface(view* v, block* element);

    // The next behaviour of the same element; null at the end of the chain.
    tool::handle<ctl> next;
    // Event-group mask: a set bit asks for the events of that group.
    uint32_t subscriptions = 0xFFFFFFFF;
};

// A named maker of one kind of behaviour. Factories are made once and live for the process;
// each create gives a fresh behaviour with no owner yet (the first handle owns it).
class ctl_factory : public tool::resource {
public:
    explicit ctl_factory(const char* factory_name) : name(factory_name) {}
    virtual ctl* create() = 0;

    tool::string name;
};

// The process-wide table from behaviour names to factories: 32 buckets of {hash, name, index}
// entries, the factories in the order their names were first registered. Filled at start-up
// before any view exists, read afterwards without a lock. Names match exactly (case matters).
class ctl_registry {
public:
    // Stores the factory under its name: a new name gets the next slot, a known one keeps
    // its slot and the older factory is released.
    static void register_factory(ctl_factory* factory);
    [[nodiscard]] static bool lookup(const char* name, tool::handle<ctl_factory>& factory);
    // A new behaviour of the name; null for a name without a factory.
    static ctl* create(const char* name);
    // The factories in their registration order.
    static int factory_count();
    static ctl_factory* factory_at(int index);
};

} // namespace html
