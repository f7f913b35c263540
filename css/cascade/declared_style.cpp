// The declared values of a rule as lists of the fields its declarations set. Each table below
// names the fields of one kind that style::merge copies when they are set; together with the
// fields that keep a record whole they are every field the merge reads.
#include "css/declared_style.h"

#include "css/parse/css_properties.h"

#include <cstdlib>
#include <new>
#include <type_traits>

namespace html {

namespace {

// Codes and colours: 32-bit fields with the value that leaves them unset.
struct word_row {
    // A function rather than a member pointer, because the rows name nested members and array
    // elements such as rect.border_color[2].
    uint32_t& (*field)(style& s);
    uint32_t unset;
};

template <typename T>
struct field_row {
    T& (*field)(style& s);
};

// The cast lets enums, integers and colours share one table and one entry type. It holds only for
// members exactly 32 bits wide; a narrower one would be read and written together with its
// neighbours.
#define WORD(expression, unset)                                                                    \
    {                                                                                              \
        [](style& s) -> uint32_t& { return reinterpret_cast<uint32_t&>(s.expression); },           \
            uint32_t(unset)                                                                        \
    }
#define CODE(expression) WORD(expression, UNDEFINED_INT)
#define CODE255(expression) WORD(expression, UNDEFINED_CODE_255)
#define COLOR(expression) WORD(expression, NO_COLOR)
#define FOUR(MACRO, expression)                                                                    \
    MACRO(expression[0]), MACRO(expression[1]), MACRO(expression[2]), MACRO(expression[3])
#define FIELD(type, expression)                                                                    \
    {                                                                                              \
        [](style& s) -> type& { return s.expression; }                                             \
    }

// Entries refer to a field by its index in this table, and word_offsets uses the same index. A
// field that style::merge copies needs a row in one of these tables or a test in must_stay_whole;
// otherwise a take leaves it behind in the record and merge_into never writes it.
const word_row word_rows[] = {
    COLOR(chars.color),
    CODE255(chars.font_style),
    CODE(chars.font_weight),
    CODE(chars.white_space),
    CODE(chars.text_wrap),
    CODE(chars.cursor),
    CODE(chars.text_transform),
    CODE255(chars.direction),
    COLOR(chars.selection_color),
    COLOR(chars.selection_background_color),
    WORD(chars.mapping, 0),
    WORD(para.text_align, 0),
    CODE255(para.list_style_position),
    CODE(para.list_style_type),
    CODE(para.list_marker_style),
    COLOR(para.list_marker_color),
    FOUR(COLOR, rect.background_corner_colors),
    CODE(rect.background.repeat),
    CODE(rect.background.attachment),
    CODE(rect.background.clip),
    CODE(rect.foreground.repeat),
    CODE(rect.foreground.attachment),
    CODE(rect.foreground.clip),
    CODE(rect.text_decoration),
    WORD(rect.opacity, UNDEFINED_OPACITY),
    FOUR(COLOR, rect.border_color),
    COLOR(rect.outline_color),
    FOUR(CODE, rect.border_style),
    CODE(rect.outline_style),
    CODE(rect.display),
    CODE(rect.visibility),
    CODE(rect.overflow_x),
    CODE(rect.overflow_y),
    CODE(rect.clear),
    CODE(rect.position),
    CODE(rect.transition_kind),
    CODE(rect.foreground_image_cursor),
    CODE(rect.page_break_before),
    CODE(rect.page_break_after),
    CODE(rect.page_break_inside),
    CODE(rect.z_index),
    CODE(rect.draggable),
    CODE(rect.drop),
    CODE255(rect.text_overflow),
    WORD(rect.vertical_align, 0),
    WORD(rect.horizontal_align, 0),
    CODE(rect.decoration_code[0]),
    CODE(rect.decoration_code[1]),
};

#define SIZE(expression) FIELD(size_value, expression)
#define LAYER_SIZES(layer)                                                                         \
    SIZE(layer.position[0]), SIZE(layer.position[1]), SIZE(layer.position[2]),                     \
        SIZE(layer.position[3]), SIZE(layer.position[4]), SIZE(layer.size[0]),                     \
        SIZE(layer.size[1]), FOUR(SIZE, layer.offset)

// Arrays longer than four are covered by FOUR for elements 0 to 3 and by single rows for the rest,
// as with the eight values of rect.border_radius.
const field_row<size_value> size_rows[] = {
    SIZE(chars.font_size),
    SIZE(chars.line_height),
    SIZE(para.text_indent),
    SIZE(para.list_marker_size),
    LAYER_SIZES(rect.background),
    LAYER_SIZES(rect.foreground),
    FOUR(SIZE, rect.border_width),
    FOUR(SIZE, rect.border_radius),
    SIZE(rect.border_radius[4]),
    SIZE(rect.border_radius[5]),
    SIZE(rect.border_radius[6]),
    SIZE(rect.border_radius[7]),
    FOUR(SIZE, rect.padding),
    FOUR(SIZE, rect.margin),
    FOUR(SIZE, rect.hit_margin),
    SIZE(rect.outline_width),
    SIZE(rect.outline_offset),
    SIZE(rect.outline_shift_x),
    SIZE(rect.outline_shift_y),
    SIZE(rect.width),
    SIZE(rect.height),
    SIZE(rect.min_width),
    SIZE(rect.min_height),
    SIZE(rect.max_width),
    SIZE(rect.max_height),
    SIZE(rect.border_spacing_x),
    SIZE(rect.border_spacing_y),
    SIZE(rect.left),
    SIZE(rect.top),
    SIZE(rect.right),
    SIZE(rect.bottom),
    FOUR(SIZE, rect.outer_offset),
};

const field_row<tool::string> string_rows[] = {
    FIELD(tool::string, chars.font_family),
    FIELD(tool::string, para.style_set_name),
    FIELD(tool::string, rect.vertical_scrollbar),
    FIELD(tool::string, rect.horizontal_scrollbar),
    FIELD(tool::string, rect.prototype),
    FIELD(tool::string, rect.prototype_url),
    FIELD(tool::string, rect.context_menu_selector),
    FIELD(tool::string, rect.context_menu_url),
    FIELD(tool::string, rect.accept_drop),
};

const field_row<tool::ustring> text_rows[] = {
    FIELD(tool::ustring, rect.role),
    FIELD(tool::ustring, rect.content),
};

const field_row<tool::value> value_rows[] = {
    FIELD(tool::value, rect.scroll_manner_x),
    FIELD(tool::value, rect.scroll_manner_y),
};

const field_row<image_ref> image_rows[] = {
    FIELD(image_ref, para.list_style_image),
    FIELD(image_ref, rect.background.image),
    FIELD(image_ref, rect.foreground.image),
};

#define LENGTH(expression) FIELD(length_value, expression)
const field_row<length_value> length_rows[] = {FOUR(LENGTH, rect.decoration_paint)};

#undef LENGTH
#undef LAYER_SIZES
#undef SIZE
#undef FIELD
#undef FOUR
#undef COLOR
#undef CODE255
#undef CODE
#undef WORD

// Whether the merge copies the field: the same tests as style::merge's.
bool is_set(const size_value& v) {
    return !v.is_undefined();
}
bool is_set(const tool::string& v) {
    return !v.is_empty();
}
bool is_set(const tool::ustring& v) {
    return !v.is_empty();
}
bool is_set(const tool::value& v) {
    return !v.is_undefined();
}
bool is_set(const image_ref& v) {
    // A reference without a table still counts as set when its index is -1 (0xFFFFFFFF), so that
    // value reaches the target instead of being passed over.
    return v.table() || v.index() == int32_t(0xFFFFFFFF);
}
bool is_set(const length_value& v) {
    return !v.is_undefined();
}

// A record every row's field is found in once, to know its place in any record.
style& probe_record() {
    // Local to the function so that it is constructed on first use, which comes while the offset
    // tables below are being initialized.
    static style probe;
    return probe;
}

// The byte offsets of the rows' fields in a record, so that a record is scanned without a call
// per field.
template <size_t N>
struct row_offsets {
    // Offsets are narrowed to 16 bits without a check, so a style record has to stay below 65536
    // bytes.
    uint16_t at[N];

