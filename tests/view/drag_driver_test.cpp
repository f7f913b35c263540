// The in-view drag driver by scripted mouse and keys: live reorders kept or undone, copies by
// Ctrl at the start and during the drag, the drop modes, the only target's confinement, the
// row-weighted distance of horizontal flows and keys that do nothing; in a view without a window
// (the drag runs on through later input) and in a window view (the drag runs its modal loop).
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"
#include "tests/view/window_fixtures.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using html::block;
using namespace html;

// The lists of the drag tests, stacked in the test face at 400 x 400, 200 wide with items 100 x
// 20: list (y 0) holds a to d, moved only; copies (y 80) holds x to z, copied with Ctrl; bin
// (y 140, 40 high) takes any item and recycles it; swap (y 180) replaces its two items; tail
// (y 240) appends to p and q; head (y 280, 40 high) prepends to h.
const char* list_style = R"(<style>
body { margin: 0; }
ul, div, li { display: block; margin: 0; padding: 0; }
ul, div { width: 200px; }
li { height: 20px; width: 100px; }
.item { draggable: only-move; }
.copy { draggable: copy-move; }
#list { accept-drop: selector(li.item); }
#copies { accept-drop: selector(li.copy); }
#bin { accept-drop: li; drop: recycle; height: 40px; }
#swap { accept-drop: li; drop: replace; height: 60px; }
#tail { accept-drop: li; drop: append; }
#head { accept-drop: li; drop: prepend; height: 40px; }
:drop-target { background: #d0f0d0; }
:drop-marker { background: #f0d080; }
li:moving, li:copying { background: #8090ff; }
</style>)";

const char* list_body = R"(<body id="body">
<ul id="list"><li class="item" id="a">A</li><li class="item" id="b">B</li>
<li class="item" id="c">C</li><li class="item" id="d">D</li></ul>
<ul id="copies"><li class="copy" id="x">X</li><li class="copy" id="y">Y</li>
<li class="copy" id="z">Z</li></ul>
<div id="bin"></div>
<div id="swap"><li id="old1">1</li><li id="old2">2</li></div>
<ul id="tail"><li class="item" id="p">P</li><li class="item" id="q">Q</li></ul>
<div id="head"><li id="h">H</li></div>
</body>)";

// The painting test view with the updates applied, as a windowless view applies them.
class drag_view : public test_support::paint_view {
public:
    drag_view() { applies_updates = true; }
    void update_now() override { html::view::update_now(); }
};

// A view without a window over a parsed document, sized like a client area.
struct drag_page {
    // The test face gives exact boxes; a picture for a person reads better in the view's own.
    explicit drag_page(const std::string& markup, bool test_face = true,
                       gool::size client = gool::size(400, 400)) {
        view.test_face = test_face;
        view.client_size = client;
        doc = test_support::show_markup(view, "file:///drag/page.htm", markup);
        view.on_size(client.width, client.height);
        view.update_now();
    }
    ~drag_page() { test_support::take_down(view, doc.ptr()); }
    drag_page(const drag_page&) = delete;
    drag_page& operator=(const drag_page&) = delete;

    block* by_id(const char* id) { return test_support::expected_element(*doc, id); }
    // The ids of the element's children in order; the ghost shows as "ghost".
    std::string ids(const char* id) {
        std::string out;
        block* e = by_id(id);
        if (!e) return out;
        for (int i = 0; i < e->child_count(); ++i) {
            block* c = e->child_at(i);
            if (!c) continue;
            if (!out.empty()) out += " ";
            if (c == view.drag_ghost.ptr()) {
                out += "ghost";
                continue;
            }
            tool::ustring name = c->get_id();
            out += tool::string(name).c_str();
        }
        return out;
    }
    void mouse(uint32_t code, uint32_t buttons, gool::point at, uint32_t modifiers = 0) {
        view.on_mouse(code, buttons, modifiers, at);
    }
    void key(uint32_t code, uint32_t key_code, uint32_t modifiers = 0) {
        view.on_key(code, key_code, modifiers);
    }
    // A press at the point and a move of four pixels down, which starts the drag.
    void start_drag(gool::point at, uint32_t modifiers = 0) {
        mouse(MOUSE_MOVE, 0, at, modifiers);
        mouse(MOUSE_DOWN, 1, at, modifiers);
        mouse(MOUSE_MOVE, 1, gool::point(at.x, at.y + 4), modifiers);
    }
    bool dragging() { return view.drag_driver && view.drag_mode != 0; }

    drag_view view;
    tool::handle<html::document> doc;
};

// One scripted input: a mouse event, or a key going down or up.
struct input {
    enum kind_t { move, up, key_down, key_up } kind;
    gool::point at;
    uint32_t buttons = 1;
    uint32_t modifiers = 0;
    uint32_t key = 0;
};

input move_to(int x, int y, uint32_t buttons = 1, uint32_t modifiers = 0) {
    return input{input::move, gool::point(x, y), buttons, modifiers, 0};
}
input release_at(int x, int y) {
    return input{input::up, gool::point(x, y), 1, 0, 0};
}
input press(uint32_t key) {
    return input{input::key_down, gool::point(), 1, 0, key};
}
input lift(uint32_t key) {
    return input{input::key_up, gool::point(), 1, 0, key};
}

void run(drag_page& page, const std::vector<input>& script) {
    for (const input& i : script) {
        switch (i.kind) {
        case input::move:
            page.mouse(MOUSE_MOVE, i.buttons, i.at, i.modifiers);
            break;
        case input::up:
            page.mouse(MOUSE_UP, 0, i.at, i.modifiers);
            break;
        case input::key_down:
            page.key(KEY_DOWN, i.key);
            break;
        case input::key_up:
            page.key(KEY_UP, i.key);
            break;
        }
    }
}

struct list_expectation {
    const char* list;
    const char* children;
};

struct drop_case {
    const char* name;
    gool::point start;
    uint32_t start_modifiers;
    std::vector<input> script;
    std::vector<list_expectation> expected;
};

constexpr uint32_t escape = 27;
constexpr uint32_t control = 17;

TEST(DragDriver, ScriptedDragsLeaveTheDocumentAsTheirDropSays) {
    // The ghost keeps the grab offset: 14 pixels above the mouse for the items grabbed here.
    const std::vector<drop_case> cases = {
        {"a live reorder is kept on release",
         gool::point(50, 10),
         0,
         {move_to(50, 50), move_to(50, 52), release_at(50, 52)},
         {{"list", "b c a d"}}},
        {"Escape undoes a live reorder",
         gool::point(50, 10),
         0,
         {move_to(50, 50), move_to(50, 52), press(escape), release_at(50, 52)},
         {{"list", "a b c d"}}},
        {"the right button cancels",
         gool::point(50, 10),
         0,
         {move_to(50, 50), move_to(50, 52, 3)},
         {{"list", "a b c d"}}},
        {"a drop with no target returns the element",
         gool::point(50, 10),
         0,
         {move_to(50, 50), move_to(300, 390), release_at(300, 390)},
         {{"list", "a b c d"}}},
        {"insert within the own parent to a later position",
         gool::point(50, 10),
         0,
         {move_to(50, 40), move_to(50, 60), move_to(50, 75), release_at(50, 75)},
         {{"list", "b c d a"}}},
        {"Ctrl at the start copies to the marker's place",
         gool::point(50, 90),
         MODIFIER_CONTROL,
         {move_to(50, 130, 1, MODIFIER_CONTROL), move_to(50, 132, 1, MODIFIER_CONTROL),
          release_at(50, 132)},
         {{"copies", "x y x z"}}},
        {"Ctrl pressed during the drag copies to where the element stood",
         gool::point(50, 90),
         0,
         {move_to(50, 130), move_to(50, 132), press(control), release_at(50, 132)},
         {{"copies", "x y z x"}}},
        {"Ctrl lifted again moves",
         gool::point(50, 90),
         MODIFIER_CONTROL,
         {move_to(50, 130), move_to(50, 132), lift(control), release_at(50, 132)},
         {{"copies", "y x z"}}},
        {"Ctrl does not copy an only-move element",
         gool::point(50, 10),
         MODIFIER_CONTROL,
         {move_to(50, 50), move_to(50, 52), press(control), release_at(50, 52)},
         {{"list", "b c a d"}}},
        {"replace empties the target first",
         gool::point(50, 10),
         0,
         {move_to(50, 200), release_at(50, 200)},
         {{"list", "b c d"}, {"swap", "a"}}},
        {"recycle removes a moved element",
         gool::point(50, 10),
         0,
         {move_to(50, 155), release_at(50, 155)},
         {{"list", "b c d"}, {"bin", ""}}},
        {"recycle leaves a copied element nowhere",
         gool::point(50, 90),
         MODIFIER_CONTROL,
         {move_to(50, 155), release_at(50, 155)},
         {{"copies", "x y z"}, {"bin", ""}}},
        {"append puts the element last",
         gool::point(50, 30),
         0,
         {move_to(50, 250), release_at(50, 250)},
         {{"list", "a c d"}, {"tail", "p q b"}}},
        {"prepend puts the element first",
         gool::point(50, 30),
         0,
         {move_to(50, 290), release_at(50, 290)},
         {{"list", "a c d"}, {"head", "b h"}}},
        {"an appending target never takes its own child",
         gool::point(50, 250),
         0,
         {move_to(50, 265), move_to(60, 270), release_at(60, 270)},
         {{"tail", "p q"}}},
        {"its child goes to another target",
         gool::point(50, 250),
         0,
         {move_to(50, 75), release_at(50, 75)},
         {{"tail", "q"}, {"list", "a b c p d"}}},
    };
    for (const drop_case& c : cases) {
        SCOPED_TRACE(c.name);
        drag_page page(std::string(list_style) + list_body);
        page.start_drag(c.start, c.start_modifiers);
        ASSERT_TRUE(page.dragging());
        run(page, c.script);
        EXPECT_FALSE(page.dragging());
        EXPECT_FALSE(page.view.find_view_handler("drag-driver"));
        EXPECT_FALSE(page.view.drag_element);
        EXPECT_FALSE(page.view.get_capture());
        for (const list_expectation& e : c.expected)
            EXPECT_EQ(page.ids(e.list), e.children) << e.list;
        // Nothing of the drag stays marked.
        for (const char* id : {"list", "copies", "bin", "swap", "tail", "head"})
            EXPECT_FALSE(page.by_id(id)->state.has(STATE_DROP_TARGET | STATE_DRAG_OVER)) << id;
        for (block* e = page.doc.ptr(); e;) {
            EXPECT_FALSE(
                e->state.has(STATE_DROP_MARKER | STATE_DRAG_SOURCE | STATE_MOVING | STATE_COPYING))
                << tool::string(e->get_id()).c_str();
            // Depth-first to the next element.
            if (e->child_count() > 0 && e->child_at(0)) {
                e = e->child_at(0);
                continue;
            }
            while (e && !e->next_sibling())
                e = e->parent;
            if (e) e = e->next_sibling();
        }
    }
}

// Writes the drag codes it hears on the way up (DRAG_ENTER "enter", DRAG_LEAVE "leave", DROP
// "drop") and lets a test react to the mouse events.
class drag_listener : public html::ctl {
public:
    explicit drag_listener(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string(" listener"); }
    int class_number() const override { return 1; }
    bool on_mouse(html::view* v, block* e, html::event_mouse& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code & html::SINKING) return false;
        uint32_t code = ev.event_code & ~html::HANDLED;
        if (code == html::DRAG_ENTER) log->push_back("enter");
        if (code == html::DRAG_LEAVE) log->push_back("leave");
        if (code == html::DROP) log->push_back("drop");
        return react ? react(ev) : false;
    }
    std::vector<std::string>* log;
    std::function<bool(html::event_mouse&)> react;
};

