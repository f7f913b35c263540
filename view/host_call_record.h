// The host-call notification record (code 5): a script's console line or host call with its
// channel and two values, and the host's answer copied back.
#pragma once

#include "api/include/vantle_notify.h"
#include "core/tool_value.h"

#include <cstring>
#include <new>

namespace html {

// Builds the record for the window (null for windowless instances), hands it to send and
// copies the host's result out. The record's values are the engine's own: constructed in
// place, copied in and out, and cleared before the record goes.
template <class Send>
void send_host_call(HWND window, int channel, const tool::value& first, const tool::value& second,
                    tool::value& result, Send&& send) {
    VantleCallHostNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = VANTLE_CALL_HOST;
    record.window = window;
    record.channel = unsigned(channel);
    tool::value* a = new (&record.first) tool::value(first);
    tool::value* b = new (&record.second) tool::value(second);
    tool::value* r = new (&record.result) tool::value();
    send(&record);
    result = *r;
    a->~value();
    b->~value();
    r->~value();
}

} // namespace html
