// The process-wide pool of CSS names, built by a start-up step of the style subsystem.
#include "css/parse/css_name_pool.h"

#include "core/tool_hash.h"
#include "core/tool_startup.h"

#include <new>

namespace html {

namespace {

// 36 buckets over an array of pooled strings, with the pool's own critical section.
tool::pool<tool::string>& names() {
    static tool::pool<tool::string> pool;
    return pool;
}

void build_name_pool() {
    names();
}

} // namespace

tool::string css_name_pool::intern(const tool::string& name) {
    tool::pool<tool::string>& pool = names();
    int index = pool.intern(name);
    if (index < 0) throw std::bad_alloc();
    return pool.get(index);
}

int css_name_pool::size() {
    return names().size();
}

VANTLE_STARTUP_STEP(css_name_pool_step, css, build_name_pool, nullptr);

} // namespace html