void listen(block* e, drag_listener* l) {
    l->next = e->behaviors;
    e->behaviors = l;
}

TEST(DragDriver, TargetsHearTheDragAndReceiversMayRefuseTheDrop) {
    struct {
        const char* name;
        // What the list's listener does with the marked events; true handles one.
        std::function<bool(html::event_mouse&)> react;
        const char* order;
        std::vector<std::string> heard;
    } cases[] = {
        {"an unhandled release drops", nullptr, "b c a d", {"enter", "drop"}},
        {"a handled release cancels",
         [](html::event_mouse& e) { return e.event_code == (MOUSE_UP | DRAGGING); },
         "a b c d",
         {"enter"}},
        {"a dragging mode set to 0 cancels",
         [](html::event_mouse& e) {
             if ((e.event_code & ~HANDLED) == (MOUSE_MOVE | DRAGGING)) e.dragging = 0;
             return false;
         },
         "a b c d",
         {"enter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drag_page page(std::string(list_style) + list_body);
        std::vector<std::string> heard;
        tool::handle<drag_listener> on_list(new drag_listener(&heard));
        on_list->react = c.react;
        listen(page.by_id("list"), on_list.ptr());
        page.start_drag(gool::point(50, 10));
        page.mouse(MOUSE_MOVE, 1, gool::point(50, 50));
        page.mouse(MOUSE_UP, 0, gool::point(50, 50));
        EXPECT_FALSE(page.dragging());
        EXPECT_EQ(page.ids("list"), c.order);
        EXPECT_EQ(heard, c.heard);
    }
    {
        // The cursor a target gives its enter goes to the move; leaving a target tells it so;
        // a ghost taken out of the document ends the drag.
        drag_page page(std::string(list_style) + list_body);
        std::vector<std::string> heard;
        tool::handle<drag_listener> on_list(new drag_listener(&heard));
        on_list->react = [](html::event_mouse& e) {
            if ((e.event_code & ~HANDLED) == DRAG_ENTER) e.cursor = 15;
            return false;
        };
        listen(page.by_id("list"), on_list.ptr());
        page.start_drag(gool::point(50, 10));
        page.view.clear_calls();
        page.mouse(MOUSE_MOVE, 1, gool::point(50, 50));
        EXPECT_EQ(page.view.count_of("set_cursor 15"), 1);
        page.mouse(MOUSE_MOVE, 1, gool::point(50, 155));
        EXPECT_EQ(heard, std::vector<std::string>({"enter", "leave"}));
        tool::handle<block> ghost = page.view.drag_ghost;
        ASSERT_TRUE(ghost);
        ASSERT_TRUE(block::remove_from_parent(ghost.ptr(), false));
        page.mouse(MOUSE_MOVE, 1, gool::point(50, 160));
        EXPECT_FALSE(page.dragging());
        EXPECT_EQ(page.ids("list"), "a b c d");
        EXPECT_FALSE(page.by_id("bin")->state.has(STATE_DROP_TARGET));
    }
}

TEST(DragDriver, TheStartMarksTheSourceTheGhostAndTheTargets) {
    drag_page page(std::string(list_style) + list_body);
    block* a = page.by_id("a");
    page.start_drag(gool::point(50, 10));
    ASSERT_TRUE(page.dragging());
    EXPECT_EQ(page.view.drag_mode, DRAGGING_MOVE);
    EXPECT_EQ(page.view.drag_element.ptr(), a);
    EXPECT_TRUE(a->state.has(STATE_DRAG_SOURCE));
    EXPECT_TRUE(a->state.has(STATE_DROP_MARKER)) << "in move mode the element is the marker";
    EXPECT_FALSE(a->state.has(STATE_HOVER | STATE_ACTIVE));
    tool::handle<block> ghost = page.view.drag_ghost;
    ASSERT_TRUE(ghost);
    EXPECT_TRUE(ghost->state.has(STATE_MOVING));
    EXPECT_FALSE(ghost->state.has(STATE_COPYING | STATE_DRAG_SOURCE | STATE_DROP_MARKER));
    EXPECT_EQ(page.ids("list"), "a b c d ghost");
    // Its own style record holds the element's box size.
    ASSERT_TRUE(ghost->runtime_style);
    EXPECT_EQ(ghost->runtime_style->rect.width,
              html::size_value::from_pixels(a->content_size.width));
    EXPECT_EQ(ghost->runtime_style->rect.height,
              html::size_value::from_pixels(a->content_size.height));
    EXPECT_EQ(ghost->content_size.width, a->content_size.width);
    // The ghost keeps the grab offset under the mouse.
    EXPECT_EQ(ghost->position_in_view(&page.view), gool::point(0, 0));
    // Targets: every list that accepts an item; the bin, the swap list, the appending list and
    // the prepending one accept any li; the copies list only copies.
    for (const char* id : {"list", "bin", "swap", "tail", "head"})
        EXPECT_TRUE(page.by_id(id)->state.has(STATE_DROP_TARGET)) << id;
    EXPECT_FALSE(page.by_id("copies")->state.has(STATE_DROP_TARGET));
    EXPECT_EQ(page.view.get_capture(), page.doc.ptr()) << "several targets: the document";

    // Over a target the ghost shows it and the target hears the enter.
    page.mouse(MOUSE_MOVE, 1, gool::point(50, 50));
    EXPECT_TRUE(ghost->state.has(STATE_DROP_TARGET));
    EXPECT_TRUE(page.by_id("list")->state.has(STATE_DRAG_OVER));
    EXPECT_EQ(ghost->position_in_view(&page.view), gool::point(0, 36));
    page.mouse(MOUSE_MOVE, 1, gool::point(300, 390));
    EXPECT_FALSE(ghost->state.has(STATE_DROP_TARGET));
    EXPECT_FALSE(page.by_id("list")->state.has(STATE_DRAG_OVER));
    EXPECT_EQ(page.ids("list"), "b c d ghost") << "the marker left with the target";
    page.key(KEY_DOWN, escape);
    EXPECT_EQ(page.ids("list"), "a b c d");
    EXPECT_FALSE(ghost->parent);
}

TEST(DragDriver, CtrlSwitchesTheGhostBetweenCopyingAndMoving) {
    drag_page page(std::string(list_style) + list_body);
    block* x = page.by_id("x");
    page.start_drag(gool::point(50, 90));
    page.mouse(MOUSE_MOVE, 1, gool::point(50, 130));
    tool::handle<block> ghost = page.view.drag_ghost;
    ASSERT_TRUE(ghost);
    EXPECT_EQ(page.ids("copies"), "y z x ghost") << "moving live";
    page.key(KEY_DOWN, control);
    EXPECT_EQ(page.view.drag_mode, DRAGGING_COPY);
    EXPECT_TRUE(ghost->state.has(STATE_COPYING));
    EXPECT_FALSE(ghost->state.has(STATE_MOVING));
    EXPECT_EQ(page.ids("copies"), "x y z x ghost") << "the element back, a copy at the marker";
    block* copies = page.by_id("copies");
    EXPECT_EQ(copies->child_at(0), x);
    EXPECT_FALSE(x->state.has(STATE_DROP_MARKER));
    EXPECT_TRUE(x->state.has(STATE_DRAG_SOURCE));
    EXPECT_TRUE(copies->child_at(3)->state.has(STATE_DROP_MARKER));
    page.key(KEY_UP, control);
    EXPECT_EQ(page.view.drag_mode, DRAGGING_MOVE);
    EXPECT_TRUE(ghost->state.has(STATE_MOVING));
    EXPECT_FALSE(ghost->state.has(STATE_COPYING));
    EXPECT_EQ(page.ids("copies"), "y z x ghost");
    EXPECT_TRUE(x->state.has(STATE_DROP_MARKER));
    page.mouse(MOUSE_UP, 0, gool::point(50, 130));
    EXPECT_EQ(page.ids("copies"), "y z x");
    EXPECT_EQ(copies->child_at(2), x);
}

TEST(DragDriver, OtherKeysDoNothingWhileADragRuns) {
    drag_page page(std::string(list_style) +
                   "<body><input id=field><ul id=list><li class=item id=a>A</li>"
                   "<li class=item id=b>B</li></ul></body>");
    block* field = page.by_id("field");
    page.view.set_focus_element(field, 1);
    page.view.update_now();
    gool::point on_a = page.by_id("a")->view_rect(&page.view).anchor_point(5);
    page.start_drag(on_a);
    ASSERT_TRUE(page.dragging());
    block* focus = page.view.focus_element.ptr();
    for (uint32_t key : {9u, 46u, 65u, 13u, 32u, 38u, 40u}) {
        EXPECT_TRUE(page.view.on_key(KEY_DOWN, key, 0)) << key;
        EXPECT_TRUE(page.view.on_key(KEY_CHAR, key, 0)) << key;
        EXPECT_TRUE(page.view.on_key(KEY_UP, key, 0)) << key;
    }
    EXPECT_TRUE(page.dragging());
    EXPECT_EQ(page.view.focus_element.ptr(), focus);
    EXPECT_EQ(page.ids("list"), "a b ghost");
    page.key(KEY_DOWN, escape);
    EXPECT_FALSE(page.dragging());
    EXPECT_FALSE(page.view.find_view_handler("drag-driver")) << "the key closed the drag";
    EXPECT_FALSE(page.view.drag_driver);
    // Keys reach the document again.
    EXPECT_FALSE(page.view.on_key(KEY_DOWN, 65, 0));
}

TEST(DragDriver, TheOnlyTargetConfinesTheGhostWidenedByNegativeMargins) {
    const char* markup = R"(<style>
body { margin: 0; }
ul, li { display: block; margin: 0; padding: 0; }
#box { accept-drop: li; position: absolute; left: 100px; top: 50px; width: 200px;
       height: 150px; }
li { draggable: only-move; width: 60px; height: 20px; }
#b { margin: -4px -6px -8px -2px; }
</style><body><ul id="box"><li id="a">A</li><li id="b">B</li></ul></body>)";
    struct {
        const char* id;
        gool::point to;
        // The ghost's border box edges the mouse pushes against.
        int left, top, right, bottom;
    } cases[] = {
        {"a", gool::point(399, 299), -1, -1, 299, 199},
        {"a", gool::point(0, 0), 100, 50, -1, -1},
        {"b", gool::point(399, 299), -1, -1, 299 + 12, 199 + 16},
        {"b", gool::point(0, 0), 100 - 4, 50 - 8, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " to " + std::to_string(c.to.x));
        drag_page page(markup);
        block* box = page.by_id("box");
        block* e = page.by_id(c.id);
        gool::point at = e->view_rect(&page.view).anchor_point(5);
        page.start_drag(at);
        ASSERT_TRUE(page.dragging());
        EXPECT_EQ(page.view.get_capture(), box);
        page.mouse(MOUSE_MOVE, 1, c.to);
        tool::handle<block> ghost = page.view.drag_ghost;
        ASSERT_TRUE(ghost);
        gool::rect r = ghost->view_rect(&page.view);
        if (c.left >= 0) {
            EXPECT_EQ(r.left, c.left);
        }
        if (c.top >= 0) {
            EXPECT_EQ(r.top, c.top);
        }
        if (c.right >= 0) {
            EXPECT_EQ(r.right, c.right);
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(r.bottom, c.bottom);
        }
        page.key(KEY_DOWN, escape);
    }
}

