// The owner of a rich tree, as far as the model core needs it: the root body and the style
// sheet in which the nodes' default styles are interned.
#pragma once

#include "core/tool_resource.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_style.h"

namespace rubric {

class document : public tool::resource {
public:
    document() = default;
    document(const document&) = delete;
    document& operator=(const document&) = delete;
    ~document() override;

    // Without a root, makes a body owned by this document; when the root then has no child,
    // appends an empty paragraph and answers true.
    bool ensure_body();
    body* root() const { return root_; }

    // The style of a node: its tag's default, interned in the sheet.
    virtual tool::handle<style> resolve_style(node* n);

    style_sheet& sheet() { return sheet_; }

private:
    tool::handle<body> root_;
    style_sheet sheet_;
};

} // namespace rubric
