// tool::string and tool::ustring: sharing and copy-on-write, ranges, searches, formatting,
// hashes, ANSI conversions and the counts under threads.
#include "core/tool_string.h"

#include "core/tool_wchar.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

using tool::string;
using tool::string_content;
using tool::ustring;

namespace {

// Checks the two string classes through their public calls, mostly with tables of inputs and
// expected results. Text is compared through std_of, which copies length() characters, so zeros
// inside a text count too. Sharing is checked by address: two equal c_str() pointers mean one
// block, since EXPECT_EQ on character pointers compares the pointers and not the text. ref_count()
// then tells how many owners a block has. The growth tests run a standard string beside the tested
// one as a model and compare the two after the changes.
std::string std_of(const string& s) {
    return std::string(s.c_str(), size_t(s.length()));
}
std::u16string std_of(const ustring& s) {
    return std::u16string(s.c_str(), size_t(s.length()));
}

// The temporary is gone after this line, but the address stays meaningful because empty strings
// share one static text. Tests compare with it to prove that a result is that shared text and not
// a block of length zero.
const char* const empty_chars = string().c_str();
const char16_t* const empty_units = ustring().c_str();

} // namespace

// A negative start counts from the end, so -2 in six characters is 4, and a count of -1 runs to
// the end: "ef". A range that leaves the text is not clipped: start 2 with count 5 would end at 7,
// past 6, and gives an empty result. So do a start of -7 or 7 and a count of -2.
TEST(String, SubstrRanges) {
    struct row {
        int start, count;
        const char* expected;
    };
    const row rows[] = {
        {-2, -1, "ef"}, {6, 0, ""},  {2, 5, ""},  {1, 2, "bc"}, {0, -1, "abcdef"}, {-6, 2, "ab"},
        {-7, 1, ""},    {2, -2, ""}, {5, 1, "f"}, {0, 0, ""},   {2, 4, "cdef"},    {7, -1, ""},
    };
    const string s8("abcdef");
    const ustring s16(u"abcdef");
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "start " << r.start << " count " << r.count);
        string sub8 = s8.substr(r.start, r.count);
        ustring sub16 = s16.substr(r.start, r.count);
        EXPECT_EQ(std_of(sub8), r.expected);
        // The expected text is plain ASCII, so widening it byte by byte gives the right units.
        EXPECT_EQ(std_of(sub16), std::u16string(r.expected, r.expected + strlen(r.expected)));
        if (!*r.expected) {
            EXPECT_EQ(sub8.c_str(), empty_chars);
            EXPECT_EQ(sub16.c_str(), empty_units);
        }
    }
    EXPECT_EQ(s8.substr(0).c_str(), s8.c_str()) << "the whole text shares the block";
    EXPECT_EQ(string().substr(0, 0).c_str(), empty_chars);
}

