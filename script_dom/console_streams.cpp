// The view's console streams: what a script prints reaches the host line by line as code-5
// notices (channel 1 its output, 2 its errors), and what it reads comes from the host's
// answers on channel 0.
#include "script_dom/xvm.h"

#include "view/xview.h"

namespace qrl {

virtual_console_stream::virtual_console_stream(int channel, xview* owner)
    : channel_(channel), view_(owner) {}

bool virtual_console_stream::put(int character) {
    if (character >= 0x10000) {
        character -= 0x10000;
        line_ += char16_t(0xD800 + (character >> 10));
        line_ += char16_t(0xDC00 + (character & 0x3FF));
    } else {
        line_ += char16_t(character);
    }
    if (character != '\n') return true;
    tool::value text = tool::value::make_string(line_);
    line_.clear();
    tool::value answer;
    if (view_) (void)view_->notify_host_values(channel_, text, tool::value(), answer);
    return true;
}

int virtual_console_stream::get() {
    if (input_position_ >= input_.length()) {
        input_.clear();
        input_position_ = 0;
        tool::value answer;
        if (!view_ || !view_->notify_host_values(channel_, tool::value(), tool::value(), answer) ||
            !answer.is_string())
            return -1;
        input_ = answer.get_string();
        if (input_.is_empty()) return -1;
    }
    return input_[input_position_++];
}

} // namespace qrl
