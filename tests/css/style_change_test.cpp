// Applying style changes: behaviours attached and detached by name, relayout only for layout
// changes, the visibility event, layer moves, popups, the assigned! handler, the transition
// animator and the transition sound.
#include "css/html_style.h"

#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/box/layer_list.h"
#include "platform/host/host_sound.h"
#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"
#include "tests/support/memory_loader.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using css_test::shown_page;

// The recorded lines that begin with the prefix, in order.
std::vector<std::string> lines(const html::recording_view& v, const char* prefix) {
    std::vector<std::string> out;
    // The comparison is anchored at the start of a line, so the prefix "attach" does not pick up a
    // line such as "detach a 5".
    for (int i = 0; i < v.calls.size(); ++i)
        if (std::strncmp(v.calls[i].c_str(), prefix, std::strlen(prefix)) == 0)
            out.push_back(v.calls[i].c_str());
    return out;
}

// gtest builds a new fixture object for each test, so each one starts with its own page and its
// own record of view calls.
class StyleChange : public ::testing::Test {
protected:
    StyleChange() {
        // Set before a test loads its page; the behaviour test uses exactly these three names.
        page.view.behavior_names = {tool::string("a"), tool::string("b"), tool::string("c")};
    }
    // Changes a run-time property and resolves the element again.
    void change(html::block* e, const char* name, const char16_t* text) {
        e->set_style_attribute(name, text);
        // The expectations read the recorded calls right after change returns, so the resolution
        // has to happen here and not at some later paint.
        page.style_of(e);
    }
    shown_page page;
};

TEST_F(StyleChange, BehavioursFollowTheList) {
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    change(e, "behavior", u"a b");
    EXPECT_EQ(lines(page.view, "attach"),
              (std::vector<std::string>{"attach a " + std::to_string(e->uid),
                                        "attach b " + std::to_string(e->uid)}));
    // Without this the two attach lines of the first step would be counted again below.
    page.view.clear_calls();
    // Going from [a b] to [b c] detaches a and attaches c; b is in both lists and gets neither
    // call.
    change(e, "behavior", u"b c");
    EXPECT_EQ(lines(page.view, "detach"),
              (std::vector<std::string>{"detach a " + std::to_string(e->uid)}));
    EXPECT_EQ(lines(page.view, "attach"),
              (std::vector<std::string>{"attach c " + std::to_string(e->uid)}));
    EXPECT_EQ(
        lines(page.view, "behaviors_changed"),
        (std::vector<std::string>{"behaviors_changed " + std::to_string(e->uid) + " [a b] [b c]"}));
    tool::array<tool::string> names;
    // The names are not collected in the order of the property text: after "b c" the newly
    // attached c comes before the kept b.
    e->collect_behavior_names(names);
    ASSERT_EQ(names.size(), 2);
    EXPECT_STREQ(names[0].c_str(), "c");
    EXPECT_STREQ(names[1].c_str(), "b");
    page.view.clear_calls();
    change(e, "behavior", u"none");
    EXPECT_EQ(lines(page.view, "detach").size(), 2u);
    EXPECT_TRUE(e->behaviors.is_null());
}

TEST_F(StyleChange, AColourChangeAsksNoRelayoutAndOpacityPostsTheVisibilityEvent) {
    page.load("<p id=e>x</p>", "p { display: block }");
    html::block* e = page.by_id(u"e");
    // Starting from opacity 0 makes the later step to 1 a change from invisible to visible. The
    // calls and events of this first step are cleared before anything is counted.
    change(e, "opacity", u"0");
    page.view.clear_calls();
    page.view.posted_events_seen.clear();
    change(e, "color", u"#ff0000");
    EXPECT_EQ(page.view.count_of("request_element_update relayout"), 0);
    EXPECT_EQ(page.view.count_of("refresh_element"), 0);
    EXPECT_EQ(page.view.posted_events_seen.size(), 0);
    // One event is posted, aimed at the element itself, and there is still no relayout.
    change(e, "opacity", u"1");
    EXPECT_EQ(page.view.count_of("request_element_update relayout"), 0);
    ASSERT_EQ(page.view.posted_events_seen.size(), 1);
    EXPECT_EQ(page.view.posted_events_seen[0].code(), 17u);
    EXPECT_EQ(page.view.posted_events_seen[0].reason, 1u);
    EXPECT_EQ(page.view.posted_events_seen[0].target.ptr(), e);
    // A change of a box size asks for relayout.
    page.view.clear_calls();
    change(e, "width", u"10px");
    EXPECT_EQ(page.view.count_of("request_element_update relayout"), 1);
    EXPECT_GE(page.view.count_of("refresh_element"), 1); // the element's relayout request
    // A run-time record that sets a box size asks for relayout with every change.
    page.view.clear_calls();
    // The same kind of change asked for no relayout earlier in this test; the difference is the
    // width of 10px that the run-time record now holds.
    change(e, "color", u"#00ff00");
    EXPECT_EQ(page.view.count_of("request_element_update relayout"), 1);
}