    template <typename Row>
    explicit row_offsets(const Row (&rows)[N]) {
        style& probe = probe_record();
        // The distance from the start of the probe to its field is the same in every style record,
        // so one measurement per row serves them all.
        for (size_t i = 0; i < N; ++i)
            at[i] = uint16_t(reinterpret_cast<char*>(&rows[i].field(probe)) -
                             reinterpret_cast<char*>(&probe));
    }
};

template <typename T>
T& field_at(style& s, uint16_t offset) {
    // T has to be the type of the row the offset came from; nothing here checks it. Words are the
    // exception in form only: they are read as uint32_t, as the cast in WORD does.
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&s) + offset);
}

// Defined after the row tables they measure, and only read once filled. Index i here is index i in
// the matching table.
const row_offsets<std::size(word_rows)> word_offsets(word_rows);
const row_offsets<std::size(size_rows)> size_offsets(size_rows);
const row_offsets<std::size(string_rows)> string_offsets(string_rows);
const row_offsets<std::size(text_rows)> text_offsets(text_rows);
const row_offsets<std::size(value_rows)> value_offsets(value_rows);
const row_offsets<std::size(image_rows)> image_offsets(image_rows);
const row_offsets<std::size(length_rows)> length_offsets(length_rows);

// Moves every set field of the rows' kind out of the record into the list.
template <typename T, typename Entry, size_t N>
void take_rows(style& record, const row_offsets<N>& offsets, tool::array<Entry>& out) {
    // Walking the rows in order leaves the entries sorted by row without a separate sort.
    for (size_t i = 0; i < N; ++i) {
        T& field = field_at<T>(record, offsets.at[i]);
        if (!is_set(field)) continue;
        out.push(Entry{uint16_t(i), std::move(field)});
        // A move may leave the old value in place or in some other state, so the field is reset
        // explicitly. The scratch record can then be filled again, and check_unset finds it as
        // new.
        field = T();
    }
}

