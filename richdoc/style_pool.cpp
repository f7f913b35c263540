// Pools of the rich document model's style texts, and the font-name service of the style code.
#include "richdoc/style_pool.h"

#include "css/cascade/rich_document_services.h"

#include <new>

namespace rubric {

uint32_t font_name_traits::hash(const tool::string& name) {
    uint32_t h = 0;
    for (int i = 0; i < name.length(); ++i) {
        int8_t c = int8_t(name[i]);
        if (c >= 'A' && c <= 'Z') c = int8_t(c + ('a' - 'A'));
        h = (h << 4) + uint32_t(int32_t(c));
        uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

tool::string style_pool::intern(const tool::string& text) {
    int index = texts_.intern(text);
    if (index < 0) throw std::bad_alloc();
    return texts_.get(index);
}

// Both pools live from their first use, at attach at the latest, to process exit: the style
// code of other subsystems may intern before the rich document model attaches.
style_pool& font_name_pool() {
    static style_pool pool;
    return pool;
}

style_pool& system_font_name_pool() {
    static style_pool pool;
    return pool;
}

tool::string intern_font_name(const tool::string& text) {
    return font_name_pool().intern(text);
}

} // namespace rubric
