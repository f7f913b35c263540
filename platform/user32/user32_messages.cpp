// Per-thread message queues: posting, sending within and across threads, retrieving with
// filters in the order Windows keeps (sent, posted, quit, input, timers, paint), the
// WH_GETMESSAGE hooks, window timers, TranslateMessage, dispatching, and the host's pump on the
// platform clock.
#include "platform/user32/user32_message.h"

#include "platform/user32/user32_records.h"

#include "platform/host/host_clock.h"
#include "platform/host/host_clock_steps.h"
#include "platform/kernel32/kernel32.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace user32 {

namespace {

// Raised in run_one_sent around a procedure run for another thread and lowered after it. It is a
// count and not a flag because such a procedure may retrieve messages and so run a further send
// inside the first. InSendMessage asks whether it is above 0.
thread_local int sent_depth = 0; // running a message another thread sent
// The process of the send the thread runs (0: this process), and the one its own sends are
// made as (0: this process; host_send_message_as_process sets another).
thread_local DWORD running_send_process = 0;
thread_local DWORD sending_as_process = 0;

// Runs a window procedure as a send of the process.
LRESULT call_as_send_of(DWORD process, WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam,
                        LPARAM lparam) {
    // The old value is put back because sends nest. While a message from process 500 runs, a
    // procedure that sends to its own window makes this 0 for the inner call, and 500 must be seen
    // again once that call returns.
    DWORD saved = running_send_process;
    running_send_process = process;
    LRESULT result = proc(hwnd, message, wparam, lparam);
    running_send_process = saved;
    return result;
}

bool manual_clock() {
    return host_clock_current_kind() == host_clock_kind::manual;
}

// On the manual clock a waiting thread sleeps without a time limit, so a move of the clock has to
// wake every queue for the threads to look again at their timers and deadlines.
void clock_moved() {
    wake_all();
}

const host_clock_service queue_clock_service{nullptr, nullptr, clock_moved};

// The first call makes sure the thread's entry exists before the map is read. A send keeps this
// shared pointer, so the sender's queue stays alive for as long as the message refers to it.
std::shared_ptr<thread_queue> current_queue_pointer() {
    queue_of_thread(GetCurrentThreadId());
    return state().queues[GetCurrentThreadId()];
}

thread_queue& current_queue() {
    return queue_of_thread(GetCurrentThreadId());
}

POINT cursor() {
    return state().cursor_pos;
}

// x goes in the low word and y in the high one: (300, 200) gives 0x00C8012C. Each is cut to 16
// bits, so a negative coordinate comes back only through a signed read such as GET_X_LPARAM.
DWORD packed_cursor() {
    POINT p = cursor();
    return DWORD(MAKELONG(p.x, p.y));
}

// Both bounds are inclusive, and the pair 0, 0 means no filter. A minimum of 5 with a maximum of 0
// is an empty range and matches nothing.
bool range_matches(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

// Whether a message of hwnd passes a GetMessage window filter.
bool window_matches(HWND hwnd, HWND filter) {
    // The order matters: null takes everything, then (HWND)-1 is compared as a marker and must not
    // reach is_descendant, which works on real windows.
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
    return hwnd == filter || (hwnd && is_descendant(filter, hwnd));
}

// Sleeps until the thread is woken or, when until is given, until then: on the condition
// variable, or on the display's connection while a display runs. Locked; unlocks while asleep.
void sleep_in_queue(guard& g, thread_queue& q, const std::chrono::steady_clock::time_point* until) {
    if (display::active()) {
        // The eventfd is made at the first sleep under a display and kept for later ones. If it
        // cannot be made, the code falls through to the condition variable below.
        if (q.wake.counter < 0) q.wake.counter = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (q.wake.counter >= 0) {
            int timeout = -1;
            if (until) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    *until - std::chrono::steady_clock::now());
                // The cast to milliseconds drops the fraction, so 1 is added to keep the sleep
                // from ending early: 4.6 ms left becomes 5. A time already past is clamped to 0,
                // since a negative number would read as the -1 used for no limit.
                timeout = int(std::clamp<int64_t>(left.count() + 1, 0, INT32_MAX));
            }
            // Set before the lock is let go, so that a notify_all between the unlock and the wait
            // already writes to the counter. The count stays in the eventfd, and the wait then
            // returns at once instead of losing the wake-up.
            q.wake.polling = true;
            int counter = q.wake.counter;
            g.unlock();
            display::wait(counter, timeout);
            uint64_t count;
            // Empties the counter so that an old wake-up does not end the next sleep. A read takes
            // the whole count, and the next one fails because the descriptor is non-blocking,
            // which ends the loop.
            while (read(counter, &count, sizeof count) == sizeof count) {
            }
            g.lock();
            q.wake.polling = false;
            return;
        }
    }
    if (until)
        q.wake.wait_until(g, *until);
    else
        q.wake.wait(g);
}

