// The refusing defaults of the run-time object interface.
#include "style_script/css_script_object.h"

namespace html {

// Answers the requests of the interface with a refusal, so a class overrides just the operations
// it supports. These defaults leave their output parameters untouched, so a caller may read an
// output only after a true answer.
bool css_script_object::get_constant(tool::wchars, tool::value&) {
    return false;
}
bool css_script_object::get_attribute(tool::wchars, tool::value&) {
    return false;
}
bool css_script_object::set_attribute(tool::wchars, const tool::value&) {
    return false;
}
bool css_script_object::get_style(tool::wchars, tool::value&) {
    return false;
}
bool css_script_object::set_style(tool::wchars, const tool::value&) {
    return false;
}
bool css_script_object::get_state(tool::wchars, tool::value&) {
    return false;
}
bool css_script_object::set_state(tool::wchars, const tool::value&) {
    return false;
}
bool css_script_object::call_method(tool::wchars, int, const tool::value*, tool::value&) {
    return false;
}
bool css_script_object::reserved_a(uint32_t, uint32_t) {
    return false;
}
bool css_script_object::reserved_b(uint32_t, uint32_t) {
    return false;
}
bool css_script_object::length_to_pixels(const tool::value&, int32_t&) {
    return false;
}
// Returns without calling the visitor, so an object without members looks the same as one that
// does not support enumeration.
void css_script_object::enumerate(css_script_visitor_base&) {}
bool css_script_object::is_true() {
    return true;
}
// The type_id is turned into an integer so that it fits the same return type as the fixed numeric
// tags.
intptr_t css_script_object::kind() {
    return reinterpret_cast<intptr_t>(type_id());
}
bool css_script_object::get_element(html::element*&) {
    return false;
}
bool css_script_object::reserved_c(uint32_t) {
    return false;
}

} // namespace html
