// Style sets: the container of parsed rules. A document owns one for its sheets, the master
// sheet has one, and every @set block becomes a named set inside the set that contains it. The
// set merges the declarations of the rules that match an element into its style record (with
// the named sets that the element and its ancestors select), answers whether a change of
// states or attributes can change styles, and holds the document's interned styles and the
// @const values.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "css/parse/html_style_sheet.h"

#include <cstdint>

namespace html {

class block;

// An @const value: its name, its values and the origin key of the sheet that defined it.
class css_constant : public tool::resource {
public:
    tool::string name;
    tool::array<tool::value> values;
    tool::string origin_key;
};

// A table of interned style records: the records in order of insertion (an entry's index
// never changes) and 1037 buckets of {hash, index} pairs. Records stay until the table is
// cleared with its style set; clearing keeps the buckets and the storage, so the table fills
// again without new arrays, and a record an element still holds lives on with it.
class style_cache {
public:
    static constexpr int bucket_count = 1037;
    struct entry {
        uint32_t hash;
        int32_t index;
    };

    void clear() {
        for (tool::array<entry>& bucket : buckets)
            bucket.set_size(0);
        styles.set_size(0);
    }
    int size() const { return styles.size(); }
    // The shared record equal to the scratch record (same parts and handler slots), a copy
    // of it entered when the table has none.
    tool::handle<style> intern(style& scratch);
    // As intern, but a scratch record that nothing else holds is entered itself, its tail (the
    // parts a copy does not take) emptied, rather than copied.
    tool::handle<style> intern_adopting(const tool::handle<style>& scratch);

    tool::array<tool::handle<style>> styles;
    tool::array<tool::array<entry>> buckets; // bucket_count buckets once the first is used

private:
    // The entered record equal to the scratch record, null when none; bucket is its bucket.
    tool::handle<style> find_equal(style& scratch, tool::array<entry>*& bucket);
    tool::handle<style> enter(const tool::handle<style>& made, tool::array<entry>& bucket);
};

// What decides the computed record of an element to which nothing of its own adds (no style
// attribute, run-time style, animation, popup owner or presentational attribute beyond a
// link's href): its parent's record, its tag's default record, its tag, class and states,
// whether its parent is a paragraph, and the rules of the master set and of the document's set
// that accept it, in their order.
struct decided_key {
    const style* parent_record = nullptr;
    const style* tag_record = nullptr;
    uint64_t states = 0;
    uint32_t tag = 0;
    int32_t class_number = 0;
    bool in_paragraph = false;
    int master_rules = 0;                   // the first rules are the master set's
    tool::array<const css_selector*> rules; // then the document set's

    uint32_t hash() const;
    bool operator==(const decided_key& other) const;
};

// Interned records by what decided them, so that an element whose inputs were met before takes
// the record without computing it. Entries hold the parent and tag records they are keyed on,
// so that no other record takes their address while the table lives. The table empties itself
// when the rules of any style set changed since it was filled, and when it grows past a bound.
class decided_styles {
public:
    static constexpr int most_entries = 1 << 16;

    tool::handle<style> find(const decided_key& key);
    void enter(const decided_key& key, const tool::handle<style>& parent,
               const tool::handle<style>& tag, const tool::handle<style>& result);
    void clear();

private:
    struct held {
        tool::handle<style> parent;
        tool::handle<style> tag;
        tool::handle<style> result;
    };
    struct key_traits {
        static uint32_t hash(const decided_key& k) { return k.hash(); }
        static bool equal(const decided_key& a, const decided_key& b) { return a == b; }
    };
    // Empties the table when a rule changed since it was filled.
    void check_generation();

    tool::hash_table<decided_key, held, key_traits> table_{1037};
    uint32_t generation_ = 0;
};

// Counts every change of the rules of any style set; tables that key on rules compare it.
uint32_t rules_generation();

// Hears of every rule that apply_matching_rules merges, in merge order.
class rule_observer {
public:
    virtual void rule_merged(const css_selector& rule) = 0;

protected:
    ~rule_observer() = default;
};

// Positions of rules in a style set's order, filed under the key of one compound: its id,
// else its first class, else its tag; the rest in one list. An element can only be accepted
// by compounds filed under its id, one of its classes or its tag, or by the rest. Each list
// holds ascending positions.
class rule_index {
public:
    // Files the rule at the position under the key of each compound that the chooser picks.
    void add(const css_selector& rule, int position, bool state_compounds_only);
    // Gives every position p the new position new_positions[p] (a permutation of them all),
    // as filing the rules again in their new order would: after a sort, without visiting the
    // rules again.
    void renumber(const tool::array<int>& new_positions);
    void clear();
    // Appends to out, ascending and each once, every position that may accept the element.
    void candidates(block* element, tool::array<int>& out) const;

private:
    void file(const css_selector& compound, int position);

