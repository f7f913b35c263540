// Forms in a window view: the value maps of mixes of controls, maps applied and restored by
// reset, Enter and Escape on the role buttons, and submissions to the HTTP test server (which
// echoes a GET request and parses a multipart body back part by part), into the frame the
// target names or, for a target that names none, the whole view.
#include "tests/behaviors/frame_fixtures.h"

#include "dom/html_document.h"
#include "tests/support/http_server.h"

#include <filesystem>
#include <fstream>

namespace {

using behavior_test::frame_window;
using behavior_test::map_of;
using behavior_test::narrow;
using behavior_test::text_value;
using html::block;

// Stands in for the edit box and the file picker, which other work builds: a control of the
// type number whose value is its text, the "value" attribute at first.
class value_field : public html::ctl {
public:
    // The number is what class_number reports, so this one class can stand in for both kinds of
    // control.
    explicit value_field(int type) : type_number(type) {}
    tool::string name() const override { return tool::string(" value field"); }
    int class_number() const override { return type_number; }
    bool get_value(html::view* v, block* e, tool::value& value) override {
        (void)v;
        // The value is read from the attribute on every call and no copy is kept, so a change made
        // through the form or directly on the element shows in the next read.
        value = tool::value::make_string(e->attributes.value_or_empty(html::attr_value));
        return true;
    }
    bool set_value(html::view* v, block* e, const tool::value& value) override {
        (void)v;
        (void)e->set_attribute(html::attr_value, value.to_string());
        return true;
    }
    int type_number;
};

constexpr int edit_type = 2;
constexpr int file_type = 36;

// "name=value" pairs of a map in order, "?" for an undefined value.
std::string pairs_of(const tool::value& map) {
    // An unchecked checkbox, for example, appears as "c=?" in "t=one;r=a;c=?". The order is part
    // of what the tests compare.
    std::string out;
    for (int i = 0; i < map.length(); ++i) {
        if (!out.empty()) out += ';';
        tool::value item = map.get_element(i);
        out += narrow(map.get_key(i).to_string()) + "=" +
               (item.is_undefined() ? std::string("?") : narrow(item.to_string()));
    }
    return out;
}

class Forms : public frame_window {
protected:
    // Loads the page and gives the elements of class "edit" and "file" their stand-ins (after
    // their own behaviours: an input's edit box stays first, so file fields are bare widgets).
    void load_form(const std::string& page, const char* url = "file:///form.htm") {
        // Emptied before the load, so the log holds nothing from an earlier page.
        events.clear();
        ASSERT_TRUE(load_html(page.c_str(), url));
        // Work posted by the load gets to run before the tree is walked for fields.
        run_for(posted_work_delay);
        std::vector<block*> fields;
        collect(v()->root_element(), fields);
        for (block* e : fields) {
            tool::ustring kind = e->attributes.value_or_empty(html::attr_class);
            // Anything collected whose class is not "file" has the class "edit", so two outcomes
            // are enough here.
            e->append_behavior(v(), new value_field(kind == u"file" ? file_type : edit_type));
        }
        // Every load brings a new root element, so the logger has to be attached again each time.
        v()->root_element()->append_behavior(v(), new behavior_test::event_logger(&events));
    }
    static void collect(block* e, std::vector<block*>& out) {
        if (!e) return;
        tool::ustring kind = e->attributes.value_or_empty(html::attr_class);
        // The whole attribute is compared, so an element with a second class name beside "edit"
        // would not be collected.
        if (kind == u"edit" || kind == u"file") out.push_back(e);
        for (int i = 0; i < e->children.size(); ++i)
            collect(e->children[i].ptr(), out);
    }
    // Whether the log holds a click of the element with the id.
    bool clicked(const std::string& name) {
        // A match starts with "click " and ends with a space and the name. For "ok" the line
        // "click 0 ok" has 10 characters, and the comparison starts at 10 - 2 - 1 = 7, the last
        // space; that space keeps "book" from matching. The size test stops the unsigned
        // subtraction from wrapping on a line shorter than the name.
        for (const std::string& line : events)
            if (line.rfind("click ", 0) == 0 && line.size() > name.size() &&
                line.compare(line.size() - name.size() - 1, std::string::npos, " " + name) == 0)
                return true;
        return false;
    }
    std::string logged() {
        std::string out;
        for (const std::string& line : events)
            out += line + "; ";
        return out;
    }
    std::string value_of(block* form) {
        tool::value map;
        EXPECT_TRUE(form->get_value(v(), map));
        return pairs_of(map);
    }
    // Submits the form and waits for the answer to replace the view's document; its text.
    std::string submit_and_read(block* form, const std::string& answer_url) {
        EXPECT_TRUE(call(form, "submit"));
        // The address is compared by its beginning, because a GET adds the values after it:
        // "/echo" is answered as "/echo?t=v". The view may have no document for a moment, so that
        // is tested first.
        bool arrived = wait_until([&] {
            return v()->doc && std::string(v()->doc->url().c_str()).rfind(answer_url, 0) == 0;
        });
        EXPECT_TRUE(arrived) << answer_url << " at " << (v()->doc ? v()->doc->url().c_str() : "-");
        // The empty text makes the caller's searches fail instead of letting them read the page
        // that is still there.
        if (!arrived) return std::string();
        tool::ustring text;
        v()->doc->get_text(text);
        return narrow(text);
    }
};

TEST_F(Forms, ValueMapsOfControlMixes) {
    // Each row gives the controls, the map read from the form and the map posted by a submit. An
    // unchecked checkbox reads as undefined and is left out of the submit; a checked one without a
    // value gives true. Of two edit fields with one name the first counts, an empty name falls
    // back to the id, and a submit button appears only when it was pressed.
    struct {
        const char* controls;
        const char* read;
        const char* submitted;
    } cases[] = {
        {"<input type=radio name=r value=6><input type=radio name=r value=7 checked>", "r=7",
         "r=7"},
        {"<input type=checkbox name=c value=yes>", "c=?", ""},
        {"<input type=checkbox name=c checked>", "c=true", "c=true"},
        {"<input type=checkbox name=c value=1><input type=checkbox name=c value=2 checked>", "c=2",
         "c=2"},
        {"<input class=edit name=t value=first><input class=edit name=t value=second>", "t=first",
         "t=first"},
        {"<input class=edit name='' id=by_id value=v><span name=plain>no control</span>", "by_id=v",
         "by_id=v"},
        {"<input class=edit name=b value=x><button id=go name=go type=submit>go</button>", "b=x",
         "b=x;go=true"},
        {"<input class=edit name=\"a'],[name='b\" value=q><input class=edit name=\"x,body\" "
         "value=\"\xc3\xa9\">",
         "a'],[name='b=q;x,body=\xc3\xa9", "a'],[name='b=q;x,body=\xc3\xa9"},
    };
    for (const auto& c : cases) {
        load_form(std::string("<html><body><form id=f>") + c.controls + "</form></body></html>");
        block* form = id("f");
        EXPECT_EQ(value_of(form), c.read) << c.controls;
        // A submit collects with the pressed button and without undefined values; it is
        // posted as FORM_SUBMIT, whose data the test reads from the event before it runs.
        html::event_behavior submitted(nullptr, nullptr, 0, 0);
        // Attached to the root, it catches the submit event there and copies it out. It keeps a
        // plain pointer to a local of the current round, so no submit may run on this page once
        // the round is over.
        class submit_reader : public html::ctl {
        public:
            explicit submit_reader(html::event_behavior* into) : seen(into) {}
            tool::string name() const override { return tool::string(" submit reader"); }
            int class_number() const override { return 1; }
            bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
                (void)v;
                (void)e;
                // Equality with the sinking bit set takes the event only on its sinking pass and
                // while no other flag is on it; everything else passes through untouched.
                if (ev.event_code != (html::FORM_SUBMIT | html::SINKING)) return false;
                *seen = ev;
                // Set after the copy was taken, so the copy lacks this flag but still has the
                // sinking one; that is why the check below compares plain_code.
                ev.event_code |= html::HANDLED;
                return true;
            }
            html::event_behavior* seen;
        };
        v()->root_element()->append_behavior(v(), new submit_reader(&submitted));
        // Only one row has this button. The others submit through the method, where no button is
        // pressed and none can add its name to the data.
        block* go = v()->root_element()->find_by_id(tool::ustring(u"go"), true);
        if (!go) {
            ASSERT_TRUE(call(form, "submit"));
        } else {
            click(centre(go).x, centre(go).y);
            // The method call above runs the posted work itself; after a click it has to be run
            // here before the event can be read.
            run_for(posted_work_delay);
        }
        EXPECT_EQ(submitted.plain_code(), html::FORM_SUBMIT) << c.controls;
        EXPECT_EQ(pairs_of(submitted.data), c.submitted) << c.controls;
    }
}

