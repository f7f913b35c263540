// The foundation's containers and strings when memory runs out: each operation throws
// std::bad_alloc at whichever of its allocations fails, and leaves its container as it was.
#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "core/tool_symbol.h"
#include "core/tool_utf.h"
#include "core/tool_value.h"
#include "tests/support/failing_allocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using test_support::allocation_failed;
using test_support::allocations_of;
using test_support::failing_allocation_scope;

// An element whose copies allocate and whose move is a copy (it may throw), so that growing
// an array of it takes the copying path.
struct boxed {
    std::vector<int> numbers;
    // The parentheses give one element holding n; braces would give two, 1 and n. One element is
    // enough to make each copy of a non-empty vector allocate, and show_boxes reads it as
    // numbers[0].
    explicit boxed(int n = 0) : numbers(1, n) {}
    // Declaring the copy constructor suppresses the implicit move constructor, so a move lands
    // here and may throw. Adding a noexcept move would take the array off the path these cases are
    // for.
    boxed(const boxed& other) : numbers(other.numbers) {}
    boxed& operator=(const boxed& other) {
        numbers = other.numbers;
        return *this;
    }
};

std::string text_of(const tool::ustring& s) {
    // The std::string is built before the temporary from to_utf8 dies, so the pointer doesn't
    // dangle. The text ends at the first zero character.
    return tool::to_utf8(s).c_str();
}

// A container made afresh for each run, a change that allocates, and the container's contents
// as text.
template <class C>
struct change_case {
    const char* name;
    // Called for the text before, for the clean run and once for each failing run, so it must give
    // the same container every time; otherwise the allocation count and the texts don't compare.
    std::function<C()> make;
    std::function<void(C&)> change;
    // Failures are judged only by this text, so whatever must survive a failed change has to
    // appear in it.
    std::function<std::string(const C&)> show;
};

