// Fuzz target of the windowless exports: the input's first part is markup loaded through
// PellikLoadFromBytes (up to a zero byte), the rest a run of calls: mouse, key and timer input
// records, replaces and renders onto small 32- and 24-bit bitmaps, media types, focus moves,
// size queries and data answers, some of them with forged or destroyed instance values. No call
// may crash or leak; every answer is one of the result codes.
#include "api/api_handles.h"
#include "api/include/vantle_pellik.h"
#include "api/pellik_ctl.h"

#include "fuzz/fuzz_startup.h"
#include "platform/gdi32/gdi32.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int small() { return int(byte() % 160) - 16; }
};

void check(int result) {
    if (result < 0 || result > 5) std::abort();
}

// A section of the size and depth (top-down when asked: a negative height), with its pixels.
struct section {
    HBITMAP bitmap = nullptr;
    void* pixels = nullptr;
    size_t bytes = 0;
};

section make_section(int width, int height, int bits, bool top_down = false) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = top_down ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    info.bmiHeader.biCompression = BI_RGB;
    section made;
    made.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &made.pixels, nullptr, 0);
    if (made.bitmap && made.pixels) made.bytes = size_t((width * bits + 31) / 32 * 4) * height;
    return made;
}

// The sections the calls render onto, made once for the run (making one maps memory whose
// first writes fault its pages in) and cleared before every input, as new ones are.
section* blank_sections() {
    static section made[4] = {make_section(48, 32, 32), make_section(40, 24, 24),
                              make_section(36, 20, 32, true), make_section(30, 16, 24, true)};
    for (section& s : made)
        if (s.pixels) std::memset(s.pixels, 0, s.bytes);
    return made;
}

// Answers the data requests: sometimes with bytes of the input, sometimes later (completed or
// not), else lets the engine load.
struct host_state {
    reader* in;
    std::vector<void*> later;
};

int VANTLE_API host_callback(HPELLIK instance, void* record) {
    host_state* state = nullptr;
    if (PellikGetTag(instance, reinterpret_cast<void**>(&state)) != PELLIK_OK || !state) return 0;
    auto* notice = static_cast<PellikNotification*>(record);
    if (notice->code != PELLIK_LOAD_DATA) return 0;
    auto* load = static_cast<PellikLoadDataNotification*>(record);
    static const uint8_t sheet[] = "div { color: red; border: 1px solid blue } p:hover { x: y }";
    switch (state->in->byte() % 4) {
    case 0:
        load->out_data = sheet;
        load->out_data_size = sizeof sheet - 1;
        return 0;
    case 1:
        check(PellikSetDataReady(instance, load->url, sheet, sizeof sheet - 1));
        return 0;
    case 2:
        state->later.push_back(load->request);
        return PELLIK_LOAD_DELAYED;
    default:
        return 0;
    }
}

// The instance set back to what a new one is, without the measuring surface of the last text
// measured: a new instance has none, and one kept would be freed only by a later input, which
// libFuzzer's count of mallocs and frees would take for a leak of that input.
void reset_instance(html::PELLIK_CTL& reused) {
    reused.reset();
    html::view::reset_paint_state dropped(&reused, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    reader in{data, size, split < size ? split + 1 : size};
    host_state state{&in, {}};

    // One instance for the run, reset before each input to what a new one is: making an
    // instance makes its script machine, which costs more than most inputs.
    static HPELLIK instance = PellikCreateInstance();
    static HPELLIK destroyed = [] {
        HPELLIK made = PellikCreateInstance();
        check(PellikDestroyInstance(made));
        return made;
    }();
    if (!instance) return 0;
    tool::handle<html::PELLIK_CTL> reused =
        api::instance_table<html::PELLIK_CTL>::get().find(instance);
    if (!reused) std::abort();
    reset_instance(*reused);
    check(PellikSetTag(instance, &state));
    check(PellikSetCallback(instance, host_callback));
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/',
                                        'f', '/', 'p', '.', 'h', 't', 'm', 0};
    check(PellikLoadFromBytes(instance, base, data, unsigned(split)));

    section* sections = blank_sections();
    int handled = 0;
    for (int step = 0; step < 64 && in.more(); ++step) {
        uint8_t op = in.byte();
        // Every eighth call goes to a forged or destroyed instance.
        HPELLIK target = instance;
        if ((op & 0xE0) == 0xE0)
            target = (op & 1)
                         ? destroyed
                         : reinterpret_cast<HPELLIK>(uintptr_t(0xA100000000000000ull) | in.byte());
        switch (op % 12) {
        case 0: {
            VantleMouseInput m;
            std::memset(&m, 0, sizeof m);
            m.cmd = in.byte() % 8;
            m.pos_view.x = in.small();
            m.pos_view.y = in.small();
            m.button_state = in.byte() % 8;
            m.alt_state = in.byte() % 8;
            check(PellikTraverseUIEvent(target, PELLIK_INPUT_MOUSE, &m, &handled));
            break;
        }
        case 1: {
            VantleKeyInput k;
            std::memset(&k, 0, sizeof k);
            k.cmd = in.byte() % 4;
            k.key_code = in.byte();
            k.alt_state = in.byte() % 8;
            check(PellikTraverseUIEvent(target, PELLIK_INPUT_KEY, &k, &handled));
            break;
        }
        case 2: {
            PellikTimerInput t{uint32_t(in.byte() % 4 == 0 ? 1001 + in.byte() : in.byte() % 4)};
            check(PellikTraverseUIEvent(target, PELLIK_INPUT_TIMER, &t, &handled));
            break;
        }
        case 3:
            check(PellikReplace(target, nullptr, in.small(), in.small(), in.byte() % 200,
                                in.byte() % 200));
            break;
        case 4:
            check(PellikRenderOnBitmap(target, sections[in.byte() & 3].bitmap, in.small(),
                                       in.small(), in.byte() % 64, in.byte() % 64));
            break;
        case 5: {
            static const VANTLE_UTF16 media[][8] = {{'p', 'r', 'i', 'n', 't', 0},
                                                    {'s', 'c', 'r', 'e', 'e', 'n', 0},
                                                    {0},
                                                    {',', ',', 0}};
            check(PellikSetMediaType(target, media[in.byte() % 4]));
            break;
        }
        case 6:
            check(PellikAdvanceFocus(target, in.byte() % 6, &handled));
            break;
        case 7: {
            int n = 0;
            check(PellikGetDocumentMinWidth(target, &n));
            check(PellikGetDocumentMinHeight(target, &n));
            HELEMENT e = nullptr;
            check(PellikFindElement(target, in.small(), in.small(), &e));
            check(PellikGetRootElement(target, &e));
            break;
        }
        case 8:
            if (!state.later.empty()) {
                void* request = state.later.back();
                state.later.pop_back();
                static const uint8_t bytes[] = "p { color: green }";
                check(PellikSetDataReadyAsync(target, nullptr, bytes, sizeof bytes - 1, request));
            }
            break;
        case 9:
            check(PellikUpdateView(target));
            break;
        case 10: {
            // Any kind, with a record large enough for every kind's.
            uint64_t record[8] = {};
            check(PellikTraverseUIEvent(target, unsigned(in.byte()), record, &handled));
            break;
        }
        default: {
            uint8_t bytes[8];
            for (uint8_t& b : bytes)
                b = in.byte();
            check(PellikSetDataReadyAsync(target, nullptr, bytes, sizeof bytes,
                                          reinterpret_cast<void*>(uintptr_t(1000 + bytes[0]))));
            break;
        }
        }
    }
    reset_instance(*reused);
    return 0;
}
