// The rich tree's owner: its body and the interning of its nodes' styles.
#include "richdoc/rich_document.h"

#include "richdoc/default_styles.h"

namespace rubric {

document::~document() {
    if (root_) root_->owning_document = nullptr;
}

bool document::ensure_body() {
    if (!root_) {
        root_ = new body();
        root_->owning_document = this;
    }
    if (root_->child_count() > 0) return false;
    root_->append_child(new paragraph());
    return true;
}

tool::handle<style> document::resolve_style(node* n) {
    style resolved;
    resolved.merge(default_style_for_tag(n->tag, n->attributes), part_all);
    return sheet_.intern_style(resolved);
}

} // namespace rubric
