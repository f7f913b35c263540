// Styled element trees for the layout tests: elements whose content layout does nothing and
// whose intrinsic sizes are set, styled from declaration text ("width: 50%; margin-left: 1*")
// applied to the style record's fields, so that each case reads as the CSS it stands for.
#pragma once

#include "css/html_style.h"
#include "dom/html_element.h"
#include "tests/dom/dom_fixtures.h"

#include <ostream>

namespace gool {

// Edge comparisons and printing for the tests' expectations.
inline bool operator==(const sides<int32_t>& a, const sides<int32_t>& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const sides<int32_t>& s) {
    return out << "{" << s.left << ", " << s.top << ", " << s.right << ", " << s.bottom << "}";
}

} // namespace gool

namespace layout_test {

// A block whose intrinsic sizes are given and whose content layout only counts its calls.
class sized_block : public dom_test::test_block {
public:
    explicit sized_block(uint32_t tag_id = html::tag_div) : test_block(tag_id) {}
    void layout_content(html::view* v) override {
        (void)v;
        ++layouts;
    }
    // The four caches: max-intrinsic width, min-intrinsic width, height, max-intrinsic height.
    void set_intrinsic(int max_width, int min_width, int height, int max_height) {
        intrinsic[html::intrinsic_max_width] = max_width;
        intrinsic[html::intrinsic_min_width] = min_width;
        intrinsic[html::intrinsic_height] = height;
        intrinsic[html::intrinsic_fourth] = max_height;
    }
    int horizontal_scrollbar_height(html::view* v) override {
        (void)v;
        return scrollbar;
    }
    int vertical_scrollbar_width(html::view* v) override {
        (void)v;
        return scrollbar;
    }
    int layouts = 0;
    int scrollbar = 0; // the thickness of both scroll bars
};

// Sets the fields named by declarations "name: value" separated by ';' on the record. Names
// and values outside the small set that layout reads fail the test that uses them.
void apply_declarations(html::style& s, const char* text);

// A new record with display block and the declarations.
html::style* styled(const char* text);

// A sized block with the declarations and intrinsic sizes, appended to the parent when given;
// the styles of the parent and its ancestors stay the records the test set.
sized_block* make_block(html::block* parent, const char* declarations, int max_width = 0,
                        int min_width = 0, int height = 0, int max_height = 0);

} // namespace layout_test
