// Property queries over the generated range tables through a table of the first 256 code points
// and the process-wide mask cache, simple case mapping over the case-pair table, and the UTF-16
// case and class functions.
#include "core/tool_unicode.h"

#include "core/tool_hash.h"
#include "core/unicode_tables.h"
#include "platform/kernel32/kernel32.h"

#include <atomic>
#include <new>

namespace tool {

static_assert(unicode_mask_letters == (unicode_low_bit(unicode_class::uppercase_letter) |
                                       unicode_low_bit(unicode_class::lowercase_letter) |
                                       unicode_low_bit(unicode_class::titlecase_letter) |
                                       unicode_low_bit(unicode_class::modifier_letter) |
                                       unicode_low_bit(unicode_class::other_letter)),
              "letters mask");
static_assert(unicode_mask_letters_digits ==
                  (unicode_mask_letters | unicode_low_bit(unicode_class::decimal_digit)),
              "letters and digits mask");
static_assert(unicode_mask_upper == unicode_low_bit(unicode_class::uppercase_letter), "upper");
static_assert(unicode_mask_lower == unicode_low_bit(unicode_class::lowercase_letter), "lower");
static_assert(unicode_mask_controls_format == (unicode_low_bit(unicode_class::control) |
                                               unicode_low_bit(unicode_class::format)),
              "controls and format mask");
static_assert(unicode_class_count == unicode_data::class_count, "class count of the tables");

namespace {

constexpr uint32_t max_code_point = 0x10FFFF;
constexpr uint32_t cache_buckets = 8037;

struct mask_pair {
    uint32_t low;
    uint32_t high;
};

// True when one of the class's ranges holds the code point.
bool class_contains(int cls, uint32_t cp) {
    const uint16_t start = unicode_data::class_start[cls];
    if (start == unicode_data::no_ranges) return false;
    int next = cls + 1;
    while (unicode_data::class_start[next] == unicode_data::no_ranges)
        ++next; // class_start[class_count] is the total and never no_ranges
    int lo = start;
    int hi = unicode_data::class_start[next] - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const unicode_data::code_range& r = unicode_data::ranges[mid];
        if (cp < r.first)
            hi = mid - 1;
        else if (cp > r.last)
            lo = mid + 1;
        else
            return true;
    }
    return false;
}

mask_pair compute_masks(uint32_t cp) {
    mask_pair m = {0, 0};
    for (int cls = 0; cls < unicode_class_count; ++cls) {
        if (!class_contains(cls, cp)) continue;
        if (cls < 32)
            m.low |= 1u << cls;
        else
            m.high |= 1u << (cls - 32);
    }
    return m;
}

// The process-wide cache from code point to its mask pair. The lock guards the table; a code
// point is in the table only with its masks computed. The lock is made once by the first
// caller (the function-local static), the table on the first query; both go at process exit,
// after which queries compute their answer without the cache.
struct property_cache {
    CRITICAL_SECTION lock;
    hash_table<uint32_t, mask_pair>* masks = nullptr;

    property_cache() { InitializeCriticalSection(&lock); }
    ~property_cache();
};

std::atomic<bool> cache_gone{false};

property_cache::~property_cache() {
    cache_gone.store(true);
    EnterCriticalSection(&lock);
    delete masks;
    masks = nullptr;
    LeaveCriticalSection(&lock);
    DeleteCriticalSection(&lock);
}

property_cache& cache() {
    static property_cache instance;
    return instance;
}

// The masks of the first 256 code points, which text asks about most, made once on first use
// and read without the lock. Trivially destructible, so it serves until the process ends.
struct latin1_table {
    mask_pair masks[256];
    latin1_table() {
        for (uint32_t cp = 0; cp < 256; ++cp)
            masks[cp] = compute_masks(cp);
    }
};

mask_pair cached_masks(uint32_t cp) {
    if (cp < 256) {
        static const latin1_table latin1;
        return latin1.masks[cp];
    }
    if (cache_gone.load()) return compute_masks(cp);
    property_cache& c = cache();
    EnterCriticalSection(&c.lock);
    if (!c.masks) c.masks = new (std::nothrow) hash_table<uint32_t, mask_pair>(cache_buckets);
    mask_pair m;
    const int known = c.masks ? c.masks->size() : 0;
    int index = -1;
    if (c.masks) {
        try {
            index = c.masks->index_of(cp, lookup::create);
        } catch (const std::bad_alloc&) {
            index = -1; // property tests never fail: the answer goes uncached
        }
    }
    if (index < 0) {
        m = compute_masks(cp); // out of memory: answer without caching
    } else {
        if (index == known) c.masks->value(index) = compute_masks(cp);
        m = c.masks->value(index);
    }
    LeaveCriticalSection(&c.lock);
    return m;
}

enum case_section { upper_letters = 0, lower_letters = 1, title_letters = 2 };

// The letter's triple in one section of the case-pair table (binary search), or null.
const unicode_data::case_triple* find_case_triple(case_section section, uint32_t cp) {
    int lo = static_cast<int>(unicode_data::case_section_start[section]);
    int hi = static_cast<int>(unicode_data::case_section_start[section + 1]) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const unicode_data::case_triple& t = unicode_data::case_pairs[mid];
        if (cp < t.letter)
            hi = mid - 1;
        else if (cp > t.letter)
            lo = mid + 1;
        else
            return &t;
    }
    return nullptr;
}