TEST_F(StyleChange, BecomingPositionedEntersTheOwnersLayersInPlace) {
    page.load("<div id=o style='position:relative'><p id=e>x</p></div>");
    html::block* owner = page.by_id(u"o");
    html::block* e = page.by_id(u"e");
    page.style_of(e);
    // Taken after the first resolution and before the change. No left or top is given, so the
    // absolute element has to stay at exactly this point.
    const gool::point before = e->position_in_view(&page.view);
    change(e, "position", u"absolute");
    ASSERT_TRUE(owner->layers);
    EXPECT_EQ(owner->layers->elements.index_of(e), 0);
    EXPECT_EQ(e->position_in_view(&page.view), before);
    change(e, "position", u"static");
    // The owner keeps its layer list after the element has left it, so the list can still be
    // searched here.
    EXPECT_EQ(owner->layers->elements.index_of(e), -1);
}

TEST_F(StyleChange, APopupThatStopsBeingOneCloses) {
    page.load("<p id=o>x</p><div id=e>x</div>");
    html::block* e = page.by_id(u"e");
    change(e, "position", u"popup");
    EXPECT_NE(e->flags & html::flag_popup_position, 0u);
    // Resolving the style sets the position flag, but the open state and the view's popup record
    // are put in by hand, which makes the element look like a popup that is showing.
    e->state.set(html::STATE_POPUP);
    page.view.popups.push(html::popup_record{page.by_id(u"o"), e});
    change(e, "position", u"static");
    EXPECT_EQ(page.view.count_of("close_popup"), 1);
    EXPECT_EQ(e->flags & html::flag_popup_position, 0u);
    // With the record gone from the view, the second round leaves the popup position for relative
    // and is recorded as remove_popup.
    page.view.popups.clear();
    change(e, "position", u"popup");
    change(e, "position", u"relative");
    EXPECT_EQ(page.view.count_of("remove_popup"), 1);
}

// An element whose assigned! handler changes its own style: once to z-index 5, or, restless,
// to a new z-index at every run, resolving itself again at once.
class self_styling : public html::block_container {
public:
    explicit self_styling(bool restless = false)
        : html::block_container(html::tag_div), restless_(restless) {}
    bool call_handler(html::view* v, html::event* e, tool::resource* handler, int flags) override {
        (void)e;
        (void)handler;
        (void)flags;
        // Counted before the branch, because the restless case uses the count as its next value:
        // the first run writes z-index 1, the second 2, so each run brings a real change.
        ++runs;
        if (!restless_) {
            set_style_attribute("z-index", u"5");
            return true;
        }
        set_style_attribute("z-index", tool::ustring(tool::string::format("%d", runs)));
        // Resolves from inside the handler, while the outer resolution is still under way; this is
        // the nesting that the depth test measures.
        get_style(v);
        return true;
    }
    int runs = 0;

private:
    bool restless_;
};

// The element with an assigned! handler, resolved once.
tool::handle<self_styling> resolved_self_styling(css_test::shown_page& page, bool restless) {
    page.load("");
    tool::handle<self_styling> e(new self_styling(restless));
    page.doc->append_child(e.ptr());
    e->runtime_style = new html::style();
    // The handler's style is empty, since the override of call_handler ignores its content. It
    // must be in place before style_of, the call that leads to the handler.
    e->runtime_style->actions.handlers[html::handler_assigned] = new html::style();
    page.style_of(e.ptr());
    return e;
}

TEST_F(StyleChange, TheAssignedHandlerRunsOnceAndTheElementResolvesAgain) {
    tool::handle<self_styling> e = resolved_self_styling(page, false);
    EXPECT_EQ(e->runs, 1);
    // A single style_of has to run the handler, take in the z-index it wrote and leave the element
    // resolved.
    EXPECT_FALSE(e->is_style_unresolved());
    EXPECT_EQ(e->style->rect.z_index, 5);
}

// Each application resolves the restless element again; the nesting stops at a fixed depth
// instead of exhausting the stack.
TEST_F(StyleChange, AResolutionThatLeadsToItselfStopsAtAFixedDepth) {
    tool::handle<self_styling> e = resolved_self_styling(page, true);
    // The lower bound shows that the handler ran at all, the upper one that the chain of nested
    // resolutions was cut off.
    EXPECT_GE(e->runs, 1);
    EXPECT_LE(e->runs, 3);
}

