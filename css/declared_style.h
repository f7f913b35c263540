// The declared values of a style-sheet rule: only the fields its declarations set, as short
// lists of (field, value) taken from the record the parser filled, instead of a whole record
// per rule. A rule that sets a field whose merge is more than a copy (handlers, transitions,
// behaviour lists, image transformations, float, flow, display-model, the element model's
// extents) keeps the parser's whole record instead. Merging either form into a computed
// record gives what style::merge gives with the whole record.
#pragma once

#include "core/tool_arena.h"
#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"

#include <cstdint>

namespace html {

// The property codes a record's declarations were applied with, listed while the parser reads
// them, so that the fields they set are taken without a walk of the whole record. Not complete
// once a declaration set fields some other way (a handler).
struct applied_properties {
    tool::array<uint16_t> codes;
    bool complete = true;

    void clear() {
        codes.set_size(0);
        complete = true;
    }
};

class declared_style : public tool::arena_resource {
public:
    // The declared values of the record the parser filled. The set fields move out of it and
    // the record is left unset, ready for the next rule; a record that must be kept whole is
    // taken itself (scratch is then null). Its !important record is read only when important
    // is set (it is unset otherwise) and dropped when it is unset.
    // With the lists of the properties applied to the record and to its !important record (or
    // null where not known), only the fields those set are looked at when they all set fixed
    // fields; the result is the same. The declared values are made in the arena (a sheet's
    // parse's), on the heap when it is null.
    static tool::handle<declared_style> take(tool::handle<style>& scratch, bool important,
                                             const applied_properties* applied = nullptr,
                                             const applied_properties* applied_important = nullptr,
                                             tool::arena* arena = nullptr);
    // The record itself as the declared values (a record made outside the parser), read as it
    // stands at each use.
    static tool::handle<declared_style> of_record(style* record);

    // Merges the declared values into the target as target.merge(record, merge_all) would.
    void merge_into(style& target) const;
    // Whether there are !important declarations, and their merge as merge_into's.
    bool has_important() const;
    void merge_important_into(style& target) const;
    // As style::affects_layout of the whole record.
    bool affects_layout() const;
    // The declarations name a style set (style-set).
    bool names_a_set() const;
    // The record kept whole; null for the field lists.
    style* whole() const { return whole_.ptr(); }
    // A whole record of the declared values (with its !important record), made on first use
    // for readers of the declarations (inspection, element definitions); the record kept whole
    // when there is one.
    style* record() const;

    declared_style() = default;
    ~declared_style() override;
    declared_style(const declared_style&) = delete;
    declared_style& operator=(const declared_style&) = delete;

private:
    struct word_entry {
        uint16_t row;
        uint32_t value;
    };
    struct size_entry {
        uint16_t row;
        size_value value;
    };
    template <typename T>
    struct entry {
        uint16_t row;
        T value;
    };
    // A list's entries, in the one block of all the lists.
    template <typename T>
    struct entry_run {
        T* head = nullptr;
        int count = 0;
        const T* begin() const { return head; }
        const T* end() const { return head + count; }
        bool is_empty() const { return count == 0; }
    };
    // The lists while they are filled, reused from rule to rule on each thread.
    struct filled_lists;

    // Moves the set fields of the record into the lists; false, with nothing moved, when the
    // record must be kept whole.
    bool take_fields(style& record, const applied_properties* applied);
    // Moves the fields the listed properties set; false, with nothing moved, when one of them
    // does not set fixed fields of the lists' kinds.
    static bool take_applied_fields(style& record, const applied_properties& applied,
                                    filled_lists& lists);
    // Moves the filled entries into one block sized for them all: a piece of the object's
    // arena, or a heap block for an object on the heap. The filled lists are left empty.
    void keep_lists(filled_lists& lists);
    // Neither a whole record nor a field.
    bool is_empty() const;

    entry_run<word_entry> words_;
    entry_run<size_entry> sizes_;
    entry_run<entry<tool::string>> strings_;
    entry_run<entry<tool::ustring>> texts_;
    entry_run<entry<tool::value>> values_;
    entry_run<entry<image_ref>> images_;
    entry_run<entry<length_value>> lengths_;
    void* heap_block_ = nullptr; // the lists' block when it is not in an arena
    tool::array<custom_property> custom_properties_;
    tool::handle<style> whole_;
    tool::handle<declared_style> important_; // of the field lists
    mutable tool::handle<style> record_;
    bool affects_layout_ = false;
    bool names_a_set_ = false;
};

// What a rule holds of its declarations. It reads as the whole record (made on first use from
// the field lists) for the readers of a rule's declarations; the cascade merges the declared
// values themselves.
class rule_declarations {
public:
    rule_declarations& operator=(const tool::handle<declared_style>& declared) {
        declared_ = declared;
        return *this;
    }
    rule_declarations& operator=(style* record) {
        declared_ = record ? declared_style::of_record(record) : nullptr;
        return *this;
    }

    explicit operator bool() const { return bool(declared_); }
    const declared_style* declared() const { return declared_.ptr(); }
    style* ptr() const { return declared_ ? declared_->record() : nullptr; }
    style& operator*() const { return *ptr(); }
    style* operator->() const { return ptr(); }

private:
    tool::handle<declared_style> declared_;
};

} // namespace html