// Runs the first message another thread sent; false when there is none. Unlocks while it runs.
bool run_one_sent(guard& g, thread_queue& q) {
    // The message leaves the queue before its procedure runs, so a procedure that retrieves
    // messages itself does not run it again. The shared pointer keeps the record alive even when
    // the sender has timed out and gone.
    if (q.sent.empty()) return false;
    std::shared_ptr<sent_message> m = q.sent.front();
    q.sent.pop_front();
    // The window is looked up now and not when the message was sent, as it may have been destroyed
    // since. With no procedure to call, the send is marked failed and the sender answers
    // ERROR_INVALID_WINDOW_HANDLE.
    window* w = find_window(m->hwnd);
    WNDPROC proc = w ? w->proc : nullptr;
    LRESULT result = 0;
    if (proc) {
        // Tells senders that this thread is busy answering: SMTO_ABORTIFHUNG does not count it as
        // hung, and a sender under host_run_for does not move the clock past it.
        ++q.running_sent;
        g.unlock();
        ++sent_depth;
        result =
            call_as_send_of(m->sender_process, proc, m->hwnd, m->message, m->wparam, m->lparam);
        --sent_depth;
        g.lock();
        --q.running_sent;
    }
    // The result is written before done, and both under the lock, so a sender that sees done reads
    // a complete answer. The sender sleeps on its own queue, which is why that one is woken.
    m->result = result;
    m->failed = proc == nullptr;
    m->done = true;
    if (m->sender) m->sender->wake.notify_all();
    return true;
}

void run_all_sent(guard& g, thread_queue& q) {
    while (run_one_sent(g, q)) {
    }
}

// The earliest time after now at which something of the thread's comes due: a window timer, a
// scripted input, a multimedia timer (which may send to it).
bool next_future_due(const thread_queue& q, uint64_t& out) {
    // Times at or before now are passed over, since moving the clock cannot make them any more
    // due. At 100, with timers due at 90 and 130 and a scripted input at 120, the answer is 120.
    // When nothing lies ahead, out keeps its old value and the result is false.
    uint64_t t = now();
    bool any = false;
    auto consider = [&](uint64_t due) {
        if (due <= t) return;
        if (!any || due < out) out = due;
        any = true;
    };
    for (const timer& tm : q.timers)
        consider(tm.due);
    for (const scheduled_input& s : q.script)
        consider(s.due);
    uint64_t mm = 0;
    if (next_multimedia_due(mm)) consider(mm);
    return any;
}

// Calls the thread's WH_GETMESSAGE hooks (the newest first; each passes on itself).
void call_hooks(guard& g, thread_queue& q, MSG* msg, bool remove) {
    // Only the front hook is called here; the others run if it calls CallNextHookEx. The lock is
    // released because that function takes it. The hook may change the queue meanwhile, so callers
    // must not use iterators or references into its lists afterwards.
    if (q.hooks.empty()) return;
    HOOKPROC proc = q.hooks.front().proc;
    g.unlock();
    proc(HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg));
    g.lock();
}

// Injects the scripted events whose time has come. Unlocks while injecting.
void inject_due_script(guard& g, thread_queue& q) {
    // host_schedule_input keeps the script sorted by due time, so looking at the front is enough.
    // The event is removed before the unlock, so that a nested retrieval does not inject it twice.
    while (!q.script.empty() && q.script.front().due <= now()) {
        host_input event = q.script.front().event;
        q.script.pop_front();
        g.unlock();
        inject_scripted(event);
        g.lock();
    }
}

