// The rich document's tag table and its entry into the foundation's rich tag table.
#include "richdoc/rich_tags.h"

#include "core/tool_symbol.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

namespace {

// The initializer runs before main and registers the environment, so the engine is set up before
// the first test. GoogleTest takes ownership of the object and deletes it.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

TEST(RichTags, TableRowsAndCodes) {
    EXPECT_STREQ(rubric::tag_table[0], "UNKNOWN");
    EXPECT_STREQ(rubric::tag_table[rubric::rich_td], "TD");
    EXPECT_STREQ(rubric::tag_table[rubric::tag_table_size - 1], "_TOTAL");
    EXPECT_EQ(rubric::rich_td, 60u);
    EXPECT_EQ(rubric::rich_cells, 76u);
    EXPECT_EQ(rubric::tag_display_class_of(rubric::rich_a), rubric::tag_class_reference);
    EXPECT_EQ(rubric::tag_display_class_of(rubric::rich_cells), rubric::tag_class_cells);
    EXPECT_EQ(rubric::tag_display_class_of(rubric::rich_p), rubric::tag_class_block);
    EXPECT_EQ(rubric::tag_display_class_of(rubric::rich_script), rubric::tag_class_unmodelled);
    // A code beyond the table is accepted and falls into the unmodelled class.
    EXPECT_EQ(rubric::tag_display_class_of(500), rubric::tag_class_unmodelled);
}

TEST(RichTags, EnteredAtAttachInLowerCase) {
    EXPECT_EQ(tool::rich_tag_table().size(), 78);
    for (int code = 0; code < rubric::tag_table_size; ++code) {
        tool::string lowered(rubric::tag_table[code]);
        lowered.to_lower();
        EXPECT_EQ(tool::tag_name_of(code), lowered) << code;
        // The lookup uses the upper-case spelling although names are stored in lower case, so it
        // has to ignore case.
        EXPECT_EQ(tool::tag_code_of(rubric::tag_table[code]), code) << code;
    }
    EXPECT_EQ(tool::tag_code_of("Td"), 60);
    // An unknown name gives 0, the code of the UNKNOWN row, so 0 doesn't tell the two apart.
    EXPECT_EQ(tool::tag_code_of("blink"), 0);
}

} // namespace
