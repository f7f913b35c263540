// The code the compiler emits, read through the disassembler: folding, assignments, compound
// updates, the stringizer, jumps, block scopes, literals, line tables, function names, the byte
// form of a function with a default, and the limits of 16-bit operands.
#include "quarl_eval.h"

#include "script/vm/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace script_test;

// Compiles small sources and checks the emitted code, either as disassembled text or by reading
// the code object. That object is a vector with five fixed values: 0 the bytes, 1 the line table,
// 2 the source name, 3 the parameter names and 4 the function name. Literals follow from index 5,
// and an operand such as #5 is an index into the same vector. A count of 6 therefore means one
// literal.
class CompilerListing : public ::testing::Test {
protected:
    std::unique_ptr<qrl::VM> machine =
        std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::VM& vm = *machine;

    // The listing without its header line.
    std::string body(const char* source) {
        std::string listing = quarl_listing(vm, source);
        return listing.substr(listing.find('\n') + 1);
    }

    // The code object's value n.
    qrl::value element(qrl::value code, int n) {
        // Reads the slot directly, without comparing n to the count, so tests check count first
        // where the number of literals matters.
        return qrl::object_of<qrl::vector_layout>(code)->values()[n];
    }
    uint32_t count(qrl::value code) { return qrl::object_of<qrl::vector_layout>(code)->count; }

    // The code objects among the literals of a code object, depth first.
    void nested(qrl::value code, std::vector<qrl::value>& out) {
        // Starts at 5 to pass over the fixed values. The heap test comes before the type test, so
        // type_of_object is asked only about heap references.
        for (uint32_t i = 5; i < count(code); ++i) {
            qrl::value v = element(code, int(i));
            if (qrl::is_heap_reference(v) && qrl::type_of_object(v) == &qrl::compiled_code_type) {
                out.push_back(v);
                // Recursing right after the push puts a function before the functions inside it,
                // the order the index checks below rely on.
                nested(v, out);
            }
        }
    }

    std::vector<uint8_t> bytes(qrl::value code) {
        const qrl::bytes_layout* b = qrl::object_of<qrl::bytes_layout>(element(code, 0));
        // Copies the bytes out, so the result does not depend on the code object staying where it
        // is.
        return std::vector<uint8_t>(b->data(), b->data() + b->length);
    }

    // Gives -1 when the source compiles; message is written only on an error and otherwise keeps
    // its earlier text.
    int syntax_error_of(const char* source, std::string* message = nullptr) {
        try {
            quarl_compile(vm, source);
        } catch (const qrl::error_event& e) {
            if (message) *message = quarl_error_text(vm, e);
            return int(e.code);
        }
        return -1;
    }
};

TEST_F(CompilerListing, IntegerLiteralsFoldAndOthersDoNot) {
    // 2 * 3 folds to 6 and 1 + 6 to 7. Only the final 7 is stored; the operands and the 6 leave no
    // literals behind.
    EXPECT_EQ(body("1 + 2 * 3"), "3: LOAD_LITERAL #5 (7)\n6: RETURN\n");
    qrl::value code = quarl_compile(vm, "2 * 3 + 1");
    EXPECT_EQ(count(code), 6u) << "one literal";
    EXPECT_EQ(element(code, 5), qrl::make_integer(7));
    EXPECT_EQ(
        body("1.5 * 2"),
        "3: LOAD_LITERAL #5 (1.500000)\n6: PUSH\n7: LOAD_LITERAL #6 (2)\n10: MUL\n11: RETURN\n");
    // The product groups as (x * 2) * 3, so the two literals are never operands of the same
    // operator and both multiplications stay.
    EXPECT_EQ(body("x * 2 * 3"), "3: GET_VAR #5 (x)\n6: PUSH\n7: LOAD_LITERAL #6 (2)\n10: MUL\n"
                                 "11: PUSH\n12: LOAD_LITERAL #7 (3)\n15: MUL\n16: RETURN\n");
    // 7 / 0 folds to 0 without an error. The -1 is emitted as a literal and NEGATE, so the
    // subtraction has no literal on its right and is not folded.
    EXPECT_EQ(body("7 / 0 - -1"), "3: LOAD_LITERAL #5 (0)\n6: PUSH\n7: LOAD_LITERAL #6 (1)\n"
                                  "10: NEGATE\n11: SUB\n12: RETURN\n");
    EXPECT_EQ(body("a !like b"), "3: GET_VAR #5 (a)\n6: PUSH\n7: GET_VAR #6 (b)\n10: LIKE\n"
                                 "11: NOT\n12: RETURN\n");
    // Shifts are left to run time even when both operands are integer literals.
    EXPECT_EQ(body("1 << 2"), "3: LOAD_LITERAL #5 (1)\n6: PUSH\n7: LOAD_LITERAL #6 (2)\n10: SHL\n"
                              "11: RETURN\n");
}

