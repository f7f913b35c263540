// The run-time object interface of the CSS script: the one virtual interface through which the
// machine reaches elements, events, collections and the view.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

class element;

// Receives the members of an object's enumeration; a false answer stops it.
class css_script_visitor_base {
public:
    virtual bool visit(const tool::value& item) = 0;

protected:
    ~css_script_visitor_base() = default;
};

// A reference-counted object that scripts can name. Every operation answers true when it
// handled the request or found the name and false when not; the machine, not the object, turns
// a false answer into the run-time error of that operation. Names are slices of the interned
// symbol texts and are not terminated. The defaults refuse every look-up, enumerate nothing and
// test true.
class css_script_object : public tool::resource {
public:
    // A bare name that is no local variable ("constant '%S' not found").
    [[nodiscard]] virtual bool get_constant(tool::wchars name, tool::value& out);
    // "attribute '%S' not found" / "... or is read only".
    [[nodiscard]] virtual bool get_attribute(tool::wchars name, tool::value& out);
    [[nodiscard]] virtual bool set_attribute(tool::wchars name, const tool::value& v);
    // Style properties, reported with the attribute messages.
    [[nodiscard]] virtual bool get_style(tool::wchars name, tool::value& out);
    [[nodiscard]] virtual bool set_style(tool::wchars name, const tool::value& v);
    // State flags (and "value", "index"): "state flag '%S' not found" / "... or is read only".
    [[nodiscard]] virtual bool get_state(tool::wchars name, tool::value& out);
    [[nodiscard]] virtual bool set_state(tool::wchars name, const tool::value& v);
    // A function or method of the object ("function '%S' not found").
    [[nodiscard]] virtual bool call_method(tool::wchars name, int argc, const tool::value* argv,
                                           tool::value& out);
    // No class overrides these and nothing calls them; they keep the interface's shape.
    virtual bool reserved_a(uint32_t a, uint32_t b);
    virtual bool reserved_b(uint32_t a, uint32_t b);
    // Pixels of a length whose unit depends on the object (em, ex, percent).
    [[nodiscard]] virtual bool length_to_pixels(const tool::value& length, int32_t& pixels);
    // Calls the visitor once per member until it answers false.
    virtual void enumerate(css_script_visitor_base& visitor);
    // Truth of the object tested as a condition.
    virtual bool is_true();
    // Class tag; the default is the object's type_id(). The element reference answers
    // 0xAFED0001, compiled code -1.
    virtual intptr_t kind();
    // The element the object stands for.
    [[nodiscard]] virtual bool get_element(html::element*& out);
    virtual bool reserved_c(uint32_t a);
};

} // namespace html
