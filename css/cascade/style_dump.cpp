// The element tree's dump with each element's computed properties.
#include "css/cascade/style_dump.h"

#include "css/cascade/runtime_styles.h"
#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "dom/dom_dump.h"
#include "dom/html_element.h"

namespace html {

namespace {

// Appends by length rather than up to a terminator, so a zero byte inside the text does not cut it
// short.
void put_utf8(std::string& out, const tool::ustring& text) {
    tool::string bytes(text);
    out.append(bytes.c_str(), size_t(bytes.length()));
}

void put_property(std::string& out, int depth, const char* name, const tool::ustring& text) {
    // Two spaces a level, one level deeper than the element: depth 0 gives 2 spaces and depth 2
    // gives 6.
    out.append(size_t(depth + 1) * 2, ' ');
    out += name;
    out += ": ";
    put_utf8(out, text);
    out += '\n';
}

} // namespace

std::string style_dump(block* root, view* v, const tool::array<tool::string>* names) {
    const style defaults;
    return dump(root, [&](std::string& out, const block* element, int depth) {
        // Asking for the style may resolve it, which changes the element, hence the cast.
        tool::handle<style> s = const_cast<block*>(element)->get_style(v);
        if (names) {
            for (int i = 0; i < names->size(); ++i)
                put_property(out, depth, (*names)[i].c_str(),
                             get_style_attribute_text(*s, (*names)[i]));
            return;
        }
        for (int id = 0; id < css_property_count; ++id) {
            tool::ustring text = style_property_text(*s, id);
            // Texts are compared, not whether a property was set, so one set explicitly to its
            // default is left out too.
            if (text == style_property_text(defaults, id)) continue;
            put_property(out, depth, style_name_by_id(id).c_str(), text);
        }
    });
}

} // namespace html