TEST(DragDriver, AHorizontalFlowWeighsRowsAHundredTimes) {
    // Row one holds w (200 wide) and v, row two u under w's left half, 40 pixels lower. The
    // chip's ghost (20 x 10) stands over u's column, 20 pixels below row one and 30 above row
    // two: the plain distance would choose u, the row-weighted one w.
    const char* markup = R"(<style>
body { margin: 0; }
ul, li { display: block; margin: 0; padding: 0; }
#row { accept-drop: selector(li.chip); flow: horizontal-flow; position: absolute; left: 0; top: 0;
       width: 300px; }
#row li { height: 20px; margin-bottom: 40px; }
#w { width: 200px; } #v { width: 100px; } #u { width: 100px; }
#source { position: absolute; left: 0; top: 200px; width: 100px; }
.chip { draggable: only-move; width: 20px; height: 10px; }
</style><body><ul id="row"><li id="w">W</li><li id="v">V</li><li id="u">U</li></ul>
<ul id="source"><li class="chip" id="k">K</li></ul></body>)";
    drag_page page(markup);
    gool::rect w = page.by_id("w")->view_rect(&page.view);
    gool::rect u = page.by_id("u")->view_rect(&page.view);
    ASSERT_EQ(w.top, 0);
    ASSERT_EQ(u.left, 0) << "u starts the second row";
    ASSERT_EQ(u.top, 60);
    // Grab the chip at its top-left corner, then bring the ghost's centre to (50, 44.5): 20
    // below w's bottom edge in rows, 30 above u's top.
    page.start_drag(gool::point(0, 200));
    ASSERT_TRUE(page.dragging());
    page.mouse(MOUSE_MOVE, 1, gool::point(40, 35));
    page.mouse(MOUSE_UP, 0, gool::point(40, 35));
    EXPECT_EQ(page.ids("row"), "k w v u");
}

