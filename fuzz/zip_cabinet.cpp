// Fuzz target of the cabinet: open_zip over arbitrary bytes, with small limits so that lying
// sizes are met quickly. The table's count matches open_zip's answer, its bytes stay within the
// archive limit, and opening the same bytes again adds nothing.
#include "net/cabinet.h"

#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static const bool limited = [] {
        tool::cabinet::limits l;
        l.entry_bytes = 1 << 20;
        l.archive_bytes = 4 << 20;
        l.entry_count = 4096;
        l.table_bytes = 64 << 20;
        tool::cabinet::set_limits(l);
        return true;
    }();
    (void)limited;
    tool::cabinet::clear();
    tool::array<uint8_t> bytes;
    bytes.append(data, int(size));
    int count = tool::cabinet::open_zip("mem://f/", bytes);
    check(bytes.is_empty());
    check(count == tool::cabinet::item_count());
    check(tool::cabinet::byte_count() <= uint64_t(4) << 20);
    // Opening the same bytes again adds nothing: the first items stay.
    tool::array<uint8_t> again;
    again.append(data, int(size));
    check(tool::cabinet::open_zip("mem://f/", again) == count);
    return 0;
}
