// The frame-family tests' window: script methods called on elements with plain values, the
// document a frame holds, maps built from pairs, and waiting for work the loader finishes.
#pragma once

#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "core/tool_value.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

namespace behavior_test {

inline tool::value text_value(const char* text) {
    tool::ustring wide(tool::utf8_bytes, text, int(std::strlen(text)));
    return tool::value::make_string(wide);
}

// A map of the names to the values, in their order.
inline tool::value map_of(std::initializer_list<std::pair<const char*, tool::value>> pairs) {
    tool::value map = tool::value::make_map();
    for (const auto& pair : pairs)
        map.set_item(text_value(pair.first), pair.second);
    return map;
}

inline std::string narrow(const tool::ustring& text) {
    return std::string(tool::to_utf8(text).c_str());
}

class frame_window : public behavior_window {
protected:
    // Calls the method by name on the element's behaviours; false when none answered.
    bool call(block* e, const char* method, std::initializer_list<tool::value> args = {},
              tool::value* result = nullptr) {
        tool::value argv[4];
        int argc = 0;
        for (const tool::value& a : args)
            argv[argc++] = a;
        tool::value out;
        bool answered = v()->call_behavior_method(e, method, argv, argc, out);
        run_for(posted_work_delay);
        if (result) *result = out;
        return answered;
    }
    bool call_bool(block* e, const char* method) {
        tool::value out;
        EXPECT_TRUE(call(e, method, {}, &out)) << method;
        return out.get_bool();
    }
    // The document the frame holds; null when it holds none.
    static html::document* frame_document(block* frame) {
        if (!frame || frame->children.is_empty() || !frame->children[0]) return nullptr;
        block* first = frame->children[0].ptr();
        if (first->class_number() != html::class_document) return nullptr;
        return static_cast<html::document*>(first);
    }
    // The text of the element with the id inside the frame's document; "<none>" without one.
    static std::string text_in_frame(block* frame, const char* id) {
        html::document* d = frame_document(frame);
        block* e = d ? d->find_by_id(tool::ustring(id), false) : nullptr;
        if (!e) return "<none>";
        tool::ustring text;
        e->get_text(text);
        return narrow(text);
    }
    // Loads HTML text into the frame through its "load" method.
    bool load_text(block* frame, const char* html, const char* url) {
        tool::value out;
        EXPECT_TRUE(call(frame, "load", {text_value(html), text_value(url)}, &out));
        return out.get_bool();
    }
    // Runs the thread's messages until the test holds, at most the milliseconds (the real
    // loader's workers answer meanwhile).
    template <class Test>
    bool wait_until(Test test, int milliseconds = 10000) {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            if (test()) return true;
            run_for(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return test();
    }
};

} // namespace behavior_test