template <typename T, typename Entries, size_t N>
void put_rows(style& target, const row_offsets<N>& offsets, const Entries& entries) {
    using Entry = std::remove_cv_t<std::remove_reference_t<decltype(*entries.begin())>>;
    // No is_set test is needed, because only set values were put into the entries. Fields of the
    // target without an entry keep what they had.
    for (const Entry& e : entries)
        field_at<T>(target, offsets.at[e.row]) = e.value;
}

// For each property code of fixed fields, the rows of its fields in the words' or the sizes'
// table; not known for every other property (and for one setting a field those tables do not
// hold).
struct applied_row {
    // Says which table the row number indexes: the same number means different fields in word_rows
    // and size_rows.
    enum kind_code : uint8_t { word, size } kind = word;
    uint16_t row = 0;
};

struct applied_rows {
    // The rows count only when known is true. A property with known true and count 0 is valid and
    // simply contributes no field.
    struct property_rows {
        bool known = false;
        uint8_t count = 0;
        applied_row rows[css_max_property_fields];
    };
    property_rows of[css_property_count];

    applied_rows() {
        for (int id = 0; id < css_property_count; ++id) {
            int offsets[css_max_property_fields];
            int count = css_property_field_offsets(id, offsets);
            // A negative count marks a property without fixed fields; it stays unknown, and a rule
            // using it goes through the full scan.
            if (count < 0) continue;
            property_rows& p = of[id];
            p.known = true;
            for (int k = 0; k < count && p.known; ++k) {
                // Cleared for each field and set again only by a match, so the loop stops at the
                // first field in neither table and the property ends unknown. With a word field
                // followed by a string field, the first adds a row, the second finds none, and
                // known stays false; the row already stored is then never read.
                p.known = false;
                for (size_t i = 0; i < std::size(word_rows) && !p.known; ++i)
                    if (word_offsets.at[i] == offsets[k]) {
                        p.rows[p.count++] = {applied_row::word, uint16_t(i)};
                        p.known = true;
                    }
                // Skipped when the word table has matched, since known is true by then; a field
                // therefore gets one row at most.
                for (size_t i = 0; i < std::size(size_rows) && !p.known; ++i)
                    if (size_offsets.at[i] == offsets[k]) {
                        p.rows[p.count++] = {applied_row::size, uint16_t(i)};
                        p.known = true;
                    }
            }
        }
    }
};

const applied_rows& rows_of_properties() {
    // Built on the first call, when the offset tables it searches are needed, and shared by later
    // calls.
    static const applied_rows rows;
    return rows;
}

// Orders a short list by row, as the walk of the rows makes it.
template <typename Entry>
void sort_by_row(tool::array<Entry>& entries) {
    // An insertion sort: rows 5, 2, 9, 1 become 2, 5, 9, 1 and then 1, 2, 5, 9. Rows do not
    // repeat, because a field is unset as soon as it is taken.
    Entry* head = entries.head();
    for (int i = 1; i < entries.size(); ++i)
        for (int j = i; j > 0 && head[j].row < head[j - 1].row; --j)
            std::swap(head[j], head[j - 1]);
}