// A picture of a drag in progress for a person: the ghost under the mouse, the element itself
// standing as the marker at its new place, and the drop targets tinted.
TEST(DragDriver, APictureOfADragInProgress) {
    drag_page page(std::string(list_style) + list_body, false);
    page.start_drag(gool::point(50, 10));
    page.mouse(MOUSE_MOVE, 1, gool::point(120, 58));
    ASSERT_TRUE(page.dragging());
    EXPECT_EQ(page.ids("list"), "b c a d ghost");
    tool::handle<gool::dib32> picture(new gool::dib32(400, 400));
    {
        gool::dib_surface surface(picture.ptr(), false);
        surface.fill_rect(0, 0, 399, 399, 0x00FFFFFFu);
        page.view.paint(surface, gool::rect(0, 0, 399, 399));
    }
    auto rgb = [&](int x, int y) {
        const uint8_t* p = picture->row(y) + x * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(rgb(150, 45), 0x8090FFu) << "the ghost";
    EXPECT_EQ(rgb(20, 45), 0xF0D080u) << "the marker in c's old place";
    EXPECT_EQ(rgb(190, 160), 0xD0F0D0u) << "the bin as a drop target";
    EXPECT_EQ(rgb(150, 110), 0xFFFFFFu) << "the copies list accepts no item";
    EXPECT_TRUE(test_support::write_png(test_support::output_path("drag_driver_mid_drag.png"), 400,
                                        400, picture->row(0), picture->signed_stride(),
                                        test_support::png_alpha::ignore));
    page.key(KEY_DOWN, escape);
}

// --- The window view: the drag runs the modal loop over the window's own messages. ---

class DragDriverWindow : public test_support::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html((std::string(list_style) + list_body).c_str()));
        run_for(0);
    }
    std::string ids(const char* id) {
        html::layout_view* v = view();
        block* e = v->doc->find_by_id(tool::ustring(tool::string(id)), true);
        std::string out;
        if (!e) return out;
        for (int i = 0; i < e->child_count(); ++i) {
            block* c = e->child_at(i);
            if (!c) continue;
            if (!out.empty()) out += " ";
            out += tool::string(c->get_id()).c_str();
        }
        return out;
    }
    // Screen points of client points (the window stands at the screen's top-left).
    static host_input at(uint32_t time, host_input_kind kind, int x, int y, UINT value = 0) {
        host_input i{time, kind};
        i.x = x;
        i.y = y;
        i.value = value;
        return i;
    }
    static host_input key(uint32_t time, host_input_kind kind, UINT value) {
        host_input i{time, kind};
        i.value = value;
        return i;
    }
};