TEST_F(CompilerListing, AssignmentsReadAndWriteOnce) {
    // Names take their literal slots as they are read, x then y then 3, while the stores run from
    // the right. SET_VAR keeps the value current, so the second store needs no reload.
    EXPECT_EQ(body("x = y = 3"),
              "3: LOAD_LITERAL #7 (3)\n6: SET_VAR #6 (y)\n9: SET_VAR #5 (x)\n12: RETURN\n");
    // The object is evaluated once, read once and written once.
    EXPECT_EQ(body("a.b += 1"), "3: GET_VAR #5 (a)\n6: PUSH\n7: LOAD_LITERAL #6 (b)\n"
                                "10: PUSH_UNDER\n11: GET_PROP\n12: PUSH\n13: LOAD_LITERAL #7 (1)\n"
                                "16: ADD\n17: SET_PROP\n18: RETURN\n");
    EXPECT_EQ(body("a[i] <<<= 2"), "3: GET_VAR #5 (a)\n6: PUSH\n7: GET_VAR #6 (i)\n"
                                   "10: PUSH_UNDER\n11: GET_ITEM\n12: PUSH\n"
                                   "13: LOAD_LITERAL #7 (2)\n16: SHL2\n17: SET_ITEM\n18: RETURN\n");
    // After the store, DECREMENT turns the new value back into the old one, which is the result of
    // x++; x is not read a second time.
    EXPECT_EQ(body("x++"), "3: GET_VAR #5 (x)\n6: INCREMENT\n7: SET_VAR #5 (x)\n10: DECREMENT\n"
                           "11: RETURN\n");
    // Targets are filled from the right: 2 is still current when b is set, then LIST_DROP brings
    // back 1 for a.
    EXPECT_EQ(body("(a, b) = (1, 2)"),
              "3: LIST_RESET\n4: LOAD_LITERAL #7 (1)\n7: LIST_RESET\n8: LIST_NEXT\n"
              "9: LOAD_LITERAL #8 (2)\n12: SET_VAR #6 (b)\n15: LIST_DROP\n16: SET_VAR #5 (a)\n"
              "19: RETURN\n");
}

TEST_F(CompilerListing, Stringizer) {
    // The braces split the raw text into three arguments: "div#", id and " > p". CALL counts two
    // more than the arguments, for the pair pushed by PUSH_THIS_AND_CLASS, hence 5.
    EXPECT_EQ(body("$(div#{id} > p)"),
              "3: GET_VAR #5 ($)\n6: PUSH\n7: PUSH_THIS_AND_CLASS\n8: LOAD_LITERAL #6 (\"div#\")\n"
              "11: PUSH\n12: GET_VAR #7 (id)\n15: PUSH\n16: LOAD_LITERAL #8 (\" > p\")\n19: PUSH\n"
              "20: CALL 5\n22: RETURN\n");
    // A lone string literal is passed whole as one argument; the parentheses inside it neither
    // close the call nor split the text.
    EXPECT_EQ(body("$(\"div > (p)\")"), "3: GET_VAR #5 ($)\n6: PUSH\n7: PUSH_THIS_AND_CLASS\n"
                                        "8: LOAD_LITERAL #6 (\"div > (p)\")\n11: PUSH\n12: CALL 3\n"
                                        "14: RETURN\n");
    // A string literal inside the parentheses makes an ordinary call.
    EXPECT_EQ(body("$(\"x\" + 1)"),
              "3: GET_VAR #5 ($)\n6: PUSH\n7: PUSH_THIS_AND_CLASS\n"
              "8: LOAD_LITERAL #6 (\"x\")\n11: PUSH\n12: LOAD_LITERAL #7 (1)\n"
              "15: ADD\n16: PUSH\n17: CALL 3\n19: RETURN\n");
    EXPECT_EQ(body("o.$q(\"a b\")"),
              "3: GET_VAR #5 (o)\n6: PUSH\n7: LOAD_LITERAL #6 ($q)\n10: PUSH\n"
              "11: OVER\n12: LOAD_LITERAL #7 (\"a b\")\n15: PUSH\n"
              "16: CALL_METHOD 3\n18: RETURN\n");
    std::string message;
    // Raw text runs on until its closing parenthesis, so a missing one is found only at the end of
    // the input.
    EXPECT_EQ(syntax_error_of("$(a", &message), 4096);
    EXPECT_NE(message.find("end of file in stringizer expression"), std::string::npos);
}

