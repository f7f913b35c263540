// A windowless instance whose host writes down the code-5 notices (the scripts' console lines),
// with the document's scripts run, and the evaluation of script text in the document's
// namespace for the tests of the script bindings.
#pragma once

#include "vantle_dom.h"
#include "vantle_pellik.h"
#include "vantle_value.h"

#include "api/api_handles.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "script/vm/vm.h"
#include "tests/support/engine_environment.h"
#include "view/xview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace script_dom_test {

struct console_line {
    unsigned channel;
    std::string text;
};

inline std::string utf8_of(const tool::ustring& text) {
    return std::string(tool::string(text).c_str());
}

class script_view : public ::testing::Test {
protected:
    void SetUp() override {
        instance = PellikCreateInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(PellikSetTag(instance, this), PELLIK_OK);
        ASSERT_EQ(PellikSetCallback(instance, host_callback), PELLIK_OK);
    }
    void TearDown() override {
        if (instance) {
            EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
        }
        instance = nullptr;
    }

    // Loads the markup and answers the posted-work timer until the scripts have run.
    void load(const std::string& markup, const char* url = "file:///script_dom/page.htm") {
        std::u16string base(url, url + std::strlen(url));
        ASSERT_EQ(PellikLoadFromBytes(instance, reinterpret_cast<const VANTLE_UTF16*>(base.c_str()),
                                      reinterpret_cast<const uint8_t*>(markup.data()),
                                      unsigned(markup.size())),
                  PELLIK_OK);
        ASSERT_EQ(PellikReplace(instance, nullptr, 0, 0, 400, 300), PELLIK_OK);
        run_posted_work();
    }
    void run_posted_work() {
        for (int round = 0; round < 16 && posted_work_armed; ++round) {
            posted_work_armed = false;
            PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
            int handled = -1;
            ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled),
                      PELLIK_OK);
        }
    }

    // Fires every element timer the instance runs once, in the order of their ids; answers how
    // many ran.
    int fire_element_timers() {
        std::map<uint32_t, uint32_t> running = timers;
        int fired = 0;
        for (const auto& t : running) {
            if (!timers.count(t.first)) continue;
            PellikTimerInput timer{t.first};
            int handled = -1;
            EXPECT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled),
                      PELLIK_OK);
            ++fired;
        }
        run_posted_work();
        return fired;
    }

    // Mouse input at a view point; a click is a press and a release there.
    void mouse(uint32_t command, int x, int y, uint32_t buttons = VANTLE_MAIN_MOUSE_BUTTON) {
        VantleMouseInput input{};
        input.cmd = command;
        input.pos = {x, y};
        input.pos_view = {x, y};
        input.button_state = buttons;
        int handled = -1;
        ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &input, &handled), PELLIK_OK);
        run_posted_work();
    }
    void click(int x, int y) {
        mouse(VANTLE_MOUSE_MOVE, x, y, 0);
        mouse(VANTLE_MOUSE_DOWN, x, y);
        mouse(VANTLE_MOUSE_UP, x, y);
    }

    // The first element that matches the selector.
    HELEMENT find(const char* selector) {
        HELEMENT root = nullptr;
        if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return nullptr;
        HELEMENT found = nullptr;
        EXPECT_EQ(VantleSelectElements(root, selector, first_match, &found), RESULT_OK);
        return found;
    }
    static int VANTLE_API first_match(HELEMENT e, void* param) {
        *static_cast<HELEMENT*>(param) = e;
        return 1;
    }

    qrl::xview* view() {
        HELEMENT root = nullptr;
        if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return nullptr;
        tool::handle<html::block> r = api::element_of(root);
        return r ? dynamic_cast<qrl::xview*>(r->get_view()) : nullptr;
    }
    qrl::VM& vm() { return *view()->vm; }
    html::document* document() { return view()->doc.ptr(); }

    // The value of the text in the document's namespace in its string form, or "error N" with
    // the error's code (the error is reported as the engine reports it).
    std::string eval(const std::u16string& text) {
        qrl::xview* v = view();
        if (!v || !v->vm || !v->doc) return "no view";
        qrl::VM& machine = *v->vm;
        html::document* d = v->doc.ptr();
        try {
            qrl::namespace_scope scope(machine, d->script_namespace().get());
            qrl::value result = machine.eval_text(text.c_str(), uint32_t(text.size()),
                                                  d->script_namespace().get(), u"test");
            return utf8_of(machine.string_form(result));
        } catch (const qrl::error_event& e) {
            machine.report_error(e);
            return "error " + std::to_string(int(e.code));
        }
    }

    // A table of expressions and the string forms of their values.
    struct expression_row {
        const char16_t* expression;
        const char* expected;
    };
    void check_values(std::initializer_list<expression_row> rows) {
        for (const expression_row& r : rows)
            EXPECT_EQ(eval(r.expression), r.expected) << utf8_of(tool::ustring(r.expression));
    }

    std::vector<std::string> lines(unsigned channel) const {
        std::vector<std::string> out;
        for (const console_line& l : console)
            if (l.channel == channel) out.push_back(l.text);
        return out;
    }
    std::string errors() const {
        std::string out;
        for (const std::string& l : lines(2))
            out += l;
        return out;
    }

    static int VANTLE_API host_callback(HPELLIK instance, void* record) {
        void* tag = nullptr;
        if (PellikGetTag(instance, &tag) != PELLIK_OK || !tag) return 0;
        auto& self = *static_cast<script_view*>(tag);
        const auto* head = static_cast<const PellikNotification*>(record);
        if (head->code == PELLIK_SET_TIMER) {
            const auto* timer = static_cast<const PellikSetTimerNotification*>(record);
            if (timer->timer_id == PELLIK_TIMER_POSTED_WORK) {
                if (timer->elapse) self.posted_work_armed = true;
            } else if (timer->elapse) {
                self.timers[timer->timer_id] = timer->elapse;
            } else {
                self.timers.erase(timer->timer_id);
            }
        }
        if (head->code == PELLIK_CALL_HOST) {
            const auto* call = static_cast<const VantleCallHostNotification*>(record);
            const VANTLE_UTF16* chars = nullptr;
            unsigned int count = 0;
            std::string text;
            if (ValueStringData(&call->first, &chars, &count) == 0 && chars)
                text = utf8_of(tool::ustring(reinterpret_cast<const char16_t*>(chars), int(count)));
            self.console.push_back({call->channel, text});
        }
        return 0;
    }

    HPELLIK instance = nullptr;
    bool posted_work_armed = false;
    // The element timers the instance runs: id and period.
    std::map<uint32_t, uint32_t> timers;
    std::vector<console_line> console;
};

} // namespace script_dom_test