    tool::dictionary<tool::ustring, tool::array<int>> by_id_{64};
    tool::dictionary<tool::ustring, tool::array<int>> by_class_{
        1024}; // a large sheet has over a thousand
    tool::dictionary<uint32_t, tool::array<int>> by_tag_{64};
    tool::array<int> rest_;
};

class style_set : public tool::resource {
public:
    // An empty set defined in the container (null for a document's or the master set).
    explicit style_set(style_set* container = nullptr);
    // Clears the set first, so rules and cached records go before the constants and the
    // attribute dependencies.
    ~style_set() override;
    style_set(const style_set&) = delete;
    style_set& operator=(const style_set&) = delete;

    // The @set block of that name defined in this set (not in its container); null when none.
    virtual style_set* find_named_set(const tool::string& name);

    // Numbers the rule after the last one added, gives it the origin key and the
    // declarations, appends it, and records the attributes its chain tests (negations
    // excepted; the id is not recorded), marking those of rules whose declarations affect
    // layout.
    void add_rule(const tool::string& origin_key, css_selector* rule,
                  const tool::handle<declared_style>& declarations);
    // As above, with a whole record as the declarations.
    void add_rule(const tool::string& origin_key, css_selector* rule, style* declarations);
    // Sorts the rules by css_rule::compare_specificity, lowest first.
    void sort_rules();
    // Merges into the style, in the set's order, the declarations of every rule that accepts
    // the element within the scope root (the element's document when null), telling the
    // observer of each; in the important pass their !important records instead. The first
    // pass then applies the named sets that the style's style-set name and the ancestors'
    // select, the innermost first, each scoped to the outermost element of its run. Answers,
    // in the first pass, whether a matching rule of this set has !important declarations.
    bool apply_matching_rules(style& s, block* element, block* scope_root, rule_observer* observer,
                              bool important_pass);
    // Merges every rule whose states are all in the state word and whose classes are all
    // words of the names; answers how many were merged. Other tests are not examined (the
    // parts of a scroll bar).
    int apply_rules_by_name(style& s, const tool::string& names, uint64_t state_word);
    // Appends the rules of this set (not of its named sets) whose declarations
    // apply_matching_rules would merge for the element in its first pass, in their order.
    void matching_rules(block* element, tool::array<const css_selector*>& out);
    // Whether a change of the changed states of the element can change the styles of the
    // element (or, with around, of elements that rules reach through it), by the rules of this
    // set and of the named sets that the element and its ancestors select.
    bool depends_on_states(block* element, bool around, block* scope_root, uint64_t changed_states);
    // Whether a rule of this set or of its named sets (searched recursively, the last
    // defined first) tests the attribute; affects_layout receives 1 when such a rule's
    // declarations affect layout.
    bool find(uint32_t attribute_id, uint8_t& affects_layout);
    // Takes the parent's rules (sharing the rule objects), named sets, constants and rule
    // counter: «@set name < parent».
    void inherit_from(const style_set& parent);
    // Counter to 0, caches, named sets and rules emptied (the rule list's storage freed, the
    // caches' kept); constants, attribute dependencies and the container stay. The set can be
    // filled again at once; rules added after it are numbered from 1.
    void clear();
    // Removes every rule whose origin key begins with the key (a sheet and the sheets it
    // imported), keeping the order of the others; the caches are emptied. False when no rule
    // had the key.
    bool remove_rules_of_origin(const tool::string& key);
    // The values of the @const of that name, looked up in this set and then in the sets that
    // contain it; false when none defines it.
    bool find_constant(const tool::string& name, tool::array<tool::value>& values) const;
    // The set's one calc() program with the same code and constants as the given one, which
    // is kept when it is new. Each parse of a declaration compiles its expression again, and
    // records holding equal expressions must be one record, as records compare by identity.
    style_sheet* intern_calc(style_sheet* program);

    style_cache style_caches[3];
    decided_styles decided;
    int32_t rule_counter = 0;
    tool::array<tool::handle<css_selector>> rules;
    tool::dictionary<tool::string, tool::handle<style_set>> named_sets{32};
    style_set* container;
    tool::dictionary<tool::string, tool::handle<css_constant>> constants{32};
    tool::dictionary<uint32_t, uint8_t> attribute_dependencies{32};

private:
    // The rules filed by their subject (apply_matching_rules) and by every compound that
    // tests states (depends_on_states); rebuilt whenever the order of the rules changes.
    void rebuild_index();
    bool apply_own_rules(style& s, block* element, block* scope_root, rule_observer* observer,
                         bool important_pass);
    bool own_rules_depend_on_states(block* element, bool around, block* scope_root,
                                    uint64_t changed_states);

    // The tags, ids and classes that the ancestors of an element must bear for a rule to
    // accept it (those of the compounds left of the subject up to the first "+"), as hashes
    // of an ancestor filter: at most four per rule, each position's in rules order.
    struct ancestor_keys {
        uint32_t hashes[4];
        int count;
    };
    static ancestor_keys ancestor_keys_of(const css_selector& rule);

    rule_index subjects_;
    rule_index state_compounds_;
    tool::array<ancestor_keys> ancestor_keys_;
    // The calc() programs by hash; each array holds programs that differ.
    tool::hash_table<uint32_t, tool::array<tool::handle<style_sheet>>> calc_programs_{36};
};

// The process-wide master style sheet; none until it is built.
style_set* master_style_sheet();

} // namespace html
