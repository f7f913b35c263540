// Spell checking through the editor view: the stepwise run of command 771 over the document and
// over a selection, runs of two views kept apart, a run whose range went away, the word
// characters, and the marks of the highlighting pass and their removal.
#include "tests/support/editor_test_host.h"

#include "core/tool_utf.h"
#include "editors/plain_text.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A host whose dictionary is a set of wrong words; it counts the words it was asked about.
class spelling_host : public editor_test_host {
public:
    spelling_host() : editor_test_host(400, 200) {}
    bool check_word(const char16_t* text, int count) override {
        std::string word = tool::to_utf8(tool::ustring(text, count)).c_str();
        asked.push_back(word);
        if (word == throw_on) throw std::runtime_error("callback failed");
        return !wrong.count(word);
    }
    std::set<std::string> wrong{"teh", "qick", "don't", "a_b2"};
    std::vector<std::string> asked;
    std::string throw_on;
};

std::unique_ptr<spelling_host> open(const std::string& body) {
    auto host = std::make_unique<spelling_host>();
    std::string html = "<html><body>" + body + "</body></html>";
    EXPECT_TRUE(
        host->load("", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), true));
    host->set_viewport_size(400, 200);
    EXPECT_TRUE(host->on_focus(true, false));
    return host;
}

// The selected text; the empty text for a caret.
std::string selected(spelling_host& h) {
    if (h.selection().mode == 0) return "";
    rubric::visitor v(h.document());
    v.set_range(h.selection_start(), h.selection_end());
    tool::array<char16_t> text;
    rubric::collect_plain_text(v, text);
    return tool::to_utf8(tool::ustring(text.head(), text.size())).c_str();
}

// The paragraphs in document order.
void paragraphs(rubric::node* n, std::vector<rubric::paragraph*>& out) {
    if (auto* p = dynamic_cast<rubric::paragraph*>(n)) out.push_back(p);
    for (int k = 0; n && k < n->child_count(); ++k)
        paragraphs(n->child(k), out);
}

// The characters of the document with their word marks as a string: marked characters upper
// case, paragraphs joined by "|".
std::string marks(spelling_host& h) {
    std::vector<rubric::paragraph*> list;
    paragraphs(h.document()->root(), list);
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += '|';
        for (int k = 0; k < list[i]->char_count(); ++k) {
            char c = char(list[i]->chars()[k]);
            bool marked = list[i]->records()[k].words[2] & rubric::char_record::word_mark;
            out += marked && c >= 'a' && c <= 'z' ? char(c - 32) : c;
        }
    }
    return out;
}

TEST(SpellCheck, StepsSelectEachWrongWordThenEndBeforeTheLastCharacter) {
    auto h = open("<p>teh cat</p><p>a qick fox</p>");
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "teh");
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "qick");
    EXPECT_TRUE(h->execute(771, 0, 0));
    std::vector<rubric::paragraph*> list;
    paragraphs(h->document()->root(), list);
    EXPECT_EQ(h->selection().mode, 0);
    EXPECT_EQ(h->selection().caret(), rubric::bookmark(list[1], 9));
    // The run ended: the next step starts again from the document start.
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "teh");
    // Reset ends the run at once.
    EXPECT_TRUE(h->execute(771, 1, 0));
    EXPECT_TRUE(h->spell_check_step(true));
}

TEST(SpellCheck, ARunOverASelectionChecksItAndSelectsItAgainAfterCorrections) {
    auto h = open("<p>teh one teh two teh</p>");
    std::vector<rubric::paragraph*> list;
    paragraphs(h->document()->root(), list);
    // "one teh two" is selected: only its "teh" is checked.
    h->move_caret(rubric::bookmark(list[0], 4), rubric::bookmark(list[0], 15));
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(h->selection_start(), rubric::bookmark(list[0], 8));
    // The word is corrected by typing a longer one over it.
    const char16_t correction[] = u"thee";
    EXPECT_TRUE(h->execute(769, 0, reinterpret_cast<intptr_t>(correction)));
    EXPECT_TRUE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "one thee two");
}

