// The geometry of Element through a windowless instance: `box` parts, edges and frames, the
// distance frames, `scroll` at its end, `move` with frames and with one number, text measures,
// `toPixels` and the popups.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><head><style>
body { margin: 0; padding: 0 }
#b { width: 100px; height: 40px; padding: 3px 4px 5px 6px; border: 2px solid black;
     margin: 7px 8px 9px 10px }
#scroller { width: 50px; height: 50px; overflow: scroll }
#wide { width: 300px; height: 10px }
#moved { width: 20px; height: 20px }
</style></head><body>
<div id="b">box</div>
<div id="scroller"><div id="wide">w</div></div>
<div id="moved">m</div>
<div id="pop" style="display:none"><span id="inside">in</span></div>
<script type="text/quarl">var free = new Element(#div);</script></body></html>)";

class ElementGeometry : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementGeometry, BoxPartsAndEdges) {
    check_values({
        {u"self[#b].box()", "0"},
        {u"self[#b].box(#width)", "100"},
        {u"self[#b].box(#width, #border)", "114"},
        {u"self[#b].box(#height, #padding)", "48"},
        {u"self[#b].box(#left, #margin)", "-18"},
        {u"var (w, h) = self[#b].box(#dimension); w + \"x\" + h", "100x40"},
        {u"var (l, t, r, b) = self[#b].box(#rect); [l, t, r, b].join()", "0,0,99,39"},
        // A part that is no part answers nothing; a symbol outside the options is the default.
        {u"self[#b].box(#margin) === undefined", "true"},
        {u"self[#b].box(#nonsense)", "0"},
        {u"self[#b].box(5)", "error 6"},
        {u"free.box() === undefined", "true"},
    });
}

TEST_F(ElementGeometry, DistanceFramesMeasureBetweenEdges) {
    check_values({
        // The margin edge against the inner box: margin, border and padding on each side.
        {u"var (l, t, r, b) = self[#b].box(#rect, #margin, #inner); [l, t, r, b].join()",
         "18,12,14,16"},
        {u"self[#b].box(#left, #border, #padding)", "2"},
        {u"self[#b].box(#width, #border, #padding) === undefined", "true"},
        // The client frame measures like the others, against the client rectangle.
        {u"self[#b].box(#left, #padding, #client)", "6"},
    });
}

TEST_F(ElementGeometry, FramesMoveTheRectangle) {
    check_values({
        {u"self[#b].box(#left, #inner, #view)", "18"},
        {u"self[#b].box(#top, #inner, #root)", "12"},
        {u"self[#b].box(#left, #inner, #parent)", "18"},
        // At the root there is no parent: the content frame adds nothing.
        {u"self.box(#left, #inner, #content) == self.box(#left)", "true"},
    });
}

TEST_F(ElementGeometry, ScrollAtTheEnd) {
    check_values({
        {u"self[#scroller].scroll(#left)", "0"},
        {u"self[#scroller].scroll(#right) > 0", "true"},
        {u"self[#scroller].scrollTo(10000, 0); self[#scroller].scroll(#right)", "0"},
        {u"self[#scroller].scroll(#left) > 0", "true"},
        {u"self[#scroller].scroll(#nonsense) === undefined", "true"},
    });
}

TEST_F(ElementGeometry, MoveFramesAndCounts) {
    check_values({
        {u"self[#moved].move(30, 40) === self[#moved]", "true"},
        {u"self[#moved].box(#left, #inner, #view)", "30"},
        {u"self[#moved].move(50, 60, #nonsense); self[#moved].box(#top, #inner, #view)", "60"},
        // A predefined symbol that is no frame does nothing.
        {u"self[#moved].move(70, 80, #left) === undefined", "true"},
        {u"self[#moved].box(#left, #inner, #view)", "50"},
        {u"self[#moved].move(5)", "error 4"},
        {u"self[#moved].move() === self[#moved]", "true"},
        {u"free.move(1, 2) === undefined", "true"},
    });
}

TEST_F(ElementGeometry, TextMeasures) {
    check_values({
        {u"self[#b].textWidth(\"a\\n   longer   \") == self[#b].textWidth(\"longer\")", "true"},
        {u"self[#b].textWidth(\"longer\") > self[#b].textWidth(\"a\")", "true"},
        {u"self[#b].textWidth(\"\")", "0"},
        {u"self[#b].textHeight(\"a\\nb\\nc\") == 3 * self[#b].textHeight(\"a\")", "true"},
        {u"self[#b].intrinsicWidthMax() >= self[#b].intrinsicWidthMin()", "true"},
        {u"self[#b].textWidth(5)", "error 5"},
    });
}

TEST_F(ElementGeometry, ToPixels) {
    check_values({
        {u"self[#b].toPixels(\"10px\")", "10"},
        {u"self[#b].toPixels(\"nothing\") === undefined", "true"},
        {u"self[#b].toPixels([])", "error 6"},
    });
    EXPECT_NE(errors().find("length, symbol or string"), std::string::npos) << errors();
}

TEST_F(ElementGeometry, PopupsOpenAndClose) {
    check_values({
        {u"free.popup(self[#pop])", "false"},
        {u"self[#b].popup(self[#pop], 2)", "true"},
        {u"(self[#pop].getState() & Element.STATE_POPUP) != 0", "true"},
        {u"self[#inside].closePopup()", "true"},
        {u"(self[#pop].getState() & Element.STATE_POPUP) != 0", "false"},
        {u"self[#inside].closePopup()", "false"},
    });
}

} // namespace
