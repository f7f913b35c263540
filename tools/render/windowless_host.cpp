// The windowless host: the instance's notifications, its timers on the manual clock, the
// scripted input and the paint onto a DIB section.
#include "tools/render/windowless_host.h"

#include "core/tool_utf.h"
#include "platform/gdi32/gdi32.h"
#include "platform/host/host_clock.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace render_tool {

namespace {

// The host of each live instance, for the callback, which gets the instance only.
std::mutex hosts_lock;
std::map<HPELLIK, windowless_host*> hosts;

windowless_host* host_of(HPELLIK instance) {
    std::lock_guard<std::mutex> guard(hosts_lock);
    auto found = hosts.find(instance);
    return found == hosts.end() ? nullptr : found->second;
}

} // namespace

uint64_t clock_now() {
    return host_clock_tick_milliseconds();
}

windowless_host::windowless_host() {
    instance_ = PellikCreateInstance();
    if (!instance_) return;
    {
        std::lock_guard<std::mutex> guard(hosts_lock);
        hosts[instance_] = this;
    }
    if (PellikSetCallback(instance_, &windowless_host::on_notification) != PELLIK_OK) {
        (void)PellikDestroyInstance(instance_);
        std::lock_guard<std::mutex> guard(hosts_lock);
        hosts.erase(instance_);
        instance_ = nullptr;
    }
}

windowless_host::~windowless_host() {
    if (!instance_) return;
    (void)PellikDestroyInstance(instance_);
    std::lock_guard<std::mutex> guard(hosts_lock);
    hosts.erase(instance_);
}

int VANTLE_API windowless_host::on_notification(HPELLIK instance, void* record) {
    windowless_host* host = host_of(instance);
    return host && record ? host->notified(record) : PELLIK_LOAD_DEFAULT;
}

namespace {

// A script's console line: channel 1 to the standard output, 2 to the error output, as UTF-8.
void print_console_line(const VantleCallHostNotification& call) {
    if (call.channel != 1 && call.channel != 2) return;
    const VANTLE_UTF16* chars = nullptr;
    unsigned int count = 0;
    if (ValueStringData(&call.first, &chars, &count) != 0 || !chars) return;
    tool::string line = tool::to_utf8(reinterpret_cast<const char16_t*>(chars), int(count));
    std::fputs(line.c_str(), call.channel == 1 ? stdout : stderr);
}

} // namespace

int windowless_host::notified(void* record) {
    const PellikNotification* head = static_cast<const PellikNotification*>(record);
    switch (head->code) {
    case PELLIK_SET_TIMER: {
        const auto* timer = static_cast<const PellikSetTimerNotification*>(record);
        if (timer->elapse == 0) {
            timers_.erase(timer->timer_id);
        } else {
            armed_timer& t = timers_[timer->timer_id];
            t.period = timer->elapse;
            t.due = clock_now() + timer->elapse;
        }
        return 0;
    }
    case PELLIK_INVALIDATE_RECT:
        // The whole view is painted at the end; the areas are only counted.
        ++repaint_requests_;
        return 0;
    case PELLIK_CALL_HOST:
        print_console_line(*static_cast<const VantleCallHostNotification*>(record));
        return 0;
    default:
        // Data requests are left to the engine's own loading (files, data: and http: URLs);
        // the cursor and the paint-now request mean nothing to a host without a screen.
        return PELLIK_LOAD_DEFAULT;
    }
}

int windowless_host::set_media_type(const std::u16string& media) {
    return PellikSetMediaType(instance_, reinterpret_cast<const VANTLE_UTF16*>(media.c_str()));
}

int windowless_host::load_file(const std::u16string& url_or_path) {
    return PellikLoadFromFile(instance_,
                              reinterpret_cast<const VANTLE_UTF16*>(url_or_path.c_str()));
}

int windowless_host::load_bytes(const std::u16string& base_url, const std::string& bytes) {
    return PellikLoadFromBytes(instance_, reinterpret_cast<const VANTLE_UTF16*>(base_url.c_str()),
                               reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<unsigned int>(bytes.size()));
}

int windowless_host::resize(int width, int height) {
    return PellikReplace(instance_, nullptr, 0, 0, width, height);
}

