// The script-call exports over a window whose document has scripts: calls by name and by dotted
// path, evaluation, the variant forms, calls on a held object, the value conversions, the
// machine-level evaluation and object making, the run of a document's scripts in a window and
// in a windowless instance, and the modal message-loop step.
#include "vantle_dom_events.h"
#include "vantle_pellik.h"
#include "vantle_script_call.h"

#include "dom_fixtures.h"

#include "api/api_handles.h"
#include "api/pellik_ctl.h"
#include "core/tool_value.h"
#include "platform/ole32/oleaut32.h"
#include "script/io/stream.h"
#include "script/vm/vm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A record that clears itself.
struct held_value : VantleValue {
    // The fields are zeroed before anything is assigned, because the assignment in the other
    // constructor and the clear in the destructor both work on whatever the record already holds.
    held_value() : VantleValue{0, 0, 0} {}
    explicit held_value(const tool::value& v) : held_value() { as_tool() = v; }
    // Lets one record serve several calls in a row and still give up its content once, at the end
    // of its scope, even when a failed ASSERT leaves the test early.
    ~held_value() { ValueClear(this); }
    // A copied record would share its content with the first one, and both destructors would clear
    // it. Arrays such as args[2] still work, since their elements are built in place from
    // temporaries.
    held_value(const held_value&) = delete;
    held_value& operator=(const held_value&) = delete;
    tool::value& as_tool() {
        // This is a view of the same bytes, not a conversion: it relies on VantleValue and
        // tool::value having the same layout. What a call writes into the record is therefore read
        // directly through tool::value, and an assignment through the view is what the next call
        // receives.
        return *reinterpret_cast<tool::value*>(static_cast<VantleValue*>(this));
    }
};

// Catches what a VM writes on its error stream while it lives.
class error_capture {
public:
    // A null machine is accepted and leaves the capture idle. Otherwise the machine's own stream
    // is remembered before it is replaced, so that the destructor can put it back.
    explicit error_capture(qrl::VM* vm) : vm_(vm) {
        if (!vm_) return;
        saved_ = vm_->std_error;
        vm_->std_error = &errors_;
    }
    // The machine may be gone before the capture is, as in the windowless test, where the instance
    // is destroyed while its capture is still in scope. Writing std_error then would touch freed
    // memory, hence the check that the machine is live.
    ~error_capture() {
        if (vm_ && qrl::VM::is_live(vm_)) vm_->std_error = saved_;
    }
    // Narrows the collected text so that checks can search it with plain string literals.
    std::string text() const {
        tool::ustring t = errors_.to_ustring();
        return std::string(tool::string(t).c_str());
    }

private:
    qrl::VM* vm_;
    qrl::stream* saved_ = nullptr;
    qrl::string_stream errors_;
};

// The tests lean on details here: answer is a number and so cannot be called, missing tells
// whether its argument arrived as undefined, and log records which blocks ran. Had the JavaScript
// block between the two Quarl ones run as well, log would be "axb" and not "ab".
const char* const page = R"(<html><body><p>page</p>
<script type="text/quarl">
function add(a, b) { return a + b; }
var answer = 42;
namespace tools { function twice(x) { return x * 2; } }
function fails() { throw "broken on purpose"; }
function yes() { return true; }
function greet(s) { return "hi " + s; }
function missing(x) { return x === undefined; }
function sum3(a, b, c) { return a + b + c; }
var log = "a";
</script>
<script type="text/javascript">log += "x";</script>
<script type="application/quarl">log += "b";</script>
</body></html>)";

class ScriptCall : public test_support::dom_window_test {
public:
    void SetUp() override {
        // The base fixture goes first because the machine is asked of its window.
        dom_window_test::SetUp();
        vm = reinterpret_cast<qrl::VM*>(VantleGetVM(window));
        // A fatal failure here skips the test body, but TearDown still runs; errors is then an
        // empty pointer, which reset accepts.
        ASSERT_NE(vm, nullptr);
        // Installed before a test loads its page, so errors thrown while the document's scripts
        // run are caught as well.
        errors = std::make_unique<error_capture>(vm);
    }
    void TearDown() override {
        // The machine gets its own error stream back before the base fixture starts taking things
        // down.
        errors.reset();
        dom_window_test::TearDown();
    }

