// The accessor classes of an element through a windowless instance: `attributes` items, class
// lists and enumeration; `state` masks, flags and items; `x` over the behaviour chain; and
// `style` with the computed style, run-time writes, style sources and constants.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><head><style>
@const ACCENT: #FF0000;
@const PAIR: 1px 2px;
#styled { color: #00FF00; prototype: Marked; }
</style></head><body>
<div id="box" class="a b" title="t"></div><div id="bare"></div>
<div id="styled" style="width: 30px"></div>
<div id="outer" disabled><span id="inner">x</span></div>
<input id="field" value="start">
<script type="text/quarl">class Marked : Behavior {} var free = new Element(#div);</script>
</body></html>)";

class ElementAccessors : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementAccessors, AttributeItemsAndMethods) {
    check_values({
        {u"self[#box].attributes.length", "3"},
        {u"self[#box].attributes.name(0)", "id"},
        {u"self[#box].attributes.name(9) === undefined", "true"},
        {u"self[#box].attributes[\"title\"]", "t"},
        {u"self[#box].attributes[#title]", "t"},
        {u"self[#box].attributes[1]", "a b"},
        {u"self[#box].attributes[7] === undefined", "true"},
        {u"self[#box].attributes[1.5]", "error 6"},
        // Exists answers for Strings and Integers only; a symbol gives undefined.
        {u"self[#box].attributes.exists(\"title\")", "true"},
        {u"self[#box].attributes.exists(2)", "true"},
        {u"self[#box].attributes.exists(3)", "false"},
        {u"self[#box].attributes.exists(#title) === undefined", "true"},
        // Remove takes a symbol.
        {u"self[#box].attributes.remove(#title); self[#box].attributes.exists(\"title\")", "false"},
        {u"self[#box].attributes[\"data\"] = 12; self[#box].attributes[\"data\"]", "12"},
        {u"self[#box].attributes[\"data\"] = undefined; self[#box].attributes.exists(\"data\")",
         "false"},
        // Writing at the index count is out of bounds.
        {u"self[#box].attributes[self[#box].attributes.length] = 1", "error 8"},
        {u"self[#box].attributes[0] = \"box2\"; self[#box2] !== undefined", "true"},
        {u"self[#box2].attributes[[]] = 1", "error 6"},
    });
}

TEST_F(ElementAccessors, ClassLists) {
    check_values({
        {u"self[#bare].attributes.addClass(\"x\", #y) === self[#bare]", "true"},
        {u"self[#bare].attributes[\"class\"]", "x y"},
        {u"self[#bare].attributes.addClass(\"x\"); self[#bare].attributes[\"class\"]", "x y"},
        {u"self[#bare].$is(.y)", "true"},
        {u"self[#bare].attributes.addClass(\"y\", \"z\"); self[#bare].attributes[\"class\"]",
         "x y z"},
        {u"self[#bare].attributes[\"class\"] = \"p q p\"; self[#bare].attributes.removeClass(#p); "
         u"self[#bare].attributes[\"class\"]",
         "q p"},
        {u"self[#bare].attributes.removeClass(\"q\", \"p\"); "
         u"self[#bare].attributes.exists(\"class\")",
         "false"},
        {u"self[#bare].$is(.p)", "false"},
    });
}

TEST_F(ElementAccessors, AttributeEnumerationAndClear) {
    check_values({
        {u"var names = []; for (var n in self[#box].attributes) names.push(n); names.join(\",\")",
         "id,class,title"},
        {u"var count = 0; for (var n in free.attributes) ++count; count", "0"},
        {u"var b = self[#box]; b.attributes.clear() === undefined && b.attributes.length == 0",
         "true"},
        {u"self[#box] === undefined", "true"},
    });
}

TEST_F(ElementAccessors, StateMasksAndFlags) {
    check_values({
        // Set acts only when none of the bits is stored; clear only when all of them are.
        {u"self[#bare].state.set(Element.STATE_HOVER); "
         u"self[#bare].state.set(Element.STATE_HOVER | Element.STATE_FOCUS); "
         u"self[#bare].state.get(Element.STATE_HOVER | Element.STATE_FOCUS)",
         "2"},
        {u"self[#bare].state.clear(Element.STATE_HOVER | Element.STATE_FOCUS); "
         u"self[#bare].state.hover",
         "true"},
        {u"self[#bare].state.clear(Element.STATE_HOVER); self[#bare].state.hover", "false"},
        // The item form sets and clears regardless.
        {u"self[#bare].state[\"hover\"] = true; self[#bare].state[Element.STATE_HOVER]", "true"},
        {u"self[#bare].state[#checked] = true; self[#bare].state.checked", "true"},
        {u"self[#bare].state[Element.STATE_CHECKED | Element.STATE_HOVER] = false; "
         u"self[#bare].state.get(0x42)",
         "0"},
        {u"self[#bare].state[\"nonsense\"]", "error 6"},
        {u"self[#bare].state[\"nonsense\"] = true", "error 6"},
        {u"self[#bare].state[[]]", "error 6"},
        {u"self[#bare].state.checked = 1; self[#bare].state.checked", "true"},
        {u"self[#bare].state.checked = 0; self[#bare].state.checked", "false"},
        {u"self[#bare].state.animating", "false"},
        {u"self[#bare].state.animating = true", "error 16"},
        {u"self[#bare].state.empty = false", "error 16"},
        {u"self[#bare].state.isrtl = true", "error 16"},
        {u"self[#field].state.value", "start"},
        {u"self[#field].state.value = \"next\"; self[#field].value", "next"},
        {u"free.state.value === undefined", "true"},
    });
}

