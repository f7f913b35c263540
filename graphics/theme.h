// The process-wide theme object: the metrics of the system's controls that style sheets name
// (scroll bars, small icons, borders). Visual styles are absent here, so the classic variant
// answers, from the system metrics.
#pragma once

namespace gool {

class theme {
public:
    enum class variant { classic, themed };

    // The process-wide theme, made once (under the lock of a static's first use).
    static theme& instance();

    variant kind() const { return variant_; }
    // Width of a vertical scroll bar (SM_CXVSCROLL) and height of a horizontal one
    // (SM_CYHSCROLL).
    int scrollbar_width() const;
    int scrollbar_height() const;
    // A small icon with its two edges: SM_CXSMICON + 2 SM_CXEDGE (SM_CY... for the height).
    int small_icon_width() const;
    int small_icon_height() const;
    // The border of a themed control; 2 in the classic variant.
    int border_width() const;
    // The three-dimensional border: 2 in both variants.
    int border_3d_width() const;

private:
    theme() = default;
    variant variant_ = variant::classic;
};

} // namespace gool