TEST_F(CompilerListing, WhereInIsAnOperator) {
    EXPECT_EQ(body("k in o;"), "3: GET_VAR #5 (k)\n6: PUSH\n7: GET_VAR #6 (o)\n10: IN\n"
                               "11: RETURN\n");
    // The inner parentheses make the operator acceptable; the same condition without them is
    // refused below.
    EXPECT_EQ(syntax_error_of("if ((k in o)) 1;"), -1);
    // To the right of || the operator is accepted even in an initialiser, while directly after the
    // equals sign it is not.
    EXPECT_EQ(syntax_error_of("var b = x || k in o;"), -1);
    EXPECT_EQ(syntax_error_of("x = [(k in o)];"), -1);
    EXPECT_EQ(syntax_error_of("x = [k in o];"), 4096);
    std::string message;
    EXPECT_EQ(syntax_error_of("if (k in o) 1;", &message), 4096);
    // Only the first line of the error text is compared, which leaves out whatever follows the
    // line break.
    EXPECT_EQ(message.substr(0, message.find('\n')), "bad syntax : Expecting ')', found 'in'");
    EXPECT_EQ(syntax_error_of("var v = k in o;", &message), 4096);
    EXPECT_EQ(syntax_error_of("f(k in o);", &message), 4096);
    EXPECT_EQ(message.substr(0, message.find('\n')), "bad syntax : Expecting ')', found 'in'");
}

TEST_F(CompilerListing, JumpsAndBlocks) {
    // The false branch lands just after the call.
    EXPECT_EQ(body("if (a) b();"), "3: GET_VAR #5 (a)\n6: JUMP_IF_FALSE -> 16\n9: GET_VAR #6 (b)\n"
                                   "12: PUSH\n13: PUSH_THIS_AND_CLASS\n14: CALL 2\n16: RETURN\n");
    // No declaration, no scope; a late first declaration opens the scope there and counts all.
    EXPECT_EQ(body("{ f; }"), "3: GET_VAR #5 (f)\n6: RETURN\n");
    // The scope opens at offset 6, after f has run. Declaring a without a value emits no store,
    // and b is the second local, hence SET_LOCAL 0 2.
    EXPECT_EQ(body("{ f; var a; g; var b = 1; }"),
              "3: GET_VAR #5 (f)\n6: ENTER_BLOCK 2\n10: GET_VAR #7 (g)\n"
              "13: LOAD_LITERAL #8 (1)\n16: SET_LOCAL 0 2\n19: LEAVE_BLOCK\n20: RETURN\n");
    // An inner declaration shadows the outer one.
    EXPECT_EQ(body("{ var a = 1; { var a = 2; a; } a; }"),
              "3: ENTER_BLOCK 1\n7: LOAD_LITERAL #6 (1)\n10: SET_LOCAL 0 1\n13: ENTER_BLOCK 1\n"
              "17: LOAD_LITERAL #8 (2)\n20: SET_LOCAL 0 1\n23: GET_LOCAL 0 1\n26: LEAVE_BLOCK\n"
              "27: GET_LOCAL 0 1\n30: LEAVE_BLOCK\n31: RETURN\n");
    // The try statement with its finally subroutine.
    EXPECT_EQ(body("try { a; } finally { b; }"),
              "3: TRY -> 16\n6: GET_VAR #5 (a)\n9: END_TRY\n10: GOSUB -> 20\n13: JUMP -> 26\n"
              "16: GOSUB -> 20\n19: THROW\n20: PUSH\n21: GET_VAR #6 (b)\n24: POP\n"
              "25: GOSUB_RETURN\n26: RETURN\n");
}

