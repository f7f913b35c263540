// Bytes objects: the makers, the print, hash and item handlers.
#include "script/vm/vm.h"

#include "core/tool_slice.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"

#include <cstring>
#include <new>

namespace qrl {

// Makes Bytes objects and serves their printing, hashing and item access. Both makers end in one
// allocation that sets the length and leaves content type and name undefined. The item handlers
// share one index rule: a key that is not an Integer is passed over quietly, while an Integer
// outside the length raises an error.
value VM::new_bytes(const void* data, uint32_t count) {
    // Bytes inside the current space would move with the allocation: copy them first.
    tool::array<unsigned char> temporary;
    if (data && count && in_current_used(data)) {
        temporary.append(static_cast<const unsigned char*>(data), int(count));
        data = temporary.begin();
    }
    bytes_layout* b = static_cast<bytes_layout*>(allocate(bytes_size(count)));
    b->type = &bytes_type;
    b->length = count;
    b->content_type = undefined_value;
    b->name = undefined_value;
    if (data && count) std::memcpy(b->data(), data, count);
    return make_reference(b);
}

value VM::new_bytes_zeroed(uint32_t count) {
    return new_bytes(nullptr, count);
}

bool bytes_print(VM&, value, stream& out, int) {
    return out.print_string("Bytes");
}

uint32_t bytes_hash(value v) {
    const bytes_layout* b = object_of<bytes_layout>(v);
    // Only the content is hashed, so objects with equal bytes but different names or content types
    // hash alike.
    return tool::slice<unsigned char>(b->data(), int(b->length)).elf_hash();
}

value bytes_get_item(VM& vm, value bytes, value index) {
    if (!is_integer(index)) return undefined_value;
    const bytes_layout* b = object_of<bytes_layout>(bytes);
    int32_t i = integer_of(index);
    if (i < 0 || uint32_t(i) >= b->length) vm.raise_error(qrl_error::index_out_of_bounds, index);
    return make_integer(b->data()[i]);
}

void bytes_set_item(VM& vm, value bytes, value index, value v) {
    // This test precedes the value check, so a non-Integer key raises nothing even with a wrong
    // value.
    if (!is_integer(index)) return;
    if (!is_integer(v)) vm.raise_wrong_type(v);
    bytes_layout* b = object_of<bytes_layout>(bytes);
    int32_t i = integer_of(index);
    if (i < 0 || uint32_t(i) >= b->length) vm.raise_error(qrl_error::index_out_of_bounds, index);
    // Only the low eight bits are kept: 300 is stored as 44, -1 as 255.
    b->data()[i] = uint8_t(uint32_t(integer_of(v)) & 0xFFu);
}

} // namespace qrl