// Picks the next message for the filters into *out; false when nothing is there. Locked; it
// unlocks to run sent messages, input conversions and hooks.
bool peek(guard& g, thread_queue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
    bool remove = (flags & PM_REMOVE) != 0;
    // SMTO_ABORTIFHUNG measures from this time, so even a peek that finds nothing shows that the
    // thread is alive.
    q.last_poll = now();
    run_all_sent(g, q);
    inject_due_script(g, q);
    // Injecting releases the lock, and another thread may have sent something meanwhile. Sent
    // messages go before posted ones, so they are run again here.
    run_all_sent(g, q);

    for (auto it = q.posted.begin(); it != q.posted.end();) {
        // Messages for windows that are gone are dropped while searching; thread messages have no
        // window and stay. Those the filters refuse are stepped over and keep their place for a
        // later call.
        if (it->hwnd && !find_window(it->hwnd)) {
            it = q.posted.erase(it);
            continue;
        }
        if (window_matches(it->hwnd, filter) && range_matches(it->message, min, max)) {
            *out = *it;
            // Removal comes before the hooks, which run unlocked and may retrieve messages
            // themselves. The iterator is not used after this, as the function returns.
            if (remove) q.posted.erase(it);
            call_hooks(g, q, out, remove);
            return true;
        }
        ++it;
    }

    // Quit is a flag looked at after the posted messages, and neither filter is applied to it.
    // Peeking without PM_REMOVE leaves the flag set, so WM_QUIT is found again.
    if (q.quit) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(q.quit_code), 0, DWORD(now()), cursor()};
        if (remove) q.quit = false;
        call_hooks(g, q, out, remove);
        return true;
    }

    // Input is stored raw and turned into a message only when it is looked at, so the conversion
    // sees the windows as they are then. The index is moved by hand because entries may be erased
    // or shifted in the loop.
    for (size_t i = 0; i < q.input.size();) {
        if (!q.input[i].converted) {
            // The conversion runs unlocked on a copy, since the queue's own entry may move or
            // vanish while other code runs.
            input_event copy = q.input[i];
            if (!window_matches(copy.target, filter)) {
                ++i;
                continue;
            }
            g.unlock();
            bool kept = convert_input(copy);
            g.lock();
            // What the conversion ran may have destroyed windows and so taken input away.
            auto at = std::find_if(q.input.begin(), q.input.end(),
                                   [&](const input_event& e) { return e.serial == copy.serial; });
            // The entry was taken away during the conversion. The old index says nothing about the
            // changed list, so the search starts again at the front.
            if (at == q.input.end()) {
                i = 0;
                continue;
            }
            i = size_t(at - q.input.begin());
            copy.dropped = !kept;
            // Stored back in the queue so that a message peeked without removal, or refused by the
            // filters, is not converted a second time with its side effects.
            copy.converted = true;
            *at = copy;
        }
        input_event& e = q.input[i];
        if (e.dropped || !find_window(e.msg.hwnd)) {
            q.input.erase(q.input.begin() + long(i));
            continue;
        }
        // Both filters are applied again, because the number is known only after the conversion
        // and the message may be for another window than the raw target.
        if (!window_matches(e.msg.hwnd, filter) || !range_matches(e.msg.message, min, max)) {
            ++i;
            continue;
        }
        *out = e.msg;
        if (remove && (e.msg.message == WM_KEYDOWN || e.msg.message == WM_SYSKEYDOWN))
            q.key_text = key_text_record{e.has_text, e.msg, e.text};
        if (remove) {
            // Each input event carries the key table that belongs to it. Copying it at removal
            // makes the thread's table follow the messages it has retrieved, not the keys pressed
            // since; TranslateMessage reads this table.
            std::copy(e.keys, e.keys + 256, q.keys);
            q.input.erase(q.input.begin() + long(i));
        }
        call_hooks(g, q, out, remove);
        if (remove) {
            // Taken from *out after the hooks, so a time or point that a hook changed is what
            // GetMessageTime and GetMessagePos report.
            q.message_time = out->time;
            q.message_pos = DWORD(MAKELONG(out->pt.x, out->pt.y));
        }
        return true;
    }

    uint64_t t = now();
    if (range_matches(WM_TIMER, min, max)) {
        for (timer& tm : q.timers) {
            // Timers have no stored message: WM_TIMER is made here from a due entry. One that is
            // several periods late therefore still gives a single message.
            if (tm.due > t || !window_matches(tm.hwnd, filter)) continue;
            if (tm.hwnd && !find_window(tm.hwnd)) continue;
            *out = MSG{tm.hwnd,  WM_TIMER, tm.id, reinterpret_cast<LPARAM>(tm.proc),
                       DWORD(t), cursor()};
            // The next period counts from the retrieval, not from the old due time: with a period
            // of 100 and a due time of 200, retrieval at 450 sets 550. It is set before the hooks
            // run, because they may change the timer list and make tm invalid.
            if (remove) tm.due = t + tm.period;
            call_hooks(g, q, out, remove);
            if (remove) q.message_time = out->time;
            return true;
        }
    }

    if (range_matches(WM_PAINT, min, max)) {
        // Nothing is removed here, whatever the flags: WM_PAINT is made anew for as long as
        // window_to_paint finds a window. Being last, it waits until the other sources have
        // nothing for the filters.
        if (HWND hwnd = window_to_paint(q.thread, filter)) {
            *out = MSG{hwnd, WM_PAINT, 0, 0, DWORD(t), cursor()};
            call_hooks(g, q, out, remove);
            return true;
        }
    }
    return false;
}

// Whether anything is there for GetMessage without a filter. Locked; runs sent messages.
bool ready(guard& g, thread_queue& q) {
    run_all_sent(g, q);
    inject_due_script(g, q);
    // Input counts as ready before it is converted, so a retrieval after WaitMessage may still
    // find nothing if the conversion drops it.
    if (!q.posted.empty() || q.quit || !q.input.empty()) return true;
    uint64_t t = now();
    for (const timer& tm : q.timers)
        if (tm.due <= t) return true;
    return window_to_paint(q.thread, nullptr) != nullptr;
}

// Waits for something new: on the manual clock under host_run_for by moving the clock to what
// the thread has due next (false when nothing is before the end of the run: the thread is
// starved), otherwise by sleeping until woken or until a timer or scripted input is due.
bool wait_for_more(guard& g, thread_queue& q) {
    if (manual_clock() && !q.run_ends.empty()) {
        // The runs form a stack, and the innermost one sets the limit. A message loop inside a
        // dispatched procedure thus stops at the end of the run that called it.
        uint64_t end = q.run_ends.back(), next = 0;
        if (next_future_due(q, next) && next <= end) {
            // The lock must be free while the clock moves, since clock_moved takes it through
            // wake_all.
            g.unlock();
            host_clock_advance(next - now());
            g.lock();
            return true;
        }
        // Stays set until the next host_run_for, so a host can tell this end of a loop from a real
        // PostQuitMessage.
        q.starved = true;
        return false;
    }
    // A count, as waits can nest. While it is above 0, other threads take this one as able to
    // answer their sends.
    ++q.waiting;
    uint64_t next = 0;
    // On the manual clock there is no real time to sleep for, so the thread sleeps without a limit
    // and clock_moved wakes it.
    if (!manual_clock() && next_future_due(q, next)) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(next - now());
        sleep_in_queue(g, q, &until);
    } else {
        sleep_in_queue(g, q, nullptr);
    }
    --q.waiting;
    return true;
}

