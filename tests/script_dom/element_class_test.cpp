// The class Element through a windowless instance: one object per element, expandos across
// collections, item access and item writes, the class field, printing, the enumeration of a
// paragraph, missing methods, and the exports that reach an element's object or call its
// scripts.
#include "script_view_fixture.h"

#include "vantle_dom_events.h"

#include "css/html_style.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><head><style>#b { prototype: Btn }</style></head><body>
<div id="list"><div id="first">1</div><div>2</div><div id="main">3</div></div>
<div id="b" class="c">button</div>
<p id="para">ab<b id="bold">c</b>d</p>
<p id="stray">a b</p>
<div id="gone">x</div>
<script type="text/quarl">
var r;
class Btn : Behavior { function greet(x) { return "hi " + x; } function fails() { throw "broken"; } }
function twice(x) { return x * 2; }
</script></body></html>)";

class ElementClass : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementClass, OneElementIsOneObjectAndItsExpandosStayWhileInADocument) {
    EXPECT_EQ(eval(u"self[#list][0] === self[#first]"), "true");
    EXPECT_EQ(eval(u"self[#first].note = 5; gc(); self[#list][0].note"), "5");
}

TEST_F(ElementClass, ARemovedCollectedElementsNewObjectHasNoExpandos) {
    EXPECT_EQ(eval(u"self[#gone].note = 7; self[#gone].note"), "7");
    tool::handle<html::block> gone(document()->find_by_id(u"gone", true));
    ASSERT_TRUE(gone);
    html::block* body = gone->parent;
    ASSERT_TRUE(html::block::remove_from_parent(gone.ptr(), true));
    vm().collect_garbage();
    EXPECT_EQ(gone->script_object, 0u);
    ASSERT_TRUE(html::block::insert_child(body, 0, gone.ptr()));
    EXPECT_EQ(eval(u"self[#gone].note === undefined"), "true");
}

TEST_F(ElementClass, ItemReadsByIndexAndById) {
    check_values({
        {u"self[#list][0] === self[#first]", "true"},
        {u"self[#list][-1] === undefined", "true"},
        {u"self[#list][3] === undefined", "true"},
        {u"self[#main] === self[#list][2]", "true"},
        {u"self[#list][#main] === self[#list][2]", "true"},
        {u"self[#nowhere] === undefined", "true"},
    });
}

TEST_F(ElementClass, ItemWritesReplaceChildrenAndRefuseWhatCannotGoThere) {
    // A String at an integer index.
    EXPECT_EQ(eval(u"self[#list][0] = \"x\""), "error 31");
    EXPECT_NE(errors().find("Integer as index is only supported for Element rvalue, not for x"),
              std::string::npos)
        << errors();
    // The document under its own child is refused, and the child stays.
    EXPECT_EQ(eval(u"self[#list][0] = self"), "error 31");
    EXPECT_NE(errors().find("Cannot insert this html block type here"), std::string::npos);
    EXPECT_EQ(eval(u"self[#list][0] === self[#first]"), "true");
    // An element replaces the child at the index.
    EXPECT_EQ(eval(u"self[#list][0] = self[#gone]; self[#list][0] === self[#gone]"), "true");
    EXPECT_EQ(document()->find_by_id(u"first", true), nullptr);
    EXPECT_EQ(eval(u"self[#list][9] = self[#b]"), "error 8");
}

TEST_F(ElementClass, ThePrototypeFieldTakesObjectsOrUndefined) {
    EXPECT_EQ(eval(u"self[#b].prototype === Btn"), "true");
    EXPECT_EQ(eval(u"self[#b].prototype = 5"), "error 6");
    EXPECT_NE(errors().find("instance of Object class"), std::string::npos) << errors();
    EXPECT_EQ(eval(u"self[#b].greet(\"you\")"), "hi you");
    EXPECT_EQ(eval(u"self[#b].prototype = undefined; self[#b].prototype === undefined"), "true");
    EXPECT_EQ(eval(u"self[#b].greet(\"you\")"), "error 9");
}

TEST_F(ElementClass, PrintingShowsTagIdClassAndBoundClass) {
    EXPECT_EQ(eval(u"\"\" + self[#b]"), "<div#b.c/Btn>");
    EXPECT_EQ(eval(u"\"\" + self[#list]"), "<div#list>");
}

