// The two-level bidirectional analysis, the mirror look-up and the text-run boundary test.
#include "core/tool_bidi.h"

#include "core/bidi_mirror_table.h"
#include "core/tool_unicode.h"
#include "core/tool_utf.h"

#include <cassert>
#include <memory>

namespace tool {

namespace {

// The classes the analysis looks at, as bits of one word.
enum bidi_bit : uint32_t {
    // The first five bits are Unicode general categories and the rest are bidi classes, so one
    // character can carry a bit of each kind: "7" has b_nd and b_en, "(" has b_ps and b_on. Tests
    // on these words therefore ask for any common bit, not for equality.
    b_mn = 1u << 0,  // nonspacing mark
    b_nd = 1u << 1,  // decimal digit
    b_ps = 1u << 2,  // opening punctuation
    b_pe = 1u << 3,  // closing punctuation
    b_so = 1u << 4,  // other symbol
    b_l = 1u << 5,   // left-to-right
    b_r = 1u << 6,   // right-to-left
    b_en = 1u << 7,  // European number
    b_es = 1u << 8,  // European separator
    b_et = 1u << 9,  // European terminator
    b_an = 1u << 10, // Arabic number
    b_cs = 1u << 11, // common separator
    b_b = 1u << 12,  // paragraph separator
    b_s = 1u << 13,  // segment separator
    b_ws = 1u << 14, // white space
    b_on = 1u << 15, // other neutral
    b_al = 1u << 16, // Arabic letter
};

// A digit counts as the first strong character too, so a paragraph that opens with a number is
// decided as left-to-right.
constexpr uint32_t strong_first_set = b_nd | b_l | b_r | b_al;
// Lacks b_nd, b_r, b_an and b_al. A European digit still belongs through b_en, while an
// Arabic-Indic digit (b_nd and b_an) ends a left run.
constexpr uint32_t left_set =
    b_mn | b_ps | b_pe | b_so | b_l | b_en | b_es | b_et | b_cs | b_b | b_s | b_ws | b_on;
// A left run may end after one of these; what follows the last of them is given back to the right
// stretch unless the paragraph is left-to-right.
constexpr uint32_t left_anchors = b_mn | b_so | b_l | b_en | b_et;
// Lacks b_l, b_so and b_nd. A symbol that is also neutral still belongs through b_on, so in
// practice it is mostly a left-to-right letter that ends a right stretch.
constexpr uint32_t right_set =
    b_mn | b_ps | b_pe | b_r | b_en | b_es | b_et | b_an | b_cs | b_b | b_s | b_ws | b_on | b_al;
constexpr uint32_t right_anchors = b_mn | b_ps | b_pe | b_r | b_en | b_et | b_an | b_ws | b_al;
// One such character anywhere in a right stretch makes the whole stretch use the mixed sets below.
constexpr uint32_t mixed_triggers = b_ps | b_pe | b_en | b_an | b_al;

// Parts of a right-to-left stretch.
constexpr uint32_t right_part = b_r | b_b | b_s | b_ws | b_on | b_al;
// In a mixed stretch a lone separator such as "+" or "," joins the right-to-left text, where an
// unmixed stretch gives "+" a level 0 part of its own.
constexpr uint32_t right_part_mixed = right_part | b_es | b_cs;
constexpr uint32_t number_part = b_mn | b_en | b_es | b_et | b_an;
// Narrower than number_part: separators are left out, and split_rtl_stretch lets a common
// separator in only between two digits.
constexpr uint32_t number_part_mixed = b_nd | b_en | b_an;
constexpr uint32_t skipped = b_en | b_es | b_et | b_an | b_cs;

// Ties a property class of the Unicode tables to its bit here; the two query masks and
// lookup_classes all walk the same rows, so a class added to the table is both asked for and
// translated.
struct class_map_row {
    unicode_class unicode;
    uint32_t bit;
};

constexpr class_map_row class_map[] = {
    {unicode_class::nonspacing_mark, b_mn},
    {unicode_class::decimal_digit, b_nd},
    {unicode_class::open_punctuation, b_ps},
    {unicode_class::close_punctuation, b_pe},
    {unicode_class::other_symbol, b_so},
    {unicode_class::bidi_left_to_right, b_l},
    {unicode_class::bidi_right_to_left, b_r},
    {unicode_class::bidi_european_number, b_en},
    {unicode_class::bidi_european_separator, b_es},
    {unicode_class::bidi_european_terminator, b_et},
    {unicode_class::bidi_arabic_number, b_an},
    {unicode_class::bidi_common_separator, b_cs},
    {unicode_class::bidi_paragraph_separator, b_b},
    {unicode_class::bidi_segment_separator, b_s},
    {unicode_class::bidi_white_space, b_ws},
    {unicode_class::bidi_other_neutral, b_on},
    {unicode_class::bidi_arabic_letter, b_al},
};

// The property classes are spread over two 32-bit words, so the query needs one mask for each;
// this one gathers the low word.
constexpr uint32_t query_low_mask() {
    uint32_t mask = 0;
    for (const class_map_row& row : class_map)
        mask |= unicode_low_bit(row.unicode);
    return mask;
}
constexpr uint32_t query_high_mask() {
    uint32_t mask = 0;
    for (const class_map_row& row : class_map)
        mask |= unicode_high_bit(row.unicode);
    return mask;
}

uint32_t lookup_classes(uint32_t code_point) {
    uint32_t low = 0, high = 0;
    // Zero means that none of the mapped classes applies. Such a character is in neither the left
    // nor the right set, and the analysis has to carry it along without a class to go by.
    if (!unicode_has_property(code_point, query_low_mask(), query_high_mask(), &low, &high))
        return 0;
    uint32_t bits = 0;
    for (const class_map_row& row : class_map)
        if ((low & unicode_low_bit(row.unicode)) || (high & unicode_high_bit(row.unicode)))
            bits |= row.bit;
    return bits;
}

// The classes of a code point; those of ASCII come from a table made once.
uint32_t classes_of(uint32_t code_point) {
    struct ascii_table {
        uint32_t bits[128];
        ascii_table() {
            for (uint32_t c = 0; c < 128; ++c)
                bits[c] = lookup_classes(c);
        }
    };
    // Built on the first call, as a function-local static, and only read afterwards.
    static const ascii_table ascii;
    return code_point < 128 ? ascii.bits[code_point] : lookup_classes(code_point);
}

} // namespace

char16_t bidi_mirror(char16_t c) {
    // Binary search, which relies on mirror_pairs being sorted by character. An empty table would
    // give high = -1 and the loop would not run.
    int low = 0, high = unicode_data::mirror_pair_count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        char16_t at = unicode_data::mirror_pairs[middle].character;
        if (at == c) return unicode_data::mirror_pairs[middle].mirror;
        if (at < c)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return c;
}

bidi_analyzer::~bidi_analyzer() {
    // Moves the runs in use to the free list first, so that the one loop below deletes every
    // record.
    clear();
    while (free_list_) {
        bidi_run* next = free_list_->free_next;
        delete free_list_;
        free_list_ = next;
    }
}

void bidi_analyzer::clear() {
    // Walks the text list because make_run links each run there at once, whether or not it has
    // been placed in the display order.
    for (bidi_run* run = text_first_; run;) {
        // Has to be read before text_next is reset below.
        bidi_run* next = run->text_next;
        run->chars.set_size(0);
        run->positions.set_size(0);
        run->display_prev = run->display_next = run->text_prev = run->text_next = nullptr;
        run->free_next = free_list_;
        free_list_ = run;
        run = next;
    }
    // Only the list heads are reset; text_, length_ and direction_ keep their values until the
    // next analysis.
    first_run_ = text_first_ = text_last_ = display_first_ = display_last_ = nullptr;
}

int bidi_analyzer::width_at(int i) const {
    // A surrogate without its partner, including a high one at the very end of the text, counts as
    // a character of one unit.
    return i + 1 < length_ && is_high_surrogate(text_[i]) && is_low_surrogate(text_[i + 1]) ? 2 : 1;
}

bidi_run* bidi_analyzer::make_run(int start, int end, int level) {
    // The arrays are sized while the record still belongs to the free list (or to the
    // unique_ptr), so that running out of memory loses no record.
    std::unique_ptr<bidi_run> fresh;
    bidi_run* run = free_list_;
    if (!run) {
        fresh.reset(new bidi_run);
        run = fresh.get();
    }
    run->chars.set_size(end - start);
    run->positions.set_size(end - start);
    // A new record passes from the unique_ptr to the text list; a recycled one is unlinked from
    // the head of the free list. Nothing after this point allocates, so the record cannot be lost.
    if (fresh) {
        fresh.release();
    } else {
        free_list_ = run->free_next;
        run->free_next = nullptr;
    }
    run->level = level;
    // Placeholder; analyze_text overwrites it on the first run once all runs exist.
    run->leading_offset = 0xFFFF;
    run->text = text_;
    run->start = start;
    run->end = end;
    int out = 0;
    if (level == 0) {
        for (int i = start; i < end; ++i, ++out) {
            run->chars[out] = text_[i];
            run->positions[out] = i;
        }
    } else {
        // Fills from the last unit to the first. For "X(Y" at indices 4 to 6 the characters come
        // out as "Y", ")", "X" with positions 6, 5, 4.
        for (int i = end - 1; i >= start; --i) {
            // The test i > start keeps a pair from being completed with a unit that lies before
            // the run.
            if (i > start && is_low_surrogate(text_[i]) && is_high_surrogate(text_[i - 1])) {
                run->chars[out] = text_[i - 1];
                run->positions[out++] = i - 1;
                run->chars[out] = text_[i];
                run->positions[out++] = i;
                // Steps over the high surrogate; the loop's own decrement steps over the low one.
                --i;
                continue;
            }
            run->chars[out] = bidi_mirror(text_[i]);
            run->positions[out++] = i;
        }
    }
    run->text_prev = text_last_;
    run->text_next = nullptr;
    if (text_last_)
        text_last_->text_next = run;
    else
        text_first_ = first_run_ = run;
    text_last_ = run;
    return run;
}

// Must place the first run of an analysis: append_display and prepend_display follow display_last_
// and display_first_ without a null test.
void bidi_analyzer::place_first(bidi_run* run) {
    run->display_prev = run->display_next = nullptr;
    display_first_ = display_last_ = run;
}

void bidi_analyzer::append_display(bidi_run* run) {
    run->display_prev = display_last_;
    run->display_next = nullptr;
    display_last_->display_next = run;
    display_last_ = run;
}

void bidi_analyzer::prepend_display(bidi_run* run) {
    run->display_prev = nullptr;
    run->display_next = display_first_;
    display_first_->display_prev = run;
    display_first_ = run;
}

void bidi_analyzer::insert_display_after(bidi_run* anchor, bidi_run* run) {
    // A null anchor means that nothing was displayed before the stretch, so the run goes to the
    // front.
    if (!anchor) {
        prepend_display(run);
        return;
    }
    // The last run has no display_next to relink, so this case cannot use the code below.
    if (anchor == display_last_) {
        append_display(run);
        return;
    }
    run->display_prev = anchor;
    run->display_next = anchor->display_next;
    anchor->display_next->display_prev = run;
    anchor->display_next = run;
}

// Each round takes a right part (level 1), then a number part (level 0), then skips what neither
// took. With R for a Hebrew letter, "R 12,5 R" is mixed and gives [0, 2), [2, 6) and [6, 8); in a
// left-to-right paragraph they are displayed as [6, 8), [2, 6), [0, 2), so the words read from the
// right while the number keeps its digit order.
void bidi_analyzer::split_rtl_stretch(int start, int end, bool mixed) {
    // In a left-to-right paragraph the stretch's runs go, each in turn, right after the run that
    // preceded the stretch, so that they come out in reverse order.
    bidi_run* anchor = display_last_;
    auto place = [&](bidi_run* run) {
        // When the stretch opens the text the anchor is null: its first run starts the display
        // list and each later one goes in front of it.
        if (!display_first_)
            place_first(run);
        else if (direction_ == 0)
            insert_display_after(anchor, run);
        else
            prepend_display(run);
    };
    uint32_t right = mixed ? right_part_mixed : right_part;
    uint32_t number = mixed ? number_part_mixed : number_part;
    // Indices outside the stretch count as no digit, so a separator at either edge is not drawn
    // into a number and classes_ is not read out of range.
    auto is_nd = [&](int i) { return i >= start && i < end && (classes_[i] & b_nd); };
    int pending = start; // start of the next right part: characters skipped before it join it
    int p = start;
    while (p < end) {
        int before = p;
        // A nonspacing mark stays in the part of the character before it, so that it is not cut
        // off from its base.
        while (p < end && (classes_[p] & (right | b_mn)))
            p += width_at(p);
        if (p > pending) place(make_run(pending, p, 1));
        int number_start = p;
        while (p < end) {
            uint32_t c = classes_[p];
            // A mark cannot open a number part, only continue one. A common separator needs a
            // digit on both sides: "1,2" is one part, while in "1,,2" both commas end up in a
            // right part between two numbers.
            bool takes = (c & number) || ((c & b_mn) && p > number_start) ||
                         ((c & b_cs) && is_nd(p - 1) && is_nd(p + 1));
            if (!takes) break;
            p += width_at(p);
        }
        if (p > number_start) place(make_run(number_start, p, 0));
        // Number characters and separators that no part took, and characters of neither set,
        // are skipped into the next right part, up to a digit or another character of a set.
        pending = p;
        while (p < end) {
            uint32_t c = classes_[p];
            // Stops at a digit, because the next round must start a number part there.
            bool skip = !(c & b_nd) && ((c & skipped) || !(c & (left_set | right_set)));
            if (!skip) break;
            p += width_at(p);
        }
        if (p == before) {
            // Cannot happen with the classes above; kept so that no input stops the analysis.
            assert(false && "bidi: right-to-left stretch made no progress");
            p += width_at(p);
            place(make_run(before, p, 1));
            pending = p;
        }
    }
    // Skipped characters at the end have no right part to join, so they form one themselves.
    if (pending < end) place(make_run(pending, end, 1));
}

void bidi_analyzer::analyze(const char16_t* text, int length, int direction) {
    clear();
    try {
        analyze_text(text, length, direction);
    } catch (...) {
        clear(); // no half analysis is left when memory runs out
        length_ = 0;
        throw;
    }
}

void bidi_analyzer::analyze_text(const char16_t* text, int length, int direction) {
    text_ = text;
    start_ = 0;
    // Null text or a negative length is analysed as empty text, which leaves no runs and a
    // direction of -1 undecided.
    length_ = text && length > 0 ? length : 0;
    direction_ = direction < 0 ? -1 : direction > 0 ? 1 : 0;
    if (length_ == 0) return;

    classes_.set_size(length_);
    for (int i = 0; i < length_;) {
        int width = width_at(i);
        uint32_t code_point =
            width == 2 ? surrogate_pair_code_point(text_[i], text_[i + 1]) : text_[i];
        uint32_t bits = classes_of(code_point);
        // Both units get the classes, so code that looks one unit back or ahead, or steps by
        // single units, sees the same answer for either half of a pair.
        for (int k = 0; k < width; ++k)
            classes_[i + k] = bits;
        i += width;
    }

    uint32_t first_strong = 0;
    for (int i = 0; i < length_; ++i) {
        if (classes_[i] & strong_first_set) {
            first_strong = classes_[i];
            break;
        }
    }
    // Without any strong character the direction stays -1; the code below then treats it like
    // right-to-left for placing runs, but not for white space anchors.
    if (direction_ == -1 && first_strong) direction_ = (first_strong & (b_r | b_al)) ? 1 : 0;
    // In a right-to-left paragraph that does not open with a left-to-right letter, the first pass
    // goes straight to the right stretch, so leading neutrals and digits join it.
    bool skip_left = direction_ == 1 && !(first_strong & b_l);

    int p = 0;
    while (p < length_) {
        int before = p;
        bool left_skipped = skip_left;
        if (!skip_left) {
            int start = p, keep = -1;
            int double_quotes = 0, apostrophes = 0, backquotes = 0, parentheses = 0;
            while (p < length_ && (classes_[p] & left_set)) {
                uint32_t c = classes_[p];
                char16_t unit = text_[p];
                int* count = unit == '"'                  ? &double_quotes
                             : unit == '\''               ? &apostrophes
                             : unit == '`'                ? &backquotes
                             : unit == '(' || unit == ')' ? &parentheses
                                                          : nullptr;
                p += width_at(p);
                // keep is the end of the run as far as it is sure to be left-to-right. The second
                // of a pair of quotes, or a closing parenthesis, anchors as well: in "a (b) " the
                // ")" makes the count 2 and keep 5, so only the last space is given up.
                if ((c & left_anchors) || (count && ++*count % 2 == 0)) keep = p;
            }
            // Outside a left-to-right paragraph, trailing neutrals go to the right stretch.
            if (direction_ != 0 && keep >= 0) p = keep;
            // Empty when the text, or what is left after the previous stretch, begins with a
            // right-to-left character.
            if (p > start) {
                bidi_run* run = make_run(start, p, 0);
                if (!display_first_)
                    place_first(run);
                else if (direction_ == 0)
                    append_display(run);
                else
                    prepend_display(run);
            }
        }
        skip_left = false;

        int start = p, keep = -1;
        bool mixed = false;
        // White space anchors a right stretch only in a right-to-left paragraph: elsewhere the
        // space after a right-to-left word belongs between it and the left-to-right text after.
        uint32_t anchors = direction_ == 1 ? right_anchors : right_anchors & ~b_ws;
        while (p < length_) {
            uint32_t c = classes_[p];
            // Characters without any class do not stop the loop, so they travel with the right
            // stretch.
            if ((c & left_set) && !(c & right_set)) break;
            if (c & mixed_triggers) mixed = true;
            p += width_at(p);
            if (c & anchors) keep = p;
        }
        bool stopped_by_l = p < length_ && (classes_[p] & b_l);
        // Gives back what follows the last anchor, for the next left run to take. With R for a
        // Hebrew letter, "RR ab" in a left-to-right paragraph has keep = 2, so the stretch is [0,
        // 2) and " ab" the next run. In a right-to-left paragraph this happens only before a
        // left-to-right letter, so punctuation that ends the text stays right-to-left.
        if ((direction_ != 1 || stopped_by_l) && keep >= 0) p = keep;
        if (p > start) split_rtl_stretch(start, p, mixed);
        // A pass that skipped its left run may leave p where it was; the next pass then tries the
        // left run.
        if (p == before && !left_skipped) {
            assert(false && "bidi: analysis made no progress");
            break;
        }
    }

    if (first_run_) first_run_->leading_offset = first_run_->level == 1 ? first_run_->length() : 0;
}

namespace {

// The classes that run boundaries test of the ASCII units, looked up once: most text is ASCII.
struct ascii_run_classes {
    uint32_t low[128];
    uint32_t high[128];
    // Must get the same masks as the direct look-up in is_text_run_boundary, or ASCII and other
    // characters would be compared by different classes.
    ascii_run_classes(uint32_t low_mask, uint32_t high_mask) {
        for (uint32_t c = 0; c < 128; ++c)
            unicode_has_property(c, low_mask, high_mask, &low[c], &high[c]);
    }
};

} // namespace

bool is_text_run_boundary(char16_t c, uint32_t& run_low, uint32_t& run_high, bool& rtl) {
    // The decimal digit class is not asked for, so digits are told apart only by their bidi class.
    constexpr uint32_t low_mask = unicode_low_bit(unicode_class::nonspacing_mark) |
                                  unicode_low_bit(unicode_class::open_punctuation) |
                                  unicode_low_bit(unicode_class::close_punctuation) |
                                  unicode_low_bit(unicode_class::other_symbol) |
                                  unicode_low_bit(unicode_class::bidi_left_to_right) |
                                  unicode_low_bit(unicode_class::bidi_right_to_left) |
                                  unicode_low_bit(unicode_class::bidi_european_number) |
                                  unicode_low_bit(unicode_class::bidi_european_separator);
    constexpr uint32_t high_mask = unicode_high_bit(unicode_class::bidi_european_terminator) |
                                   unicode_high_bit(unicode_class::bidi_arabic_number) |
                                   unicode_high_bit(unicode_class::bidi_common_separator) |
                                   unicode_high_bit(unicode_class::bidi_paragraph_separator) |
                                   unicode_high_bit(unicode_class::bidi_segment_separator) |
                                   unicode_high_bit(unicode_class::bidi_white_space) |
                                   unicode_high_bit(unicode_class::bidi_other_neutral) |
                                   unicode_high_bit(unicode_class::bidi_arabic_letter);
    constexpr uint32_t rtl_low = unicode_low_bit(unicode_class::bidi_right_to_left);
    constexpr uint32_t rtl_high = unicode_high_bit(unicode_class::bidi_arabic_letter);
    constexpr uint32_t mark = unicode_low_bit(unicode_class::nonspacing_mark);
    constexpr uint32_t brackets = unicode_low_bit(unicode_class::open_punctuation) |
                                  unicode_low_bit(unicode_class::close_punctuation);

    if (is_high_surrogate(c)) {
        // The run's classes stay as they were, since a single surrogate has none of its own to
        // start a run with.
        rtl = (run_low & rtl_low) || (run_high & rtl_high);
        return true;
    }
    if (is_low_surrogate(c)) return false;
    uint32_t low = 0, high = 0;
    if (c < 128) {
        static const ascii_run_classes ascii(low_mask, high_mask);
        low = ascii.low[c];
        high = ascii.high[c];
    } else {
        unicode_has_property(c, low_mask, high_mask, &low, &high);
    }
    // The first character only lends the run its classes. If it has none, both words stay 0 and
    // the next character is again treated as the first.
    if (run_low == 0 && run_high == 0) {
        run_low = low;
        run_high = high;
        return false;
    }
    if (low != run_low || high != run_high) {
        // A mark joins the run without changing its classes, so the character after it is still
        // compared with the base text.
        if (low & mark) return false;
        // Describes the run that ends here, so it must be worked out before the classes are
        // replaced.
        rtl = (run_low & rtl_low) || (run_high & rtl_high);
        run_low = low;
        run_high = high;
        return true;
    }
    rtl = (run_low & rtl_low) || (run_high & rtl_high);
    // With equal classes, the second "(" of "((" still starts a run, and so does each of two
    // adjacent ideographs. The c >= 128 test spares ASCII the look-up.
    return (low & brackets) || (c >= 128 && can_break_anywhere(c));
}

} // namespace tool