// A display's events and pixels are taken care of at each call, so that a queue that never
// empties does not hold them back.
void serve_display() {
    if (!display::active()) return;
    display::pump();
    display::flush();
}

BOOL get_message(LPMSG msg, HWND filter, UINT min, UINT max) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 is neither FALSE nor the answer for a message, so a caller's loop has to test for a
        // result above 0 and not just for non-zero.
        return -1;
    }
    serve_display();
    guard g(lock());
    if (filter && filter != reinterpret_cast<HWND>(-1)) {
        window* w = find_window(filter);
        if (!w || w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
    }
    thread_queue& q = current_queue();
    for (;;) {
        // A wake-up says only that something changed, perhaps a message the filters refuse or a
        // sent one, so the whole search is repeated after each wait.
        if (peek(g, q, msg, filter, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
        if (!wait_for_more(g, q)) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, DWORD(now()), cursor()};
            return FALSE;
        }
    }
}

BOOL peek_message(LPMSG msg, HWND filter, UINT min, UINT max, UINT flags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    serve_display();
    guard g(lock());
    if (filter && filter != reinterpret_cast<HWND>(-1)) {
        window* w = find_window(filter);
        if (!w || w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    return peek(g, current_queue(), msg, filter, min, max, flags);
}

BOOL post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    guard g(lock());
    // Time and cursor position are taken at posting, so the message carries the moment it was
    // queued however late it is retrieved.
    MSG msg{hwnd, message, wparam, lparam, DWORD(now()), cursor()};
    if (!hwnd) {
        post_to_thread(current_queue(), msg);
        return TRUE;
    }
    if (hwnd == reinterpret_cast<HWND>(0xFFFF)) { // HWND_BROADCAST: every top-level window
        // Each top-level window gets its own copy on its own thread's queue. The answer is TRUE
        // even when there is no such window.
        for (HWND top : state().top_level)
            if (window* w = find_window(top)) {
                msg.hwnd = top;
                post_to_thread(queue_of_thread(w->thread), msg);
            }
        return TRUE;
    }
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A window whose thread is 0 has no queue of its own, so its message goes to the calling
    // thread, the one place where it will be dispatched.
    post_to_thread(queue_of_thread(w->thread ? w->thread : GetCurrentThreadId()), msg);
    return TRUE;
}

BOOL post_thread(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam) {
    guard g(lock());
    // Unlike a post to a window, this does not make a queue: a thread that has none, or whose
    // queue is no longer alive, is refused.
    thread_queue* q = existing_queue(thread);
    if (!q || !q->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    post_to_thread(*q, MSG{nullptr, message, wparam, lparam, DWORD(now()), cursor()});
    return TRUE;
}

// SendMessage and SendMessageTimeout: direct on the window's thread, else through its queue.
LRESULT send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT flags, bool limited,
             UINT timeout, bool& ok) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        ok = false;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    DWORD me = GetCurrentThreadId();
    // The procedure is copied under the lock and called without it, so it may call back into these
    // functions. On this path neither the flags nor the time-out matter, as the call cannot be
    // waited for or cut short.
    if (w->thread == me || w->thread == 0) {
        WNDPROC proc = w->proc;
        g.unlock();
        ok = true;
        return call_as_send_of(sending_as_process, proc, hwnd, message, wparam, lparam);
    }
    DWORD thread = w->thread;
    thread_queue* target = existing_queue(thread);
    if (!target || !target->alive) {
        ok = false;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Hung means all three: not waiting, not running a sent message, and no look at the queue for
    // 5000 ms. With the last look at 10000 the send is still tried at 14999 and refused at 15000.
    if ((flags & SMTO_ABORTIFHUNG) && !target->waiting && !target->running_sent &&
        now() >= target->last_poll + 5000) {
        ok = false;
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    std::shared_ptr<thread_queue> mine = current_queue_pointer();
    auto m = std::make_shared<sent_message>();
    m->hwnd = hwnd;
    m->message = message;
    m->wparam = wparam;
    m->lparam = lparam;
    m->sender = mine;
    m->sender_process = sending_as_process;
    target->sent.push_back(m);
    target->wake.notify_all();
    // Without a limit this is just the present time; it is compared only where limited is true.
    uint64_t deadline = now() + timeout;
    bool run_sends = !(flags & SMTO_BLOCK);
    for (;;) {
        // Checked first in each round, so an answer that arrived together with the time-out still
        // counts as an answer.
        if (m->done) {
            ok = !m->failed;
            if (m->failed) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return m->result;
        }
        // Running messages sent to this thread while it waits keeps two threads that send to each
        // other from blocking for ever. One is run at a time, so that done is looked at between
        // them.
        if (run_sends && run_one_sent(g, *mine)) continue;
        if (limited && now() >= deadline) {
            // The record may still be in the target's queue. The target runs it later, and nobody
            // reads the result.
            m->abandoned = true;
            ok = false;
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
        // Looked up in each round, because the lock was released during the wait and the target
        // thread may have ended.
        thread_queue* t = existing_queue(thread);
        bool answering = t && (t->waiting || t->running_sent);
        if (manual_clock() && !mine->run_ends.empty() && !answering) {
            // Under host_run_for a thread that is not looking at its queue cannot answer before
            // the clock moves: the clock goes to the time-out or the sender's next due time.
            uint64_t next = 0;
            bool any = next_future_due(*mine, next);
            // The nearer of the two times is used. With the clock at 1000, a time-out of 200 and a
            // timer of the sender at 1150, the clock moves by 150. The timer is then no longer
            // ahead, so the next step is 50, to the deadline at 1200.
            if (limited && (!any || deadline < next)) next = deadline, any = true;
            if (any) {
                g.unlock();
                host_clock_advance(next - now());
                g.lock();
                continue;
            }
        }
        // With SMTO_BLOCK this thread does not run messages sent to it, so it must not be counted
        // as one that can answer.
        if (run_sends) ++mine->waiting;
        if (limited && !manual_clock()) {
            auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline - now());
            mine->wake.wait_until(g, until);
        } else {
            // Also taken for a limited send on the manual clock: clock_moved wakes the thread, and
            // the deadline is checked at the top of the loop.
            mine->wake.wait(g);
        }
        if (run_sends) --mine->waiting;
    }
}

// The US keyboard's characters: shifted and unshifted, and what Ctrl makes.
struct key_character {
    BYTE vk;
    char16_t plain;
    char16_t shifted;
    char16_t control;
};

const key_character punctuation[] = {
    {VK_OEM_1, u';', u':', 0},      {VK_OEM_PLUS, u'=', u'+', 0},
    {VK_OEM_COMMA, u',', u'<', 0},  {VK_OEM_MINUS, u'-', u'_', 0x1F},
    {VK_OEM_PERIOD, u'.', u'>', 0}, {VK_OEM_2, u'/', u'?', 0},
    {VK_OEM_3, u'`', u'~', 0},      {VK_OEM_4, u'[', u'{', 0x1B},
    {VK_OEM_5, u'\\', u'|', 0x1C},  {VK_OEM_6, u']', u'}', 0x1D},
    {VK_OEM_7, u'\'', u'"', 0},     {VK_OEM_102, u'\\', u'|', 0x1C},
    {VK_SPACE, u' ', u' ', u' '},   {VK_RETURN, u'\r', u'\r', u'\n'},
    {VK_BACK, 0x08, 0x08, 0x7F},    {VK_TAB, u'\t', u'\t', 0},
    {VK_ESCAPE, 0x1B, 0x1B, 0x1B},  {VK_CANCEL, 0x03, 0x03, 0x03},
    {VK_MULTIPLY, u'*', u'*', 0},   {VK_ADD, u'+', u'+', 0},
    {VK_SUBTRACT, u'-', u'-', 0},   {VK_DECIMAL, u'.', u'.', 0},
    {VK_DIVIDE, u'/', u'/', 0},
};

char16_t character_of(UINT vk, const BYTE* keys) {
    // The high bit of a table byte means down and bit 0 means toggled, so shift, control and alt
    // are tested with 0x80 but caps lock with 1.
    bool shift = keys[VK_SHIFT] & 0x80, control = keys[VK_CONTROL] & 0x80;
    bool alt = keys[VK_MENU] & 0x80, caps = keys[VK_CAPITAL] & 1;
    if (control && alt) return 0; // the US keyboard has no AltGr characters
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+A to Ctrl+Z give the control characters 1 to 26: 'C' is 67, and 67 - 65 + 1 is 3.
        if (control) return char16_t(vk - 'A' + 1);
        // Shift and caps lock cancel each other, so the letter is upper case when exactly one of
        // them is on. Adding 32 makes it lower case: 'A' 65 becomes 'a' 97.
        return (shift != caps) ? char16_t(vk) : char16_t(vk + 32);
    }
    if (vk >= '0' && vk <= '9') {
        if (control) return 0;
        // Indexed by the digit, so the string starts with the character above 0: '2' takes index
        // 2, the '@'.
        static const char16_t shifted[] = u")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : char16_t(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return control ? 0 : char16_t(u'0' + vk - VK_NUMPAD0);
    // Ctrl is tested before shift, so Ctrl+Shift+[ still gives 0x1B. A key that is not in the
    // table gives 0, and no character message follows.
    for (const key_character& k : punctuation)
        if (k.vk == vk) return control ? k.control : shift ? k.shifted : k.plain;
    return 0;
}

} // namespace

queue_wake::~queue_wake() {
    if (counter >= 0) close(counter);
}

void queue_wake::notify_all() {
    // Both ways of sleeping are woken. A send or run_sent_until waits on the condition variable
    // even while a display runs, whereas sleep_in_queue then waits on the counter. The counter is
    // written only while someone polls, so it does not fill with stale wake-ups.
    condition.notify_all();
    if (polling && counter >= 0) {
        uint64_t one = 1;
        (void)!write(counter, &one, sizeof one);
    }
}

void hear_the_clock() {
    host_clock_register(&queue_clock_service);
}

void post_to_thread(thread_queue& q, const MSG& msg) {
    // The caller holds the lock, which guards the list and makes the wake-up sure to be seen.
    q.posted.push_back(msg);
    q.wake.notify_all();
}

void queue_input(input_event event) {
    // To be called with the lock held, which also guards the static counter. Input for a window
    // that is gone, or that has no thread, is dropped.
    window* w = find_window(event.target);
    if (!w || w->thread == 0) return;
    static uint64_t serials = 0;
    // The serial is what peek uses to find an entry again after it released the lock; it is unique
    // in the process, as all queues draw from the same counter.
    event.serial = ++serials;
    thread_queue& q = queue_of_thread(w->thread);
    q.input.push_back(event);
    q.wake.notify_all();
}

void wake_thread(DWORD thread) {
    guard g(lock());
    if (thread_queue* q = existing_queue(thread)) q->wake.notify_all();
}

void wake_all() {
    guard g(lock());
    for (auto& q : state().queues)
        q.second->wake.notify_all();
}

void run_sent_until(const std::function<bool()>& done) {
    guard g(lock());
    thread_queue& q = current_queue();
    ++q.waiting;
    for (;;) {
        // The sent messages run before done is asked, since they may be what makes it true. done
        // is called with the lock held. The wait has no time limit, so whoever changes its answer
        // must also wake this thread.
        run_all_sent(g, q);
        if (done()) break;
        q.wake.wait(g);
    }
    --q.waiting;
}

void forget_window_messages(HWND hwnd) {
    // To be called with the lock held and while the window can still be found, since its thread's
    // queue is reached through it.
    window* w = find_window(hwnd);
    if (!w) return;
    thread_queue* q = existing_queue(w->thread);
    if (!q) return;
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(),
                                   [&](const MSG& m) { return m.hwnd == hwnd; }),
                    q->posted.end());
    q->input.erase(std::remove_if(q->input.begin(), q->input.end(),
                                  [&](const input_event& e) {
                                      // Raw input is known only by its target. Converted input may
                                      // have gone to another window, so either match removes it.
                                      return e.target == hwnd ||
                                             (e.converted && e.msg.hwnd == hwnd);
                                  }),
                   q->input.end());
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                   [&](const timer& t) { return t.hwnd == hwnd; }),
                    q->timers.end());
    for (auto it = q->sent.begin(); it != q->sent.end();) {
        if ((*it)->hwnd != hwnd) {
            ++it;
            continue;
        }
        (*it)->done = true;
        (*it)->failed = true;
        // Without this the sending thread would wait on for an answer that cannot come. Marked
        // done and failed, its send returns 0 with ERROR_INVALID_WINDOW_HANDLE.
        if ((*it)->sender) (*it)->sender->wake.notify_all();
        it = q->sent.erase(it);
    }
}

} // namespace user32

