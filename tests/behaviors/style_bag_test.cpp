// The style bag of a style element: disabling it withdraws its rules, enabling it restores
// them, and "activate" reads the element's text again.
#include "tests/behaviors/behavior_fixtures.h"

#include "css/html_style.h"
#include "dom/html_state.h"

namespace {

using behavior_test::behavior_window;
using html::block;

// Loads a page whose one rule paints a paragraph red, then changes the style element's state, text
// or behaviour chain and reads the paragraph's computed colour to see which rules apply. After a
// state bit changes, the test lets posted work run before it reads the colour; after a method call
// it reads at once. Colours keep red in the lowest byte, so #ff0000 is 0x000000FF and #00ff00 is
// 0x0000FF00.
constexpr uint32_t red = 0x000000FF;
constexpr uint32_t green = 0x0000FF00;

const char bag_page[] = R"(<html><head><style id=bag>p { color: #ff0000; }</style></head>
<body><p id=p>text</p></body></html>)";

class StyleBag : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(bag_page);
    }
    uint32_t colour() { return id("p")->get_style(v())->chars.color; }
    bool call(const char* method, int argc = 0) {
        // One slot is enough: argc is 0 or 1 here, and with 1 the method gets a
        // default-constructed value.
        tool::value args[1];
        tool::value result;
        return v()->call_behavior_method(id("bag"), method, args, argc, result);
    }
};

TEST_F(StyleBag, DisablingRevertsAColourAndEnablingRestoresIt) {
    ASSERT_EQ(colour(), red);
    ASSERT_TRUE(id("bag")->set_state_bits(v(), html::STATE_DISABLED));
    run_for(posted_work_delay);
    EXPECT_NE(colour(), red);
    ASSERT_TRUE(id("bag")->clear_state_bits(v(), html::STATE_DISABLED));
    run_for(posted_work_delay);
    EXPECT_EQ(colour(), red);
}

TEST_F(StyleBag, ActivateReadsTheEditedTextAndDeactivateWithdrawsIt) {
    ASSERT_TRUE(id("bag")->set_text(tool::wchars(u"  p { color: #00ff00; }  ", 25)));
    // New text alone changes no rule; the old ones hold until "activate".
    EXPECT_EQ(colour(), red);
    ASSERT_TRUE(call("activate"));
    EXPECT_EQ(colour(), green);
    ASSERT_TRUE(call("deactivate"));
    EXPECT_NE(colour(), green);
    // Not red either: withdrawing the new rules does not bring back the first ones.
    EXPECT_NE(colour(), red);
    // Twice only restyles; an argument leaves the call to the next behaviour.
    ASSERT_TRUE(call("deactivate"));
    EXPECT_FALSE(call("activate", 1));
    EXPECT_FALSE(call("toggle"));
    class next_in_chain : public html::ctl {
    public:
        tool::string name() const override { return tool::string(" next"); }
        int class_number() const override { return 1; }
        bool call_method_by_name(html::view* v, block* e, const char* method,
                                 const tool::value* argv, int argc, tool::value& result) override {
            (void)v;
            (void)e;
            (void)method;
            (void)argv;
            (void)result;
            return argc == 1;
        }
    };
    id("bag")->append_behavior(v(), new next_in_chain());
    // The same call failed above, so true can come only from the appended behaviour, reached
    // through the bag.
    EXPECT_TRUE(call("activate", 1));
    EXPECT_NE(colour(), green);
}

} // namespace
