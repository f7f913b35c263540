// The scroll manners of a style: the step and page entries and the animation flags of the
// "scroll-manner" function values.
#include "css/html_style.h"

namespace html {

namespace {

// The entry of a manner that is a function value; undefined otherwise or when missing.
tool::value manner_entry(const tool::value& manner, const char16_t* name) {
    if (manner.type() != tool::type_function) return tool::value();
    return manner.get_item(tool::value::make_string(name));
}

bool manner_flag(const tool::value& manner, const char16_t* name) {
    tool::value entry = manner_entry(manner, name);
    return entry.is_undefined() ? true : entry.get_bool(true);
}

} // namespace

tool::value rect_style::step_manner(bool vertical) const {
    return manner_entry(vertical ? scroll_manner_y : scroll_manner_x, u"step");
}

tool::value rect_style::page_manner(bool vertical) const {
    return manner_entry(vertical ? scroll_manner_y : scroll_manner_x, u"page");
}

bool rect_style::home_animation(bool vertical) const {
    return manner_flag(vertical ? scroll_manner_y : scroll_manner_x, u"home-animation");
}

bool rect_style::page_animation() const {
    return manner_flag(scroll_manner_y, u"page-animation");
}

bool rect_style::step_animation() const {
    return manner_flag(scroll_manner_y, u"step-animation");
}

bool style::wheel_animation_enabled() const {
    return manner_flag(rect.scroll_manner_y, u"wheel-animation");
}

} // namespace html