TEST_F(CompilerListing, LiteralsAndLines) {
    qrl::value code =
        quarl_compile(vm, "f(\"s\", \"s\", 1, 1, #k, #k);\nfunction g() { return \"s\"; }");
    // Repeated literals share a slot, so the two strings, the two ones and the two symbols take
    // three slots in all. Sharing stops at the function: g holds its own "s".
    EXPECT_EQ(count(code), 5u + 6u) << "f, s, 1, k, the code of g, g";
    std::vector<qrl::value> inner;
    nested(code, inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(count(inner[0]), 6u) << "g stores its own s";
    // Two statements on one line give one pair; each line its own.
    code = quarl_compile(vm, "a; b;\nc;");
    const qrl::bytes_layout* lines = qrl::object_of<qrl::bytes_layout>(element(code, 1));
    ASSERT_EQ(lines->length, 16u);
    const uint8_t expected[] = {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(lines->data(), lines->data() + 16),
              std::vector<uint8_t>(expected, expected + 16));
    EXPECT_EQ(qrl::symbol_to_string(element(code, 2)), "test");
    EXPECT_EQ(element(code, 3), qrl::undefined_value);
    EXPECT_EQ(element(code, 4), qrl::undefined_value);
    // A data expression records no line.
    qrl::string_stream data("[1,\n2]", 6);
    qrl::value f = qrl::compiler_of(vm).compile_data(data);
    EXPECT_EQ(element(qrl::object_of<qrl::function_layout>(f)->code, 1), qrl::undefined_value);
}

TEST_F(CompilerListing, FunctionWithADefaultCompilesToItsBytes) {
    qrl::value module = quarl_compile(vm, "function f(a, b = 2) { return a + b; }");
    std::vector<qrl::value> inner;
    nested(module, inner);
    ASSERT_EQ(inner.size(), 1u);
    qrl::value f = inner[0];
    // Comparing raw bytes catches a renumbered instruction or a changed operand width, which the
    // disassembled text could hide.
    const std::vector<uint8_t> expected = {49, 3,  1, 53, 4, 1,  14, 0, 25, 5,  0,  34, 0,
                                           4,  33, 0, 3,  6, 33, 0,  4, 8,  30, 64, 30};
    EXPECT_EQ(bytes(f), expected);
    // The default 2 is the only literal, since a and b are read as locals and not by name.
    ASSERT_EQ(count(f), 6u);
    EXPECT_EQ(element(f, 5), qrl::make_integer(2));
    qrl::value names = element(f, 3);
    ASSERT_TRUE(qrl::is_array(names));
    ASSERT_EQ(vm.array_length(names), 2);
    EXPECT_EQ(vm.array_get(names, 0), qrl::symbol_value_from_cstr("a"));
    EXPECT_EQ(vm.array_get(names, 1), qrl::symbol_value_from_cstr("b"));
    EXPECT_EQ(element(f, 4), qrl::symbol_value_from_cstr("f"));
    // The rest form starts with 50.
    inner.clear();
    nested(quarl_compile(vm, "function g(a, rest..) {}"), inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(bytes(inner[0])[0], 50);
}

TEST_F(CompilerListing, FunctionNamesFollowTheirScopes) {
    qrl::value module = quarl_compile(vm, "namespace ns {\n class Cls {\n  function method() {\n"
                                          "   return :x: x;\n  }\n }\n}");
    std::vector<qrl::value> inner;
    nested(module, inner);
    // Only the method and the function inside it have code objects; the namespace and class bodies
    // add none to the list.
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(qrl::symbol_to_string(element(inner[0], 4)), "ns.Cls.method");
    EXPECT_EQ(qrl::symbol_to_string(element(inner[1], 4)), "ns.Cls.method.@4@11");
    inner.clear();
    nested(quarl_compile(vm, "function a.b#c() {}"), inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(qrl::symbol_to_string(element(inner[0], 4)), "a.b#c");
}

TEST_F(CompilerListing, OperandsThatDoNotFitAreRefused) {
    // A function past 65535 bytes of code: its jumps could not reach.
    std::string big = "function f(x) { if (x) {";
    // Each y=x; is a three-byte read and a three-byte store, so 11000 of them make 66000 bytes,
    // past 65535.
    for (int i = 0; i < 11000; ++i)
        big += "y=x;";
    big += "} return 1; }";
    std::string message;
    EXPECT_EQ(syntax_error_of(big.c_str(), &message), 4096);
    EXPECT_NE(message.find("function too long"), std::string::npos);
    // Literals past the 16-bit operand, with little code: a long folded sum.
    std::string sum = "1";
    for (int i = 2; i < 40000; ++i)
        sum += "+" + std::to_string(i * 7);
    EXPECT_EQ(syntax_error_of(sum.c_str(), &message), -1) << "each fold keeps one literal";
    // Each addition replaces the running total and the next number with a single literal, so
    // however long the sum, the count is 5 + 1.
    EXPECT_EQ(count(quarl_compile(vm, sum.c_str())), 6u);
    // The same code split across functions fits.
    std::string split;
    // Each function holds about 3000 * 6 = 18000 bytes. Together they pass 65535, but the limit
    // applies to each code object alone.
    for (int f = 0; f < 4; ++f) {
        split += "function f" + std::to_string(f) + "(x) {";
        for (int i = 0; i < 3000; ++i)
            split += "y=x;";
        split += "}";
    }
    EXPECT_EQ(syntax_error_of(split.c_str()), -1);
}

} // namespace
