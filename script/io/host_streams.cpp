// Streams over media outside the engine: the reference to a VM's standard-stream slot and the
// process's console.
#include "script/io/stream.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

namespace qrl {

int std_stream_ref::get() {
    stream* s = target();
    return s ? s->get() : -1;
}

bool std_stream_ref::put(int character) {
    stream* s = target();
    return s && s->put(character);
}

bool std_stream_ref::is_output() const {
    stream* s = target();
    return s && s->is_output();
}

bool std_stream_ref::is_input() const {
    stream* s = target();
    return s && s->is_input();
}

bool std_stream_ref::is_pipe() const {
    stream* s = target();
    return s && s->is_pipe();
}

bool std_stream_ref::send(VM& vm, value& result) {
    stream* s = target();
    return s && s->send(vm, result);
}

bool std_stream_ref::post(VM& vm) {
    stream* s = target();
    return s && s->post(vm);
}

void std_stream_ref::get_name(tool::ustring& name) const {
    if (stream* s = target()) s->get_name(name);
}

const char16_t* std_stream_ref::name() const {
    stream* s = target();
    return s ? s->name() : nullptr;
}

// The OEM code page is UTF-8 here, so a character may take several bytes: the lead byte tells
// how many follow, and the whole sequence is converted at once.
int console_stream::get() {
    int lead = std::fgetc(stdin);
    if (lead == EOF) return -1;
    char bytes[4] = {char(lead)};
    int count = 1;
    int more = lead >= 0xF0 && lead < 0xF8   ? 3
               : lead >= 0xE0 && lead < 0xF0 ? 2
               : lead >= 0xC0 && lead < 0xE0 ? 1
                                             : 0;
    for (; more > 0; --more) {
        int next = std::fgetc(stdin);
        if (next == EOF) break;
        if ((next & 0xC0) != 0x80) { // not part of the sequence: read it next time
            std::ungetc(next, stdin);
            break;
        }
        bytes[count++] = char(next);
    }
    char16_t units[2];
    int produced = MultiByteToWideChar(CP_OEMCP, 0, bytes, count, units, 2);
    if (produced == 2 && tool::is_high_surrogate(units[0]) && tool::is_low_surrogate(units[1]))
        return int(tool::surrogate_pair_code_point(units[0], units[1]));
    return produced > 0 ? units[0] : '?';
}

bool console_stream::put(int character) {
    if (!attached_) {
        // A process without a console gets one and its standard streams go to it; a process
        // with its own console (the only kind on this platform) keeps them.
        if (AllocConsole() &&
            !(std::freopen("conin$", "r", stdin) && std::freopen("conout$", "w", stdout) &&
              std::freopen("conout$", "w", stderr)))
            return false;
        attached_ = true;
    }
    char16_t units[2];
    int unit_count = 1;
    uint32_t c = uint32_t(character);
    if (c > 0xFFFF && c <= 0x10FFFF) {
        units[0] = tool::high_surrogate_of(c);
        units[1] = tool::low_surrogate_of(c);
        unit_count = 2;
    } else {
        units[0] = c > 0xFFFF ? u'?' : char16_t(c);
    }
    char bytes[8];
    int produced = WideCharToMultiByte(CP_OEMCP, WC_ERR_INVALID_CHARS, units, unit_count, bytes,
                                       int(sizeof bytes), nullptr, nullptr);
    if (produced <= 0) {
        bytes[0] = '?';
        produced = 1;
    }
    std::fwrite(bytes, 1, size_t(produced), stdout);
    return true;
}

stream* console_stream_instance() {
    static console_stream instance;
    return &instance;
}

} // namespace qrl