// The starting text gives each change something to do: spaces at both ends for trim, a letter of
// each case, and a backslash. That matters because a change that alters nothing may leave the
// block shared, as the case test further down shows, and the check for different addresses would
// then fail.
TEST(String, ChangesOfASharedBlockLeaveTheOtherOwnerAlone) {
    const std::vector<std::pair<const char*, std::function<void(string&)>>> changes = {
        {"append string", [](string& s) { s += string("!"); }},
        {"append text", [](string& s) { s += "!"; }},
        {"append char", [](string& s) { s += '!'; }},
        {"append run", [](string& s) { s.append("!?", 1); }},
        {"upper", [](string& s) { s.to_upper(); }},
        {"lower", [](string& s) { s.to_lower(); }},
        {"trim", [](string& s) { s.trim(); }},
        {"set length kept", [](string& s) { s.set_length(3, string_content::keep); }},
        {"set length dropped", [](string& s) { s.set_length(3, string_content::drop); }},
        {"set length grown", [](string& s) { s.set_length(20, string_content::keep); }},
        {"remove first", [](string& s) { s.remove_first(2); }},
        {"slashes", [](string& s) { s.backslashes_to_slashes(); }},
        {"writable", [](string& s) { *s.writable_at(-1) = 'X'; }},
        {"assign run", [](string& s) { s.assign("xy", 2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        string original(" Ab\\cD ");
        string copy = original;
        // Both strings must really share one block before the change, or the checks after it would
        // prove nothing.
        ASSERT_EQ(copy.c_str(), original.c_str());
        ASSERT_EQ(original.ref_count(), 2);
        change(copy);
        EXPECT_EQ(std_of(original), " Ab\\cD ");
        EXPECT_NE(copy.c_str(), original.c_str());
        EXPECT_EQ(original.ref_count(), 1);
        EXPECT_EQ(copy.ref_count(), 1);
    }
}

// Two rows keep the length at five units, set_length(5) and the run of five. They show that a
// fitting length is no reason to write into a block that has another owner.
TEST(UString, ChangesOfASharedBlockLeaveTheOtherOwnerAlone) {
    const std::vector<std::pair<const char*, std::function<void(ustring&)>>> changes = {
        {"append string", [](ustring& s) { s += ustring(u"!"); }},
        {"append text", [](ustring& s) { s += u"!"; }},
        {"append unit", [](ustring& s) { s += u'!'; }},
        {"upper", [](ustring& s) { s.to_upper(); }},
        {"lower", [](ustring& s) { s.to_lower(); }},
        {"replace unit", [](ustring& s) { s.replace(u'b', u'x'); }},
        {"replace all", [](ustring& s) { EXPECT_EQ(s.replace_all(u"b", u"yy"), 1); }},
        {"remove", [](ustring& s) { EXPECT_TRUE(s.remove(1, 2)); }},
        {"shorten", [](ustring& s) { s.shorten(2); }},
        {"set length", [](ustring& s) { s.set_length(5); }},
        {"writable", [](ustring& s) { *s.writable_at(0) = u'X'; }},
        {"assign run", [](ustring& s) { s.assign(u"xyzwv", 5); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ustring original(u"AbcdE");
        ustring copy = original;
        ASSERT_EQ(original.ref_count(), 2);
        change(copy);
        EXPECT_EQ(std_of(original), u"AbcdE");
        EXPECT_NE(copy.c_str(), original.c_str());
        EXPECT_EQ(original.ref_count(), 1);
        EXPECT_EQ(copy.ref_count(), 1);
    }
}

// Each way of becoming empty must give up its share of the block, seen as kept's count falling
// from 2 to 1, and must end at the shared empty text. That text belongs to no one and reports a
// count of 0.
TEST(String, AssigningEmptyReleasesTheBlock) {
    const std::vector<std::pair<const char*, std::function<void(string&)>>> empties = {
        {"empty string", [](string& s) { s = string(); }},
        {"empty text", [](string& s) { s = ""; }},
        {"null text", [](string& s) { s = static_cast<const char*>(nullptr); }},
        {"empty run", [](string& s) { s.assign("abc", 0); }},
        {"set length 0", [](string& s) { s.set_length(0, string_content::keep); }},
        {"clear", [](string& s) { s.clear(); }},
        {"trim all",
         [](string& s) {
             // This assignment already gives up the block shared with kept; the trim then has to
             // turn a block of blanks into the shared empty text.
             s = " \t ";
             s.trim();
         }},
    };
    for (const auto& [name, make_empty] : empties) {
        SCOPED_TRACE(name);
        string kept("text");
        string s = kept;
        ASSERT_EQ(kept.ref_count(), 2);
        make_empty(s);
        EXPECT_EQ(kept.ref_count(), 1);
        EXPECT_EQ(s.c_str(), empty_chars);
        EXPECT_EQ(s.ref_count(), 0);
        EXPECT_TRUE(s.is_empty());
    }
    ustring kept(u"text");
    ustring s = kept;
    s = ustring();
    EXPECT_EQ(kept.ref_count(), 1);
    EXPECT_EQ(s.c_str(), empty_units);
    EXPECT_EQ(ustring::empty_string().c_str(), empty_units);
}

TEST(String, SetLengthOfASharedStringKeepsTheFirstCharacters) {
    string a("abcdef");
    string b = a;
    // With three characters kept, the terminator must be written at index 3, where the longer text
    // had its 'd'.
    b.set_length(3, string_content::keep);
    EXPECT_EQ(std_of(b), "abc");
    EXPECT_EQ(std_of(a), "abcdef");
    EXPECT_EQ(b.ref_count(), 1);
    EXPECT_EQ(b.c_str()[3], '\0');

    b.set_length(6, string_content::keep); // grows in place into the old characters' room
    // The characters gained by growing read as zero, so the old "def" must not show up again. The
    // length of 6 is passed because both texts hold zeros that would otherwise end them.
    EXPECT_EQ(std::string(b.c_str(), 6), std::string("abc\0\0\0", 6));
    string c = a;
    // Dropping the content gives four zeros even though the string held "abcdef" a moment before.
    c.set_length(4, string_content::drop);
    EXPECT_EQ(std::string(c.c_str(), 4), std::string(4, '\0'));
}

// Room is the length plus half of it, rounded down: 4 + 2 = 6 and 7 + 3 = 10. So "ef" fills the
// first block exactly, 'g' forces a new one, and "hij" fills that one exactly. The address of the
// text shows when the block moves.
TEST(String, GrowsByHalfAgain) {
    string s("abcd"); // four characters: room for six
    const char* block = s.c_str();
    s += "ef";
    EXPECT_EQ(s.c_str(), block);
    s += 'g';
    EXPECT_NE(s.c_str(), block); // seven characters: a new block with room for ten
    block = s.c_str();
    s += "hij";
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(std_of(s), "abcdefghij");
}

TEST(String, AppendingItsOwnCharacters) {
    string s("abcd");
    s.append(s.c_str() + 1, 3); // fits: appended in place
    EXPECT_EQ(std_of(s), "abcdbcd");
    s += s; // does not fit: the old block is read before it is released
    EXPECT_EQ(std_of(s), "abcdbcdabcdbcd");
    // The source lies inside the string's own block: from index 7 of "abcdbcdabcdbcd" four
    // characters are "abcd". The assignment has to read them before it overwrites or releases
    // them.
    s.assign(s.c_str() + 7, 4);
    EXPECT_EQ(std_of(s), "abcd");

    // Each round appends the string to itself and doubles it: 4, 8, 16, 32, 64 units. The pointer
    // and length passed in describe the block that may be replaced during the call.
    ustring u(u"abcd");
    for (int i = 0; i < 4; ++i)
        u.append(u.c_str(), u.length());
    EXPECT_EQ(u.length(), 64);
    EXPECT_EQ(std_of(u.substr(60)), u"abcd");
    u.assign(u.c_str() + 1, 2);
    EXPECT_EQ(std_of(u), u"bc");
}

TEST(UString, GrowingInPlaceMatchesAModel) {
    // Appends of single units and of runs, from blocks made every way (construction, the ANSI
    // conversion, set_length, shortening, removal), with copies sharing the block now and then.
    // Each step is checked against a model, terminator included; under the address sanitizer
    // any write past a block's allocation shows.
    const char16_t run[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?";
    // The starts differ in how much room lies behind the text. The removed one, for instance,
    // keeps 6 of 26 units, and the shortened one keeps 3 of a long text, so their first appends
    // meet far more space than their length suggests.
    const std::vector<std::pair<const char*, std::function<ustring()>>> starts = {
        {"empty", [] { return ustring(); }},
        {"constructed", [] { return ustring(u"abcde"); }},
        {"ansi", [] { return ustring("h\xC3\xA9llo w\xC3\xB6rld"); }},
        {"set length",
         [] {
             ustring s;
             s.set_length(9);
             for (int i = 0; i < 9; ++i)
                 *s.writable_at(i) = u'x';
             return s;
         }},
        {"shortened",
         [] {
             ustring s(u"a long text that is cut down to a few units");
             s.shorten(3);
             return s;
         }},
        {"removed",
         [] {
             ustring s(u"abcdefghijklmnopqrstuvwxyz");
             EXPECT_TRUE(s.remove(2, 20));
             return s;
         }},
    };
    for (const auto& [name, make] : starts) {
        SCOPED_TRACE(name);
        ustring s = make();
        std::u16string model = std_of(s);
        std::vector<ustring> copies;
        for (int step = 0; step < 400; ++step) {
            // Of every seven steps, four append one unit, two append a run, and the last either
            // takes a copy or appends the string's own tail. At step 6 a copy is taken, at steps
            // 13 and 20 the tail is appended.
            int kind = step % 7;
            if (kind < 4) {
                char16_t unit = run[step % 64];
                s += unit;
                model += unit;
            } else if (kind < 6) {
                // The run holds 64 units. The offset is at most 39 and the count at most 23, so
                // the read ends at 62 and stays inside.
                int count = 1 + step % 23;
                s.append(run + step % 40, count);
                model.append(run + step % 40, size_t(count));
            } else if (step % 3 == 0) {
                copies.push_back(s); // the next change must leave this copy alone
            } else {
                // The source is the second half of the string itself, at most 16 units of it. Half
                // the length rounded up is what remains from the middle: with 5 units, 3 from
                // index 2. The model does the same through a substr, which is a separate copy.
                s.append(s.c_str() + s.length() / 2, (s.length() + 1) / 2 % 17);
                model += model.substr(model.size() / 2, (model.size() + 1) / 2 % 17);
            }
            ASSERT_EQ(std_of(s), model) << "step " << step;
            ASSERT_EQ(s.c_str()[s.length()], u'\0') << "step " << step;
        }
        // Each copy still holds the text it was taken with: a prefix of the final text.
        for (const ustring& copy : copies)
            EXPECT_EQ(model.compare(0, size_t(copy.length()), std_of(copy)), 0);
        s.shorten(5);
        s += u'!';
        EXPECT_EQ(std_of(s), model.substr(0, 5) + u"!");
    }
}

TEST(UString, OneUnitAfterEveryExactLength) {
    // A block made for exactly n units takes more: in place where the allocator's rounding
    // (or the step of long blocks) leaves room, else in a new block. Every n up to 600, and
    // the lengths around each power of two and each step up to 2^15, take units one by one
    // and in runs. Under the address sanitizer the allocation is the size asked for, so a
    // unit stored past it shows.
    std::vector<int> lengths;
    for (int n = 1; n <= 600; ++n)
        lengths.push_back(n);
    // For each power of two this adds the lengths within 3 of the power itself and of the power
    // plus a sixteenth, an eighth and three eighths of it. For 512 the centres are 512, 544, 576
    // and 704. The largest length is 32768 + 12288 + 3 = 45059, which the 65536 units of text
    // below cover.
    for (int k = 9; k <= 15; ++k)
        for (int step : {0, 1 << (k - 4), 1 << (k - 3), 3 << (k - 3)})
            for (int d = -3; d <= 3; ++d)
                lengths.push_back((1 << k) + step + d);
    std::u16string text(size_t(1) << 16, u'q');
    const char16_t run[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCD";
    for (int n : lengths) {
        // A count of 1 goes through the single-unit operator, the others through append. 40 is the
        // whole of run, so a larger count would read past it.
        for (int count : {1, 3, 16, 40}) {
            ustring s(text.data(), n);
            std::u16string model = text.substr(0, size_t(n));
            for (int i = 0; i < 3; ++i) {
                if (count == 1)
                    s += run[i];
                else
                    s.append(run, count);
                // For single units this adds nothing and the next line adds the unit, so the model
                // follows whichever path the string took.
                model.append(run, size_t(count == 1 ? 0 : count));
                if (count == 1) model += run[i];
            }
            ASSERT_EQ(s.length(), int(model.size())) << n << " " << count;
            ASSERT_EQ(std_of(s), model) << n << " " << count;
            ASSERT_EQ(s.c_str()[s.length()], u'\0');
        }
    }
}

TEST(UString, AGrownBlockFillsInPlaceAndGoesLikeAnyOther) {
    // A block grown by an append has room for twice the text it grew from (four times a text
    // below 64 units): the appends that fill it leave it where it is, shortening and growing
    // back stays in it too, and a copy shares it until either changes. Its memory goes back
    // whichever way the string ends.
    const char16_t run[] = u"0123456789abcdef";
    for (int start : {10, 40, 100, 1000}) {
        SCOPED_TRACE(start);
        std::u16string model(size_t(start), u'x');
        ustring s(model.data(), start);
        // Units until the block moves: the text it grew from had old units.
        const char16_t* made = s.c_str();
        // Holds the length just before the append that moved the block, since the new room is
        // worked out from that length and not from the starting one. The first block may take some
        // units before it moves.
        int old = 0;
        while (s.c_str() == made) {
            old = s.length();
            s += u'y';
            model += u'y';
        }
        const char16_t* grown = s.c_str();
        // With old at 100 the room is 200. The move leaves 101 units, and each round below adds 16
        // + 1 = 17, so five rounds reach 186 and a sixth would pass 200. The loop stops there, and
        // the block must not have moved.
        const int room = (old < 64 ? 4 : 2) * old;
        while (int(model.size()) + 17 <= room) {
            s.append(run, 16);
            model.append(run, 16);
            s += u'z';
            model += u'z';
        }
        EXPECT_EQ(s.c_str(), grown);
        EXPECT_EQ(std_of(s), model);
        // Half the old length plus 16 units still fits the room, even for the smallest start: 5 +
        // 16 = 21 of at least 40. The address must therefore stay the same.
        s.shorten(old / 2);
        model.resize(size_t(old / 2));
        s.append(run, 16);
        model.append(run, 16);
        EXPECT_EQ(s.c_str(), grown);
        ustring copy = s;
        // There is room for three more units, but the copy shares the block, so the append has to
        // move s and leave the copy where it is.
        s.append(run, 3);
        EXPECT_NE(s.c_str(), copy.c_str());
        EXPECT_EQ(std_of(copy), model);
        model.append(run, 3);
        EXPECT_EQ(std_of(s), model);
        ustring secret = copy;
        // Clearing the copy first leaves secret as the only owner, so clear_secret is tried here
        // on a grown block that no one else holds.
        copy.clear();
        secret.clear_secret();
        EXPECT_TRUE(secret.is_empty());
        ustring moved = std::move(s);
        EXPECT_EQ(std_of(moved), model);
        EXPECT_EQ(moved.c_str()[moved.length()], u'\0');
    }
}

TEST(UString, LongGrowthKeepsEveryUnit) {
    // Unit by unit across many steps of the block's size, with a shortened string grown back
    // past its old length and a copy taken at each power of two; under the address sanitizer a
    // write past a block's allocation shows.
    ustring s;
    std::u16string model;
    std::vector<std::pair<ustring, size_t>> copies;
    for (int i = 0; i < 70000; ++i) {
        // The letter repeats after 26 units and the added 0x100 steps change it over three such
        // rounds, so the pattern repeats only after 78. Unit 26 is 0x161 where unit 0 is 0x61;
        // text shifted by 26 units would therefore not pass as equal.
        char16_t unit = char16_t(u'a' + i % 26 + (i / 26) % 3 * 0x100);
        s += unit;
        model += unit;
        // True when i + 1 is a power of two: i = 0, 1, 3, 7 and so on. The copy shares the block
        // at that moment, so the next append has to leave it alone. After the shortening the
        // copy's length is no longer a power of two, which is why the length is stored with it.
        if ((i & (i + 1)) == 0) copies.emplace_back(s, model.size());
        if (i == 40000) {
            s.shorten(100);
            model.resize(100);
        }
    }
    ASSERT_EQ(s.length(), int(model.size()));
    EXPECT_EQ(std_of(s), model);
    EXPECT_EQ(s.c_str()[s.length()], u'\0');
    for (const auto& [copy, length] : copies)
        EXPECT_EQ(copy.length(), int(length));
    // The last copy is taken at i = 65535, after the cut to 100 units, so it shares those first
    // 100 units with the final text.
    EXPECT_EQ(std_of(copies.back().first).substr(0, 100), model.substr(0, 100));
}

TEST(UString, RunsKeepEveryUnitAcrossTheBlockSteps) {
    // Runs (16 units, as text is often built, and lengths that fall across the steps) appended
    // to 70,000 units, so that the room of grown blocks is read from the allocator at every
    // step size, with the string shortened once far below its block and grown back in place.
    // Under the address sanitizer a write past a block's allocation shows.
    const char16_t run[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (int count : {16, 7, 33}) {
        SCOPED_TRACE(count);
        ustring s;
        std::u16string model;
        bool shortened = false;
        while (model.size() < 70000) {
            // The start within run shifts by up to 8 so that successive runs differ. 8 + 33 = 41
            // units stay within the 50 that run holds.
            const char16_t* units = run + model.size() % 9;
            s.append(units, count);
            model.append(units, size_t(count));
            ASSERT_EQ(s.length(), int(model.size()));
            // Each step checks just the length and the last unit; the comparison of the whole text
            // follows after the loop.
            ASSERT_EQ(s[-1], model.back());
            // The flag lets the cut happen once. Without it the text would be cut to 50 units each
            // time it passed 40000, and the loop would never reach 70000.
            if (!shortened && model.size() > 40000) {
                s.shorten(50);
                model.resize(50);
                shortened = true;
            }
        }
        EXPECT_EQ(std_of(s), model);
        EXPECT_EQ(s.c_str()[s.length()], u'\0');
    }
}

TEST(String, Concatenation) {
    const string ab("ab");
    const string none;
    EXPECT_EQ(std_of(ab + string("cd")), "abcd");
    EXPECT_EQ(std_of("x" + ab), "xab");
    EXPECT_EQ(std_of(ab + "y"), "aby");
    // The number belongs to the raw text beside it: the first 2 characters of "xyz" are joined,
    // giving "xy" + "ab". A count of 0 makes that side empty, and the result then shares the other
    // side's block.
    EXPECT_EQ(std_of(tool::concat("xyz", 2, ab)), "xyab");
    EXPECT_EQ(std_of(tool::concat(ab, "xyz", 2)), "abxy");
    EXPECT_EQ(std_of(none + "y"), "y");
    // An empty side shares the other side's block.
    EXPECT_EQ((ab + none).c_str(), ab.c_str());
    EXPECT_EQ((none + ab).c_str(), ab.c_str());
    EXPECT_EQ(("" + ab).c_str(), ab.c_str());
    EXPECT_EQ((ab + static_cast<const char*>(nullptr)).c_str(), ab.c_str());
    EXPECT_EQ(tool::concat(ab, "x", 0).c_str(), ab.c_str());
    EXPECT_EQ((none + none).c_str(), empty_chars);

    const ustring uab(u"ab");
    EXPECT_EQ(std_of(uab + ustring(u"cd")), u"abcd");
    EXPECT_EQ(std_of(u"x" + uab), u"xab");
    EXPECT_EQ(std_of(uab + u"y"), u"aby");
    EXPECT_EQ(std_of(uab + u'z'), u"abz");
    EXPECT_EQ(std_of(ustring() + u'z'), u"z");
    EXPECT_EQ(std_of(tool::concat(u"xyz", 2, uab)), u"xyab");
    EXPECT_EQ(std_of(tool::concat(uab, u"xyz", 2)), u"abxy");
    EXPECT_EQ((uab + ustring()).c_str(), uab.c_str());
    EXPECT_EQ((u"" + uab).c_str(), uab.c_str());
}

TEST(String, Construction) {
    EXPECT_EQ(string(static_cast<const char*>(nullptr)).c_str(), empty_chars);
    // A negative length, or a null pointer whatever the length, gives the shared empty text and is
    // no error.
    EXPECT_EQ(string("abc", -1).c_str(), empty_chars);
    EXPECT_EQ(string(static_cast<const char*>(nullptr), 3).c_str(), empty_chars);
    EXPECT_EQ(std_of(string('x', 3)), "xxx");
    EXPECT_EQ(string('x', 0).c_str(), empty_chars);
    EXPECT_EQ(std_of(string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(std_of(ustring(u'x', 2)), u"xx");
    EXPECT_EQ(ustring(static_cast<const char16_t*>(nullptr)).c_str(), empty_units);

    string moved("abc");
    // A moved-from string is not left undefined here: it becomes the shared empty text and can be
    // read and used again.
    string target(std::move(moved));
    EXPECT_EQ(std_of(target), "abc");
    EXPECT_EQ(moved.c_str(), empty_chars);
}

TEST(String, LengthsBeyondTheBlockLimitFailCleanly) {
    EXPECT_THROW(string('x', string::max_length + 1), std::bad_alloc);
    EXPECT_THROW(ustring(u'x', ustring::max_length + 1), std::bad_alloc);
    string s("abc");
    // The failing call must leave the string as it was, so the exception has to come before the
    // old block is released or its length changed.
    EXPECT_THROW(s.set_length(INT_MAX, string_content::keep), std::bad_alloc);
    EXPECT_EQ(std_of(s), "abc");
    ustring u(u"abc");
    EXPECT_THROW(u.set_length(INT_MAX), std::bad_alloc);
    EXPECT_EQ(std_of(u), u"abc");
}

TEST(String, Equality) {
    string a("abc");
    string b("abc");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE(a != "ab");
    EXPECT_TRUE(a != "abcd");
    // The two classes differ on null: an empty string does not equal a null pointer, while an
    // empty ustring does, as checked further down.
    EXPECT_FALSE(string() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(string() == "");
    // Length counts as well as text: "a\0b" has three characters and is not "a". Comparing two
    // strings also goes on past the zero, so the differing last character is found.
    EXPECT_FALSE(string("a\0b", 3) == "a");
    EXPECT_FALSE(string("a\0b", 3) == string("a\0c", 3));

    ustring u(u"abc");
    EXPECT_TRUE(u == ustring(u"abc"));
    EXPECT_TRUE(u == u"abc");
    EXPECT_FALSE(u == u"ab");
    EXPECT_FALSE(u == u"abcd");
    EXPECT_TRUE(ustring() == static_cast<const char16_t*>(nullptr));
    EXPECT_FALSE(ustring(u"a\0b", 3) == u"a");
}

TEST(String, StartsAndEndsWith) {
    struct row {
        const char* text;
        const char* part;
        bool starts, ends;
    };
    // An empty part is treated differently at the two ends: no text starts with it, but each one
    // ends with it, even an empty text. A null part matches neither.
    const row rows[] = {
        {"a", "ab", false, false},      {"a ~", " ~", false, true}, {"a ~", "a ", true, false},
        {"abc", "abc", true, true},     {"abc", "", false, true},   {"", "", false, true},
        {"abc", nullptr, false, false}, {"", "a", false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.text << " / " << (r.part ? r.part : "null"));
        string s(r.text);
        EXPECT_EQ(s.starts_with(r.part), r.starts);
        EXPECT_EQ(s.ends_with(r.part), r.ends);
    }
}

TEST(String, SplitDropsEmptyPieces) {
    struct row {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    };
    const std::vector<row> rows = {
        {",,a,,b,", ",", {"a", "b"}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {"a,b", nullptr, {"a,b"}},
    };
    tool::array<string> pieces;
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // The array is used again for each row and gets an extra element first, so a split that
        // added to the old content instead of replacing it would fail. Null or empty delimiters
        // give the whole text as one piece, and an empty text gives none.
        pieces.push(string("left over"));
        int n = string(r.text).split(pieces, r.delimiters);
        std::vector<std::string> got;
        for (const string& piece : pieces)
            got.push_back(std_of(piece));
        EXPECT_EQ(n, int(r.pieces.size()));
        EXPECT_EQ(got, r.pieces);
    }
    const string whole("abc");
    whole.split(pieces, ",");
    EXPECT_EQ(pieces[0].c_str(), whole.c_str()) << "a text without delimiters is shared";
}

TEST(String, FormattingIsCutAt2048Characters) {
    const std::string long8(3000, 'x');
    string s = string::format("%s", long8.c_str());
    EXPECT_EQ(s.length(), 2048);
    EXPECT_EQ(std_of(s), long8.substr(0, 2048));
    EXPECT_EQ(std_of(string::format("%d-%s", 42, "ab")), "42-ab");
    EXPECT_EQ(string::format("%s", "").c_str(), empty_chars);

    const std::u16string long16(3000, u'y');
    ustring u = ustring::format(u"%s", long16.c_str());
    EXPECT_EQ(u.length(), 2048);
    EXPECT_EQ(std_of(u), long16.substr(0, 2048));
    ustring counted = ustring::format_counted(u"%s", long16.c_str());
    EXPECT_EQ(counted.length(), 2048);
    EXPECT_EQ(std_of(ustring::format(u"%d:%s", 7, u"z")), u"7:z");
    EXPECT_EQ(ustring::format(u"").c_str(), empty_units);
    EXPECT_EQ(ustring::format_counted(u"").c_str(), empty_units);

    // A zero unit ends the zero-terminated form; the counted form keeps it.
    EXPECT_EQ(std_of(ustring::format(u"a%cb", 0)), u"a");
    // The length is given to the expected text because a zero-terminated literal would end after
    // the 'a'.
    EXPECT_EQ(std_of(ustring::format_counted(u"a%cb", 0)), std::u16string(u"a\0b", 3));
}

TEST(String, HashTakesBytesAsSigned) {
    struct row {
        std::string text;
        uint32_t hash;
    };
    // "abc" can be followed by hand, multiplying by 16 and adding: 97 * 16 + 98 = 1650, and 1650 *
    // 16 + 99 = 26499. The byte 0x80 is taken as -128, or 0xFFFFFF80, and its top four bits are
    // folded back in, giving 0x0FFFFF70. The literal before "abc" is split because a, b and c
    // would otherwise be read as more hex digits of the escape.
    const row rows[] = {
        {"", 0},
        {"\x7F", 127},
        {"\x80", 0x0FFFFF70},
        {"abc", 26499},
        {"the quick brown fox", 0x03BA7E38},
        {"\xFF\xFE\x80"
         "abc",
         0x00199873},
        {std::string("a\0b", 3), 97}, // stops at the first zero
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(string(r.text.data(), int(r.text.size())).hash(), r.hash);
    }
    EXPECT_EQ(ustring(u"\x80").hash(), 0x80u) << "units are unsigned";
    EXPECT_EQ(ustring(u"the quick brown fox").hash(), 0x03BA7E38u);
    const char16_t units[] = {0xFFFF, 0x80, 0x1234, u'A', u'B', u'C', u'D', u'E'};
    EXPECT_EQ(ustring(units, 8).hash(), 0x03956615u);
    EXPECT_EQ(ustring(u"a\0b", 3).hash(), 97u);
}

TEST(String, KeysOfTheHashContainers) {
    tool::dictionary<string, int> by_name(32);
    by_name.set(string("alpha"), 1);
    by_name.set(string("beta"), 2);
    // Setting a key again replaces its value, so the size stays at 2. The key is a new string with
    // its own block, which shows that keys are matched by text and not by address.
    by_name.set(string("alpha"), 3);
    int value = 0;
    EXPECT_EQ(by_name.size(), 2);
    EXPECT_TRUE(by_name.get(string("alpha"), value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(by_name.get(string("gamma"), value));

    tool::hash_table<ustring, int> by_text(32);
    by_text.set(ustring(u"x"), 5);
    EXPECT_TRUE(by_text.find(ustring(u"x"), value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(by_text.index_of(ustring(u"y")), -1);
}

TEST(String, TrimAndCase) {
    string s(" \t\n\v\f\rab c\r\n ");
    s.trim();
    EXPECT_EQ(std_of(s), "ab c");
    string untouched("ab");
    const char* block = untouched.c_str();
    untouched.trim();
    EXPECT_EQ(untouched.c_str(), block);

    // The characters @ [ ` and { are the direct neighbours of A-Z and a-z, so a range check that
    // is off by one would change them. The byte 0xE9 stays too, as only ASCII letters change in
    // this class.
    string mixed("aBz\xE9@[`{");
    mixed.to_upper();
    EXPECT_EQ(std_of(mixed), "ABZ\xE9@[`{");
    mixed.to_lower();
    EXPECT_EQ(std_of(mixed), "abz\xE9@[`{");

    const ustring padded(u"\u3000\t ab c\u00A0\u2029");
    EXPECT_EQ(std_of(padded.trim()), u"ab c");
    EXPECT_EQ(padded.length(), 9) << "trim gives a copy";
    EXPECT_EQ(padded.substr(2).trim().c_str()[0], u'a');
    const ustring plain(u"ab");
    EXPECT_EQ(plain.trim().c_str(), plain.c_str());
    EXPECT_EQ(ustring(u" \u3000 ").trim().c_str(), empty_units);

    // Each character maps to one character, so the sharp s stays as it is. U+01C5 is a title-case
    // letter with both an upper and a lower form, so it changes in both directions and does not
    // come back. U+10428 takes two units and has to be mapped as a pair.
    ustring letters(u"straße \u01C5 \u00E9 \U00010428 x");
    letters.to_upper();
    EXPECT_EQ(std_of(letters), u"STRAßE \u01C4 \u00C9 \U00010400 X");
    letters.to_lower();
    EXPECT_EQ(std_of(letters), u"straße \u01C6 \u00E9 \U00010428 x");
    // The two surrogate halves are kept apart by a letter and so form no pair. They must pass
    // through unchanged while the 'a' between them still becomes 'A'.
    const char16_t lone[] = {0xD801, u'a', 0xDC28, 0};
    ustring surrogates(lone);
    surrogates.to_upper();
    EXPECT_EQ(std_of(surrogates), std::u16string({0xD801, u'A', 0xDC28}));
}

TEST(String, CaseChangesOnlyDetachWhenSomethingChanges) {
    string a("ABC");
    string b = a;
    b.to_upper();
    EXPECT_EQ(b.c_str(), a.c_str());
    ustring ua(u"abc");
    ustring ub = ua;
    ub.to_lower();
    EXPECT_EQ(ub.c_str(), ua.c_str());
}

TEST(String, CharacterSearches) {
    const string s("a/b/c");
    EXPECT_EQ(s.index_of('/'), 1);
    EXPECT_EQ(s.last_index_of('/'), 3);
    EXPECT_EQ(s.index_of('x'), -1);
    EXPECT_EQ(string().index_of('a'), -1);
    EXPECT_EQ(string().last_index_of('a'), -1);
    // The result is where the word charset starts: "text/html;" takes 0 to 9 and the space is 10,
    // which leaves 11.
    EXPECT_EQ(string("text/html; charset=utf-8").index_of_charset(), 11);
    EXPECT_EQ(string("text/html").index_of_charset(), -1);
    EXPECT_EQ(string().index_of_charset(), -1);

    const ustring u(u"a/b/c");
    EXPECT_EQ(u.index_of(u'/'), 1);
    EXPECT_EQ(u.last_index_of(u'/'), 3);
    EXPECT_EQ(ustring().last_index_of(u'/'), -1);
}

TEST(String, IndexAccessCountsFromTheEndAndStaysInside) {
    string s("abcdef");
    EXPECT_EQ(s[-1], 'f');
    // Index 6 is the length, and -7 is one before the first character. Reading there gives a zero,
    // while writable_at gives null, so the terminator cannot be overwritten through it.
    EXPECT_EQ(s[6], '\0');
    EXPECT_EQ(s[-7], '\0');
    EXPECT_EQ(s.writable_at(6), nullptr);
    EXPECT_EQ(s.writable_at(-7), nullptr);
    *s.writable_at(-6) = 'A';
    EXPECT_EQ(std_of(s), "Abcdef");
    string none;
    EXPECT_EQ(none.writable_at(0), nullptr);
    EXPECT_EQ(none.writable_at(-1), nullptr);

    ustring u(u"abc");
    EXPECT_EQ(u[-3], u'a');
    EXPECT_EQ(u.writable_at(3), nullptr);
    EXPECT_EQ(ustring().writable_at(0), nullptr);
    *u.writable_at(-1) = u'Z';
    EXPECT_EQ(std_of(u), u"abZ");
}

TEST(String, RemoveFirstAndSlashes) {
    struct row {
        int n;
        const char* expected;
    };
    // Of the negative counts, -1 stands for everything and -3 removes nothing. A count at or past
    // the length empties the string.
    const row rows[] = {{2, "cdef"}, {0, "abcdef"}, {-1, ""}, {6, ""}, {10, ""}, {-3, "abcdef"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.n);
        string s("abcdef");
        s.remove_first(r.n);
        EXPECT_EQ(std_of(s), r.expected);
    }
    string path("C:\\dir\\file.txt");
    path.backslashes_to_slashes();
    EXPECT_EQ(std_of(path), "C:/dir/file.txt");
}

TEST(UString, TextSearches) {
    struct row {
        const char16_t* text;
        int start;
        int expected;
    };
    // A negative start counts from the end: -2 is 4, where the second "bc" stands. Empty text is
    // found at the start itself, but only while that lies inside the text, so 3 gives 3 and 6
    // gives -1.
    const row rows[] = {
        {u"bc", 0, 1},       {u"bc", 2, 4}, {u"bc", -2, 4}, {u"bc", -7, -1},
        {u"bc", 6, -1},      {u"", 0, 0},   {u"", 3, 3},    {u"", 6, -1},
        {u"abcabcx", 0, -1}, {u"ca", 0, 2}, {u"c", 5, 5},   {nullptr, 0, -1},
    };
    const ustring s(u"abcabc");
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "start " << r.start);
        EXPECT_EQ(s.index_of(r.text, r.start), r.expected);
    }

    const char16_t* units = s.c_str();
    EXPECT_EQ(ustring::find_last(units, 6, u"bc"), units + 4);
    // The count bounds the whole match. In the first four units, "abca", the "bc" at 4 is out of
    // reach, so the one at 1 is found. Empty text gives the beginning and not the end.
    EXPECT_EQ(ustring::find_last(units, 4, u"bc"), units + 1);
    EXPECT_EQ(ustring::find_last(units, 6, u""), units);
    EXPECT_EQ(ustring::find_last(units, 6, u"x"), nullptr);
    EXPECT_EQ(ustring::find_last(units, 1, u"ab"), nullptr);
    EXPECT_EQ(ustring::find_last(units, 6, nullptr), nullptr);
}

TEST(UString, ReplaceAll) {
    struct row {
        const char16_t* text;
        const char16_t* what;
        const char16_t* with;
        int replacements;
        const char16_t* expected;
    };
    // The search goes from left to right without overlaps: "aaa" has one "aa", and the 'a' left
    // over stays, giving "ba". Inserted text is not searched again, or "xax" with x replaced by
    // "xx" would never finish. A null replacement deletes, and a null or empty search text changes
    // nothing.
    const row rows[] = {
        {u"aXbXc", u"X", u"--", 2, u"a--b--c"}, {u"aaa", u"aa", u"b", 1, u"ba"},
        {u"abab", u"ab", u"", 2, u""},          {u"abc", u"abc", nullptr, 1, u""},
        {u"abc", u"", u"x", 0, u"abc"},         {u"abc", nullptr, u"x", 0, u"abc"},
        {u"abc", u"z", u"y", 0, u"abc"},        {u"xax", u"x", u"xx", 2, u"xxaxx"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::string(r.text, r.text + tool::wcslen(r.text)));
        ustring s(r.text);
        const char16_t* block = s.c_str();
        EXPECT_EQ(s.replace_all(r.what, r.with), r.replacements);
        EXPECT_EQ(std_of(s), r.expected);
        if (r.replacements == 0) {
            EXPECT_EQ(s.c_str(), block) << "nothing replaced: not rebuilt";
        }
        if (!*r.expected) {
            EXPECT_EQ(s.c_str(), empty_units);
        }
    }
    ustring units(u"a-b-c");
    units.replace(u'-', u'+');
    EXPECT_EQ(std_of(units), u"a+b+c");
}

TEST(UString, RemoveRange) {
    struct row {
        int start, count;
        bool removed;
        const char16_t* expected;
    };
    // A range that leaves the text is refused as a whole: start 4 with count 3 would end at 7, so
    // nothing is removed. Removing zero units at the very end, start 6, still succeeds, while
    // start 7 does not.
    const row rows[] = {
        {1, 2, true, u"adef"},     {-2, -1, true, u"abcd"},   {0, -1, true, u""},
        {4, 3, false, u"abcdef"},  {-7, 1, false, u"abcdef"}, {6, 0, true, u"abcdef"},
        {2, -2, false, u"abcdef"}, {7, 0, false, u"abcdef"},  {5, 1, true, u"abcde"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "start " << r.start << " count " << r.count);
        ustring s(u"abcdef");
        EXPECT_EQ(s.remove(r.start, r.count), r.removed);
        EXPECT_EQ(std_of(s), r.expected);
        EXPECT_EQ(s.c_str()[s.length()], u'\0');
    }
}

TEST(UString, SetLengthAndShorten) {
    ustring s(u"abc");
    const char16_t* block = s.c_str();
    s.set_length(3);
    EXPECT_EQ(s.c_str(), block) << "same length, unshared: the block is kept";
    s.set_length(4);
    // Unlike string with string_content::keep, a new length here does not carry the text over: the
    // four units are all zero.
    EXPECT_EQ(std_of(s), std::u16string(4, u'\0'));
    s.set_length(0);
    EXPECT_EQ(s.c_str(), empty_units);

    ustring a(u"abcdef");
    ustring shared = a;
    shared.set_length(6);
    EXPECT_NE(shared.c_str(), a.c_str()) << "a shared block is never reused";

    ustring t(u"abcdef");
    block = t.c_str();
    t.shorten(2);
    EXPECT_EQ(t.c_str(), block);
    EXPECT_EQ(std_of(t), u"ab");
    EXPECT_EQ(t.c_str()[2], u'\0');
    t.shorten(5); // longer than the text: nothing happens
    EXPECT_EQ(std_of(t), u"ab");
    // Appending after a cut has to continue at the new length of 2, with nothing left of the old
    // "cdef".
    t += u"xyz";
    EXPECT_EQ(std_of(t), u"abxyz");
    t.shorten(0);
    EXPECT_EQ(t.c_str(), empty_units);
}

TEST(UString, ClearSecretKeepsOtherOwnersText) {
    ustring secret(u"password");
    ustring copy = secret;
    // The block is still shared here, so clearing may only give up this owner's share; the other
    // one must still read "password". The later call on secret covers the case of a single owner.
    copy.clear_secret();
    EXPECT_EQ(copy.c_str(), empty_units);
    EXPECT_EQ(std_of(secret), u"password");
    EXPECT_EQ(secret.ref_count(), 1);
    secret.clear_secret();
    EXPECT_TRUE(secret.is_empty());
}

TEST(String, UniqueTextsAreUpperCaseBase36AndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = std_of(string::unique_text());
        ASSERT_GE(text.size(), 4u);
        ASSERT_LE(text.size(), 28u);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
            << text;
        seen.insert(text);
    }
    // A set drops duplicates, so 200 entries mean that no two of the 200 texts were equal.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(String, GuidsCarryTheVersion4Bits) {
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    // In a version 4 GUID the top four bits of Data3 hold the version, 4, and the top two bits of
    // Data4[0] hold the variant, binary 10. The masks leave the random bits out of the comparison.
    EXPECT_EQ(a.Data3 & 0xF000, 0x4000);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(String, AnsiConversionsRoundTripNonAsciiText) {
    const char16_t* wide = u"Gr\u00FC\u00DFe \U0001F600 \u65E5\u672C";
    // The ANSI side is UTF-8: two bytes for each accented letter, three for each of the last two
    // characters, and four for the emoji, which takes two units on the wide side. The literal is
    // split before the 'e' because that letter would be read as part of the hex escape.
    const char* bytes = "Gr\xC3\xBC\xC3\x9F"
                        "e \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC";
    const ustring u(wide);

    EXPECT_EQ(std_of(string(u)), bytes);
    EXPECT_EQ(std_of(string(wide)), bytes);
    EXPECT_EQ(std_of(string(wide, 2)), "Gr");
    string assigned;
    assigned = u;
    EXPECT_EQ(std_of(assigned), bytes);
    assigned = wide;
    EXPECT_EQ(std_of(assigned), bytes);

    EXPECT_EQ(std_of(ustring(bytes)), wide);
    EXPECT_EQ(std_of(ustring(string(bytes))), wide);
    EXPECT_EQ(ustring(string(u)), u);

    EXPECT_EQ(string(static_cast<const char16_t*>(nullptr)).c_str(), empty_chars);
    EXPECT_EQ(string(ustring()).c_str(), empty_chars);
    EXPECT_EQ(string(wide, 0).c_str(), empty_chars);
    EXPECT_EQ(ustring(static_cast<const char*>(nullptr)).c_str(), empty_units);
    EXPECT_EQ(ustring(string()).c_str(), empty_units);
    assigned = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(assigned.c_str(), empty_chars);
}

// Each round makes and destroys two owners of each shared block on eight threads at once. A lost
// increment could release a block that is still in use, and a lost decrement would leave a count
// above 1 at the end. Exact counts of 1 after all the rounds show that neither happened.
TEST(String, CountsStayExactUnderConcurrentCopies) {
    const string shared8("shared text");
    const ustring shared16(u"shared text");
    constexpr int thread_count = 8;
    constexpr int rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                string a = shared8;
                string b = a;
                ustring c = shared16;
                ustring d;
                d = c;
                if (i % 64 == 0) {
                    b += '!'; // a change on one thread gives that copy its own block
                    d.to_upper();
                }
            }
        });
    }
    // All threads must have ended before the counts are read, since a running one may still hold
    // copies. They also use the shared strings and the round limit by reference, so those have to
    // outlive them.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared8.ref_count(), 1);
    EXPECT_EQ(shared16.ref_count(), 1);
    EXPECT_EQ(std_of(shared8), "shared text");
    EXPECT_EQ(std_of(shared16), u"shared text");
}