using namespace user32;

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    return get_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    return get_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    return peek_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    return peek_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

BOOL WaitMessage() {
    guard g(lock());
    thread_queue& q = current_queue();
    for (;;) {
        if (ready(g, q)) return TRUE;
        if (!wait_for_more(g, q)) return FALSE;
    }
}

BOOL TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg) return FALSE;
    UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    // Key-up messages count as translated but make no character.
    if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
    guard g(lock());
    thread_queue& q = current_queue();
    window* w = find_window(lpMsg->hwnd);
    if (!w) return TRUE;
    UINT message = m == WM_KEYDOWN ? UINT(WM_CHAR) : UINT(WM_SYSCHAR);
    std::vector<WPARAM> codes;
    // The record holds the last key-down removed from the queue. Window, number, both parameters
    // and time must all match; a message that a hook or the caller has changed takes its character
    // from the US table instead.
    const key_text_record& k = q.key_text;
    if (k.valid && k.msg.hwnd == lpMsg->hwnd && k.msg.message == m &&
        k.msg.wParam == lpMsg->wParam && k.msg.lParam == lpMsg->lParam &&
        k.msg.time == lpMsg->time) {
        // A display's key: the characters its layout made.
        codes = character_codes(*w, k.text);
    } else if (char16_t c = character_of(UINT(lpMsg->wParam), q.keys)) {
        codes.push_back(WPARAM(c));
    }
    // The codes are pushed to the front in reverse, so they end up in order: for 'a', 'b' first
    // 'b' goes in and then 'a' before it.
    thread_queue& target = queue_of_thread(w->thread);
    // The characters come next, before what else is posted.
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        target.posted.push_front(
            MSG{lpMsg->hwnd, message, *c, lpMsg->lParam, lpMsg->time, lpMsg->pt});
    if (!codes.empty()) target.wake.notify_all();
    // TRUE means that this was a key message, not that a character was posted.
    return TRUE;
}