TEST(SpellCheck, TwoViewsCheckedInTurnKeepTheirOwnRuns) {
    auto first = open("<p>teh a qick</p>");
    auto second = open("<p>b qick c teh</p>");
    EXPECT_FALSE(first->execute(771, 0, 0));
    EXPECT_FALSE(second->execute(771, 0, 0));
    EXPECT_EQ(selected(*first), "teh");
    EXPECT_EQ(selected(*second), "qick");
    EXPECT_FALSE(first->execute(771, 0, 0));
    EXPECT_FALSE(second->execute(771, 0, 0));
    EXPECT_EQ(selected(*first), "qick");
    EXPECT_EQ(selected(*second), "teh");
    EXPECT_TRUE(first->execute(771, 0, 0));
    EXPECT_TRUE(second->execute(771, 0, 0));
}

TEST(SpellCheck, ARunWhoseRangeWentAwayStartsAgainAtTheDocumentStart) {
    auto h = open("<p>x</p><p>teh qick</p>");
    std::vector<rubric::paragraph*> list;
    paragraphs(h->document()->root(), list);
    h->move_caret(rubric::bookmark(list[1], 0), rubric::bookmark(list[1], 8));
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "teh");
    // A new document: the stored nodes are gone.
    std::string html = "<html><body><p>qick b teh</p></body></html>";
    ASSERT_TRUE(h->load("", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), true));
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "qick");
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "teh");
    EXPECT_TRUE(h->execute(771, 0, 0));
}

TEST(SpellCheck, ApostrophesUnderscoresAndDigitsBelongToTheWord) {
    auto h = open("<p>x don't, a_b2 end</p>");
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "don't");
    EXPECT_FALSE(h->execute(771, 0, 0));
    EXPECT_EQ(selected(*h), "a_b2");
    EXPECT_EQ(h->asked, (std::vector<std::string>{"x", "don't", "a_b2"}));
}

TEST(SpellCheck, MarksFollowTheCheckAndTypingClearsThemInItsParagraph) {
    auto h = open("<p>teh cat</p><p>a qick fox</p>");
    h->invalidations.clear();
    EXPECT_TRUE(h->mark_misspelled_words());
    EXPECT_EQ(marks(*h), "TEH cat|a QICK fox");
    EXPECT_FALSE(h->invalidations.empty());
    // Typing into the second paragraph clears its marks; the next pass marks what is still
    // wrong.
    std::vector<rubric::paragraph*> list;
    paragraphs(h->document()->root(), list);
    h->move_caret_to(rubric::bookmark(list[1], 3));
    const char16_t typed[] = u"u";
    ASSERT_TRUE(h->execute(769, 0, reinterpret_cast<intptr_t>(typed)));
    EXPECT_EQ(marks(*h), "TEH cat|a quick fox");
    h->wrong.erase("teh");
    EXPECT_TRUE(h->mark_misspelled_words());
    EXPECT_EQ(marks(*h), "teh cat|a quick fox");
    // A pass that throws leaves the marks as they were.
    h->wrong.insert("fox");
    EXPECT_TRUE(h->mark_misspelled_words());
    EXPECT_EQ(marks(*h), "teh cat|a quick FOX");
    h->wrong.erase("fox");
    h->throw_on = "quick";
    EXPECT_THROW(h->mark_misspelled_words(), std::runtime_error);
    EXPECT_EQ(marks(*h), "teh cat|a quick FOX");
    h->throw_on.clear();
    // Clearing answers whether a mark went, and repaints only then.
    EXPECT_TRUE(h->clear_word_marks());
    EXPECT_EQ(marks(*h), "teh cat|a quick fox");
    h->invalidations.clear();
    EXPECT_FALSE(h->clear_word_marks());
    EXPECT_TRUE(h->invalidations.empty());
}

} // namespace