TEST_F(ElementClass, AParagraphEnumeratesItsTextRunsAndChildren) {
    const char16_t* loop =
        u"r = []; for (var x in self[%s]) r.push(x instanceof Element ? \"<el>\" : x); "
        u"r.join(\"|\")";
    auto of = [&](const char16_t* id) {
        std::u16string text(loop);
        text.replace(text.find(u"%s"), 2, id);
        return eval(text);
    };
    EXPECT_EQ(of(u"#para"), "ab|<el>|d");
    // A private-use character that stands for no child is text (the markup's own are not kept,
    // so one is put into the paragraph's text).
    html::block* stray = document()->find_by_id(u"stray", true);
    ASSERT_NE(stray, nullptr);
    ASSERT_TRUE(stray->is_para());
    stray->text.clear();
    const char16_t runs[] = {u'a', char16_t(0xE005), u'b'};
    stray->text.append(runs, 3);
    EXPECT_EQ(of(u"#stray"), std::string("a|\xee\x80\x85") + "b");
    EXPECT_EQ(of(u"#list"), "<el>|<el>|<el>");
}

TEST_F(ElementClass, AMethodNothingDefinesRaisesNoMethod) {
    EXPECT_EQ(eval(u"self[#list].noSuchMethod()"), "error 9");
}

TEST_F(ElementClass, TheExportsReachTheSameObject) {
    HELEMENT gone = find("#gone");
    ASSERT_NE(gone, nullptr);
    uint64_t raw = 1;
    EXPECT_EQ(VantleGetObject(gone, &raw, 0), RESULT_OK);
    EXPECT_EQ(raw, 0u);
    EXPECT_EQ(VantleGetObject(gone, &raw, 1), RESULT_OK);
    ASSERT_NE(raw, 0u);
    html::block* e = document()->find_by_id(u"gone", true);
    EXPECT_EQ(vm().element_object(e).bits, raw);
    EXPECT_EQ(VantleGetObject(gone, nullptr, 1), RESULT_BAD_PARAMETER);
    EXPECT_EQ(VantleGetObject(nullptr, &raw, 1), RESULT_BAD_ELEMENT);
    EXPECT_EQ(raw, 0u);

    VantleValue value{0, 0, 0};
    EXPECT_EQ(VantleGetExpando(gone, &value, 0), RESULT_OK);
    unsigned int type = 0, units = 0;
    EXPECT_EQ(ValueType(&value, &type, &units), 0);
    EXPECT_EQ(type, unsigned(VALUE_TYPE_OBJECT));
    EXPECT_EQ(VantleGetExpando(nullptr, &value, 1), RESULT_BAD_ELEMENT);
    EXPECT_EQ(VantleGetExpando(gone, nullptr, 1), RESULT_BAD_PARAMETER);
    ValueClear(&value);
}

TEST_F(ElementClass, ScriptingCallsReachMethodsAndFunctions) {
    HELEMENT b = find("#b");
    ASSERT_NE(b, nullptr);
    VantleValue argument{0, 0, 0}, result{0, 0, 0};
    ASSERT_EQ(ValueStringDataSet(&argument, reinterpret_cast<const VANTLE_UTF16*>(u"host"), 4, 0),
              0);
    EXPECT_EQ(VantleCallScriptingMethod(b, "greet", &argument, 1, &result), RESULT_OK);
    const VANTLE_UTF16* chars = nullptr;
    unsigned int count = 0;
    ASSERT_EQ(ValueStringData(&result, &chars, &count), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(chars), count), u"hi host");
    // A method that throws answers 5 and leaves the result.
    EXPECT_EQ(VantleCallScriptingMethod(b, "fails", nullptr, 0, &result), RESULT_FAILED);
    EXPECT_NE(errors().find("broken"), std::string::npos) << errors();
    ASSERT_EQ(ValueStringData(&result, &chars, &count), 0);

    VantleValue four{0, 0, 0};
    ASSERT_EQ(ValueIntDataSet(&four, 4, VALUE_TYPE_INT, 0), 0);
    EXPECT_EQ(VantleCallScriptingFunction(b, "twice", &four, 1, &result), RESULT_OK);
    int n = 0;
    EXPECT_EQ(ValueIntData(&result, &n), 0);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(VantleCallScriptingFunction(b, "noSuchFunction", nullptr, 0, &result), RESULT_FAILED);
    EXPECT_EQ(VantleCallScriptingFunction(b, nullptr, nullptr, 0, &result), RESULT_BAD_PARAMETER);
    ValueClear(&argument);
    ValueClear(&result);
    ValueClear(&four);
}

} // namespace
