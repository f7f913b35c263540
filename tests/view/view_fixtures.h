// Shared pieces of the view tests: a behaviour that writes what it hears into a log, a view
// whose own handler does the same, and a document html > body > div > span shown in it.
#pragma once

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "tests/support/recording_view.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace view_test {

using html::block;

typedef std::vector<std::string> event_log;

inline std::string hex(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(code));
    return text;
}

// A behaviour that logs "<name> <code in hex>" for every event it hears and answers as told;
// its reaction runs after the entry is logged.
class logging_behavior : public html::ctl {
public:
    logging_behavior(const char* n, event_log* to, bool handles = false)
        : label(n), log(to), answer(handles) {}
    tool::string name() const override { return tool::string(label.c_str()); }
    int class_number() const override { return number; }
    bool is_external() const override { return external; }
    void attach(html::view* v, block* e) override {
        (void)v;
        attached_to = e;
        if (log) log->push_back(label + " attach");
    }
    void detach(html::view* v, block* e) override {
        if (log) log->push_back(label + " detach" + (v ? "" : " null") + (e ? "" : " none"));
        if (on_detach) on_detach(e);
    }
    bool on_key(html::view* v, block* e, html::event_key& ev) override { return hear(v, e, ev); }
    bool on_mouse(html::view* v, block* e, html::event_mouse& ev) override {
        mouse_seen.push_back(ev.position());
        return hear(v, e, ev);
    }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        return hear(v, e, ev);
    }
    bool on_focus(html::view* v, block* e, html::event_focus& ev) override {
        return hear(v, e, ev);
    }
    void states_initialized(html::view* v, block* e) override {
        (void)v;
        (void)e;
        if (log) log->push_back(label + " states");
    }

    bool hear(html::view* v, block* e, html::event& ev) {
        (void)v;
        if (log) log->push_back(label + " " + hex(ev.code()));
        heard_element = e;
        if (react) react(e, ev);
        return answer;
    }

    std::string label;
    event_log* log;
    bool answer;
    int number = 1;
    bool external = false;
    block* attached_to = nullptr;
    block* heard_element = nullptr;
    std::vector<gool::point> mouse_seen;
    std::function<void(block*, html::event&)> react;
    std::function<void(block*)> on_detach;
};

// A recording view whose own handler logs "view <code>".
class road_view : public html::recording_view {
public:
    bool on_key(html::view* v, block* e, html::event_key& ev) override { return hear(v, e, ev); }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        return hear(v, e, ev);
    }
    bool on_mouse(html::view* v, block* e, html::event_mouse& ev) override {
        return hear(v, e, ev);
    }
    bool hear(html::view* v, block* e, html::event& ev) {
        (void)v;
        (void)e;
        if (own_log) own_log->push_back("view " + hex(ev.code()));
        return false;
    }
    event_log* own_log = nullptr;
};

// html > body > div > span in a document shown in a road view.
struct shown_tree {
    shown_tree() : v(new road_view()), doc(new html::document(tool::string("file:///t.html"))) {
        v->own_log = &log;
        v->doc = doc;
        doc->shown_in = v.ptr();
        html_element = add(html::tag_html, doc.ptr());
        body = add(html::tag_body, html_element);
        div = add(html::tag_div, body);
        span = add(html::tag_span, div);
    }
    ~shown_tree() {
        v->shutdown();
        doc->release_content();
    }
    shown_tree(const shown_tree&) = delete;
    shown_tree& operator=(const shown_tree&) = delete;

    block* add(uint32_t tag, block* parent) {
        block* e = html::create_element(tag);
        parent->append_child(e);
        return e;
    }
    // A logging behaviour at the head of the element's chain.
    logging_behavior* give(block* e, const char* name, bool handles = false) {
        tool::handle<logging_behavior> b(new logging_behavior(name, &log, handles));
        b->next = e->behaviors;
        e->behaviors = b.ptr();
        return b.ptr();
    }

    event_log log;
    tool::handle<road_view> v;
    tool::handle<html::document> doc;
    block* html_element;
    block* body;
    block* div;
    block* span;
};

} // namespace view_test