TEST_F(DragDriverWindow, AReleaseInsideTheModalLoopKeepsTheReorder) {
    host_schedule_input({at(10, host_input_kind::mouse_move, 50, 10),
                         at(20, host_input_kind::button_down, 50, 10, VK_LBUTTON),
                         at(30, host_input_kind::mouse_move, 50, 14),
                         at(40, host_input_kind::mouse_move, 50, 50),
                         at(50, host_input_kind::mouse_move, 50, 52),
                         at(60, host_input_kind::button_up, 50, 52, VK_LBUTTON)});
    run_for(200);
    EXPECT_EQ(host_pending_input(), 0u);
    EXPECT_EQ(ids("list"), "b c a d");
    EXPECT_FALSE(view()->drag_driver);
    EXPECT_FALSE(view()->drag_ghost);
    EXPECT_NE(GetCapture(), window);
}

TEST_F(DragDriverWindow, EscapeInsideTheModalLoopUndoesTheReorder) {
    host_schedule_input(
        {at(10, host_input_kind::mouse_move, 50, 10),
         at(20, host_input_kind::button_down, 50, 10, VK_LBUTTON),
         at(30, host_input_kind::mouse_move, 50, 14), at(40, host_input_kind::mouse_move, 50, 50),
         key(50, host_input_kind::key_down, VK_ESCAPE), key(55, host_input_kind::key_up, VK_ESCAPE),
         at(60, host_input_kind::button_up, 50, 52, VK_LBUTTON)});
    run_for(200);
    EXPECT_EQ(ids("list"), "a b c d");
    EXPECT_FALSE(view()->drag_driver);
    EXPECT_FALSE(view()->drag_element);
}

