// The document's link and key entries over a loaded document with a frame document inside it:
// fragments, named frames here and in the enclosing document, the holding frame, the whole view,
// targets from CSS, refused and unhandled targets, command links, and page and arrow keys.
#include "dom/html_tree_builder.h"
#include "platform/user32/user32_input.h"
#include "tests/support/memory_loader.h"
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using html::block;

// A document is written as its URL, which tells the root and the frame document apart in the
// expected events. The class is checked first, which makes the static_cast valid.
std::string id_of(block* e) {
    if (!e) return "-";
    if (e->class_number() == html::class_document)
        return std::string(static_cast<html::document*>(e)->url().c_str());
    return std::string(tool::string(e->get_id()).c_str());
}

// A view that writes down the frame loads handed to it (without loading them), the scroll
// events it sees first on their road and the link events that reach it.
class links_view : public html::recording_view {
public:
    // Returning true reports the load as done, so the link counts as handled while the frame's
    // content stays as it was. The casts give null for a missing requester or initiator, and id_of
    // writes that as "-".
    bool load_data_now(html::pump::request& r) override {
        events.push_back("load " + std::string(r.url.c_str()) + " into " +
                         id_of(dynamic_cast<block*>(r.requester.ptr())) + " from " +
                         id_of(dynamic_cast<block*>(r.initiator.ptr())));
        return true;
    }
    // Only the sinking pass is written down, so an event that passes twice is listed once. False
    // leaves the event unhandled and lets it travel on.
    bool on_scroll(html::view* v, block* e, html::event_scroll& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code & html::SINKING)
            events.push_back("scroll " + id_of(ev.target.ptr()) + " " +
                             std::to_string(ev.plain_code()) + (ev.vertical ? " v" : " h"));
        return false;
    }
    // The answer is the same on both passes and becomes the result of the click, while the event
    // is recorded whatever the answer is.
    bool on_link(html::view* v, block* e, html::event_link& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code & html::SINKING)
            events.push_back("link " + id_of(ev.target.ptr()) + " " + id_of(ev.second.ptr()));
        return links_handled;
    }
    std::vector<std::string> events;
    bool links_handled = true;
};

// The ids differ from the names on purpose: named_div can only be found by "#named" through its
// name, and the frames are targeted by name but appear in the events by id. f3 has a name but is
// not displayed, for the case of a hidden target.
const char* main_page = R"(<html><style>.styled { -target: two; }</style><body>
<div id=sec>section</div><div id=named_div name=named>named</div>
<div id=a>plain a</div><div id="b']">quoted b</div>
<iframe id=f1 name=one></iframe><iframe id=f2 name=two></iframe>
<iframe id=f3 name=hid style="display:none"></iframe>
<div id=box></div>
</body></html>)";

// No id here repeats one of the main page, so by_id can search both documents without ambiguity.
const char* inner_page = "<html><body>"
                         "<div id=inner_sec>inner</div><div id=inner_box></div>"
                         "<iframe id=deep name=deep></iframe></body></html>";

