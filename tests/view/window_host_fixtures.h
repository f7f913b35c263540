// A host for the window tests: it takes the window view's notifications, keeps a copy of each
// and answers as the test says; and the bytes of a small cursor file.
#pragma once

#include "api/include/vantle_notify.h"
#include "core/tool_string.h"
#include "view/window/layout_view.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// What a notification said, copied while it was with the host.
struct host_notice {
    unsigned int code = 0;
    HWND window = nullptr;
    std::u16string url;
    unsigned int data_type = 0;
    uintptr_t request = 0;
    HELEMENT requester = nullptr;
    std::string behavior_name;
    HELEMENT element = nullptr;
    unsigned int channel = 0;
};

class recording_host {
public:
    // The answer to each notification: given the record, it may fill it in; 0 by default.
    std::function<unsigned int(void* record)> answer;
    std::vector<host_notice> notices;

    // Becomes the view's host callback.
    void attach(html::layout_view* v) {
        v->callback.function = &recording_host::notify;
        v->callback.parameter = this;
    }
    size_t count(unsigned int code) const {
        size_t n = 0;
        for (const host_notice& h : notices)
            if (h.code == code) ++n;
        return n;
    }

private:
    static unsigned int VANTLE_API notify(void* record, void* parameter) {
        recording_host* self = static_cast<recording_host*>(parameter);
        const VantleNotification* head = static_cast<const VantleNotification*>(record);
        host_notice n;
        n.code = head->code;
        n.window = head->window;
        switch (head->code) {
        case VANTLE_LOAD_DATA: {
            const auto* r = static_cast<const VantleLoadDataNotification*>(record);
            if (r->url) n.url = r->url;
            n.data_type = r->data_type;
            n.request = reinterpret_cast<uintptr_t>(r->request);
            n.requester = r->requester;
            break;
        }
        case VANTLE_DATA_LOADED: {
            const auto* r = static_cast<const VantleDataLoadedNotification*>(record);
            if (r->url) n.url = r->url;
            n.data_type = r->data_type;
            break;
        }
        case VANTLE_ATTACH_BEHAVIOR: {
            const auto* r = static_cast<const VantleAttachBehaviorNotification*>(record);
            if (r->behavior_name) n.behavior_name = r->behavior_name;
            n.element = r->element;
            break;
        }
        case VANTLE_CALL_HOST:
            n.channel = static_cast<const VantleCallHostNotification*>(record)->channel;
            break;
        default:
            break;
        }
        self->notices.push_back(n);
        return self->answer ? self->answer(record) : 0;
    }
};

// A cursor file of one 16 x 16 monochrome image with its hot spot at (3, 7): a black square
// with a white inside on a transparent ground.
inline std::vector<uint8_t> small_cursor_file() {
    std::vector<uint8_t> f;
    auto u16 = [&f](unsigned v) {
        f.push_back(uint8_t(v));
        f.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&f](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t image_bytes = 40 + 8 + 16 * 4 * 2;
    u16(0);
    u16(2);
    u16(1);
    f.push_back(16);
    f.push_back(16);
    f.push_back(0);
    f.push_back(0);
    u16(3); // hot spot x
    u16(7); // hot spot y
    u32(image_bytes);
    u32(6 + 16);
    u32(40);
    u32(16);
    u32(32);
    u16(1);
    u16(1);
    u32(0);
    u32(16 * 4 * 2);
    u32(0);
    u32(0);
    u32(2);
    u32(0);
    u32(0x00000000u); // black
    u32(0x00FFFFFFu); // white
    // Rows bottom-up, 32 bits each: the XOR plane (white inside), then the AND plane.
    for (int y = 15; y >= 0; --y) {
        uint32_t row = (y >= 4 && y < 12) ? 0x0FF00000u : 0;
        for (int i = 3; i >= 0; --i)
            f.push_back(uint8_t(row >> (8 * i)));
    }
    for (int y = 15; y >= 0; --y) {
        uint32_t row = (y >= 2 && y < 14) ? 0xC0030000u | 0x0000FFFFu : 0xFFFFFFFFu;
        for (int i = 3; i >= 0; --i)
            f.push_back(uint8_t(row >> (8 * i)));
    }
    return f;
}

} // namespace test_support