// A field whose merge is more than a copy, or that the lists do not hold, is set.
bool must_stay_whole(const style& r) {
    if (r.transition || !r.name.is_empty()) return true;
    for (const tool::handle<tool::resource>& handler : r.actions.handlers)
        if (handler) return true;
    const rect_style& rect = r.rect;
    // None of these has a row in the tables. A record with only float_code set, for example, would
    // lose it if it were split into lists, so it is kept as a record.
    return rect.background.transformation || rect.background.transformation_continues ||
           rect.foreground.transformation || rect.foreground.transformation_continues ||
           rect.float_code != UNDEFINED_INT || !rect.float_name.is_empty() ||
           rect.flow.is_defined() || !rect.behavior.is_empty() ||
           rect.display_model != UNDEFINED_INT || rect.overflow_extent_set[0] ||
           rect.overflow_extent_set[1];
}

// In the test build: the record the fields were moved out of is left unset, as a new one.
void check_unset(const style& r) {
#ifndef NDEBUG
    // Custom properties and the transition are tested on their own beside the comparison with a
    // new record.
    static const style unset;
    if (r.differs(unset) || !r.custom_properties.is_empty() || r.transition)
        std::abort(); // a field the tables do not name
#else
    (void)r;
#endif
}

} // namespace

struct declared_style::filled_lists {
    // Working lists, one per kind of row, that grow while a record is scanned. Once their sizes
    // are known, keep_lists moves them into a single block of exactly that size.
    tool::array<word_entry> words;
    tool::array<size_entry> sizes;
    tool::array<entry<tool::string>> strings;
    tool::array<entry<tool::ustring>> texts;
    tool::array<entry<tool::value>> values;
    tool::array<entry<image_ref>> images;
    tool::array<entry<length_value>> lengths;

    // The thread's lists, emptied (a take that ran out of memory may have left entries).
    static filled_lists& of_thread() {
        // One set per thread is enough although take calls itself: the inner take for the
        // !important record has finished with the lists before the outer one starts to fill them.
        thread_local filled_lists lists;
        lists.words.set_size(0);
        lists.sizes.set_size(0);
        lists.strings.set_size(0);
        lists.texts.set_size(0);
        lists.values.set_size(0);
        lists.images.set_size(0);
        lists.lengths.set_size(0);
        return lists;
    }
};

namespace {

// The bytes a run of count entries takes in the lists' block, so that the next run starts
// aligned for any kind.
template <typename T>
size_t run_bytes(int count) {
    constexpr size_t a = alignof(std::max_align_t);
    // Rounds up to a multiple of the strictest alignment, which is a power of two. With an
    // alignment of 16, three entries of 8 bytes take 24 bytes and the run is given (24 + 15) & ~15
    // = 32.
    return (size_t(count) * sizeof(T) + a - 1) & ~(a - 1);
}

// Moves the filled entries to the place and points the run at them; answers the place after.
template <typename T, typename Run>
char* move_run(tool::array<T>& filled, Run& run, char* place) {
    run.count = filled.size();
    // An empty run takes no bytes, so the next run starts at the same place and head is left
    // alone.
    if (run.count == 0) return place;
    run.head = reinterpret_cast<T*>(place);
    // The place is raw memory, so each entry is constructed in it rather than assigned.
    for (int i = 0; i < run.count; ++i)
        new (run.head + i) T(std::move(filled[i]));
    filled.set_size(0);
    return place + run_bytes<T>(run.count);
}

} // namespace

declared_style::~declared_style() {
    // The entries were built by placement new, so nothing else calls their destructors. They may
    // own strings, values or images, and have to be destroyed before the block under them is
    // freed.
    auto end = [](auto& run) {
        using T = std::remove_reference_t<decltype(*run.head)>;
        for (int i = 0; i < run.count; ++i)
            run.head[i].~T();
    };
    end(words_);
    end(sizes_);
    end(strings_);
    end(texts_);
    end(values_);
    end(images_);
    end(lengths_);
    // keep_lists sets heap_block_ only when there is no arena, so memory from an arena is not
    // given back here.
    tool::free_block(heap_block_);
}

