// The base of every behaviour: an object attached to one element that turns it into a control.
// An element holds the first behaviour of its chain; each behaviour holds the next. Here are
// the operations the element model offers its chain; a behaviour answers by returning true.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <cstdint>

namespace html {

class view;
class block;
struct method_params;
struct scroll_geometry;
namespace pump {
class request;
}

class ctl : public virtual tool::resource {
public:
    ctl() = default;
    ctl(const ctl&) = delete;
    ctl& operator=(const ctl&) = delete;
    ~ctl() override = default;

    // The name that style sheets use for the behaviour.
    virtual tool::string name() const = 0;
    // 1 for a generic behaviour, a number of its own for each control kind.
    virtual int type_number() const = 0;
    // True only for behaviours supplied by the host.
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
    virtual bool handle_method_call(view* v, block* element, method_params& params) {
        (void)v;
        (void)element;
        (void)params;
        return false;
    }
    virtual bool handle_data_request(view* v, block* element, pump::request& request) {
        (void)v;
        (void)element;
        (void)request;
        return false;
    }
    // Sizes the behaviour may impose on its element.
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
    // Lets the behaviour fill the element's geometry record.
    virtual bool get_geometry(view* v, block* element, scroll_geometry& geometry) {
        (void)v;
        (void)element;
        (void)geometry;
        return false;
    }
    // True makes the element focusable.
    virtual bool is_focusable(block* element) {
        (void)element;
        return false;
    }
    // Whether the element counts as empty; false when the behaviour does not answer.
    virtual bool is_empty(block* element, bool& empty) {
        (void)element;
        (void)empty;
        return false;
    }

    // The next behaviour of the same element; null at the end of the chain.
    tool::handle<ctl> next;
    // Event-group mask: a set bit asks for the events of that group.
    uint32_t subscriptions = 0xFFFFFFFF;
};

// The registry of built-in behaviour factories: a behaviour by name, or none.
struct ctl_registry {
    static ctl* create(const char* name);
};

} // namespace html
