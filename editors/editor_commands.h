// The editor's command names ("richtext:undo" ... "richtext:split-cells-by-cols"): each names a
// numbered command of editor_view::execute with its first argument. The names are made once
// at start-up.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

namespace editor_commands {

struct named_command {
    const char* name;
    int command; // 0 for a name the behaviour handles itself (the rulers)
    int argument;
};

constexpr int command_count = 31;

const named_command& command_at(int index);
// The name at the index as the string made at start-up.
const tool::ustring& atom_at(int index);
// The command of a name; null for a name that is none of them.
const named_command* find(const tool::ustring& name);

} // namespace editor_commands
