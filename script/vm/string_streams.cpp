// Streams over memory: the string stream (UTF-8 text behind a byte-order mark), the input over
// borrowed UTF-16 text and the input over bytes.
#include "script/vm/stream.h"

#include "core/tool_utf.h"
#include "script/vm/vm.h"

#include <cstring>

namespace qrl {

namespace {

// Keeps text or bytes in memory and hands them out from a position that moves forward until the
// end gives -1. string_stream both grows and reads one UTF-8 buffer, whose first three bytes are
// skipped when the text is taken out; the two input streams only read.
const uint8_t byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

} // namespace

string_stream::string_stream(int capacity) {
    if (capacity > 0) { // reserves the room
        buffer_.set_size(capacity);
        buffer_.set_size(0);
    }
    write_mark();
}

string_stream::string_stream(const char16_t* units, int count) {
    if (count > 0 && units[0] == 0xFEFF) {
        // The leading U+FEFF itself encodes to EF BB BF, so writing the mark as well would double
        // it.
        tool::utf8_append(units, count, buffer_);
        return;
    }
    write_mark();
    if (count > 0) tool::utf8_append(units, count, buffer_);
}

string_stream::string_stream(const char* bytes, int count) {
    // The count is tested first so that memcmp does not read past a shorter text.
    if (count >= 3 && std::memcmp(bytes, byte_order_mark, 3) == 0) {
        buffer_.append(reinterpret_cast<const uint8_t*>(bytes), count);
        return;
    }
    write_mark();
    if (count > 0) buffer_.append(reinterpret_cast<const uint8_t*>(bytes), count);
}

string_stream::~string_stream() {}

void string_stream::write_mark() {
    buffer_.append(byte_order_mark, 3);
}

// Four-byte sequences are read as well as the shorter ones, so that whatever put wrote reads
// back unchanged.
int string_stream::get() {
    uint32_t size = uint32_t(buffer_.size());
    if (position_ >= size) return -1;
    tool::utf8_sequence seq =
        tool::utf8_read_sequence(buffer_.begin() + position_, size - position_);
    // A sequence of length 0 still moves on by one byte, so repeated reads cannot stick at one
    // place.
    position_ += seq.length ? seq.length : 1;
    return seq.code_point == 0 ? -1 : int(seq.code_point);
}

bool string_stream::put(int character) {
    tool::utf8_append_char(uint32_t(character), buffer_);
    return true;
}

// The mark goes too. Call reset before writing again, because to_ustring drops the first three
// bytes whatever they are.
bool string_stream::finish() {
    buffer_.clear();
    position_ = 0;
    return true;
}

void string_stream::reset() {
    buffer_.set_size(0);
    write_mark();
    position_ = 0;
}

tool::ustring string_stream::to_ustring() const {
    if (buffer_.size() <= 3) return tool::ustring();
    return tool::from_utf8(reinterpret_cast<const char*>(buffer_.begin()) + 3, buffer_.size() - 3);
}

value string_stream::to_value(VM& vm) const {
    return vm.new_string_from_ustring(to_ustring());
}

string_i_stream::string_i_stream(const char16_t* chars, uint32_t length, const tool::ustring& name)
    : chars_(chars), length_(chars ? length : 0), name_(name) {}

string_i_stream::~string_i_stream() {}

int string_i_stream::get() {
    // Units come out as 0 to 0xFFFF, so a zero unit is not taken for the end, and a surrogate pair
    // takes two calls.
    return position_ < length_ ? chars_[position_++] : -1;
}

binary_i_stream::binary_i_stream(tool::array<uint8_t>& bytes, const tool::ustring& name,
                                 bool owns_self)
    : owns_self_(owns_self), name_(name) {
    bytes_.swap(bytes);
    // Set only after the swap, since the pointers must refer to the bytes now held in bytes_,
    // which must not be resized later.
    begin_ = current_ = bytes_.begin();
    end_ = bytes_.size() > 0 ? begin_ + bytes_.size() : begin_;
}

binary_i_stream::~binary_i_stream() {}

int binary_i_stream::read() {
    // Bytes are unsigned, so 0xFF reads as 255 and stays distinct from the end.
    return current_ < end_ ? *current_++ : -1;
}

void binary_i_stream::rewind() {
    current_ = begin_;
}

} // namespace qrl