// The main page loaded into a links view, with a frame document (its URL
// file:///links/inner/page.htm) parsed into the frame f1.
struct links_page {
    // The URL is a parameter because relative links are resolved against it, and because one test
    // needs a document that does not come from a local file.
    explicit links_page(const char* url = "file:///links/main.htm") {
        std::string markup(main_page);
        EXPECT_TRUE(v.load_bytes(tool::string(url), reinterpret_cast<const uint8_t*>(markup.data()),
                                 int(markup.size())));
        inner = new html::document(tool::string("file:///links/inner/page.htm"));
        {
            // The builder fills the document through the stack, and both end with this block,
            // before the finished document is styled and attached.
            html::element_stack stack(inner.ptr());
            html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(inner_page),
                                       int(std::strlen(inner_page)), true);
            builder.parse();
        }
        // The frame document gets its own copy of the rule, so a link inside the frame can take
        // its target from CSS as one in the main page does.
        const char* sheet = ".styled { -target: two; }";
        inner->parse_style_text(tool::string("inner"), sheet, sheet + std::strlen(sheet),
                                inner->url());
        // Once the frame document hangs under f1, links inside it have a holding frame and an
        // enclosing document to search. It is attached before its states and styles are set up, so
        // that this happens in place.
        by_id("f1")->append_child(inner.ptr());
        inner->init_states_from_attributes(&v); // styles the frame document in the view
        // Drops the calls made during the setup, so the tests can expect exactly one scroll or
        // none.
        v.clear_calls();
    }
    ~links_page() { v.focus_element = nullptr; }
    links_page(const links_page&) = delete;
    links_page& operator=(const links_page&) = delete;

    block* by_id(const char* id) {
        tool::ustring wide{tool::string(id)};
        if (block* e = v.doc->find_by_id(wide, true)) return e;
        return inner->find_by_id(wide, true);
    }
    // A link element with the href, target and style appended to the container.
    block* link(const char* container, const char* href, const char* target = nullptr,
                const char* style = nullptr) {
        // The container takes the element over when it is appended. The pointer returned is good
        // only while the document that holds it lives.
        block* e = html::create_element(html::tag_a);
        e->attributes.set(html::attr_id, tool::ustring(u"the_link"));
        e->attributes.set(html::attr_href, tool::ustring(tool::string(href)));
        // Null leaves the attribute out altogether, so a target from CSS can apply.
        if (target) e->attributes.set(html::attr_target, tool::ustring(tool::string(target)));
        // A leading dot selects the class form: ".styled" becomes class "styled", which the sheets
        // match. Other text is set as the style attribute.
        if (style && style[0] == '.')
            e->attributes.set(html::attr_class, tool::ustring(tool::string(style + 1)));
        else if (style)
            e->attributes.set(html::attr_style, tool::ustring(tool::string(style)));
        by_id(container)->append_child(e);
        return e;
    }
    // Sends the behaviour event straight to the view, with the element as both target and source,
    // so no mouse input or layout position is involved. The result tells whether anything handled
    // the click.
    bool click(block* e, uint32_t code = html::HYPERLINK_CLICK) {
        html::event_behavior ev(e, e, code, 0);
        return v.send_behavior_event(ev);
    }

    links_view v;
    tool::handle<html::document> inner;
};

