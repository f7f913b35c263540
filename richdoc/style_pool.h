// Pools of the rich document model's style texts: equal texts give one shared string, so that
// styles compare their texts by identity. Two pools serve the whole process, both made at
// attach: the font-family names of CSS values and the face names of system fonts and of FONT
// elements.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"

namespace rubric {

// Hashes a family name as the pools do: case-folded ASCII capitals, four bits a byte, the top
// nibble folded back in; names that differ in case only share a bucket but stay apart.
struct font_name_traits {
    static uint32_t hash(const tool::string& name);
    static bool equal(const tool::string& a, const tool::string& b) { return a == b; }
};

// Any thread may intern; the pool's critical section guards the look-up and the insertion.
// Pooled strings are never removed, so a string handed out stays valid without the lock.
class style_pool {
public:
    // The pooled string equal to the text, added when new.
    tool::string intern(const tool::string& text);
    int size() const { return texts_.size(); }

private:
    tool::pool<tool::string, font_name_traits> texts_;
};

// The process-wide pool of font family names.
style_pool& font_name_pool();
// The process-wide pool of system font and FONT face names.
style_pool& system_font_name_pool();

} // namespace rubric