// Runs the change once clean, then once for each of its allocations failing in turn: every
// failing run throws std::bad_alloc and leaves the contents as they were before the change.
template <class C>
void check_changes(const std::vector<change_case<C>>& cases) {
    for (const change_case<C>& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.show(c.make());
        int64_t total;
        std::string after;
        {
            C clean = c.make();
            // The count sets the number of failing runs: with a total of 3, the change runs again
            // with n = 1, 2 and 3. Temporaries that the change builds are counted too.
            total = allocations_of([&] { c.change(clean); });
            after = c.show(clean);
        }
        // A change that allocates nothing would skip the loop below and prove nothing. The
        // assertion returns from the function, so the cases after it in the list don't run either.
        ASSERT_GT(total, 0);
        // If the change had no visible effect, comparing with the text before could not tell a
        // kept container from a changed one.
        EXPECT_NE(after, before);
        for (int64_t n = 1; n <= total; ++n) {
            // Made outside the failing scope, so that allocation n is counted from the start of
            // the change and not from the making.
            C container = c.make();
            bool threw = false;
            {
                // The scope closes before show runs below, since building the text allocates as
                // well.
                failing_allocation_scope failing(n);
                try {
                    c.change(container);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                EXPECT_TRUE(allocation_failed()) << "allocation " << n;
            }
            // Separate from the check that an allocation failed: a container that swallowed the
            // failure would pass that one and be caught here.
            EXPECT_TRUE(threw) << "allocation " << n;
            EXPECT_EQ(c.show(container), before) << "allocation " << n;
        }
    }
}

// The elements as text; for plain kinds, whose only allocation is the block, the capacity too
// (a failed block leaves the old one). A class kind's copies may fail after a new block was
// taken: the elements are as they were, in the larger block.
template <class T>
std::string joined(const tool::array<T>& a, std::function<std::string(const T&)> show) {
    std::string out = "[";
    for (const T& e : a)
        out += show(e) + ",";
    out += "]";
    if (tool::is_plain_element<T>::value) out += " capacity " + std::to_string(a.capacity());
    return out;
}

TEST(Containers, ArraysAreUnchangedWhenGrowingFails) {
    auto show_ints = [](const tool::array<int>& a) {
        // The element type is spelled out because a lambda doesn't deduce the std::function
        // parameter; with T given, it converts.
        return joined<int>(a, [](const int& i) { return std::to_string(i); });
    };
    check_changes<tool::array<int>>({
        {"push past the capacity",
         [] {
             // The case needs these four elements to leave no spare room: with room for a fifth,
             // push would allocate nothing and the count check would stop the test.
             return tool::array<int>{1, 2, 3, 4};
         },
         [](tool::array<int>& a) { a.push(5); }, show_ints},
        {"first push", [] { return tool::array<int>(); }, [](tool::array<int>& a) { a.push(1); },
         show_ints},
        {"append a run",
         [] {
             return tool::array<int>{1, 2, 3, 4};
         },
         [](tool::array<int>& a) {
             const int run[] = {7, 8, 9};
             a.append(run, 3);
         },
         show_ints},
        {"append its own elements",
         [] {
             // The source of this append is the array's own block, so growing has to read the old
             // elements before that block is released.
             return tool::array<int>{1, 2, 3, 4};
         },
         [](tool::array<int>& a) { a.append(a.head(), a.size()); }, show_ints},
        {"insert a run",
         [] {
             return tool::array<int>{1, 2, 3, 4};
         },
         [](tool::array<int>& a) {
             // Inserted at index 1, the run gives 1, 7, 8, 2, 3, 4 in the clean run. It lies on
             // the stack and adds no allocation of its own.
             const int run[] = {7, 8};
             a.insert(1, run, 2);
         },
         show_ints},
    });

    auto show_strings = [](const tool::array<tool::ustring>& a) {
        return joined<tool::ustring>(a, [](const tool::ustring& s) { return text_of(s); });
    };
    check_changes<tool::array<tool::ustring>>({
        {"insert at the front",
         [] {
             return tool::array<tool::ustring>{u"a", u"b", u"c", u"d"};
         },
         [](tool::array<tool::ustring>& a) { a.insert(0, tool::ustring(u"new")); }, show_strings},
        {"grow with a fill", [] { return tool::array<tool::ustring>{u"a"}; },
         [](tool::array<tool::ustring>& a) { a.set_size(9, tool::ustring(u"fill")); },
         show_strings},
        {"assign", [] { return tool::array<tool::ustring>{u"a"}; },
         [](tool::array<tool::ustring>& a) {
             // Built inside the change, so some of the failures may strike here, before the
             // assignment has touched the target.
             tool::array<tool::ustring> other{u"x", u"y", u"z", u"w", u"v"};
             a = other;
         },
         show_strings},
    });

    auto show_boxes = [](const tool::array<boxed>& a) {
        return joined<boxed>(a, [](const boxed& b) { return std::to_string(b.numbers[0]); });
    };
    check_changes<tool::array<boxed>>({
        // Growing copies the old elements when their move may throw: a failing copy keeps the
        // old block whole.
        {"grow by copies",
         [] {
             return tool::array<boxed>{boxed(1), boxed(2), boxed(3), boxed(4)};
         },
         [](tool::array<boxed>& a) { a.push(boxed(5)); }, show_boxes},
        {"grow with copies of a fill", [] { return tool::array<boxed>{boxed(1)}; },
         [](tool::array<boxed>& a) { a.set_size(6, boxed(9)); }, show_boxes},
    });
}

TEST(Containers, HashedTablesAreUnchangedWhenAddingFails) {
    using table = tool::hash_table<tool::string, int>;
    auto show_table = [](const table& t) {
        std::string out;
        // Walking the buckets shows an entry that was linked in before the failure, and the size
        // at the end shows a count that moved without one.
        for (unsigned b = 0; b < t.bucket_count(); ++b)
            for (const table::entry& e : t.bucket(b))
                out += std::string(e.key.c_str()) + "=" + std::to_string(t.value(e.index)) + ";";
        return out + " size " + std::to_string(t.size());
    };
    check_changes<table>({
        {"first key", [] { return table(32); }, [](table& t) { t.set(tool::string("key"), 1); },
         show_table},
        {"another key",
         [] {
             table t(32);
             t.set(tool::string("one"), 1);
             t.set(tool::string("two"), 2);
             return t;
         },
         [](table& t) { t.set(tool::string("three"), 3); }, show_table},
    });

    using map = tool::dictionary<tool::ustring, tool::value>;
    auto show_map = [](const map& m) {
        std::string out;
        for (int i = 0; i < m.size(); ++i) {
            // Each key listed by index is also looked up, so a pair that is stored but can't be
            // found shows as "(lost)".
            tool::value found;
            out += text_of(m.key(i)) + (m.get(m.key(i), found) ? "" : "(lost)") + "=" +
                   text_of(m.value(i).to_string()) + ";";
        }
        return out;
    };
    check_changes<map>({
        {"first pair", [] { return map(8); },
         [](map& m) { m.set(tool::ustring(u"a"), tool::value::make_int(1)); }, show_map},
        {"another pair",
         [] {
             map m(8);
             m.set(tool::ustring(u"a"), tool::value::make_int(1));
             return m;
         },
         [](map& m) { m.set(tool::ustring(u"b"), tool::value::make_string(u"two")); }, show_map},
        {"copy", [] { return map(8); },
         [](map& m) {
             map other(8);
             other.set(tool::ustring(u"a"), tool::value::make_int(1));
             other.set(tool::ustring(u"b"), tool::value::make_int(2));
             m = other;
         },
         show_map},
    });
}

TEST(Containers, StringsAndValuesAreUnchangedWhenGrowingFails) {
    check_changes<tool::string>({
        {"append", [] { return tool::string("abc"); },
         [](tool::string& s) { s += "defghijklmnopqrstuvwxyz"; },
         [](const tool::string& s) { return std::string(s.c_str()); }},
    });
    check_changes<tool::ustring>({
        {"append", [] { return tool::ustring(u"abc"); },
         [](tool::ustring& s) { s += u"defghijklmnopqrstuvwxyz"; },
         [](const tool::ustring& s) { return text_of(s); }},
    });
    auto show_value = [](const tool::value& v) {
        // The type comes first, so that a failed change that turned the value into another kind
        // shows even when it is empty.
        std::string out = "type " + std::to_string(int(v.type())) + ":";
        for (int i = 0; i < v.length(); ++i)
            out +=
                text_of(v.get_key(i).to_string()) + "=" +
                text_of((v.is_array() ? v.get_element(i) : v.get_item(v.get_key(i))).to_string()) +
                ";";
        return out;
    };
    check_changes<tool::value>({
        {"array push", [] { return tool::value::make_array(0); },
         [](tool::value& v) { v.array_push(tool::value::make_string(u"pushed")); }, show_value},
        {"map item", [] { return tool::value::make_map(); },
         [](tool::value& v) {
             v.set_item(tool::value::make_string(u"k"), tool::value::make_int(1));
         },
         show_value},
    });
}

TEST(Containers, InternTablesAreUnchangedWhenAddingFails) {
    struct tree_holder {
        // Copying the holder copies only the pointer, while each newly constructed holder gets a
        // tree of its own, so no run sees names from another.
        std::shared_ptr<tool::symbol_tree> tree = std::make_shared<tool::symbol_tree>();
    };
    auto show_tree = [](const tree_holder& h) {
        std::string out;
        for (int id = 1; id <= h.tree->count(); ++id)
            out += std::string(h.tree->name(id)) + ";";
        // Interning a known name again must give its old id: the text is "alpha; 1" before the
        // change and "alpha;beta; 1" after it. A lost "alpha" would change the listing or the id.
        return out + " " + std::to_string(h.tree->intern("alpha"));
    };
    check_changes<tree_holder>({
        {"a new name",
         [] {
             tree_holder h;
             EXPECT_EQ(h.tree->intern("alpha"), 1);
             return h;
         },
         [](tree_holder& h) { EXPECT_EQ(h.tree->intern("beta"), 2); }, show_tree},
    });
}

} // namespace