namespace user32 {
namespace {

LRESULT dispatch(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = nullptr;
        {
            guard g(lock());
            // Only a procedure a live timer of the thread has is called.
            for (const timer& t : current_queue().timers)
                if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                    reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
                    proc = t.proc;
        }
        // Called after the block that held the lock, so the procedure may set or kill timers. When
        // no live timer matches, for instance because it was killed after retrieval, the message
        // goes on to the window procedure as an ordinary WM_TIMER.
        if (proc) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, DWORD(now()));
            return 0;
        }
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc;
    {
        guard g(lock());
        window* w = find_window(msg->hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A procedure runs on its window's own thread; only a window whose thread is 0 may be
        // dispatched from anywhere.
        if (w->thread != GetCurrentThreadId() && w->thread != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        proc = w->proc;
    }
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

} // namespace
} // namespace user32

LRESULT DispatchMessageA(const MSG* lpMsg) {
    return dispatch(lpMsg);
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
    return dispatch(lpMsg);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return post(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return post(hWnd, Msg, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return post_thread(idThread, Msg, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return post_thread(idThread, Msg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
    guard g(lock());
    thread_queue& q = current_queue();
    // Nothing is posted, so messages already waiting are still retrieved first. A second call
    // before WM_QUIT is retrieved just replaces the exit code.
    q.quit = true;
    q.quit_code = nExitCode;
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    bool ok;
    return send(hWnd, Msg, wParam, lParam, SMTO_NORMAL, false, 0, ok);
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    bool ok;
    return send(hWnd, Msg, wParam, lParam, SMTO_NORMAL, false, 0, ok);
}

LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                            UINT uTimeout, PDWORD_PTR lpdwResult) {
    return SendMessageTimeoutW(hWnd, Msg, wParam, lParam, fuFlags, uTimeout, lpdwResult);
}

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                            UINT uTimeout, PDWORD_PTR lpdwResult) {
    bool ok;
    LRESULT r = send(hWnd, Msg, wParam, lParam, fuFlags, true, uTimeout, ok);
    // Success is reported apart from the procedure's result: a procedure that answers 0 still
    // gives 1 here, with the 0 in *lpdwResult.
    if (!ok) return 0;
    if (lpdwResult) *lpdwResult = DWORD_PTR(r);
    return 1;
}

BOOL InSendMessage() {
    return sent_depth > 0;
}

DWORD InSendMessageEx(LPVOID lpReserved) {
    (void)lpReserved;
    return sent_depth > 0 ? ISMEX_SEND : ISMEX_NOSEND;
}

DWORD GetSendingProcessId() {
    return running_send_process ? running_send_process : GetCurrentProcessId();
}

LRESULT host_send_message_as_process(DWORD process, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    DWORD saved = sending_as_process;
    // 0 stands for this process, so its own id is stored as 0. The value is set for this thread
    // only and put back after the send.
    sending_as_process = process == GetCurrentProcessId() ? 0 : process;
    LRESULT result = SendMessageA(window, message, wParam, lParam);
    sending_as_process = saved;
    return result;
}

LONG GetMessageTime() {
    guard g(lock());
    thread_queue* q = existing_queue(GetCurrentThreadId());
    return q ? LONG(q->message_time) : 0;
}

DWORD GetMessagePos() {
    guard g(lock());
    thread_queue* q = existing_queue(GetCurrentThreadId());
    // A thread without a queue has retrieved nothing, so it gets the cursor's present position.
    return q ? q->message_pos : packed_cursor();
}

UINT RegisterWindowMessageA(LPCSTR lpString) {
    guard g(lock());
    return register_name(widen(lpString));
}

UINT RegisterWindowMessageW(LPCWSTR lpString) {
    guard g(lock());
    // A null name is treated as an empty one.
    return register_name(lpString ? std::u16string(lpString) : std::u16string());
}

// --- Hooks -----------------------------------------------------------------------------------

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
    if (idHook != WH_GETMESSAGE) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!lpfn) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (dwThreadId == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    guard g(lock());
    // The calling thread gets a queue if it has none yet; another thread must already have a live
    // one.
    thread_queue* q =
        dwThreadId == GetCurrentThreadId() ? &current_queue() : existing_queue(dwThreadId);
    if (!q || !q->alive) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto h = std::make_shared<hook>();
    h->proc = lpfn;
    h->thread = dwThreadId;
    uintptr_t value = state().hooks.add(h);
    if (!value) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The handle must be set before the hook is copied into the thread's list, because
    // UnhookWindowsHookEx and CallNextHookEx find the copy by it. It goes in at the front, which
    // makes the newest hook run first.
    h->handle = reinterpret_cast<HHOOK>(value);
    q->hooks.insert(q->hooks.begin(), *h);
    return h->handle;
}

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
    return SetWindowsHookExW(idHook, lpfn, hmod, dwThreadId);
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
    guard g(lock());
    std::shared_ptr<hook> h = state().hooks.remove(reinterpret_cast<uintptr_t>(hhk));
    if (!h) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    // The hook is in two places, the handle table and its thread's chain. It must leave both, or
    // call_hooks would go on calling it.
    if (thread_queue* q = existing_queue(h->thread))
        q->hooks.erase(std::remove_if(q->hooks.begin(), q->hooks.end(),
                                      [&](const hook& k) { return k.handle == hhk; }),
                       q->hooks.end());
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    HOOKPROC next = nullptr;
    {
        guard g(lock());
        std::shared_ptr<hook> h = state().hooks.find(reinterpret_cast<uintptr_t>(hhk));
        thread_queue* q = h ? existing_queue(h->thread) : nullptr;
        // A hook that has removed itself is no longer in the table, so the chain ends here with 0.
        if (!q) return 0;
        for (size_t i = 0; i < q->hooks.size(); ++i)
            if (q->hooks[i].handle == hhk && i + 1 < q->hooks.size()) next = q->hooks[i + 1].proc;
    }
    // Called after the lock is released, as the next hook will usually call this function again.
    return next ? next(nCode, wParam, lParam) : 0;
}

// --- Timers ----------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    guard g(lock());
    DWORD me = GetCurrentThreadId();
    if (hWnd) {
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->thread != me) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    // An elapse of 0 becomes 10, so a timer cannot be due again at the very moment it was
    // retrieved.
    UINT period = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    thread_queue& q = current_queue();
    uint64_t due = now() + period;
    for (timer& t : q.timers) {
        // Setting an existing timer again changes its period and procedure and starts its time
        // afresh. Null window with id 0 is left out, so that such a call makes a new timer.
        if (t.hwnd == hWnd && t.id == nIDEvent && (hWnd || nIDEvent)) {
            t.period = period;
            t.proc = lpTimerFunc;
            t.due = due;
            return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
        }
    }
    UINT_PTR id = nIDEvent;
    if (!hWnd) {
        // A thread timer gets an id of its own.
        auto used = [&](UINT_PTR candidate) {
            for (const timer& t : q.timers)
                if (!t.hwnd && t.id == candidate) return true;
            return false;
        };
        // The id asked for is not used for a new thread timer. Zero is skipped because it means
        // failure to the caller, and ids still in use are skipped in case the counter has wrapped
        // round.
        do {
            id = q.next_timer_id++;
        } while (id == 0 || used(id));
    }
    q.timers.push_back(timer{hWnd, id, period, lpTimerFunc, due});
    return hWnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    guard g(lock());
    if (hWnd) {
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    thread_queue* q = existing_queue(GetCurrentThreadId());
    if (!q) return FALSE;
    for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
        if (it->hwnd == hWnd && it->id == uIDEvent) {
            // No waiting WM_TIMER has to be removed, since peek makes them from this list. One
            // that was already retrieved can still be dispatched.
            q->timers.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// --- The host's pump -------------------------------------------------------------------------

bool host_run_for(uint32_t milliseconds) {
    guard g(lock());
    thread_queue& q = current_queue();
    uint64_t end = now() + milliseconds;
    // Pushed for the whole run, so that GetMessage, WaitMessage and sends inside the dispatched
    // procedures move the manual clock themselves instead of sleeping.
    q.run_ends.push_back(end);
    q.starved = false;
    bool quit = false;
    // Dispatches what is ready; false on WM_QUIT.
    auto pump = [&]() {
        // The bound keeps a procedure that posts to itself without end from holding the run at one
        // moment for ever; after it the clock moves on.
        for (int n = 0; n < 1000000; ++n) {
            MSG m;
            if (!peek(g, q, &m, nullptr, 0, 0, PM_REMOVE)) return true;
            if (m.message == WM_QUIT) return false;
            // TranslateMessage and the window procedure both take the lock, so it is released
            // around them.
            g.unlock();
            TranslateMessage(&m);
            DispatchMessageW(&m);
            g.lock();
        }
        return true;
    };
    for (;;) {
        if (!pump()) {
            quit = true;
            break;
        }
        uint64_t next = 0;
        bool any = next_future_due(q, next);
        if (manual_clock()) {
            // The clock jumps from one due time to the next. A run of 100 from 1000 with a 40 ms
            // timer stops at 1040 and 1080; the next, 1120, lies past the end at 1100, so the loop
            // is left.
            if (!any || next > end) break;
            g.unlock();
            host_clock_advance(next - now());
            g.lock();
            continue;
        }
        uint64_t t = now();
        if (t >= end) break;
        // Sleeps to the end of the run at the latest, even with nothing due before it.
        if (!any || next > end) next = end;
        ++q.waiting;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(next - t);
        sleep_in_queue(g, q, &until);
        --q.waiting;
    }
    // Moves the clock over what is left, 1080 to 1100 in the example above, and pumps once more
    // for what came due at the end. After WM_QUIT the clock stays where it is. The comparison also
    // keeps the unsigned subtraction from wrapping.
    if (!quit && manual_clock() && now() < end) {
        g.unlock();
        host_clock_advance(end - now());
        g.lock();
        quit = !pump();
    }
    q.run_ends.pop_back();
    return !quit;
}

bool host_thread_starved() {
    guard g(lock());
    thread_queue* q = existing_queue(GetCurrentThreadId());
    return q && q->starved;
}

void host_schedule_input(const std::vector<host_input>& events) {
    guard g(lock());
    thread_queue& q = current_queue();
    // Event times count from this call, and one reading of the clock serves all of them, which
    // keeps their distances exact.
    uint64_t t = now();
    for (const host_input& e : events)
        q.script.push_back(scheduled_input{t + e.time, e});
    // Inputs from several calls are merged by time, which inject_due_script relies on. The sort is
    // stable, so a press and a release with the same time keep the order they were given in.
    std::stable_sort(
        q.script.begin(), q.script.end(),
        [](const scheduled_input& a, const scheduled_input& b) { return a.due < b.due; });
    q.wake.notify_all();
}

size_t host_pending_input() {
    guard g(lock());
    thread_queue* q = existing_queue(GetCurrentThreadId());
    // Counts scripted events that are not yet injected; input that is already in the queue is not
    // part of it.
    return q ? q->script.size() : 0;
}
