// The classes Integer and Float: bit items and counting enumeration of Integers, conversions,
// texts, min, max and limit, the constants, and the printed forms.
#include "quarl_programs.h"

namespace {

using script_test::check_programs;

// An index picks a bit position from 0 to 31: 5 is binary 101, so n[0] and n[2] are true and n[1]
// is false. Position 32, a negative index and a symbol give undefined instead of an error. In -1
// the bits are all set, hence m[31] is true. Enumeration runs from 0 to n - 1 and does not enter
// the body for 0 or a negative number.
TEST(IntegerClass, ItemsTestBitsAndEnumerationCounts) {
    check_programs({
        {"var n = 5; [n[0], n[1], n[2], n[31], n[32], n[-1], n[#a]]",
         "true,false,true,false,undefined,undefined,undefined"},
        {"var m = -1; m[31]", "true"},
        {"var s = \"\"; for (var i in 3) s += i; s", "012"},
        {"var c = 0; for (var i in 0) c++; for (var j in -1) c++; c", "0"},
        {"var s = \"\"; for (var (k, v) in 2) s += k + \":\" + v + \" \"; s", "0:0 1:1 "},
        // Writing an item is ignored.
        {"var n = 5; n[1] = true; n", "5"},
    });
}

// Base 16 and base 8 print the 32-bit pattern without a sign, so -1 becomes ffffffff, while
// decimal keeps the minus. Base 2 is answered with undefined, but a base of the wrong type, such
// as the String 16, raises an error.
TEST(IntegerClass, ConversionsAndTexts) {
    check_programs({
        {"var n = 7; var f = n.toFloat(); [typeof f, f]", "float,7.000000"},
        {"var n = 7; n.toInteger() === 7", "true"},
        {"var n = 255; [n.toString(), n.toString(16), n.toString(8), n.toString(10)]",
         "255,ff,377,255"},
        {"var n = 255; n.toString(2)", "undefined"},
        {"var n = -1; [n.toString(16), n.toString(8), n.toString()]", "ffffffff,37777777777,-1"},
        {"var n = Integer.MIN; n.toHtmlString(16) + \" \" + n.toUrlString()",
         "80000000 -2147483648"},
        {"var n = 1; n.toString(\"16\")",
         "error: Wrong type - String(16), expected instance of integer"},
        // `this` must be an Integer.
    });
}

// min and max walk into nested Arrays, so [1, [7, [9]]] offers 1, 7 and 9. When no number is found
// the answer is undefined, also for an empty Array, where Float answers an infinity. limit moves
// the number to the nearer bound: 15 becomes 10 within 0 to 10 and 20 within 20 to 30. Bounds in
// the wrong order give undefined.
TEST(IntegerClass, MinMaxAndLimit) {
    check_programs({
        {"Integer.min(3, [1, 7])", "1"},
        {"Integer.max(3, [1, [7, [9]]], -4)", "9"},
        {"Integer.min()", "undefined"},
        {"Integer.max([])", "undefined"},
        {"Integer.min(3, \"x\")", "error: Wrong type - String(x), expected instance of integer"},
        {"Integer.max(3, 4.5)",
         "error: Wrong type - Float(4.500000), expected instance of integer"},
        // An Array that holds itself adds nothing the second time.
        {"var a = [4, 2]; a[2] = a; [Integer.min(a, 3), Integer.max(a, 3)]", "2,4"},
        {"var n = 15; [n.limit(0, 10), n.limit(20, 30), n.limit(0, 20), n.limit(15, 15)]",
         "10,20,15,15"},
        {"var n = 15; n.limit(10, 0)", "undefined"},
        {"var n = 15; n.limit(0)", "error: Wrong number of arguments"},
        {"var n = 15; n.limit(0, 1.5)",
         "error: Wrong type - Float(1.500000), expected instance of integer"},
    });
}

TEST(IntegerClass, ArraysNestedPastTheLimitRaiseStackOverflow) {
    // The program is run through quarl_eval because the error code is compared here and not a
    // printed text. 1200 levels are too deep for the walk.
    script_test::quarl_result deep = script_test::quarl_eval(
        "var a = [1]; for (var i = 0; i < 1200; i++) a = [a]; Integer.min(a)");
    EXPECT_EQ(deep.error_code, qrl::qrl_error::stack_overflow) << deep.text;
    // 900 levels still pass. The single number at the bottom, 1, is larger than 0 and comes back
    // as a Float.
    check_programs({
        {"var a = [1]; for (var i = 0; i < 900; i++) a = [a]; Float.max(a, 0)", "1.000000"},
    });
}

// The fraction is cut off towards zero, so 2.5 gives 2 and -2.5 gives -2, unless the number is
// almost whole: 2.9999999999999996 gives 3. Both 1e10 and -1e10 give -2147483648, so a caller
// cannot tell an overflow from a true Integer.MIN by the result.
TEST(FloatClass, ToIntegerRoundsOnlyWithinTheTolerance) {
    check_programs({
        {"[2.9999999999999996.toInteger(), 2.5.toInteger(), (-2.9999999999999996).toInteger(),"
         " (-2.5).toInteger(), 0.0.toInteger(), 3.0.toInteger(), (-3.0).toInteger()]",
         "3,2,-3,-2,0,3,-3"},
        // Outside the 32-bit range and NaN: the converter's overflow value.
        {"[1e10.toInteger(), (-1e10).toInteger()]", "-2147483648,-2147483648"},
        {"var x = 2147483647.0; x.toInteger()", "2147483647"},
    });
}

// toString uses no exponent and keeps at least one digit after the point: 2.0 stays 2.0, 1e20 is
// written out in full and 1e-7 shrinks to 0.0. Infinities and NaN are plain words without a point.
TEST(FloatClass, TextsTrimTrailingZeros) {
    check_programs({
        {"[1.5.toString(), 2.0.toString(), 0.1.toString(), 1e-7.toString(), (-0.25).toString(),"
         " 100.0.toString(), 1e20.toString()]",
         "1.5,2.0,0.1,0.0,-0.25,100.0,100000000000000000000.0"},
        {"1.5.toHtmlString() + 1.5.toUrlString()", "1.51.5"},
        // The longest text: 309 digits before the point.
        {"var x = -1.7976931348623157e308; x.toString()",
         "-17976931348623155085612432838450624023434343715745933592440487244858184575455611438847"
         "0639943126220321960804027157371570809852884964511743044087662767600909594331927728237"
         "0788761887605795325637686986540648252621157710157914639830148577040081234194593862451"
         "41723703148097529108423358883457665451722744025579520.0"},
        // The printed form keeps six decimals.
        {"1.5", "1.500000"},
        {"[Float.MAX.toString(), Float.MIN.toString()]", "inf,-inf"},
        {"var n = Math.sqrt(-1); n.toString()", "nan"},
    });
}

// Float.MAX and Float.MIN are the infinities, so MAX is not finite and lies above 1e308. Integers
// are accepted beside Floats and the answer is a Float, even for max(2) alone. No arguments at all
// give undefined, but an empty Array leaves the start value: inf for min and -inf for max.
TEST(FloatClass, TestsMinMaxAndConstants) {
    check_programs({
        {"[1.5.isFinite(), Float.MAX.isFinite(), Float.MIN.isNaN(), Math.sqrt(-1).isNaN(),"
         " Math.sqrt(-1).isFinite(), 1.5.isNaN()]",
         "true,false,false,true,false,false"},
        {"Float.min(2, [0.5, 7], 3.25)", "0.500000"},
        {"Float.max(2, [0.5, [7]], 3.25)", "7.000000"},
        {"typeof Float.max(2)", "float"},
        {"Float.min()", "undefined"},
        // Empty Arrays leave the start of the search.
        {"[Float.min([]), Float.max([])]", "inf,-inf"},
        {"Float.min(1.0, #x)", "error: Wrong type - x, expected instance of float"},
        {"[Float.MAX > 1e308, Float.MIN < -1e308, typeof Float.MAX]", "true,true,float"},
        {"[Integer.MAX, Integer.MIN, typeof Integer.MAX]", "2147483647,-2147483648,integer"},
        {"Integer.MAX = 1", "error: Attempt to set a read-only property"},
        // `this` must be a number of the class.
        {"Float.toInteger()", "error: Wrong type - Type([type Float]), expected instance of Float"},
        {"Integer.toString(16)",
         "error: Wrong type - Type([type Integer]), expected instance of Integer"},
    });
}

// The two names are values that print as types, and `new` on either raises an error instead of
// giving a number object.
TEST(NumberClasses, AreTypesWithoutInstances) {
    check_programs({
        {"[Integer, Float]", "[type Integer],[type Float]"},
        {"new Integer()", "error: Can't create an instance"},
        {"new Float()", "error: Can't create an instance"},
    });
}

} // namespace
