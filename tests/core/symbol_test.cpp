// Symbol trees, symbol tables, the rich-document tag table and the attribute-name atoms.
#include "core/tool_symbol.h"
#include "core/tool_symbol_atoms.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using tool::lookup;
using tool::symbol_case;
using tool::symbol_table;
using tool::symbol_tree;

// Nine calls with six distinct names leave count() at 6, because a repeated name returns its first
// id and uses up no new one.
TEST(SymbolTree, IdsCountFromOneInOrderOfFirstInterning) {
    symbol_tree tree;
    EXPECT_EQ(tree.intern("a"), 1);
    EXPECT_EQ(tree.intern("ab"), 2);
    EXPECT_EQ(tree.intern("b"), 3);
    EXPECT_EQ(tree.intern("ab"), 2);
    // A prefix of an earlier name, and the empty name, get ids of their own.
    EXPECT_EQ(tree.intern("abc"), 4);
    EXPECT_EQ(tree.intern("abd"), 5);
    EXPECT_EQ(tree.intern("ab"), 2);
    EXPECT_EQ(tree.intern(""), 6);
    EXPECT_EQ(tree.intern(""), 6);
    EXPECT_EQ(tree.count(), 6);
    EXPECT_STREQ(tree.name(4), "abc");
    EXPECT_STREQ(tree.name(6), "");
    // Valid ids run from 1 to count(), so 0 and 7 lie just outside and give a null pointer.
    // Interning a null pointer returns 0, which keeps "no name" distinct from the empty name with
    // id 6.
    EXPECT_EQ(tree.name(0), nullptr);
    EXPECT_EQ(tree.name(7), nullptr);
    EXPECT_EQ(tree.intern(nullptr), 0);
}

TEST(SymbolTree, NamesAreCaseSensitiveAndBytesCompareSigned) {
    symbol_tree tree;
    // Bytes above 0x7F sort below ASCII as signed values; every name must still come back.
    const char* names[] = {"z", "\xC3\xA9t\xC3\xA9", "e", "E", "\xFF", "\x7F", "ete"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tree.intern(names[i]), i + 1) << i;
    // The second pass runs once all seven names are in, so it shows that later insertions neither
    // hid nor renumbered an earlier name.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tree.intern(names[i]), i + 1) << i;
        EXPECT_STREQ(tree.name(i + 1), names[i]);
    }
}

TEST(SymbolTree, BorrowedNamesKeepTheCallersPointer) {
    static const char first[] = "first";
    static const char second[] = "second";
    char third[] = "third";
    // With 2 passed here, the names that get ids 1 and 2 are kept as the caller's own pointers, so
    // those arrays must outlive the tree. Static storage ensures that.
    symbol_tree tree(2);
    EXPECT_EQ(tree.intern(first), 1);
    EXPECT_EQ(tree.intern(second), 2);
    EXPECT_EQ(tree.intern(third), 3);
    EXPECT_EQ(tree.name(1), first);
    EXPECT_EQ(tree.name(2), second);
    EXPECT_NE(tree.name(3), third); // copied: the caller's buffer may change
    third[0] = 'T';
    EXPECT_STREQ(tree.name(3), "third");
    // The caller's buffer now reads "Third", yet looking up "third" still gives id 3, so matching
    // does not depend on that buffer either.
    EXPECT_EQ(tree.intern("third"), 3);
}

TEST(SymbolTree, FoldingTreeIgnoresAsciiCase) {
    symbol_tree tree(0, symbol_case::fold_ascii);
    EXPECT_EQ(tree.intern("Class"), 1);
    EXPECT_EQ(tree.intern("CLASS"), 1);
    EXPECT_EQ(tree.intern("class"), 1);
    EXPECT_STREQ(tree.name(1), "Class");   // kept as first spelled
    EXPECT_EQ(tree.intern("\xC3\x89"), 2); // bytes above ASCII are not folded
    EXPECT_EQ(tree.intern("\xC3\xA9"), 3);
}

// Many names with a total length far past 65535 nodes: ids stay dense and stable, and match a
// reference map of first appearance.
TEST(SymbolTree, ManyNamesMatchAReference) {
    symbol_tree tree;
    std::map<std::string, int> reference;
    // The seed is fixed, and the standard defines the output of mt19937, so every run interns the
    // same sequence of names.
    std::mt19937 random(7);
    std::vector<std::string> seen;
    for (int i = 0; i < 60000; ++i) {
        std::string name;
        // About one pass in four repeats an earlier name. The empty check comes first because the
        // modulo by seen.size() would otherwise divide by zero.
        if (!seen.empty() && random() % 4 == 0) {
            name = seen[random() % seen.size()];
        } else {
            int length = 1 + int(random() % 12);
            for (int k = 0; k < length; ++k)
                name += char('a' + random() % 6);
        }
        auto found = reference.find(name);
        // A new name expects the next id, worked out before it is inserted: with three names in
        // the map it is 4. Short random names also repeat by chance, so the map decides this, not
        // the branch taken above.
        int expected = found == reference.end() ? int(reference.size()) + 1 : found->second;
        if (found == reference.end()) {
            reference[name] = expected;
            seen.push_back(name);
        }
        ASSERT_EQ(tree.intern(name.c_str()), expected) << name;
    }
    EXPECT_EQ(tree.count(), int(reference.size()));
    for (const auto& [name, id] : reference)
        ASSERT_STREQ(tree.name(id), name.c_str());

    symbol_tree big;
    // These names share a long prefix and differ only in their digits. The later loop looks up
    // every 997th one again, after all the insertions.
    for (int i = 0; i < 30000; ++i)
        ASSERT_EQ(big.intern(("attribute-" + std::to_string(i)).c_str()), i + 1);
    for (int i = 0; i < 30000; i += 997)
        EXPECT_EQ(big.intern(("attribute-" + std::to_string(i)).c_str()), i + 1);
}