// The order in which a link finds its destination can be read from the cases: a fragment first,
// then a named frame, then the frame that holds the link. The target attribute is preferred to the
// CSS one.
TEST(ViewLinks, HyperlinkClicksNavigate) {
    struct link_case {
        const char* what;
        const char* container;
        const char* href;
        const char* target;
        const char* style; // the link's style attribute, or ".class"
        bool handled;
        // The href is resolved against the link's own document, so next.htm becomes links/next.htm
        // from the main page and links/inner/next.htm from the frame. A frame found by name is
        // loaded with that document as initiator; the holding frame used as a fallback is loaded
        // with none, shown as "from -".
        std::vector<std::string> events;
        const char* scrolled_to; // the element scrolled into view, or null
    } cases[] = {
        {"a fragment scrolls to the element of that id",
         "box",
         "#sec",
         nullptr,
         nullptr,
         true,
         {},
         "sec"},
        {"or of that name", "box", "#named", nullptr, nullptr, true, {}, "named_div"},
        {"a fragment in a frame is looked for in the frame's document",
         "inner_box",
         "#inner_sec",
         nullptr,
         nullptr,
         true,
         {},
         "inner_sec"},
        {"a quote in the fragment is a character of the name",
         "box",
         "#b']",
         nullptr,
         nullptr,
         true,
         {},
         "b']"},
        {"a target names a frame of this document",
         "box",
         "next.htm",
         "two",
         nullptr,
         true,
         {"load file:///links/next.htm into f2 from file:///links/main.htm"},
         nullptr},
        {"or of an enclosing one",
         "inner_box",
         "next.htm",
         "two",
         nullptr,
         true,
         {"load file:///links/inner/next.htm into f2 from file:///links/inner/page.htm"},
         nullptr},
        {"frames inside frame documents count",
         "box",
         "next.htm",
         "deep",
         nullptr,
         true,
         {"load file:///links/next.htm into deep from file:///links/main.htm"},
         nullptr},
        {"a link in a frame without a target loads into its frame",
         "inner_box",
         "next.htm",
         nullptr,
         nullptr,
         true,
         {"load file:///links/inner/next.htm into f1 from -"},
         nullptr},
        {"a target that names no frame falls back to the holding frame",
         "inner_box",
         "x.htm",
         "nowhere",
         nullptr,
         true,
         {"load file:///links/inner/x.htm into f1 from -"},
         nullptr},
        {"a hidden frame does not count",
         "inner_box",
         "x.htm",
         "hid",
         nullptr,
         true,
         {"load file:///links/inner/x.htm into f1 from -"},
         nullptr},
        {"the target may come from CSS",
         "inner_box",
         "next.htm",
         nullptr,
         ".styled",
         true,
         {"load file:///links/inner/next.htm into f2 from file:///links/inner/page.htm"},
         nullptr},
        {"or from a rule of the document's sheet",
         "box",
         "next.htm",
         nullptr,
         ".styled",
         true,
         {"load file:///links/next.htm into f2 from file:///links/main.htm"},
         nullptr},
        {"the attribute wins over CSS",
         "inner_box",
         "next.htm",
         "deep",
         ".styled",
         true,
         {"load file:///links/inner/next.htm into deep from file:///links/inner/page.htm"},
         nullptr},
        {"targets that begin with _ are left to others",
         "box",
         "next.htm",
         "_blank",
         nullptr,
         false,
         {},
         nullptr},
        {"an empty link is not handled", "box", "", nullptr, nullptr, false, {}, nullptr},
        {"nor a bare #", "box", "#", nullptr, nullptr, false, {}, nullptr},
    };
    // Each case needs its own page, since the link is appended to the document and the events and
    // calls add up.
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.what);
        links_page page;
        block* e = page.link(c.container, c.href, c.target, c.style);
        EXPECT_EQ(page.click(e), c.handled);
        EXPECT_EQ(page.v.events, c.events);
        // The total is checked as well as the element below, so a second scroll to some other
        // element would fail the case.
        EXPECT_EQ(page.v.count_of("scroll_to_view_now"), c.scrolled_to ? 1 : 0);
        if (c.scrolled_to) {
            EXPECT_EQ(page.v.count_of(tool::string::format("scroll_to_view_now %d",
                                                           page.by_id(c.scrolled_to)->uid)
                                          .c_str()),
                      1);
        }
    }
}

TEST(ViewLinks, AFragmentIsComparedNotSelected) {
    // "#a']" would have closed the quote of an [id='...'] selector and selected the element a;
    // compared as a value it names nothing here, so the link goes on to load the URL into the
    // whole view, which has no such document.
    links_page page;
    block* e = page.link("box", "#a']");
    EXPECT_FALSE(page.click(e));
    // No scroll means that the element a was not picked. The "#b']" case above shows that the same
    // characters do match when an element really has them in its id.
    EXPECT_EQ(page.v.count_of("scroll_to_view_now"), 0);
    EXPECT_EQ(id_of(page.v.doc.ptr()), "file:///links/main.htm");
}

TEST(ViewLinks, ALinkInTheRootDocumentNavigatesTheView) {
    // Declared before the page, so the loader is destroyed after the view that it is installed in.
    html::pump::memory_loader files;
    files.set(tool::string("file:///links/next.htm"), "<html><body>next</body></html>");
    links_page page;
    files.install(page.v);
    block* e = page.link("box", "next.htm");
    // Neither a target nor a holding frame exists here, so the view replaces its own document. The
    // link belonged to the old one, and e must not be used after this.
    EXPECT_TRUE(page.click(e));
    EXPECT_EQ(id_of(page.v.doc.ptr()), "file:///links/next.htm");
    files.uninstall();
}

