// Opening a document or URL with the desktop's opener, spawned without a shell, or handed to the
// host's launch hook.
#include "platform/ole32/shell32.h"

#include "platform/host/host_shell.h"

#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::mutex hook_lock;
win32::launch_hook current_hook = nullptr;
void* current_context = nullptr;

bool spawn_program(const char* const* argv) {
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return false;
    // The opener is reaped by a thread of its own, so the caller does not wait for it and no
    // zombie stays.
    std::thread([child] {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace

namespace win32 {

void set_launch_hook(launch_hook hook, void* context) {
    std::lock_guard<std::mutex> guard(hook_lock);
    current_hook = hook;
    current_context = context;
}

} // namespace win32

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) return FALSE;
    const char* file = info->lpFile;
    if (!file || !*file || file[0] == '-') {
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(SE_ERR_FNF));
        return FALSE;
    }
    if (info->lpVerb && *info->lpVerb && std::strcmp(info->lpVerb, "open") != 0) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(SE_ERR_NOASSOC));
        return FALSE;
    }
    const char* argv[] = {"xdg-open", file, nullptr};
    win32::launch_hook hook;
    void* context;
    {
        std::lock_guard<std::mutex> guard(hook_lock);
        hook = current_hook;
        context = current_context;
    }
    bool started = hook ? hook(argv, context) : spawn_program(argv);
    info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(started ? 33 : SE_ERR_ACCESSDENIED));
    return started ? TRUE : FALSE;
}
