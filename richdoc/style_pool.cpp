// Pools of the rich document model's style texts, and the font-name service of the style code.
#include "richdoc/style_pool.h"

#include "css/cascade/rich_document_services.h"

#include <new>

namespace rubric {

tool::string style_pool::intern(const tool::string& text) {
    int index = texts_.intern(text);
    if (index < 0) throw std::bad_alloc();
    return texts_.get(index);
}

style_pool& font_name_pool() {
    static style_pool pool;
    return pool;
}

tool::string intern_font_name(const tool::string& text) {
    return font_name_pool().intern(text);
}

} // namespace rubric
