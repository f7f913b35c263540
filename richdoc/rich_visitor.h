// Walks over the rich document: a visitor holds a current bookmark and an enumerator that knows
// the range (between two bookmarks, inside one node, over a document, over a list of nodes)
// and steps through the nodes' own step operations.
#pragma once

#include "core/tool_array.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_nodes.h"

#include <memory>

namespace rubric {

class document;

class visitor {
public:
    class enumerator {
    public:
        virtual ~enumerator() = default;
        virtual bookmark start() = 0;
        virtual bookmark next(const bookmark& b) = 0;
        virtual bookmark prev(const bookmark& b) = 0;
        virtual bookmark end() = 0;
        virtual bool is_document() const { return false; }
        virtual bool is_node_list() const { return false; }
        virtual node* scope() = 0;
        virtual bool push_roots(tool::array<node*>&) { return false; }
        virtual bookmark start_limit() const { return bookmark(); }
        virtual bookmark end_limit() const { return bookmark(); }
    };

    // From one bookmark to another.
    class stream_enumerator : public enumerator {
    public:
        stream_enumerator(const bookmark& start, const bookmark& end);
        bookmark start() override { return start_; }
        bookmark next(const bookmark& b) override;
        bookmark prev(const bookmark& b) override;
        bookmark end() override { return end_; }
        node* scope() override;
        // Valid and not the end bookmark.
        virtual bool accepts(const bookmark& b) const;

    protected:
        document* document_ = nullptr;
        bookmark start_, end_;
    };

    // Inside one node, from its start to its end.
    class block_enumerator : public stream_enumerator {
    public:
        explicit block_enumerator(node* scope_node);
        void set_scope(node* scope_node);
        node* scope() override { return scope_; }
        bool accepts(const bookmark& b) const override;

    protected:
        tool::handle<node> scope_;
    };

    // A whole document, between optional limits.
    class doc_enumerator : public block_enumerator {
    public:
        doc_enumerator(document* doc, const bookmark& start_limit, const bookmark& end_limit);
        bool is_document() const override { return true; }
        bool push_roots(tool::array<node*>& out) override;
        bookmark start_limit() const override { return start_limit_; }
        bookmark end_limit() const override { return end_limit_; }

    private:
        bookmark start_limit_, end_limit_;
    };

    // The nodes of a list, one after the other.
    class list_enumerator : public block_enumerator {
    public:
        explicit list_enumerator(const tool::array<tool::handle<node>>& nodes);
        bookmark start() override;
        bookmark next(const bookmark& b) override;
        bookmark prev(const bookmark& b) override;
        bookmark end() override;
        bool is_node_list() const override { return true; }
        node* scope() override;
        bool push_roots(tool::array<node*>& out) override;

    private:
        tool::array<tool::handle<node>> nodes_;
        int index_ = 0;
    };

    // Over the whole document, placed at its start.
    explicit visitor(document* doc);
    // Over the document between the limits, placed at the start.
    visitor(document* doc, const bookmark& start_limit, const bookmark& end_limit);
    virtual ~visitor() = default;
    visitor(const visitor&) = delete;
    visitor& operator=(const visitor&) = delete;

    static std::unique_ptr<visitor> visitor_between(const bookmark& a, const bookmark& b);

    virtual bookmark to_start();
    virtual bookmark to_end();
    virtual bool set_position(node* n, int position);
    virtual bookmark next();
    virtual bookmark prev();
    // Steps at least once, until the current bookmark stands at a character or is not valid.
    virtual bookmark next_char();
    virtual bookmark prev_char();
    virtual bool at_char() const { return current_.is_valid() && current_.at_char(); }
    // Back to the first character of the nearest run before the current place whose characters
    // satisfy the predicate; where the walk meets a non-character first, it stays.
    virtual bookmark skip_while(bool (*predicate)(char16_t));
    virtual bookmark next_caret_position();
    virtual bookmark prev_caret_position();
    virtual bookmark position() const { return current_; }
    virtual char16_t current_char() const;
    virtual bool at_start() const;
    virtual bool at_end() const;

    void set_doc_enumerator(document* doc);
    void set_document(document* doc, const bookmark& start_limit, const bookmark& end_limit);
    void set_range(const bookmark& a, const bookmark& b);
    void set_node_list(const tool::array<tool::handle<node>>& nodes);
    const char_record& current_record() const { return current_.char_record_ref(); }

    // The nodes that the range covers whole, in walk order; with the flag also the node where
    // the range ends (for a range inside one paragraph, that paragraph).
    void collect_nodes(tool::array<node*>& out, bool include_last_node);
    // The paragraphs entered in the range; with the flag the one the walk starts in comes first.
    void collect_paragraphs(tool::array<node*>& out, bool include_start_paragraph);

    enumerator* current_enumerator() const { return enumerator_.get(); }

protected:
    visitor() = default;
    void replace_enumerator(enumerator* e);
    // Steps at least once, then on while the current bookmark is valid and fails the test.
    enum class direction { forward, backward };
    bookmark step_until(direction way, bool (bookmark::*stop)() const);

    bookmark current_;
    std::unique_ptr<enumerator> enumerator_;
};

} // namespace rubric
