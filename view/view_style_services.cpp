// What the view gives the style machinery: the base record of the root, and the animation,
// behaviour and popup notices of style changes, which the forms of view with a clock, a script
// side or popup windows answer in full.
#include "view/html_view.h"

#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "style_script/html_animator.h"

namespace html {

const style* view::base_style() {
    if (!base_style_) {
        tool::handle<style> made(new style());
        made->chars.font_family = intern_font_family(tool::string("Tahoma"));
        made->chars.font_size.primary = length_value(unit_pt, 10000);
        made->chars.color = 0;
        base_style_ = made;
    }
    return base_style_.ptr();
}

bool view::start_image_animation(block* element, int kind, const style* record) {
    if (kind != block_animator::image_animation) return false;
    return create_animator(element, kind, record);
}

void view::behaviors_changed(block* element, const tool::string& old_list,
                             const tool::string& new_list) {
    (void)element;
    (void)old_list;
    (void)new_list;
}

bool view::close_popup(block* element) {
    (void)element;
    return true;
}

bool view::remove_popup(block* element) {
    (void)element;
    return true;
}

} // namespace html