void declared_style::keep_lists(filled_lists& lists) {
    // The sum has to cover the same seven lists, with the same rounding, as the move_run calls
    // below: move_run does not check for the end of the block.
    size_t bytes = run_bytes<word_entry>(lists.words.size()) +
                   run_bytes<size_entry>(lists.sizes.size()) +
                   run_bytes<entry<tool::string>>(lists.strings.size()) +
                   run_bytes<entry<tool::ustring>>(lists.texts.size()) +
                   run_bytes<entry<tool::value>>(lists.values.size()) +
                   run_bytes<entry<image_ref>>(lists.images.size()) +
                   run_bytes<entry<length_value>>(lists.lengths.size());
    // Without entries no block is taken and the runs stay empty, as for a rule that sets only
    // custom properties.
    if (bytes == 0) return;
    char* place;
    if (tool::arena* a = home()) {
        place = static_cast<char*>(a->take(bytes));
    } else {
        heap_block_ = tool::allocate_block(bytes);
        place = static_cast<char*>(heap_block_);
    }
    // Each call answers where the next run begins, so the runs lie one after another in the block.
    place = move_run(lists.words, words_, place);
    place = move_run(lists.sizes, sizes_, place);
    place = move_run(lists.strings, strings_, place);
    place = move_run(lists.texts, texts_, place);
    place = move_run(lists.values, values_, place);
    place = move_run(lists.images, images_, place);
    move_run(lists.lengths, lengths_, place);
}

// Turns a filled scratch record into a declared style. On return the scratch is either the same
// record with its fields unset, ready to be filled again, or, when the record had to be kept
// whole, no longer the caller's: the handle was swapped with the new object's empty one, and the
// caller needs a new record.
tool::handle<declared_style> declared_style::take(tool::handle<style>& scratch, bool important,
                                                  const applied_properties* applied,
                                                  const applied_properties* applied_important,
                                                  tool::arena* arena) {
    tool::handle<declared_style> d(make<declared_style>(arena));
    if (important && scratch->important) {
        // Taken first, while the scratch is still in hand. The inner call passes false, so it goes
        // one level deep only.
        d->important_ = take(scratch->important, false, applied_important, nullptr, arena);
        // An !important record that set nothing is dropped, so has_important answers false for it.
        if (d->important_->is_empty()) d->important_ = nullptr;
    }
    // When this answers false the record has not been touched, so it can still be kept whole
    // below.
    if (d->take_fields(*scratch, applied)) return d;
    // Kept whole, with its !important record whole too: the one kept whole above (taken from
    // the scratch already), or one made of the fields taken.
    d->whole_.swap(scratch);
    // A whole record needs a style here, not lists, and record() gives one in either case. The
    // assignment comes before important_ is released, because important_ is what owns that record
    // until then.
    d->whole_->important = d->important_ ? d->important_->record() : nullptr;
    d->important_ = nullptr;
    return d;
}

tool::handle<declared_style> declared_style::of_record(style* record) {
    // Keeps the given record itself without scanning or copying it; the answers below are then
    // read from the record each time.
    tool::handle<declared_style> d(new declared_style());
    d->whole_ = record;
    return d;
}

bool declared_style::has_important() const {
    // The !important part lives in one of two places: inside the whole record, or in important_
    // when the fields were split into lists.
    return whole_ ? bool(whole_->important) : bool(important_);
}

void declared_style::merge_important_into(style& target) const {
    if (whole_) return target.merge(whole_->important.ptr(), merge_all);
    if (important_) important_->merge_into(target);
}

bool declared_style::affects_layout() const {
    // The stored flag is needed for the lists because the record it was computed from has been
    // emptied.
    return whole_ ? whole_->affects_layout() : affects_layout_;
}

bool declared_style::names_a_set() const {
    return whole_ ? !whole_->para.style_set_name.is_empty() : names_a_set_;
}

bool declared_style::take_applied_fields(style& record, const applied_properties& applied,
                                         filled_lists& lists) {
    const applied_rows& rows = rows_of_properties();
    // All codes are checked before any field is moved. A false answer therefore leaves the record
    // and the lists untouched, and the caller can run the full scan from the start.
    for (uint16_t code : applied.codes)
        if (code >= css_property_count || !rows.of[code].known) return false;
    for (uint16_t code : applied.codes) {
        const applied_rows::property_rows& p = rows.of[code];
        for (int k = 0; k < p.count; ++k) {
            const applied_row& r = p.rows[k];
            // A field not converted, or taken already for an earlier property, is unset.
            if (r.kind == applied_row::word) {
                uint32_t& field = field_at<uint32_t>(record, word_offsets.at[r.row]);
                // Compared with the row's own unset value, as 0 is unset for some words and a real
                // value for others.
                if (field == word_rows[r.row].unset) continue;
                lists.words.push(word_entry{r.row, field});
                field = word_rows[r.row].unset;
            } else {
                size_value& field = field_at<size_value>(record, size_offsets.at[r.row]);
                if (!is_set(field)) continue;
                lists.sizes.push(size_entry{r.row, std::move(field)});
                field = size_value();
            }
        }
    }
    // Codes follow the applied list, not the tables, so the entries are put in row order here.
    // Only these two lists can have entries, since known properties have rows in no other table.
    sort_by_row(lists.words);
    sort_by_row(lists.sizes);
    return true;
}

