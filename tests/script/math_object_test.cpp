// The global Math object: its functions' results and argument checks, and its read-only
// constants beside ordinary members.
#include "quarl_programs.h"

#include <cmath>

namespace {

using script_test::check_programs;

// A Float answer as a double, for results that are exact only up to rounding.
double number_of(const char* source) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    script_test::quarl_result r = script_test::quarl_eval_in(*vm, source);
    EXPECT_TRUE(r.ok) << source << ": " << r.text;
    return std::strtod(r.text.c_str(), nullptr);
}

TEST(MathObject, AbsKeepsTheKindOfItsArgument) {
    check_programs({
        {"var a = Math.abs(-5); [a, typeof a]", "5,integer"},
        {"var a = Math.abs(-5.5); [a, typeof a]", "5.500000,float"},
        {"[Math.abs(0), Math.abs(7), Math.abs(Integer.MAX)]", "0,7,2147483647"},
        // The smallest Integer has no positive counterpart and stays itself.
        {"Math.abs(Integer.MIN)", "-2147483648"},
    });
}

TEST(MathObject, CeilAndFloorAnswerIntegers) {
    check_programs({
        {"var f = Math.floor(2.7); [f, typeof f, Math.ceil(2.1), typeof Math.ceil(2.1)]",
         "2,integer,3,integer"},
        {"[Math.floor(-2.5), Math.ceil(-2.5), Math.floor(4), Math.ceil(-0.5)]", "-3,-2,4,0"},
        // Outside the 32-bit range and NaN: the converter's overflow value.
        {"[Math.floor(1e10), Math.ceil(-1e10), Math.floor(Math.sqrt(-1))]",
         "-2147483648,-2147483648,-2147483648"},
    });
}

TEST(MathObject, FunctionsOfTheCLibrary) {
    check_programs({
        {"[Math.sqrt(16), Math.pow(2, 10), Math.pow(2.0, -1), Math.exp(0), Math.log(1)]",
         "4.000000,1024.000000,0.500000,1.000000,0.000000"},
        {"[Math.sin(0), Math.cos(0), Math.tan(0), Math.asin(1) == Math.PI / 2,"
         " Math.acos(1), Math.atan(0)]",
         "0.000000,1.000000,0.000000,true,0.000000,0.000000"},
        // y comes first.
        {"[Math.atan2(1, 0) == Math.PI / 2, Math.atan2(0, -1) == Math.PI, Math.log10(1000)]",
         "true,true,3.000000"},
        {"typeof Math.sqrt(4)", "float"},
        // Outside a function's domain: what the C library answers, as a Float.
        {"[Math.sqrt(-1).isNaN(), Math.log(0), typeof Math.log(0)]", "true,-inf,float"},
    });
    EXPECT_NEAR(number_of("Math.log2(8)"), 3.0, 1e-12);
    EXPECT_NEAR(number_of("Math.log2(1024.0)"), 10.0, 1e-12);
}

TEST(MathObject, ArgumentsAreCountedAndMustBeNumbers) {
    check_programs({
        {"Math.sqrt(\"4\")", "error: Wrong type - String(4)"},
        {"Math.pow(2, #x)", "error: Wrong type - x"},
        {"Math.abs(true)", "error: Wrong type - true"},
        {"Math.sin()", "error: Wrong number of arguments"},
        {"Math.pow(2)", "error: Wrong number of arguments"},
        {"Math.atan2()", "error: Wrong number of arguments"},
        {"Math.sin(1, 2)", "error: Too many arguments"},
        {"Math.floor(1, 2)", "error: Too many arguments"},
        {"Math.pow(1, 2, 3)", "error: Too many arguments"},
    });
}

TEST(MathObject, ConstantsAreReadOnlyOtherMembersOrdinary) {
    check_programs({
        {"[Math.PI, Math.E, Math.LN10, Math.LN2, Math.LOG10E, Math.LOG2E, Math.SQRT1_2, "
         "Math.SQRT2]",
         "3.141593,2.718282,2.302585,0.693147,0.434294,1.442695,0.707107,1.414214"},
        {"[Math.PI == 3.141592653589793, Math.SQRT2 * Math.SQRT2 > 1.9999999, typeof Math.E]",
         "true,true,float"},
        {"Math.PI = 3", "error: Attempt to set a read-only property PI"},
        {"Math.SQRT2 = 1; 0", "error: Attempt to set a read-only property SQRT2"},
        {"Math.answer = 42; Math.answer", "42"},
        {"Math.sin = 5; Math.sin", "5"},
        {"Math.nothingHere", "undefined"},
        // The global name itself is a constant.
        {"Math = 1", "error: Attempt to set a read-only property Math"},
        {"typeof Math", "Math"},
    });
}

} // namespace
