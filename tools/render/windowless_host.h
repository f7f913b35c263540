// A host of one windowless instance on the platform's manual clock: it answers the instance's
// notifications, keeps the timers the instance arms and answers them when their time comes,
// feeds it scripted input and has it paint onto a 32-bit DIB section.
#pragma once

#include "tools/render/event_script.h"

#include "vantle_pellik.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render_tool {

// How far answering timers may go before the host stops waiting for the instance to be idle:
// simulated milliseconds from the start of the wait, and timer answers.
struct idle_limits {
    uint64_t max_milliseconds = 30000;
    int max_answers = 20000;
};

// A 32-bit bottom-up DIB section made with the platform's CreateDIBSection; after a render its
// pixels are premultiplied blue, green, red and alpha bytes. pixels() is the top row and
// stride() the (negative) step from one row to the one below.
class dib_section {
public:
    dib_section(int width, int height);
    ~dib_section();
    dib_section(const dib_section&) = delete;
    dib_section& operator=(const dib_section&) = delete;

    bool valid() const { return bitmap_ != nullptr; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* pixels() const { return pixels_; }
    ptrdiff_t stride() const { return -ptrdiff_t(width_) * 4; }

private:
    HBITMAP bitmap_ = nullptr;
    uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class windowless_host {
public:
    // Creates the instance and installs the notification callback. The platform clock must be
    // the manual one (host_clock_use_manual) before timers are answered.
    windowless_host();
    ~windowless_host();
    windowless_host(const windowless_host&) = delete;
    windowless_host& operator=(const windowless_host&) = delete;

    bool valid() const { return instance_ != nullptr; }
    HPELLIK instance() const { return instance_; }

    // The export's result code for each.
    int set_media_type(const std::u16string& media);
    int load_file(const std::u16string& url_or_path);
    int load_bytes(const std::u16string& base_url, const std::string& bytes);
    int resize(int width, int height);

    // Answers the armed timers in the order they fall due, moving the clock to each, until
    // none is armed (true) or a limit is reached (false).
    bool run_until_idle(const idle_limits& limits = {});
    // Lets milliseconds of simulated time pass, answering the timers that fall due.
    void wait(uint64_t milliseconds);
    // Feeds one step to the instance, then lets one millisecond pass so that the work it
    // posted runs. Answers the export's result code (0 for a wait).
    int replay(const script_step& step);

    // Paints the whole view onto the bitmap, the view taking the bitmap's size. Answers the
    // export's result code.
    int render(const dib_section& target);

    // What the instance asked for, for the tests and the bench.
    int timer_answers() const { return timer_answers_; }
    int repaint_requests() const { return repaint_requests_; }
    size_t armed_timers() const { return timers_.size(); }

private:
    struct armed_timer {
        uint64_t due = 0;
        uint64_t period = 1;
    };
    static int VANTLE_API on_notification(HPELLIK instance, void* record);
    int notified(void* record);
    // Answers the timer that falls due first if it is due by until; false when none is.
    bool answer_next_timer(uint64_t until);
    int send_mouse(uint32_t code, const script_step& step, uint32_t buttons);
    int send_key(uint32_t code, uint32_t key_code, uint32_t modifiers);

    HPELLIK instance_ = nullptr;
    // The buttons pressed by down steps and not yet released: a move carries them, as the
    // moves of a mouse whose button is held down do (a drag).
    uint32_t held_buttons_ = 0;
    std::map<uint32_t, armed_timer> timers_;
    int timer_answers_ = 0;
    int repaint_requests_ = 0;
};

// The current reading of the platform clock in milliseconds.
uint64_t clock_now();

} // namespace render_tool