TEST_F(StyleChange, ARunningTransitionAnimatorIsUpdated) {
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    e->runtime_style = new html::style();
    page.style_of(e);
    // The first style has nothing to run from; a transition starts with a later one.
    e->runtime_style->transition = new html::transition_record();
    // The transition was written straight into the record and not through set_style_attribute, so
    // the test drops the style itself to have the next style_of resolve it anew.
    e->drop_style();
    page.style_of(e);
    EXPECT_TRUE(page.style_of(e)->is_null);
    EXPECT_EQ(page.view.count_of("add_animation"), 1);
    html::transition_animator* a = dynamic_cast<html::transition_animator*>(e->animator.ptr());
    ASSERT_TRUE(a);
    // A private record is applied again when its parts differ.
    e->runtime_style->transition = new html::transition_record();
    e->runtime_style->rect.z_index = 2;
    e->drop_style();
    page.style_of(e);
    // The count was not cleared, so it still stands for the first start: the running animator is
    // reversed and kept, not replaced by a second one.
    EXPECT_EQ(page.view.count_of("add_animation"), 1);
    EXPECT_EQ(a->reversals, 1);
    EXPECT_EQ(e->animator.ptr(), a);
}

// A wave image of the given number of data bytes.
tool::array<uint8_t> wave(int data_bytes) {
    tool::array<uint8_t> out;
    // The RIFF size counts what follows the size field, here the four letters WAVE and the data,
    // and is stored lowest byte first. For 6 data bytes it is 10, and the whole image is 12 + 6 =
    // 18 bytes.
    const uint32_t riff = uint32_t(4 + data_bytes);
    const uint8_t head[] = {'R',
                            'I',
                            'F',
                            'F',
                            uint8_t(riff),
                            uint8_t(riff >> 8),
                            uint8_t(riff >> 16),
                            uint8_t(riff >> 24),
                            'W',
                            'A',
                            'V',
                            'E'};
    out.append(head, int(sizeof head));
    for (int i = 0; i < data_bytes; ++i)
        out.push(uint8_t(i));
    return out;
}

// Records what reaches the host's sound hook for as long as the object lives. The hook holds a
// pointer to this object, so the destructor has to take it out again.
class sound_capture {
public:
    sound_capture() {
        host_set_sound_hook([this](const uint8_t* bytes, size_t count, uint32_t flags) {
            // Copies the bytes, so that a test can check them after the call has ended.
            played.push_back(std::vector<uint8_t>(bytes, bytes + count));
            last_flags = flags;
            return true;
        });
    }
    ~sound_capture() { host_set_sound_hook(nullptr); }
    std::vector<std::vector<uint8_t>> played;
    uint32_t last_flags = 0;
};

// Replaces the element's whole run-time style, so properties set on it earlier are lost. Call it
// before style_of, which starts the sound.
void give_sound(html::block* e, const char* url) {
    e->runtime_style = new html::style();
    tool::handle<html::transition_record> t(new html::transition_record());
    t->sound_in = tool::string(url);
    e->runtime_style->transition = t;
}

TEST(StyleChangeSound, TheTransitionSoundReachesTheHost) {
    shown_page page;
    html::pump::memory_loader loader;
    loader.set("file:///snd.wav", wave(6));
    loader.install(page.view);
    sound_capture capture;
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    give_sound(e, "snd.wav");
    page.style_of(e);
    ASSERT_EQ(capture.played.size(), 1u);
    // The 12 header bytes and 6 data bytes arrive complete. The relative name was resolved to the
    // file URL under which the loader holds the image.
    EXPECT_EQ(capture.played[0].size(), 18u);
    EXPECT_EQ(capture.last_flags, 0x2005u);
    // The loader is declared after the page and so is destroyed before it; it has to be taken out
    // of the view while both still exist.
    loader.uninstall();
}

TEST(StyleChangeSound, ARemoteDocumentsLocalSoundIsRefused) {
    shown_page page("http://example.com/t.htm");
    html::pump::memory_loader loader;
    loader.set("file:///snd.wav", wave(6));
    loader.install(page.view);
    sound_capture capture;
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    // The loader does hold a complete image under this URL, so silence here comes from the
    // document's http address and not from missing data.
    give_sound(e, "file:///snd.wav");
    page.style_of(e);
    EXPECT_TRUE(capture.played.empty());
    loader.uninstall();
}

TEST(StyleChangeSound, AnImageLongerThanItsBytesIsNotPlayed) {
    shown_page page;
    html::pump::memory_loader loader;
    tool::array<uint8_t> cut = wave(6);
    // The header still announces 10 bytes after the size field, 18 in all, but 14 are left.
    // Otherwise the setup matches the test in which the sound plays.
    cut.set_size(14);
    loader.set("file:///snd.wav", cut);
    loader.install(page.view);
    sound_capture capture;
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    give_sound(e, "snd.wav");
    page.style_of(e);
    EXPECT_TRUE(capture.played.empty());
    loader.uninstall();
}

} // namespace