// Moves the record's set fields into this object's lists and answers true, or answers false with
// nothing changed when the record has to stay whole.
bool declared_style::take_fields(style& record, const applied_properties* applied) {
    if (must_stay_whole(record)) return false;
    // Both answers depend on fields that are about to be moved out, so they are read first.
    affects_layout_ = record.affects_layout();
    names_a_set_ = !record.para.style_set_name.is_empty();
    filled_lists& lists = filled_lists::of_thread();
    // The short way visits only the fields of the applied properties instead of every row. It
    // needs a complete list of them, because a field set by anything else would stay behind in the
    // record.
    if (applied && applied->complete && take_applied_fields(record, *applied, lists)) {
        keep_lists(lists);
        // The swap hands the record this object's still empty list, which leaves it unset as
        // check_unset demands.
        custom_properties_.swap(record.custom_properties);
        // The stored hash belonged to the contents just moved out.
        record.hash = 0;
        check_unset(record);
        return true;
    }
    // The full scan: every row of every table is tested. Words have their own loop because their
    // unset value comes from the row, while the other kinds are judged by is_set.
    for (size_t i = 0; i < std::size(word_rows); ++i) {
        uint32_t& field = field_at<uint32_t>(record, word_offsets.at[i]);
        if (field == word_rows[i].unset) continue;
        lists.words.push(word_entry{uint16_t(i), field});
        field = word_rows[i].unset;
    }
    take_rows<size_value>(record, size_offsets, lists.sizes);
    take_rows<tool::string>(record, string_offsets, lists.strings);
    take_rows<tool::ustring>(record, text_offsets, lists.texts);
    take_rows<tool::value>(record, value_offsets, lists.values);
    take_rows<image_ref>(record, image_offsets, lists.images);
    take_rows<length_value>(record, length_offsets, lists.lengths);
    keep_lists(lists);
    custom_properties_.swap(record.custom_properties);
    record.hash = 0;
    check_unset(record);
    return true;
}

// Gives the target the same result as merging the original record, by writing only the fields that
// were set. The !important part is left out; merge_important_into applies it separately.
void declared_style::merge_into(style& target) const {
    if (whole_) return target.merge(whole_.ptr(), merge_all);
    for (const word_entry& e : words_)
        field_at<uint32_t>(target, word_offsets.at[e.row]) = e.value;
    put_rows<size_value>(target, size_offsets, sizes_);
    put_rows<tool::string>(target, string_offsets, strings_);
    put_rows<tool::ustring>(target, text_offsets, texts_);
    put_rows<tool::value>(target, value_offsets, values_);
    put_rows<image_ref>(target, image_offsets, images_);
    put_rows<length_value>(target, length_offsets, lengths_);
    // Merged rather than assigned, so the target's existing custom properties are taken into
    // account, unlike the single fields above, which are overwritten.
    merge_custom_properties(target.custom_properties, custom_properties_);
    target.hash = 0;
}

// A whole record counts as not empty whatever it holds, and important_ is not looked at.
bool declared_style::is_empty() const {
    return !whole_ && words_.is_empty() && sizes_.is_empty() && strings_.is_empty() &&
           texts_.is_empty() && values_.is_empty() && images_.is_empty() && lengths_.is_empty() &&
           custom_properties_.is_empty();
}

// Gives the declared values as a style record for code that needs one. For lists it is rebuilt on
// the first call and kept in record_, so later calls answer the same pointer; this object owns it,
// and a caller that outlives the object has to hold its own handle.
style* declared_style::record() const {
    if (whole_) return whole_.ptr();
    if (!record_) {
        tool::handle<style> made(new style());
        merge_into(*made);
        // Set to exactly this object's list, whatever the merge into the new record made of it.
        made->custom_properties = custom_properties_;
        made->hash = 0;
        // The !important part is rebuilt in the same way, through its own record().
        if (important_) made->important = important_->record();
        // Stored only once it is finished, so an exception on the way leaves record_ empty and the
        // next call starts again.
        record_ = made;
    }
    return record_.ptr();
}

} // namespace html
