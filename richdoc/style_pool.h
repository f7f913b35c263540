// Pools of the rich document model's style texts: equal texts give one shared string, so that
// styles compare their texts by identity. The font-name pool is process-wide.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"

namespace rubric {

// Any thread may intern; the pool's critical section guards the look-up and the insertion.
class style_pool {
public:
    // The pooled string equal to the text, added when new.
    tool::string intern(const tool::string& text);

private:
    tool::pool<tool::string> texts_;
};

// The process-wide pool of font family names, made on first use.
style_pool& font_name_pool();

} // namespace rubric
