// A view reset between documents as the fuzz targets reset theirs: the next document meets the
// view a new one would be, whatever mouse event the last document ended on.
#include "dom/html_document.h"
#include "fuzz/view_reset.h"
#include "tests/view/view_fixtures.h"
#include "view/tree_walker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using html::block;

const char page[] = "<div style=\"width:100px;height:50px\">a</div>";

class reset_view : public html::recording_view {
public:
    reset_view() {
        applies_updates = true;
        applies_scroll = true;
        records_calls = false;
        client_size = gool::size(320, 240);
    }
};

// Loads the page, gives its div a behaviour that takes every event, posts one event to the div
// and delivers it; answers every element's own state word in document order.
std::vector<uint64_t> load_and_post(reset_view& v) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(page);
    EXPECT_TRUE(v.load_bytes(tool::string("file:///reset.htm"), bytes, int(std::strlen(page))));
    v.on_size(320, 240);
    std::vector<block*> elements;
    html::tree_walker walk(v.doc.ptr(), nullptr, nullptr);
    block* e = nullptr;
    while (walk.next(e))
        elements.push_back(e);
    block* div = nullptr;
    for (block* each : elements)
        if (each->tag == html::tag_div) div = each;
    EXPECT_NE(div, nullptr);
    if (!div) return {};
    div->append_behavior(&v, new view_test::logging_behavior("taker", nullptr, true));
    v.post_behavior_event(div, 0x78, false);
    (void)v.process_posted();
    std::vector<uint64_t> states;
    for (block* each : elements)
        states.push_back(each->state.bits());
    return states;
}

TEST(view_reset, next_document_meets_the_view_a_new_one_would_be) {
    reset_view fresh;
    const std::vector<uint64_t> expected = load_and_post(fresh);
    fuzz_documents::reset_shut_down(fresh);
    ASSERT_FALSE(expected.empty());

    struct last_mouse {
        const char* what;
        uint32_t code;
        uint32_t buttons;
        gool::point at;
    };
    const last_mouse cases[] = {
        {"moved out of the view", html::MOUSE_MOVE, 0, gool::point(-40, -40)},
        {"moved over the div", html::MOUSE_MOVE, 0, gool::point(20, 20)},
        {"pressed beside the div", html::MOUSE_DOWN, 1, gool::point(200, 150)},
        {"released far off", html::MOUSE_UP, 1, gool::point(5000, 5000)},
    };
    for (const last_mouse& c : cases) {
        SCOPED_TRACE(c.what);
        reset_view reused;
        (void)load_and_post(reused);
        (void)reused.on_mouse(c.code, c.buttons, 0, c.at);
        fuzz_documents::reset_shut_down(reused);
        EXPECT_EQ(load_and_post(reused), expected);
        EXPECT_EQ(reused.hover_element.ptr(), nullptr);
        fuzz_documents::reset_shut_down(reused);
    }
}

} // namespace
