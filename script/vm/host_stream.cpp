// The stream over the host's callbacks, through which the function table's slots read and write
// the host's streams.
#include "script/vm/stream.h"

namespace qrl {

int host_stream::get() {
    const host_stream_functions* f = functions();
    int character = 0;
    if (!f || !f->get || !f->get(host_, &character)) return -1;
    return character;
}

bool host_stream::put(int character) {
    const host_stream_functions* f = functions();
    return f && f->put && f->put(host_, character);
}

bool host_stream::is_output() const {
    const host_stream_functions* f = functions();
    return f && f->put;
}

bool host_stream::is_input() const {
    const host_stream_functions* f = functions();
    return f && f->get;
}

const char16_t* host_stream::name() const {
    const host_stream_functions* f = functions();
    const char16_t* text = f && f->name ? f->name(host_) : nullptr;
    return text ? text : u"";
}

bool host_stream::finish() {
    const host_stream_functions* f = functions();
    if (!f || !f->close) return false;
    f->close(host_);
    return true;
}

} // namespace qrl