TEST_F(Forms, MapsApplyByTheRulesAndResetRestoresTheFirstOne) {
    load_form("<html><body><form id=f><input class=edit id=t name=t value=one>"
              "<input type=radio id=r1 name=r value=a checked><input type=radio id=r2 name=r "
              "value=b><input type=checkbox id=c name=c value=yes>"
              "<input class=edit name=\"a'],[name='t\" id=odd value=o>"
              "<button type=reset id=again>again</button></form><form id=g><input class=edit "
              "name=a value=1><input class=edit name=b value=2></form></body></html>");
    block* form = id("f");
    std::string first = value_of(form);
    EXPECT_EQ(first, "t=one;r=a;c=?;a'],[name='t=o");

    ASSERT_TRUE(form->set_value(
        v(), map_of({{"t", text_value("two")}, {"r", text_value("b")}, {"c", text_value("yes")}})));
    // Names the map does not mention keep their values, so the oddly named field still holds "o".
    // The checkbox is checked because it was given its own value, "yes".
    EXPECT_EQ(value_of(form), "t=two;r=b;c=yes;a'],[name='t=o");
    EXPECT_FALSE(id("r1")->state.has(html::STATE_CHECKED));

    // A name that reads like a selector reaches only the field of that very name.
    ASSERT_TRUE(form->set_value(
        v(), map_of({{"t'],[name='r", text_value("zzz")}, {"a'],[name='t", text_value("p")}})));
    // The first key fits no field and changes nothing, yet the call still succeeds; only the exact
    // name took its "p".
    EXPECT_EQ(value_of(form), "t=two;r=b;c=yes;a'],[name='t=p");
    // Pasted between the quotes of [name='...'], this key would read [name='a'],[name='b'] and
    // reach both fields. Neither may change.
    ASSERT_TRUE(id("g")->set_value(v(), map_of({{"a'],[name='b", text_value("zzz")}})));
    EXPECT_EQ(value_of(id("g")), "a=1;b=2");

    // Reset restores the last map given to set_value; the reset button posts it too.
    ASSERT_TRUE(form->set_value(v(), map_of({{"t", text_value("three")}})));
    // Set on the field itself and not through the form, so the map the form remembers still says
    // "three" and the reset has something to undo.
    ASSERT_TRUE(id("t")->set_value(v(), text_value("edited")));
    EXPECT_TRUE(call(form, "reset"));
    // The last map named only "t"; the other fields show what the earlier maps gave them.
    EXPECT_EQ(value_of(form), "t=three;r=b;c=yes;a'],[name='t=p");
    ASSERT_TRUE(id("t")->set_value(v(), text_value("edited again")));
    click(centre(id("again")).x, centre(id("again")).y);
    run_for(posted_work_delay);
    EXPECT_EQ(value_of(form), "t=three;r=b;c=yes;a'],[name='t=p");
    // Both methods take no arguments: with one they are not answered, and the call reports false.
    EXPECT_FALSE(call(form, "reset", {text_value("x")}));
    EXPECT_FALSE(call(form, "submit", {text_value("x")}));
}

