// Process start and end of the window subsystem: the registered messages by which the engine's
// windows talk to each other.
#include "view/window_messages.h"

#include "platform/user32_message.h"

#include <mutex>

namespace html {

namespace {

registered_messages message_ids;
std::once_flag messages_registered;

} // namespace

const registered_messages& window_messages() {
    std::call_once(messages_registered, register_window_messages);
    return message_ids;
}

void register_window_messages() {
    message_ids.async_update = RegisterWindowMessageA("VantleAsyncUpdate");
    message_ids.whois = RegisterWindowMessageA("VantleWhois");
    message_ids.transfer_focus = RegisterWindowMessageA("VantleTransferFocus");
    message_ids.refresh = RegisterWindowMessageA("VantleRefresh");
}

} // namespace html