constexpr uint32_t title_bit = unicode_low_bit(unicode_class::titlecase_letter);

} // namespace

bool unicode_has_property(uint32_t code_point, uint32_t low_mask, uint32_t high_mask,
                          uint32_t* matched_low, uint32_t* matched_high) {
    mask_pair m = {0, 0};
    if ((low_mask | high_mask) != 0 && code_point <= max_code_point) m = cached_masks(code_point);
    const uint32_t low = low_mask & m.low;
    const uint32_t high = high_mask & m.high;
    if (matched_low) *matched_low = low;
    if (matched_high) *matched_high = high;
    return (low | high) != 0;
}

uint32_t unicode_to_upper(uint32_t code_point) {
    uint32_t kind = 0;
    if (!unicode_has_property(code_point, unicode_mask_lower | title_bit, 0, &kind))
        return code_point;
    // Lower-case letters hold {letter, upper, title}, title-case ones {letter, upper, lower}.
    const case_section section = kind & unicode_mask_lower ? lower_letters : title_letters;
    const unicode_data::case_triple* t = find_case_triple(section, code_point);
    return t ? t->first : code_point;
}

uint32_t unicode_to_lower(uint32_t code_point) {
    uint32_t kind = 0;
    if (!unicode_has_property(code_point, unicode_mask_upper | title_bit, 0, &kind))
        return code_point;
    // Upper-case letters hold {letter, lower, title}, title-case ones {letter, upper, lower}.
    if (kind & unicode_mask_upper) {
        const unicode_data::case_triple* t = find_case_triple(upper_letters, code_point);
        return t ? t->first : code_point;
    }
    const unicode_data::case_triple* t = find_case_triple(title_letters, code_point);
    return t ? t->second : code_point;
}

size_t unicode_property_cache_size() {
    if (cache_gone.load()) return 0;
    property_cache& c = cache();
    EnterCriticalSection(&c.lock);
    const size_t size = c.masks ? static_cast<size_t>(c.masks->size()) : 0;
    LeaveCriticalSection(&c.lock);
    return size;
}

char16_t towupper(char16_t c) {
    const uint32_t upper = unicode_to_upper(c);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

char16_t towlower(char16_t c) {
    const uint32_t lower = unicode_to_lower(c);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

bool iswalpha(char16_t c) {
    return unicode_has_property(c, unicode_mask_letters, 0);
}

bool iswdigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool iswalnum(char16_t c) {
    return unicode_has_property(c, unicode_mask_letters_digits, 0);
}

bool iswupper(char16_t c) {
    return unicode_has_property(c, unicode_mask_upper, 0);
}

bool iswlower(char16_t c) {
    return unicode_has_property(c, unicode_mask_lower, 0);
}

bool iswpunct(char16_t c) {
    constexpr uint32_t low = unicode_low_bit(unicode_class::connector_punctuation) |
                             unicode_low_bit(unicode_class::dash_punctuation) |
                             unicode_low_bit(unicode_class::open_punctuation) |
                             unicode_low_bit(unicode_class::close_punctuation) |
                             unicode_low_bit(unicode_class::other_punctuation) |
                             unicode_low_bit(unicode_class::math_symbol) |
                             unicode_low_bit(unicode_class::currency_symbol) |
                             unicode_low_bit(unicode_class::modifier_symbol) |
                             unicode_low_bit(unicode_class::other_symbol);
    constexpr uint32_t high = unicode_high_bit(unicode_class::initial_quote_punctuation) |
                              unicode_high_bit(unicode_class::final_quote_punctuation);
    return unicode_has_property(c, low, high);
}

} // namespace tool