TEST_F(Forms, EnterAndEscapePressTheRoleButtons) {
    load_form("<html><body><form id=f><input class=edit id=t name=t value=v>"
              "<button id=ok role=default-button>ok</button>"
              "<button id=no role=cancel-button>no</button></form>"
              "<form id=g><input class=edit id=u name=u value=v></form></body></html>");
    // The keys below are sent to the view, so the focus decides which form gets to see them.
    ASSERT_TRUE(v()->set_focus_element(id("t"), 0));
    EXPECT_TRUE(v()->on_key(html::KEY_DOWN, VK_RETURN, 0));
    // The button's click is logged only after the posted work has run.
    run_for(posted_work_delay);
    EXPECT_TRUE(clicked("ok")) << logged();
    // Without this the click from Enter would still be in the log, and the later check that "ok"
    // was not clicked would fail.
    events.clear();
    EXPECT_TRUE(v()->on_key(html::KEY_DOWN, VK_ESCAPE, 0));
    run_for(posted_work_delay);
    EXPECT_TRUE(clicked("no")) << logged();
    EXPECT_FALSE(clicked("ok"));
    // A form without a default button leaves Enter alone.
    block* other = id("g");
    // The event is built by hand and given straight to the behaviours of this form, so the result
    // is theirs alone and nothing else in the view can answer for them.
    html::event_key enter(id("u"), html::KEY_DOWN, VK_RETURN, 0);
    for (tool::handle<html::ctl> b = other->behaviors; b; b = b->next)
        EXPECT_FALSE(b->on_key(v(), other, enter));
}

class FormSubmission : public Forms {
protected:
    void SetUp() override {
        Forms::SetUp();
        // A fatal failure here keeps the test body from running, and the body needs the server for
        // every address it builds.
        ASSERT_NE(test_net::server(), nullptr);
    }
    std::string at(const std::string& path) { return test_net::server()->plain(path); }
};

