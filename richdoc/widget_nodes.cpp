// Widgets while no live element is bound to them: a placeholder measured from its text and
// painted as a sunken pale box. A bound widget keeps the size its editor gave it.
#include "richdoc/rich_nodes.h"

#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"

namespace rubric {

namespace {

constexpr uint32_t placeholder_top_left = 0xFF000010u;     // threedshadow
constexpr uint32_t placeholder_bottom_right = 0xFF000016u; // threedlight
constexpr uint32_t placeholder_fill = 0x00CCFFFFu;         // pale yellow

} // namespace

widget::widget() : node(rich_widget) {}
widget::~widget() = default;

tool::ustring widget::placeholder_text() const {
    tool::ustring text;
    attributes.value_of(html::attr_value, text, u"?");
    return text;
}

void widget::measure_object(gool::surface* surface, document* doc) {
    if (live) return;
    style* s = resolved_style(doc);
    surface->select_font(s->font());
    int32_t h = 0, a = 0;
    surface->font_metrics(h, a);
    tool::ustring text = placeholder_text();
    width = surface->text_width(text.c_str(), text.length()) + padding_left() + padding_right();
    height = h + padding_top() + padding_bottom();
    baseline = a + padding_top();
}

void widget::layout(gool::surface* surface, document* doc, int) {
    if (live) return;
    style* s = resolved_style(doc);
    surface->select_font(s->font());
    int32_t h = 0, a = 0;
    surface->font_metrics(h, a);
    baseline = a + padding_top();
}

void widget::reset_own_layout(bool deep) {
    int32_t kept_width = width, kept_height = height;
    node::reset_own_layout(deep);
    if (!live) return;
    width = kept_width;
    height = kept_height;
}

void widget::paint(gool::surface* surface, editor_view*, gool::point origin, text_painter*) {
    if (live) return;
    surface->draw_3d_rect(origin.x, origin.y, origin.x + min_width() - 1,
                          origin.y + laid_out_height() - 1, placeholder_top_left,
                          placeholder_bottom_right, placeholder_fill);
    surface->select_font(style_->font());
    int32_t h = 0, a = 0;
    surface->font_metrics(h, a);
    tool::ustring text = placeholder_text();
    // The top padding offsets both coordinates, as the placeholder always drew it.
    (void)surface->text_out(origin.x + padding_top(), origin.y + padding_top() + a, text.c_str(),
                            text.length());
}

} // namespace rubric
