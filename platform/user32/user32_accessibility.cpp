// Accessibility events: NotifyWinEvent keeps a log of its calls that hosts and tests read.
#include "platform/user32/host_windows.h"
#include "platform/user32/user32_window.h"

#include <deque>
#include <mutex>

namespace {

// Keeps the last 1024 accessibility events in one queue under a mutex; a reader gets its own copy,
// oldest first.
constexpr size_t kept_events = 1024;

// Made on first use, so a call during another file's static initialisation finds it ready.
std::mutex& log_lock() {
    static std::mutex made;
    return made;
}

std::deque<host_win_event>& event_log() {
    static std::deque<host_win_event> made;
    return made;
}

} // namespace

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    std::lock_guard<std::mutex> guard(log_lock());
    std::deque<host_win_event>& log = event_log();
    // The size never passes kept_events, so equality is enough: event 1025 pushes out the first.
    if (log.size() == kept_events) log.pop_front();
    log.push_back(host_win_event{event, hwnd, idObject, idChild});
}

std::vector<host_win_event> host_win_events() {
    std::lock_guard<std::mutex> guard(log_lock());
    return std::vector<host_win_event>(event_log().begin(), event_log().end());
}

void host_clear_win_events() {
    std::lock_guard<std::mutex> guard(log_lock());
    event_log().clear();
}
