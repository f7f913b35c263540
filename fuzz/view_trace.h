// A trace of what the input targets' view shows, for comparing two builds over a corpus: with
// FUZZ_VIEW_TRACE set in the environment, each paint writes a hash of its pixels and each
// operation a hash of every element's boxes and states to standard error (with the value 2 the
// elements' lines themselves). Nothing is read that the view would compute on demand, so the
// trace does not change what the input does.
#pragma once

#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "view/html_view.h"
#include "view/tree_walker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz_trace {

// 0 without a trace, 1 for hashes, 2 for the elements' lines as well.
inline int level() {
    static const int chosen = [] {
        const char* value = std::getenv("FUZZ_VIEW_TRACE");
        return value && *value ? std::atoi(value) : 0;
    }();
    return chosen;
}

struct hasher {
    uint64_t value = 14695981039346656037ull;
    void add(const void* bytes, size_t length) {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < length; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void add(int64_t number) { add(&number, sizeof number); }
};

inline void pixels(const gool::dib32& image) {
    if (level() == 0) return;
    hasher h;
    if (image.bits) h.add(image.bits, size_t(image.byte_size()));
    std::fprintf(stderr, "trace paint %016llx\n", static_cast<unsigned long long>(h.value));
}

// The document and its descendants in pre-order, each by its depth, tag, used boxes and states.
inline void elements(html::view& v, int step) {
    if (level() == 0) return;
    hasher all;
    int count = 0;
    if (html::block* root = v.doc.ptr()) {
        html::tree_walker walk(root, nullptr, nullptr);
        html::block* e = root;
        do {
            int depth = 0;
            for (html::block* p = e->parent; p; p = p->parent)
                ++depth;
            const int64_t fields[] = {depth,
                                      int64_t(e->tag),
                                      e->content_origin.x,
                                      e->content_origin.y,
                                      e->content_size.width,
                                      e->content_size.height,
                                      e->margins.left,
                                      e->margins.top,
                                      e->margins.right,
                                      e->margins.bottom,
                                      e->borders.left,
                                      e->borders.top,
                                      e->borders.right,
                                      e->borders.bottom,
                                      e->paddings.left,
                                      e->paddings.top,
                                      e->paddings.right,
                                      e->paddings.bottom,
                                      int64_t(e->state.bits()),
                                      e->children.size()};
            hasher one;
            for (int64_t f : fields)
                one.add(f);
            all.add(int64_t(one.value));
            ++count;
            if (level() >= 2) {
                std::fprintf(stderr, "trace element");
                for (int64_t f : fields)
                    std::fprintf(stderr, " %lld", static_cast<long long>(f));
                std::fprintf(stderr, "\n");
            }
        } while (walk.next(e));
    }
    std::fprintf(stderr, "trace step %d elements %d %016llx\n", step, count,
                 static_cast<unsigned long long>(all.value));
}

} // namespace fuzz_trace