TEST_F(FormSubmission, GetSendsTheValuesInTheUrl) {
    load_form("<html><body><form id=f action='" + at("/echo") +
              "'><input class=edit name=t value='a b&c'><input type=checkbox name=c value=yes "
              "checked><input type=checkbox name=n value=no></form></body></html>");
    std::string answer = submit_and_read(id("f"), at("/echo"));
    // The space becomes "+" and the "&" inside the value "%26", so it cannot be taken for a
    // separator. With the protocol name right behind the query, the match also proves that the
    // unchecked "n" was not sent.
    EXPECT_NE(answer.find("GET /echo?t=a+b%26c&c=yes HTTP/1.1"), std::string::npos) << answer;
}

TEST_F(FormSubmission, AFileTheUserChoseGoesAsItsBytesAnyOtherPathAsAnEmptyPart) {
    // The process number in the name keeps test runs going on at the same time from sharing one
    // file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("vantle_upload_" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the form reads them.
    std::ofstream(file) << "file bytes";
    std::string page = "<html><body><form id=f action='" + at("/form") +
                       "'><input class=edit name=t value=text><widget class=file id=up name=up "
                       "value=''></widget></form></body></html>";
    for (bool chosen : {true, false}) {
        // Loading again puts the view back at the form's own address. The answer of the round
        // before would otherwise satisfy the wait at once.
        load_form(page);
        block* field = id("up");
        tool::ustring path(tool::utf8_bytes, file.c_str(), int(file.string().size()));
        // Both rounds put the same path into the field. The only difference is the note below, so
        // the second round shows that a path set by script alone does not get the file read.
        ASSERT_TRUE(id("f")->set_value(v(), map_of({{"up", tool::value::make_string(path)}})));
        // The note is kept by the document, so it has to come after the load that creates it.
        if (chosen) v()->doc->note_chosen_file(field, path);
        std::string report = submit_and_read(id("f"), at("/form"));
        EXPECT_EQ(report.find("error"), std::string::npos) << "a multipart body" << report;
        EXPECT_NE(report.find("name t"), std::string::npos) << report;
        // The report gives the data in hexadecimal: 74 65 78 74 is "text", and the longer run
        // below is "file bytes".
        EXPECT_NE(report.find("data 74657874"), std::string::npos) << "text" << report;
        EXPECT_NE(report.find("name up"), std::string::npos) << report;
        if (chosen) {
            EXPECT_NE(report.find("filename " + file.filename().string()), std::string::npos)
                << report;
            EXPECT_NE(report.find("data 66696c65206279746573"), std::string::npos) << report;
        } else {
            // The part named "up" is expected in both rounds; here only the bytes of the file must
            // be missing.
            EXPECT_EQ(report.find("66696c65206279746573"), std::string::npos) << report;
        }
    }
    std::filesystem::remove(file);
}

TEST_F(FormSubmission, TargetsNameFramesByTheirNameOnlyAndAnUnknownOneReplacesTheView) {
    std::string page = "<html><body><iframe id=x name=x></iframe><iframe id=y name=y></iframe>"
                       "<form id=f action='" +
                       at("/echo") +
                       "' target=\"TARGET\"><input class=edit name=t value=v></form>"
                       "</body></html>";
    auto with_target = [&](const std::string& target) {
        std::string text = page;
        // Works on a copy, so the page keeps its marker for the next target. The search is
        // case-sensitive and so passes over the attribute name "target" in front of it.
        text.replace(text.find("TARGET"), 6, target);
        return text;
    };
    load_form(with_target("y"));
    ASSERT_TRUE(call(id("f"), "submit"));
    // The answer goes into the frame and the view keeps its document, so submit_and_read, which
    // watches the view's address, would not see it arrive.
    ASSERT_TRUE(wait_until([&] { return frame_document(id("y")) != nullptr; }));
    EXPECT_EQ(std::string(frame_document(id("y"))->url().c_str()).rfind(at("/echo"), 0), 0u);
    EXPECT_EQ(frame_document(id("x")), nullptr);

    // Read as selectors, both texts would reach real elements: the second, put between the quotes
    // of [name='...'], becomes [name='x'],frame[name='y']. As plain names they fit no frame, so
    // the answer must land in the view.
    for (const char* odd : {"x,body", "x'],frame[name='y"}) {
        load_form(with_target(odd));
        std::string answer = submit_and_read(id("f"), at("/echo"));
        EXPECT_NE(answer.find("GET /echo?t=v"), std::string::npos) << odd << answer;
    }
}

} // namespace
