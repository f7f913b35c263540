// The stream interface's base behaviour, the two codecs, the string stream and the blackhole.
#include "script/stream.h"

#include "core/tool_format.h"
#include "core/tool_utf.h"
#include "script/heap_layouts.h"
#include "script/vm.h"

#include <cstdarg>
#include <cstring>

namespace qrl {

namespace {

class raw_encoding final : public encoding {
public:
    int get(stream& s) override { return s.read(); }
    bool put(stream& s, int character) override { return s.write(character); }
    const char* name() const override { return "raw"; }
};

class utf8_encoding final : public encoding {
public:
    void attach(stream& s) override {
        if (!s.is_input())
            return;
        if (get(s) != 0xFEFF)
            s.rewind();
    }

    int get(stream& s) override { return tool::read_utf8_code_point(s); }

    bool put(stream& s, int character) override {
        uint32_t c = uint32_t(character);
        if (c < 0x80)
            return s.write(int(c));
        if (c < 0x800)
            return s.write(int(0xC0 | (c >> 6))) && s.write(int(0x80 | (c & 0x3F)));
        if (c < 0x10000)
            return s.write(int(0xE0 | (c >> 12))) && s.write(int(0x80 | ((c >> 6) & 0x3F))) &&
                   s.write(int(0x80 | (c & 0x3F)));
        return s.write(int(0xF0 | ((c >> 18) & 0x07))) && s.write(int(0x80 | ((c >> 12) & 0x3F))) &&
               s.write(int(0x80 | ((c >> 6) & 0x3F))) && s.write(int(0x80 | (c & 0x3F)));
    }

    const char* name() const override { return "utf-8"; }
};

// Puts UTF-16 units on a stream, joining a surrogate pair into one code point.
class unit_writer {
public:
    explicit unit_writer(stream& out) : out_(out) {}

    bool put(char16_t unit) {
        if (!ok_)
            return false;
        if (pending_high_) {
            char16_t high = pending_high_;
            pending_high_ = 0;
            if (tool::is_low_surrogate(unit))
                return ok_ = out_.put(int(tool::surrogate_pair_code_point(high, unit)));
            if (!(ok_ = out_.put(high)))
                return false;
        }
        if (tool::is_high_surrogate(unit)) {
            pending_high_ = unit;
            return true;
        }
        return ok_ = out_.put(unit);
    }

    bool finish() {
        if (ok_ && pending_high_) {
            ok_ = out_.put(pending_high_);
            pending_high_ = 0;
        }
        return ok_;
    }

private:
    stream& out_;
    char16_t pending_high_ = 0;
    bool ok_ = true;
};

void sink_to_writer(void* destination, size_t* count, size_t, char16_t ch) {
    if (static_cast<unit_writer*>(destination)->put(ch))
        ++*count;
}

const uint8_t byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

} // namespace

void encoding::attach(stream&) {}

encoding* raw_encoding_instance() {
    static raw_encoding instance;
    return &instance;
}

encoding* utf8_encoding_instance() {
    static utf8_encoding instance;
    return &instance;
}

stream::stream() : encoding_(raw_encoding_instance()) {}
stream::~stream() {}

int stream::read() { return -1; }
bool stream::write(int) { return false; }
void stream::rewind() {}
int stream::get() { return encoding_->get(*this); }
bool stream::put(int character) { return encoding_->put(*this, character); }
bool stream::is_string() const { return false; }
bool stream::is_output() const { return false; }
bool stream::is_input() const { return false; }
bool stream::is_pipe() const { return false; }
void stream::get_name(tool::ustring&) const {}
const char16_t* stream::name() const { return nullptr; }
bool stream::finish() { return false; }
bool stream::owns_self() const { return false; }
bool stream::send(VM&, value&) { return false; }
bool stream::post(VM&) { return false; }

bool stream::close() {
    bool result = finish();
    if (owns_self())
        delete this;
    return result;
}

bool stream::print(VM& vm, value v) {
    if (!qrl::is_string(v)) {
        vm.print_value_repr(*this, v);
        return true;
    }
    const string_layout* s = object_of<string_layout>(v);
    const char16_t* units = s->units();
    return print_range(units, units + s->length);
}

void stream::set_encoding(encoding* codec) {
    encoding_ = codec ? codec : raw_encoding_instance();
    encoding_->attach(*this);
}

bool stream::print_string(const char* text) {
    if (!text)
        return true;
    tool::ustring wide(text);
    return print_range(wide.c_str(), wide.c_str() + wide.length());
}

bool stream::print_wcstr(const char16_t* text) {
    if (!text)
        return true;
    const char16_t* end = text;
    while (*end)
        ++end;
    return print_range(text, end);
}

bool stream::print_range(const char16_t* begin, const char16_t* end) {
    unit_writer writer(*this);
    for (const char16_t* p = begin; p < end; ++p)
        if (!writer.put(*p))
            return false;
    return writer.finish();
}

bool stream::printf(const char16_t* format, ...) {
    unit_writer writer(*this);
    va_list args;
    va_start(args, format);
    tool::printf_engine(sink_to_writer, &writer, 0, format, args);
    va_end(args);
    return writer.finish();
}

string_stream::string_stream(int capacity) {
    if (capacity > 0) { // reserves the room
        buffer_.set_size(capacity);
        buffer_.set_size(0);
    }
    write_mark();
}

string_stream::string_stream(const char16_t* units, int count) {
    if (count > 0 && units[0] == 0xFEFF) {
        tool::utf8_append(units, count, buffer_);
        return;
    }
    write_mark();
    if (count > 0)
        tool::utf8_append(units, count, buffer_);
}

string_stream::string_stream(const char* bytes, int count) {
    if (count >= 3 && std::memcmp(bytes, byte_order_mark, 3) == 0) {
        buffer_.append(reinterpret_cast<const uint8_t*>(bytes), count);
        return;
    }
    write_mark();
    if (count > 0)
        buffer_.append(reinterpret_cast<const uint8_t*>(bytes), count);
}

string_stream::~string_stream() {}

void string_stream::write_mark() { buffer_.append(byte_order_mark, 3); }

int string_stream::get() {
    uint32_t size = uint32_t(buffer_.size());
    if (position_ >= size)
        return -1;
    tool::utf8_sequence seq = tool::utf8_read_sequence(buffer_.begin() + position_, size - position_);
    position_ += seq.length ? seq.length : 1;
    return seq.code_point == 0 ? -1 : int(seq.code_point);
}

bool string_stream::put(int character) {
    tool::utf8_append_char(uint32_t(character), buffer_);
    return true;
}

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
    if (buffer_.size() <= 3)
        return tool::ustring();
    return tool::from_utf8(reinterpret_cast<const char*>(buffer_.begin()) + 3, buffer_.size() - 3);
}

value string_stream::to_value(VM& vm) const { return vm.new_string_from_ustring(to_ustring()); }

stream* blackhole_stream_instance() {
    static blackhole_stream instance;
    return &instance;
}

} // namespace qrl