TEST_F(DragDriverWindow, CtrlPressedInsideTheModalLoopCopies) {
    host_schedule_input({at(10, host_input_kind::mouse_move, 50, 90),
                         at(20, host_input_kind::button_down, 50, 90, VK_LBUTTON),
                         at(30, host_input_kind::mouse_move, 50, 94),
                         at(40, host_input_kind::mouse_move, 50, 130),
                         at(45, host_input_kind::mouse_move, 50, 132),
                         key(50, host_input_kind::key_down, VK_CONTROL),
                         at(60, host_input_kind::button_up, 50, 132, VK_LBUTTON),
                         key(70, host_input_kind::key_up, VK_CONTROL)});
    run_for(200);
    EXPECT_EQ(ids("copies"), "x y z x");
}

TEST_F(DragDriverWindow, ALoopEndedByQuitCancelsTheDrag) {
    // Nothing releases the button: the nested wait finds no input left and the loop ends.
    host_schedule_input({at(10, host_input_kind::mouse_move, 50, 10),
                         at(20, host_input_kind::button_down, 50, 10, VK_LBUTTON),
                         at(30, host_input_kind::mouse_move, 50, 14),
                         at(40, host_input_kind::mouse_move, 50, 50)});
    run_for(200);
    EXPECT_EQ(ids("list"), "a b c d");
    EXPECT_FALSE(view()->drag_driver);
    EXPECT_FALSE(view()->drag_ghost);
}

TEST_F(DragDriverWindow, AGhostPastTheWindowEdgeLeavesNoWindowBehind) {
    // The ghost (100 x 20) sticks out of the client area at the bottom-right corner, where the
    // view may show it in a tool window of its own.
    host_schedule_input({at(10, host_input_kind::mouse_move, 50, 10),
                         at(20, host_input_kind::button_down, 50, 10, VK_LBUTTON),
                         at(30, host_input_kind::mouse_move, 50, 14),
                         at(40, host_input_kind::mouse_move, 635, 475),
                         key(50, host_input_kind::key_down, VK_ESCAPE),
                         at(60, host_input_kind::button_up, 635, 475, VK_LBUTTON)});
    run_for(200);
    EXPECT_EQ(ids("list"), "a b c d");
    EXPECT_FALSE(view()->drag_driver);
    EXPECT_FALSE(view()->has_open_popups());
}

} // namespace
