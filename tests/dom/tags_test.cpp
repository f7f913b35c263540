// The tag table, the fixed attribute ids and the shared pseudo-class names.
#include "dom/html_tags.h"

#include "css/html_style.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace dom_test {
// Defined elsewhere in the test program. FixedIdsComeFirst expects 73 here, one more than the
// highest fixed id in its table (72), and so the lowest id a new name can get.
extern int attribute_names_after_attach;
}

namespace {

// Each sampled row is looked up by id and by name, so a row inserted or dropped in the middle of
// the table shows up as shifted ids in the samples after it.
TEST(TagTable, BuiltInRowsInIdOrderWithModelAndClass) {
    struct row {
        uint32_t id;
        const char* name;
        int model;
        int element_class;
    };
    // The columns are id, name, display model and element class. They are written as plain
    // numbers, so renumbering an enumerator fails here instead of changing both sides together.
    const row rows[] = {
        {0, "$unknown$", 3, 1}, {1, "_unknown", 3, 1},  {21, "br", 3, 1},
        {22, "input", 1, 8},    {27, "htmlarea", 2, 8}, {30, "p", 2, 1},
        {31, "text", 2, 1},     {38, "div", 2, 2},      {45, "hr", 2, 9},
        {47, "table", 2, 3},    {56, "img", 1, 7},      {58, "basefont", 4, 1},
        {61, "html", 2, 2},     {64, "td", 2, 5},       {72, "tr", 3, 4},
        {74, "isindex", 4, 8},  {79, "script", 4, 10},  {96, "picture", 2, 7},
        {97, "_service", 4, 2}, {98, "_total", 3, 1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(html::tag_name_by_id(r.id), r.name) << r.id;
        EXPECT_EQ(html::tag_id_by_name(r.name), r.id) << r.name;
        EXPECT_EQ(html::tag_display_model(r.id), r.model) << r.name;
        EXPECT_EQ(html::tag_element_class(r.id), r.element_class) << r.name;
    }
}

TEST(TagTable, LookupsIgnoreCase) {
    for (const char* name : {"TABLE", "table", "TaBlE"})
        EXPECT_EQ(html::tag_id_by_name(name), 47u) << name;
    // The table keeps the name in lower case, whichever spelling was used to look it up.
    EXPECT_EQ(html::tag_name_by_id(47), "table");
    EXPECT_EQ(html::tag_id_by_name("_Service"), 97u);
}

// A plain unknown name gives 0, the id of the "$unknown$" row, and adds nothing. A name with a
// colon is added on its first lookup, in lower case, with display model 3 and element class 1.
TEST(TagTable, UnknownNamesGiveZeroAndColonNamesGetTheirOwnRow) {
    EXPECT_EQ(html::tag_id_by_name("nosuchtag"), 0u);
    EXPECT_EQ(html::tag_id_by_name(""), 0u);
    // The count is taken first and compared later because the table is shared by the whole
    // process, and other tests may have added rows already. For the same reason the new id is only
    // known to be 99 or more.
    int rows_before = html::element_definition_count();
    uint32_t id = html::tag_id_by_name("My:Widget");
    EXPECT_GE(id, 99u);
    EXPECT_EQ(html::tag_name_by_id(id), "my:widget");
    EXPECT_EQ(html::tag_display_model(id), 3);
    EXPECT_EQ(html::tag_element_class(id), 1);
    EXPECT_EQ(html::tag_id_by_name("my:WIDGET"), id);
    // The new name has a row of its own, so a tag defined later keeps row and id aligned.
    EXPECT_EQ(html::element_definition_count(), rows_before + 1);
    ASSERT_TRUE(html::add_element_definition(tool::string("later-tag"), 2, 2, nullptr));
    uint32_t later = html::tag_id_by_name("later-tag");
    // Ids are row positions, so the next definition must get the following id. If the colon name
    // had taken an id without a row, the model and class read below would come from the wrong
    // place.
    EXPECT_EQ(later, id + 1);
    EXPECT_EQ(html::tag_display_model(later), 2);
    EXPECT_EQ(html::tag_element_class(later), 2);
}

TEST(TagTable, IdsPastTheTableAnswerFallbacks) {
    EXPECT_EQ(html::tag_name_by_id(100000), "{undefined}");
    // This value would be -1 as a signed number, so the bounds check has to reject it as well as
    // an ordinary large id.
    EXPECT_EQ(html::tag_name_by_id(0xFFFFFFFFu), "{undefined}");
    EXPECT_EQ(html::tag_display_model(100000), 3);
    EXPECT_EQ(html::tag_element_class(100000), 1);
    // Past the end there is no style to read and none can be set, while model and class fall back
    // to 3 and 1, the same values as the unknown row.
    EXPECT_TRUE(html::tag_default_style(100000).is_null());
    EXPECT_FALSE(html::set_tag_default_style(100000, nullptr));
}

// Names are compared without regard to case, so "DIV" collides with the built-in "div". The
// refused call leaves the existing model and class alone.
TEST(TagTable, RedefiningATagFailsAndKeepsTheFirstRow) {
    EXPECT_FALSE(html::add_element_definition(tool::string("DIV"), 3, 1, nullptr));
    EXPECT_FALSE(html::add_element_definition(tool::string("div"), 3, 1, nullptr));
    EXPECT_EQ(html::tag_display_model(38), 2);
    EXPECT_EQ(html::tag_element_class(38), 2);
}

TEST(TagTable, DefinedTagsKeepTheirDefaultStyle) {
    tool::handle<html::style> s(new html::style());
    ASSERT_TRUE(html::add_element_definition(tool::string("Styled-Tag"), 2, 3, s));
    uint32_t id = html::tag_id_by_name("styled-tag");
    // The pointers are compared, so the table must hand back the very style object it was given
    // and not a copy of it.
    EXPECT_EQ(html::tag_default_style(id).ptr(), s.ptr());
    EXPECT_EQ(html::tag_name_by_id(id), "styled-tag");
}

TEST(TagTable, InitialisingTwiceKeepsTheRows) {
    int rows = html::element_definition_count();
    // At least 99 rows, not exactly 99: the built-in ones have ids 0 to 98, and earlier tests may
    // have added more.
    EXPECT_GE(rows, 99);
    html::init_element_definitions();
    html::init_element_definitions();
    EXPECT_EQ(html::element_definition_count(), rows);
}

// After a release, the next lookup or definition has to bring the built-in rows back before it
// adds its own. Otherwise "early:tag" would get a low id that belongs to a built-in tag. Ids of
// names added before a release no longer hold: 99 is given out twice here, to two different names.
TEST(TagTable, AddedNamesNeverTakeBuiltInIds) {
    html::release_element_definitions(); // as after process detach
    EXPECT_EQ(html::tag_id_by_name("early:tag"), 99u);
    EXPECT_EQ(html::tag_name_by_id(47), "table");
    html::release_element_definitions();
    EXPECT_TRUE(html::add_element_definition(tool::string("early"), 2, 2, nullptr));
    EXPECT_EQ(html::tag_id_by_name("early"), 99u);
    EXPECT_EQ(html::tag_id_by_name("div"), 38u);
    html::init_element_definitions();
    // An exact count is possible here because the release above cleared earlier additions: 99
    // built-in rows plus "early". It also shows that the explicit initialisation keeps a row that
    // was added before it.
    EXPECT_EQ(html::element_definition_count(), 100);
}

// The lock-free index of the built-in names finds each of them in any case, by its bytes, and
// no name that differs from one in a letter or in length (names fill up to 31 bytes).
TEST(TagTable, BuiltInNamesAreFoundByTheirBytesOnly) {
    html::init_element_definitions();
    for (uint32_t id = 0; id < uint32_t(html::builtin_tag_count); ++id) {
        std::string name = html::tag_name_by_id(id).c_str();
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        EXPECT_EQ(html::builtin_tag_id(name.data(), int(name.size())), int32_t(id)) << name;
        EXPECT_EQ(html::builtin_tag_id(upper.data(), int(upper.size())), int32_t(id)) << name;
        // An altered name may happen to be another tag: "br" cut by one letter is "b". The checks
        // therefore only demand that the result is not this id, instead of demanding -1.
        std::string longer = name + "a";
        EXPECT_NE(html::builtin_tag_id(longer.data(), int(longer.size())), int32_t(id)) << name;
        EXPECT_NE(html::builtin_tag_id(name.data(), int(name.size()) - 1), int32_t(id)) << name;
        std::string changed = name;
        // The replacement letter is q, or z when the name already ends in q, so the changed name
        // differs from the original in every case.
        changed.back() = changed.back() == 'q' ? 'z' : 'q';
        EXPECT_NE(html::builtin_tag_id(changed.data(), int(changed.size())), int32_t(id)) << name;
    }
    // The lengths include zero, the longest name length that fits (31) and the first ones beyond
    // it. All must give -1.
    const std::string long_name(40, 'a');
    for (int length : {0, 8, 16, 31, 32, 40})
        EXPECT_EQ(html::builtin_tag_id(long_name.data(), length), -1) << length;
    // The index of fixed names must agree with the general lookup in each spelling, since both are
    // ways to the same id.
    const char* attributes[] = {"class", "CLASS",           "Style",
                                "id",    "contenteditable", "ContentEditable"};
    for (const char* name : attributes)
        EXPECT_EQ(html::fixed_attribute_id(name, int(std::strlen(name))),
                  html::attribute_id_by_cstr(name))
            << name;
    // One letter too many and one too few: "contenteditabl" has 14 of the 15 letters. A prefix
    // must not match.
    EXPECT_EQ(html::fixed_attribute_id("classx", 6), -1);
    EXPECT_EQ(html::fixed_attribute_id("contenteditabl", 14), -1);
}

TEST(AttributeIds, FixedIdsComeFirst) {
    EXPECT_EQ(dom_test::attribute_names_after_attach, 73);
    struct fixed {
        const char* name;
        int id;
    };
    const fixed ids[] = {{"UNKNOWN", 0}, {"unknown", 0},         {"many", 1},      {"class", 2},
                         {"CLASS", 2},   {"style", 3},           {"id", 5},        {"src", 7},
                         {"align", 24},  {"tabindex", 40},       {"disabled", 43}, {"dir", 62},
                         {"for", 70},    {"contenteditable", 72}};
    for (const fixed& f : ids)
        EXPECT_EQ(html::attribute_id_by_cstr(f.name), f.id) << f.name;
}

// The two names are used by no other test in this file, so their first use is here and the ids
// follow each other. Later lookups, in another case or through the tool::string overload, must
// return the same ids and add nothing.
TEST(AttributeIds, NewNamesGetIdsInOrderOfFirstUseAndKeepThem) {
    int first = html::attribute_id_by_cstr("data-tag-test-first");
    EXPECT_GE(first, 73);
    int second = html::attribute_id_by_cstr("data-tag-test-second");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(html::attribute_id_by_cstr("DATA-TAG-TEST-FIRST"), first);
    EXPECT_EQ(html::attribute_id_by_name(tool::string("data-tag-test-second")), second);
}

TEST(PseudoClassNames, SharedStringsInTheirOrder) {
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_link), "link");
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_tab_focus), "tab-focus");
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_negation), "not");
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_after), "after");
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_none_keyword), "none");
    EXPECT_EQ(int(html::pseudo_class_name_count), 47);
    // With 47 names the valid indexes are 0 to 46. One below and one above that range both give an
    // empty string.
    EXPECT_TRUE(html::pseudo_class_text(html::pseudo_class_name(-1)).is_empty());
    EXPECT_TRUE(html::pseudo_class_text(html::pseudo_class_name_count).is_empty());
    // The same string block every time, so comparisons can go by identity.
    EXPECT_EQ(html::pseudo_class_text(html::pseudo_hover).c_str(),
              html::pseudo_class_text(html::pseudo_hover).c_str());
}

} // namespace