TEST(ViewLinks, ARemoteDocumentLoadsNoLocalFileThroughALink) {
    html::pump::memory_loader files;
    // The file is there for the loader to find, so the clicks below fail because the link is
    // refused and not because the document is missing.
    files.set(tool::string("file:///etc/secret.htm"), "<html><body>secret</body></html>");
    links_page page("http://example.com/main.htm");
    files.install(page.v);
    EXPECT_FALSE(page.click(page.link("box", "file:///etc/secret.htm")));
    // The second click names a frame. Both roads, into the whole view and into a frame, must
    // refuse the URL.
    EXPECT_FALSE(page.click(page.link("box", "file:///etc/secret.htm", "two")));
    EXPECT_TRUE(page.v.events.empty());
    // The loader was not even asked: the refusal comes before any request is made.
    EXPECT_TRUE(files.asked.is_empty());
    EXPECT_EQ(id_of(page.v.doc.ptr()), "http://example.com/main.htm");
    files.uninstall();
}

// A button or menu item with a command attribute sends a link event in which it is both the target
// and the second element, because click passes it as both.
TEST(ViewLinks, CommandsGoAlongTheLinkRoad) {
    links_page page;
    block* button = page.by_id("sec");
    button->attributes.set(html::attr_command, tool::ustring(u"save"));
    EXPECT_TRUE(page.click(button, html::BUTTON_CLICK));
    EXPECT_TRUE(page.click(button, html::MENU_ITEM_CLICK));
    // With the handler declining, the click is reported as unhandled, but the event has still been
    // sent and is the third line in the list.
    page.v.links_handled = false;
    EXPECT_FALSE(page.click(button, html::BUTTON_CLICK));
    EXPECT_EQ(page.v.events,
              (std::vector<std::string>{"link sec sec", "link sec sec", "link sec sec"}));

    page.v.events.clear();
    EXPECT_FALSE(page.click(page.by_id("a"), html::BUTTON_CLICK)); // no command
    EXPECT_TRUE(page.v.events.empty());
}

// The code tells the direction and the axis tells which way it applies: Left and Up are both 3,
// once horizontal and once vertical. A modifier, a key release or an ordinary letter must produce
// no scroll event.
TEST(ViewLinks, PageAndArrowKeysScroll) {
    const uint32_t ctrl = html::MODIFIER_CONTROL, shift = html::MODIFIER_SHIFT;
    struct key_case {
        uint32_t code;
        uint32_t key;
        uint32_t modifiers;
        const char* scroll; // code and axis, or null when nothing scrolls
    } cases[] = {
        {html::KEY_DOWN, VK_PRIOR, 0, "5 v"},     {html::KEY_DOWN, VK_NEXT, 0, "4 v"},
        {html::KEY_DOWN, VK_END, 0, "1 v"},       {html::KEY_DOWN, VK_HOME, 0, "0 v"},
        {html::KEY_DOWN, VK_LEFT, 0, "3 h"},      {html::KEY_DOWN, VK_UP, 0, "3 v"},
        {html::KEY_DOWN, VK_RIGHT, 0, "2 h"},     {html::KEY_DOWN, VK_DOWN, 0, "2 v"},
        {html::KEY_DOWN, VK_HOME, ctrl, nullptr}, {html::KEY_DOWN, VK_DOWN, shift, nullptr},
        {html::KEY_UP, VK_HOME, 0, nullptr},      {html::KEY_DOWN, 'A', 0, nullptr},
    };
    // Runs the whole table twice, because the scroll event goes to the focus element when there is
    // one and to the document otherwise.
    for (bool focused : {false, true}) {
        for (const key_case& c : cases) {
            SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.modifiers) +
                         (focused ? " focused" : ""));
            links_page page;
            // Set directly because sec has no tabindex: set_focus_element would climb from it to a
            // focusable ancestor, and the events would name that one.
            if (focused) page.v.focus_element = page.by_id("sec");
            (void)page.v.on_key(c.code, c.key, c.modifiers);
            // Stays empty for keys that do not scroll, so the comparison also fails on an event
            // that should not be there.
            std::vector<std::string> expected;
            if (c.scroll)
                expected.push_back(std::string("scroll ") +
                                   (focused ? "sec" : "file:///links/main.htm") + " " + c.scroll);
            EXPECT_EQ(page.v.events, expected);
        }
    }
}

} // namespace
