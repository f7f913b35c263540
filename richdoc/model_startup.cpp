// The rich document model's process-wide objects: the empty style, the placeholder cell of
// spanned table cells and the two font-name pools, made at attach.
#include "core/tool_startup.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_style.h"
#include "richdoc/style_pool.h"

namespace rubric {

namespace {

// A plain pointer holding one reference: attach may run before the dynamic initialisers of
// this file, which would overwrite a handle set by it.
cell* placeholder = nullptr;

void attach_model() {
    style::empty_style();
    font_name_pool();
    system_font_name_pool();
    if (placeholder) return;
    placeholder = new cell(rich_td);
    placeholder->add_ref();
}

void detach_model() {
    cell* held = placeholder;
    placeholder = nullptr;
    if (held) held->release();
}

} // namespace

// Made on first use, at attach at the latest, and kept to process exit: nodes that outlive a
// detach still hold it.
style* style::empty_style() {
    static tool::handle<style> empty(new style());
    return empty;
}

cell* placeholder_cell() {
    return placeholder;
}

VANTLE_STARTUP_STEP(rich_model_step, richdoc, attach_model, detach_model);

} // namespace rubric
