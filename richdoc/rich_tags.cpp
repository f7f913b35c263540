// The rich document's tag table and its entry into the foundation's rich tag table at attach.
#include "richdoc/rich_tags.h"

#include "core/tool_startup.h"
#include "core/tool_symbol.h"

namespace rubric {

const char* const tag_table[tag_table_size] = {
#define VANTLE_RICH_TAG_NAME(code, name, constant, display) name,
    VANTLE_RICH_TAGS(VANTLE_RICH_TAG_NAME)
#undef VANTLE_RICH_TAG_NAME
};

namespace {

const int32_t display_classes[tag_table_size] = {
#define VANTLE_RICH_TAG_CLASS(code, name, constant, display) display,
    VANTLE_RICH_TAGS(VANTLE_RICH_TAG_CLASS)
#undef VANTLE_RICH_TAG_CLASS
};

void enter_rich_tags() {
    tool::fill_rich_tag_table(tag_table, tag_table_size);
}

} // namespace

int32_t tag_display_class_of(uint32_t code) {
    return code < uint32_t(tag_table_size) ? display_classes[code] : tag_class_unmodelled;
}

// The table lives until the process ends: fill_rich_tag_table fills it once per process.
VANTLE_STARTUP_STEP(rich_tag_table_step, richdoc, enter_rich_tags, nullptr);

} // namespace rubric