    // Evaluates text in the window's document and returns the result as a string. The length is
    // counted here because VantleEval takes a count and not a terminated string. A failed
    // evaluation marks the test as failed with the script's error text, but does not stop it.
    std::u16string eval_text(const char16_t* text) {
        held_value out;
        std::u16string source(text);
        EXPECT_EQ(VantleEval(window, text, unsigned(source.size()), &out), 1) << errors->text();
        tool::ustring s = out.as_tool().get_string();
        return std::u16string(s.c_str(), s.length());
    }

    // Borrowed from the window; the fixture does not free it.
    qrl::VM* vm = nullptr;
    std::unique_ptr<error_capture> errors;
};

TEST_F(ScriptCall, CallsFunctionsByNameAndPath) {
    load(page);
    // An array of held_value can be handed over as an array of VantleValue because the derived
    // type adds no fields and no virtual functions, so both have the same size. Adding a member to
    // held_value would break every call that passes more than one argument.
    held_value args[2] = {held_value(tool::value::make_int(2)),
                          held_value(tool::value::make_int(3))};
    held_value out;
    EXPECT_EQ(VantleCall(window, "add", 2, args, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 5);

    held_value four(tool::value::make_int(4));
    // The same out record takes this result over the previous one: 5 becomes 8.
    EXPECT_EQ(VantleCall(window, "tools.twice", 1, &four, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 8);

    // A null result is allowed; a name that gives no function calls nothing.
    EXPECT_EQ(VantleCall(window, "add", 2, args, nullptr), 1);
    // The record is filled beforehand, so that its text surviving shows that a call which finds no
    // function leaves the result alone.
    held_value kept(tool::value::make_string(u"kept"));
    EXPECT_EQ(VantleCall(window, "answer", 0, nullptr, &kept), 0);
    EXPECT_EQ(kept.as_tool().get_string(), tool::ustring(u"kept"));
    // Finding a number under the name is silent here, unlike VantleCallV, where a missing member
    // is reported as a script error.
    EXPECT_EQ(errors->text(), "");

    // A null name, two arguments announced without an array, and a null window each answer 0. A
    // null array is fine when the count is 0, as in the call of answer above.
    EXPECT_EQ(VantleCall(window, nullptr, 0, nullptr, &out), 0);
    EXPECT_EQ(VantleCall(window, "add", 2, nullptr, &out), 0);
    EXPECT_EQ(VantleCall(nullptr, "add", 2, args, &out), 0);
}

TEST_F(ScriptCall, AThrowingFunctionAnswersZeroAndReportsItsError) {
    load(page);
    held_value out(tool::value::make_int(1));
    EXPECT_EQ(VantleCall(window, "fails", 0, nullptr, &out), 0);
    EXPECT_NE(errors->text().find("broken on purpose"), std::string::npos) << errors->text();
    // Still the 1 from before the call: a throw does not write the result.
    EXPECT_EQ(out.as_tool().get_int(), 1);
    // The document's scripts still answer after the error.
    held_value args[2] = {held_value(tool::value::make_int(1)),
                          held_value(tool::value::make_int(1))};
    EXPECT_EQ(VantleCall(window, "add", 2, args, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 2);
}

TEST_F(ScriptCall, EvaluatesInTheDocumentNamespace) {
    load(page);
    held_value out;
    EXPECT_EQ(VantleEval(window, u"1+1", 3, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 2);
    // Only the given length counts.
    EXPECT_EQ(VantleEval(window, u"40+2+1000", 4, &out), 1);
    // The four units taken are "40+2"; reading the whole text would have given 1042.
    EXPECT_EQ(out.as_tool().get_int(), 42);
    // The text runs with the document's script object as its namespace; what it defines is
    // there for later evaluations, and the document's names stay in reach.
    EXPECT_EQ(VantleEval(window, u"function late() { return answer + 1; }", 38, nullptr), 1);
    // Finds the function the previous evaluation defined, which in turn reads the page's answer:
    // 42 + 1 is 43.
    EXPECT_EQ(VantleEval(window, u"late()", 6, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 43);
    EXPECT_EQ(VantleEval(window, u"this === self", 13, &out), 1);
    EXPECT_TRUE(out.as_tool().get_bool());
    // A syntax error is reported and answers 0.
    EXPECT_EQ(VantleEval(window, u"1 +* 2", 6, &out), 0);
    // Checks just that something was reported, so the wording of syntax errors can change freely.
    EXPECT_NE(errors->text(), "");
    EXPECT_EQ(VantleEval(window, nullptr, 0, &out), 0);
}

TEST_F(ScriptCall, WithoutADocumentNothingIsCalled) {
    // A window that never loaded a document: nothing to call, the thread's one machine.
    HWND other = CreateWindowExA(0, "VANTLE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(other, nullptr);
    held_value out(tool::value::make_int(9));
    EXPECT_EQ(VantleEval(other, u"1+1", 3, &out), 0);
    EXPECT_EQ(VantleCall(other, "add", 0, nullptr, &out), 0);
    EXPECT_EQ(out.as_tool().get_int(), 9);
    // A window without a document still has a machine, shared with the fixture's window. The zeros
    // above therefore come from the missing document, not from a missing machine.
    EXPECT_EQ(VantleGetVM(other), VantleGetVM(window));
    DestroyWindow(other);
    // Once the window is destroyed its handle leads to no machine, and evaluation answers 0 rather
    // than failing harder.
    EXPECT_EQ(VantleGetVM(other), nullptr);
    EXPECT_EQ(VantleEval(other, u"1+1", 3, &out), 0);
}

TEST_F(ScriptCall, VariantCallsConvertBothWays) {
    load(page);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(VantleCallV(window, u"yes", nullptr, 0, &result), 1);
    EXPECT_EQ(result.vt, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so the result is compared with the constant.
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);

    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(u"there");
    EXPECT_EQ(VantleCallV(window, u"greet", &name, 1, &result), 1);
    // Fatal on a mismatch, because the next lines read and free bstrVal, which is a string pointer
    // for VT_BSTR alone.
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal, SysStringLen(result.bstrVal)), u"hi there");
    // The returned string belongs to the caller, as does the one allocated for the argument.
    SysFreeString(result.bstrVal);
    SysFreeString(name.bstrVal);

    VARIANT date;
    VariantInit(&date);
    date.vt = VT_DATE;
    date.dblVal = 45000.5;
    EXPECT_EQ(VantleCallV(window, u"missing", &date, 1, &result), 1);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE) << "a VT_DATE argument arrives as undefined";

    VARIANT numbers[3];
    for (VARIANT& v : numbers)
        VariantInit(&v);
    numbers[0].vt = VT_I2;
    numbers[0].iVal = -2;
    numbers[1].vt = VT_UI1;
    numbers[1].bVal = 200;
    numbers[2].vt = VT_I4;
    numbers[2].lVal = 1000;
    // The sum depends on the sign rules of the small types: -2 + 200 + 1000 is 1198. Reading the
    // VT_UI1 byte as signed would turn 200 into -56 and give 942.
    EXPECT_EQ(VantleCallV(window, u"sum3", numbers, 3, &result), 1);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1198);
    // One fractional argument is enough to change the result's type from VT_I4 to VT_R8: -2 + 200
    // + 0.5 is 198.5.
    numbers[2].vt = VT_R8;
    numbers[2].dblVal = 0.5;
    EXPECT_EQ(VantleCallV(window, u"sum3", numbers, 3, &result), 1);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(result.dblVal, 198.5);

    // A member that is not there is a script error.
    EXPECT_EQ(VantleCallV(window, u"nothing_here", nullptr, 0, &result), 0);
    EXPECT_NE(errors->text(), "");
    EXPECT_EQ(VantleCallV(window, nullptr, nullptr, 0, &result), 0);
}

TEST_F(ScriptCall, HeldObjectsAndValueConversions) {
    load(page);
    // A script value crosses this interface as two 32-bit words. Here they hold the document's
    // namespace object, which VantleCall_V takes together with the machine in place of a window.
    uint32_t words[2] = {0, 0};
    ASSERT_EQ(VantleGetElementNamespace(root(), words), RESULT_OK);
    HVM machine = VantleGetVM(window);
    held_value args[2] = {held_value(tool::value::make_int(20)),
                          held_value(tool::value::make_int(22))};
    held_value out;
    EXPECT_EQ(VantleCall_V(machine, words[0], words[1], "add", args, 2, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 42);
    EXPECT_EQ(VantleCall_V(machine, words[0], words[1], "fails", nullptr, 0, &out), 0);
    EXPECT_NE(errors->text().find("broken on purpose"), std::string::npos);
    EXPECT_EQ(VantleCall_V(nullptr, words[0], words[1], "add", args, 2, &out), 0);

    // A string goes to a script value and back.
    held_value text(tool::value::make_string(u"round trip"));
    unsigned int value_words[2] = {0, 0};
    // The two conversions differ only in the case of their letters: Vantle_V2v turns a host record
    // into script words, Vantle_v2V turns script words into a host record.
    EXPECT_EQ(Vantle_V2v(machine, &text, value_words), 1);
    held_value back;
    EXPECT_EQ(Vantle_v2V(machine, value_words[0], value_words[1], &back, 0), 1);
    EXPECT_EQ(back.as_tool().get_string(), tool::ustring(u"round trip"));

    // The namespace isolated is a plain map with the document's names.
    held_value plain;
    EXPECT_EQ(Vantle_v2V(machine, words[0], words[1], &plain, 1), 1);
    EXPECT_EQ(plain.as_tool().type(), uint32_t(tool::type_map));
    EXPECT_EQ(plain.as_tool().get_item(tool::value::make_string(u"answer")).get_int(), 42)
        << "isolated keys are strings";

    EXPECT_EQ(Vantle_V2v(nullptr, &text, value_words), 0);
    EXPECT_EQ(Vantle_V2v(machine, nullptr, value_words), 0);
    EXPECT_EQ(Vantle_V2v(machine, &text, nullptr), 0);
    EXPECT_EQ(Vantle_v2V(nullptr, value_words[0], value_words[1], &back, 0), 0);
    EXPECT_EQ(Vantle_v2V(machine, value_words[0], value_words[1], nullptr, 0), 0);
}

TEST_F(ScriptCall, DocumentScriptsRunInOrderAndGoOnPastErrors) {
    load(page);
    EXPECT_EQ(eval_text(u"log"), u"ab") << "only the Quarl types run, in document order";

    load(R"(<html><body>
<script type="text/quarl">var steps = "1"; throw "first script fails";</script>
<script type="text/quarl" src="no-such-file.qrl">steps += "2";</script>
<script type="text/quarl">steps += "3";</script>
</body></html>)");
    // The first block sets "1" before it throws, the second cannot load its src and runs its
    // inline text instead, and the third adds "3". A throw therefore ends its own block and not
    // the ones after it.
    EXPECT_EQ(eval_text(u"steps"), u"123");
    std::string text = errors->text();
    EXPECT_NE(text.find("first script fails"), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: cannot load file:///dom/no-such-file.qrl\n"), std::string::npos)
        << text;
    // The new document has a namespace of its own: the old names are gone.
    held_value args[2] = {held_value(tool::value::make_int(2)),
                          held_value(tool::value::make_int(3))};
    EXPECT_EQ(VantleCall(window, "add", 2, args, nullptr), 0);
}

TEST_F(ScriptCall, TheBehaviorClassIsDefined) {
    load("<html><body><p>no scripts</p></body></html>");
    held_value out;
    // The text ends with the bare name Box, so the evaluation's result is the class just declared.
    // It would fail if Behavior were unknown, and the document has no scripts that could have
    // defined it.
    EXPECT_EQ(VantleEval(window, u"class Box : Behavior {} Box", 27, &out), 1) << errors->text();
    EXPECT_EQ(out.as_tool().type(), uint32_t(tool::type_object));
}

TEST_F(ScriptCall, MessageLoopStep) {
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    MSG m;
    // Messages left from creating the window are removed first; otherwise the checks below would
    // not start from an empty queue.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    EXPECT_TRUE(v->do_event(1)) << "an empty queue";
    EXPECT_TRUE(v->do_event(2));
    EXPECT_FALSE(v->do_event(3));

    // A message for the window is dispatched.
    EXPECT_TRUE(PostMessageA(window, WM_NULL, 0, 0));
    // Mode 0 is tried with a message waiting, here and in the loop below, and not on the empty
    // queue.
    EXPECT_TRUE(v->do_event(0));

    // WM_QUIT stays for the application's own loop, with its exit code.
    for (int mode : {0, 1, 2}) {
        // The exit code differs in each round (7, 8, 9), so a quit message left from an earlier
        // round could not pass for the current one.
        PostQuitMessage(7 + mode);
        EXPECT_FALSE(v->do_event(mode)) << mode;
        // Finds the message that do_event left in place and removes it, so the next round starts
        // without a pending quit.
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << mode;
        EXPECT_EQ(m.message, UINT(WM_QUIT));
        EXPECT_EQ(int(m.wParam), 7 + mode);
    }

    ShowWindow(window, SW_HIDE);
    // The same mode answered true before the window was hidden.
    EXPECT_FALSE(v->do_event(1)) << "a hidden window";
}

// The windowless instance runs its document's scripts in its machine.
TEST(ScriptCallWindowless, DocumentScriptsRun) {
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    qrl::VM* machine = nullptr;
    {
        // The table handle lives only inside this block, so it is let go before the instance loads
        // and is destroyed; just the plain machine pointer is carried out.
        tool::handle<html::PELLIK_CTL> ctl =
            api::instance_table<html::PELLIK_CTL>::get().find(instance);
        ASSERT_TRUE(ctl);
        machine = ctl->vm;
    }
    ASSERT_NE(machine, nullptr);
    // Has to be in place before the load, because the scripts run during it.
    error_capture errors(machine);
    // Declared as an array so that sizeof gives its length; the load is told one byte less,
    // without the terminating zero.
    const char markup[] = R"(<html><body>
<script type="text/quarl">var log = "a";</script>
<script type="application/quarl">log += "b"; throw "windowless " + log;</script>
</body></html>)";
    EXPECT_EQ(PellikLoadFromBytes(instance, u"file:///windowless/scripts.htm",
                                  reinterpret_cast<const uint8_t*>(markup),
                                  unsigned(sizeof markup - 1)),
              PELLIK_OK);
    // The second script puts log into its error text, so this one string shows that both blocks
    // ran, in order, and shared their variables.
    EXPECT_NE(errors.text().find("windowless ab"), std::string::npos) << errors.text();
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
}

// The machine-level evaluation and object making.
TEST(ScriptCallMachine, EvaluatesAndMakesObjects) {
    // A machine on its own, with no window or document. It is declared before its capture, so the
    // capture is destroyed first and can still restore the stream.
    auto machine = std::make_unique<qrl::VM>(qrl::feature_all, 0x100000, 0x100000);
    error_capture errors(machine.get());
    HVM vm = reinterpret_cast<HVM>(machine.get());
    held_value out;
    EXPECT_EQ(VantleVmEval(vm, u"6*7", 3, &out), 1);
    EXPECT_EQ(out.as_tool().get_int(), 42);
    // The class stays in the machine after the evaluation, which is how VantleCreateObject finds
    // it by name below.
    EXPECT_EQ(VantleVmEval(vm, u"class Point { function norm() { return 5; } }", 46, nullptr), 1)
        << errors.text();
    EXPECT_EQ(VantleVmEval(vm, u"throw \"vm eval fails\"", 21, &out), 0);
    EXPECT_NE(errors.text().find("vm eval fails"), std::string::npos) << errors.text();

    held_value made;
    EXPECT_EQ(VantleCreateObject(vm, u"Point", &made), 1) << errors.text();
    EXPECT_EQ(made.as_tool().type(), uint32_t(tool::type_object));
    // The new object answers its class's method.
    unsigned int words[2] = {0, 0};
    // The object came back as a host record, while VantleCall_V wants script words, so it is
    // converted before its method is called.
    ASSERT_EQ(Vantle_V2v(vm, &made, words), 1);
    held_value norm;
    EXPECT_EQ(VantleCall_V(vm, words[0], words[1], "norm", nullptr, 0, &norm), 1) << errors.text();
    EXPECT_EQ(norm.as_tool().get_int(), 5);
    EXPECT_EQ(VantleCreateObject(vm, u"42", &made), 0) << "a number names no class";
    EXPECT_EQ(VantleCreateObject(vm, nullptr, &made), 0);
    EXPECT_EQ(VantleVmEval(nullptr, u"1", 1, &out), 0);
    EXPECT_EQ(VantleVmEval(vm, nullptr, 0, &out), 0);
}

} // namespace
