// The host's stand-in for starting the desktop's opener (ShellExecuteExA): hosts and tests set
// a hook that receives the argument vector instead of a process being spawned.
#pragma once

namespace win32 {

// argv ends with a null entry; answers whether the program started.
typedef bool (*launch_hook)(const char* const* argv, void* context);
// Sets the hook (null: spawn the program again) and its context.
void set_launch_hook(launch_hook hook, void* context);

} // namespace win32