TEST(SymbolTable, CodesAreRowPositions) {
    symbol_table table(128);
    // A lookup with find adds nothing: "td" gives -1 here and still gets row 0 from the create
    // that follows.
    EXPECT_EQ(table.code_of("td", lookup::find), -1);
    EXPECT_EQ(table.code_of("td", lookup::create), 0);
    EXPECT_EQ(table.code_of("tr", lookup::create), 1);
    EXPECT_EQ(table.code_of("td", lookup::create), 0);
    EXPECT_EQ(table.code_of("TD", lookup::find), -1); // codes are case-sensitive
    EXPECT_EQ(table.size(), 2);
    EXPECT_TRUE(table.name_of(1) == "tr");
    EXPECT_TRUE(table.name_of(2) == "{undefined}");
    EXPECT_TRUE(table.name_of(-1) == "{undefined}");
}

TEST(SymbolTable, CanonicalNamesShareOneBlock) {
    symbol_table table(128);
    tool::string upper = table.canonical_name("TD");
    tool::string lower = table.canonical_name("td");
    EXPECT_TRUE(upper == "td");
    // Comparing two const char* values compares addresses, not text, so this shows that both
    // strings share one block.
    EXPECT_EQ(upper.c_str(), lower.c_str());
    EXPECT_EQ(table.canonical_name("Td").c_str(), table.name_of(0).c_str());
    EXPECT_EQ(table.size(), 1);
}

TEST(SymbolTable, TagAndPropertyCodesDoNotEnterNames) {
    symbol_table table(128);
    table.canonical_name("UNKNOWN");
    table.canonical_name("width");
    // "UNKNOWN" took row 0 and "width" row 1. A missing tag therefore answers 0, the row of
    // "unknown", while a missing property answers -1.
    EXPECT_EQ(table.tag_code("WIDTH"), 1);
    EXPECT_EQ(table.tag_code("height"), 0);
    EXPECT_EQ(table.property_code("Width"), 1);
    EXPECT_EQ(table.property_code("height"), -1);
    EXPECT_EQ(table.property_code(nullptr), -1);
    EXPECT_EQ(table.size(), 2);
}

TEST(RichTagTable, FilledOnceInRowOrder) {
    const char* const names[] = {"UNKNOWN", "TT", "I", "B", "U", "STRIKE"};
    tool::fill_rich_tag_table(names, 6);
    const char* const others[] = {"X", "Y"};
    tool::fill_rich_tag_table(others, 2); // a second fill changes nothing
    // The table is shared by the process, so these codes need the fill above to be the first one.
    // "b" still at 3 shows the second fill replaced nothing, and "x" at 0 shows it appended
    // nothing.
    EXPECT_EQ(tool::tag_code_of("b"), 3);
    EXPECT_EQ(tool::tag_code_of("Strike"), 5);
    EXPECT_EQ(tool::tag_code_of("x"), 0);
    EXPECT_EQ(tool::tag_code_of("nosuchtag"), 0);
    EXPECT_TRUE(tool::tag_name_of(1) == "tt");
    EXPECT_TRUE(tool::tag_name_of(100000) == "{undefined}");
}

TEST(AttributeNames, IdsFromZeroInOrderOfFirstUseIgnoringCase) {
    // Other tests in the same process may have added attributes, so ids are checked relative to
    // the count at the start. The names used here must still be new to the shared table.
    int before = html::attribute_names::count();
    int first = html::attribute_id_by_cstr("Data-First-Test");
    EXPECT_EQ(first, before); // attribute ids are tree ids minus 1
    EXPECT_EQ(html::attribute_id_by_cstr("data-first-test"), first);
    EXPECT_EQ(html::attribute_id_by_name(tool::string("DATA-FIRST-TEST")), first);
    EXPECT_EQ(html::attribute_id_by_cstr("data-second-test"), first + 1);
    int empty = html::attribute_id_by_cstr("");
    EXPECT_EQ(empty, first + 2);
    EXPECT_EQ(html::attribute_id_by_cstr(""), empty);
    EXPECT_STREQ(html::attribute_names::name_of(uint32_t(first)), "Data-First-Test");
    EXPECT_EQ(html::attribute_names::name_of(uint32_t(html::attribute_names::count())), nullptr);
    EXPECT_EQ(html::attribute_id_by_cstr(nullptr), -1);
}

TEST(AttributeNames, ConcurrentLookupsAgree) {
    const int threads = 4, names = 500;
    std::vector<std::vector<int>> ids(threads, std::vector<int>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &ids] {
            for (int i = 0; i < names; ++i) {
                // 7 and 500 have no common factor, so each thread visits every name exactly once,
                // in a shifted order: thread 1 starts with 13, 20, 27.
                int n = (i * 7 + t * 13) % names;
                // Each thread writes only to its own vector, sized beforehand, so the results need
                // no lock.
                ids[t][n] =
                    html::attribute_id_by_cstr(("x-concurrent-" + std::to_string(n)).c_str());
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    for (int i = 0; i < names; ++i) {
        // Which thread interns a name first is left to chance, so the test asks only that all
        // threads got the same id, not a particular one.
        for (int t = 1; t < threads; ++t)
            ASSERT_EQ(ids[t][i], ids[0][i]) << i;
        EXPECT_EQ(html::attribute_names::name_of(uint32_t(ids[0][i])),
                  "x-concurrent-" + std::to_string(i));
    }
}

} // namespace
