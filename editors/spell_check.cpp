// Spell checking word by word through the view's check_word: the stepwise run that selects one
// misspelled word per step, and the pass that marks (or clears) the word marks of the character
// records. The words found by a pass are checked first and the marks changed afterwards, so a
// check_word that throws (a script callback's error) leaves the records as they were.
#include "editors/editor_view.h"

#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"

#include <vector>

using rubric::bookmark;

namespace {

bool at_word_char(const rubric::visitor& v) {
    return v.at_char() && rubric::is_word_char_by_os_type(v.current_char());
}

// One word of a walk: where it starts, the position after it and its characters.
struct found_word {
    bookmark start, end;
    tool::array<char16_t> chars;
};

// Steps over what is not a word character and collects the next word; false when the walk
// left its range first. The marked positions met inside the word are added to marked.
bool next_word(rubric::visitor& v, found_word& out, std::vector<bookmark>* marked) {
    while (v.position().is_valid() && !at_word_char(v))
        v.next();
    if (!v.position().is_valid()) return false;
    out.start = v.position();
    out.chars.clear();
    while (v.position().is_valid() && at_word_char(v)) {
        if (marked && (v.current_record().words[2] & rubric::char_record::word_mark))
            marked->push_back(v.position());
        out.chars.push(v.current_char());
        v.next();
    }
    out.end = v.position().is_valid() ? v.position() : v.to_end();
    return true;
}

rubric::char_record* record_at(const bookmark& b) {
    auto* p = dynamic_cast<rubric::paragraph*>(b.get_node());
    return p ? p->record_for_edit(b.position) : nullptr;
}

} // namespace

bool editor_view::spell_check_step(bool reset) {
    if (reset) {
        spell_run_.active = false;
        spell_run_.whole_document = true;
        return true;
    }
    if (!document_ || !document_->root()) return true;
    spell_run run = spell_run_;
    rubric::visitor v(document_);
    rubric::node* root = document_->root();
    // The stored range found again by its uids; false when one of its nodes is gone.
    auto find_range = [&](bookmark& start, bookmark& end) {
        rubric::node* first = root->find_by_uid(run.start_uid);
        rubric::node* last = root->find_by_uid(run.end_uid);
        if (!first || !last) return false;
        start = bookmark(first, run.start_position);
        end = bookmark(last, last->last_position() - run.end_distance);
        return true;
    };
    bookmark range_start, range_end;
    bool resumed = run.active;
    if (resumed && !run.whole_document) {
        if (find_range(range_start, range_end)) {
            v.set_range(range_start, range_end);
        } else {
            resumed = false;
        }
    }
    bookmark caret = selection_.caret();
    if (resumed && !(caret.is_valid() && caret.get_node()->owner_document() == document_.ptr()))
        resumed = false;
    if (resumed) {
        v.set_position(caret.get_node(), caret.position);
    } else {
        // A new run, or one whose range or caret is gone: it starts again from the selection
        // or the document start.
        run = spell_run();
        run.active = true;
        bookmark s = selection_.start(), e = selection_.end();
        if (selection_.mode == 1 && s.is_valid() && e.is_valid()) {
            if (bookmark::less(e, s)) std::swap(s, e);
            run.whole_document = false;
            run.start_uid = s.get_node()->uid();
            run.start_position = s.position;
            run.end_uid = e.get_node()->uid();
            run.end_distance = e.get_node()->last_position() - e.position;
            range_start = s;
            range_end = e;
            v.set_range(s, e);
        }
        v.to_start();
    }
    if (!v.at_char()) v.next_char();
    found_word word;
    while (next_word(v, word, nullptr)) {
        if (check_word(word.chars.head(), word.chars.size())) continue;
        spell_run_ = run;
        move_caret(word.start, word.end);
        return false;
    }
    spell_run_ = spell_run();
    if (run.whole_document) {
        rubric::visitor whole(document_);
        whole.to_end();
        bookmark last = whole.prev_char();
        if (last.is_valid()) move_caret_to(last);
    } else if (find_range(range_start, range_end)) {
        move_caret(range_start, range_end);
    }
    return true;
}

bool editor_view::mark_misspelled_words() {
    if (!document_) return true;
    rubric::visitor v(document_);
    v.to_start();
    if (!v.at_char()) v.next_char();
    std::vector<bookmark> cleared;
    std::vector<found_word> wrong;
    found_word word;
    while (next_word(v, word, &cleared)) {
        if (check_word(word.chars.head(), word.chars.size())) continue;
        wrong.push_back(word);
    }
    bool changed = !cleared.empty() || !wrong.empty();
    for (const bookmark& b : cleared)
        if (rubric::char_record* r = record_at(b)) r->words[2] &= ~rubric::char_record::word_mark;
    for (const found_word& w : wrong)
        for (int i = 0; i < w.chars.size(); ++i)
            if (rubric::char_record* r =
                    record_at(bookmark(w.start.get_node(), w.start.position + i)))
                r->words[2] |= rubric::char_record::word_mark;
    if (changed) invalidate_all();
    return true;
}

bool editor_view::clear_word_marks() {
    if (!document_) return false;
    bool changed = false;
    rubric::visitor v(document_);
    for (bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        if (!b.at_char()) continue;
        rubric::char_record* r = record_at(b);
        if (r && (r->words[2] & rubric::char_record::word_mark)) {
            r->words[2] &= ~rubric::char_record::word_mark;
            changed = true;
        }
    }
    if (changed) invalidate_all();
    return changed;
}