bool windowless_host::answer_next_timer(uint64_t until) {
    auto next = timers_.end();
    for (auto i = timers_.begin(); i != timers_.end(); ++i)
        if (next == timers_.end() || i->second.due < next->second.due) next = i;
    if (next == timers_.end() || next->second.due > until) return false;
    uint64_t now = clock_now();
    if (next->second.due > now) host_clock_advance(next->second.due - now);
    uint32_t id = next->first;
    // Timers repeat until killed, except the posted-work one: the instance arms it again
    // whenever it posts work, and is never seen to kill it, so answered once it has run.
    if (id == PELLIK_TIMER_POSTED_WORK)
        timers_.erase(next);
    else
        next->second.due += next->second.period;
    PellikTimerInput input{id};
    int handled = 0;
    // A timer the instance refuses to take would be answered again and again: it is dropped.
    if (PellikTraverseUIEvent(instance_, PELLIK_INPUT_TIMER, &input, &handled) != PELLIK_OK)
        timers_.erase(id);
    ++timer_answers_;
    return true;
}

bool windowless_host::run_until_idle(const idle_limits& limits) {
    const uint64_t start = clock_now();
    const uint64_t until = start + limits.max_milliseconds;
    for (int answers = 0; !timers_.empty(); ++answers) {
        if (answers >= limits.max_answers) return false;
        if (!answer_next_timer(until)) return false;
    }
    return true;
}

void windowless_host::wait(uint64_t milliseconds) {
    const uint64_t until = clock_now() + milliseconds;
    while (answer_next_timer(until)) {
    }
    uint64_t now = clock_now();
    if (until > now) host_clock_advance(until - now);
}

int windowless_host::send_mouse(uint32_t code, const script_step& step, uint32_t buttons) {
    VantleMouseInput input;
    std::memset(&input, 0, sizeof input);
    input.cmd = code;
    input.pos.x = input.pos_view.x = step.x;
    input.pos.y = input.pos_view.y = step.y;
    input.button_state = buttons;
    input.alt_state = step.modifiers;
    int handled = 0;
    return PellikTraverseUIEvent(instance_, PELLIK_INPUT_MOUSE, &input, &handled);
}

int windowless_host::send_key(uint32_t code, uint32_t key_code, uint32_t modifiers) {
    VantleKeyInput input;
    std::memset(&input, 0, sizeof input);
    input.cmd = code;
    input.key_code = key_code;
    input.alt_state = modifiers;
    int handled = 0;
    return PellikTraverseUIEvent(instance_, PELLIK_INPUT_KEY, &input, &handled);
}

int windowless_host::replay(const script_step& step) {
    int result = PELLIK_OK;
    switch (step.kind) {
    case step_kind::move:
        result = send_mouse(VANTLE_MOUSE_MOVE, step, held_buttons_);
        break;
    case step_kind::down:
        held_buttons_ |= step.buttons;
        result = send_mouse(VANTLE_MOUSE_DOWN, step, step.buttons);
        break;
    case step_kind::up:
        held_buttons_ &= ~step.buttons;
        result = send_mouse(VANTLE_MOUSE_UP, step, step.buttons);
        break;
    case step_kind::dclick:
        // The second press of a double click comes as the double click, then its release.
        result = send_mouse(VANTLE_MOUSE_DCLICK, step, step.buttons);
        if (result == PELLIK_OK) result = send_mouse(VANTLE_MOUSE_UP, step, step.buttons);
        break;
    case step_kind::wheel:
        result = send_mouse(VANTLE_MOUSE_WHEEL, step, uint32_t(int32_t(step.wheel_lines)));
        break;
    case step_kind::key:
        result = send_key(VANTLE_KEY_DOWN, step.key_code, step.modifiers);
        if (result == PELLIK_OK) result = send_key(VANTLE_KEY_UP, step.key_code, step.modifiers);
        break;
    case step_kind::typed:
        for (char16_t unit : step.text) {
            result = send_key(VANTLE_KEY_CHAR, unit, step.modifiers);
            if (result != PELLIK_OK) break;
        }
        break;
    case step_kind::wait:
        wait(step.milliseconds);
        return PELLIK_OK;
    case step_kind::shot:
        // The renderer's own step: nothing goes to the instance.
        return PELLIK_OK;
    }
    wait(1);
    return result;
}

dib_section::dib_section(int width, int height) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Bottom-up, the layout of the engine's own images, which the instance paints with alpha.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return;
    }
    // The top row is the last in memory.
    pixels_ = static_cast<uint8_t*>(bits) + size_t(height - 1) * size_t(width) * 4;
    width_ = width;
    height_ = height;
}

dib_section::~dib_section() {
    if (bitmap_) DeleteObject(bitmap_);
}

int windowless_host::render(const dib_section& target) {
    return PellikRenderOnBitmap(instance_, target.bitmap(), 0, 0, target.width(), target.height());
}

} // namespace render_tool