TEST_F(ElementAccessors, DisabledInsideADisabledAncestor) {
    check_values({
        {u"self[#inner].state.disabled", "true"},
        {u"self[#inner].state.get(Element.STATE_DISABLED)", "128"},
        // The derived bit does not count for the write: the element's own bit is set.
        {u"self[#inner].state.disabled = true; self[#outer].attributes.remove(\"disabled\"); "
         u"self[#outer].state[Element.STATE_DISABLED] = false; self[#inner].state.disabled",
         "true"},
    });
}

TEST_F(ElementAccessors, Extenders) {
    check_values({
        {u"self[#field].x.length > 0", "true"},
        {u"self[#field].x[0]", "true"},
        {u"self[#field].x[99] === undefined", "true"},
        {u"self[#bare].x.length", "0"},
        {u"self[#bare].x[\"edit\"] === undefined", "true"},
        {u"self[#bare].x[1.5]", "error 6"},
        {u"self[#field].x[0] = 1", "error 16"},
        {u"var names = []; for (var n in self[#field].x) names.push(typeof n); names[0]", "symbol"},
        {u"self[#bare].x.noSuchMethod()", "error 9"},
    });
}

TEST_F(ElementAccessors, AccessorsOfAnotherClass) {
    check_values({
        {u"typeof self[#box].style", "Styles"},
    });
}

TEST_F(ElementAccessors, StylesComputedAndRuntime) {
    check_values({
        // Resolved values, not the placeholder's.
        {u"self[#styled].style.all().color", "color(0,255,0)"},
        {u"self[#styled].style.all()[\"@prototype\".toSymbol()]", "Marked"},
        {u"self[#styled].style[\"color\"]", "color(0,255,0)"},
        {u"self[#styled].style[#width]", "30px"},
        {u"self[#styled].style[1]", "error 6"},
        {u"self[#styled].style[\"background-color\"] = \"#0000FF\"; "
         u"self[#styled].style[\"background-color\"]",
         "color(0,0,255)"},
        {u"self[#styled].style[\"height\"] = px(12); self[#styled].style[\"height\"]", "12px"},
        {u"self[#bare].style[\"height\"] = undefined; self[#bare].style[\"height\"] === undefined",
         "true"},
        // An Integer key leaves the run-time style as it was.
        {u"self[#bare].style.set({ \"width\": px(7), 3: 1 })", "error 6"},
        {u"self[#bare].style[\"width\"] === undefined", "true"},
        {u"self[#bare].style.set({ width: px(7) }) === self[#bare].style", "true"},
        {u"self[#bare].style[\"width\"]", "7px"},
        {u"self[#bare].style.clear(); self[#bare].style[\"width\"] === undefined", "true"},
    });
}

TEST_F(ElementAccessors, StylesDimensionRulesAndConstants) {
    check_values({
        // A bare Integer is no length: that side stays, the answer is still true.
        {u"self[#bare].style.dimension(px(20), 5)", "true"},
        {u"self[#bare].style[\"width\"]", "20px"},
        {u"self[#bare].style[\"height\"] === undefined", "true"},
        {u"free.style.dimension(px(1), px(1)) === undefined", "true"},
        {u"var r = self[#styled].style.rules(); "
         u"r.filter(function(e) { return e.type == #inline-style; })[0].text",
         "width: 30px"},
        {u"var r2 = self[#styled].style.rules(); "
         u"var s = r2.filter(function(e) { return e.type == #style-rule && e.selector == "
         u"\"#styled\"; })[0]; "
         u"s.attributes[\"@prototype\".toSymbol()]",
         "Marked"},
        {u"self[#styled].style.constant(\"ACCENT\")", "color(255,0,0)"},
        {u"self[#styled].style.constant(#PAIR).length", "2"},
        {u"self[#styled].style.constant(\"NONE\") === undefined", "true"},
        {u"self[#styled].style.backgroundImageWidth === undefined", "true"},
    });
}

} // namespace
