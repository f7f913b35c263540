// The stream interface's base behaviour, the two codecs, the text writers and the scanner, the
// blackhole and the shared stream's identity.
#include "script/vm/stream.h"

#include "core/tool_format.h"
#include "core/tool_utf.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/vm.h"

#include <cstdarg>

namespace qrl {

namespace {

// Turns characters into bytes and back through a replaceable codec, and builds text output and
// formatted scanning on top, so that a medium overrides either the byte calls or get and put.
// Printed text runs through unit_writer, which joins surrogate pairs, to put, then the codec, then
// write. Scanning runs the other way: stream_scan_source splits characters from get into UTF-16
// units, and array_scan_receiver gathers the converted fields. The codec instances are shared
// between streams, so they must stay stateless.
class raw_encoding final : public encoding {
public:
    int get(stream& s) override { return s.read(); }
    bool put(stream& s, int character) override { return s.write(character); }
    const char* name() const override { return "raw"; }
};

// Passes a stream's bytes to the UTF-8 reader and notes a socket's time-out (-2), which the
// reader would take for the end.
class timed_byte_source final : public tool::stream {
public:
    explicit timed_byte_source(qrl::stream& s) : s_(s) {}
    int read() override {
        int byte = s_.read();
        if (byte == -2) timed_out = true;
        return byte;
    }
    bool timed_out = false;

private:
    qrl::stream& s_;
};

class utf8_encoding final : public encoding {
public:
    void attach(stream& s) override {
        if (!s.is_input()) return;
        // The test uses up one character, so anything but the mark must be read again from the
        // start. A readable medium with its own read therefore needs its own rewind; the base one
        // does nothing.
        if (get(s) != 0xFEFF) s.rewind();
    }

    int get(stream& s) override {
        timed_byte_source source(s);
        int c = tool::read_utf8_code_point(source);
        // A negative answer after a time-out becomes '?', so a loop that stops at negative
        // characters goes on; a true end stays negative.
        return c < 0 && source.timed_out ? '?' : c;
    }

    // Writes the shortest form, lead byte first: U+20AC becomes E2 82 AC. The first failed write
    // stops the chain, with the bytes before it already on the stream. A lone surrogate is not
    // rejected but gets three bytes, which is why pairs are joined before they come here.
    bool put(stream& s, int character) override {
        // The cast turns negative codes into values from 0x80000000 up, which fail every range
        // test below.
        uint32_t c = uint32_t(character);
        if (c < 0x80) return s.write(int(c));
        if (c < 0x800) return s.write(int(0xC0 | (c >> 6))) && s.write(int(0x80 | (c & 0x3F)));
        if (c < 0x10000)
            return s.write(int(0xE0 | (c >> 12))) && s.write(int(0x80 | ((c >> 6) & 0x3F))) &&
                   s.write(int(0x80 | (c & 0x3F)));
        if (c < 0x200000)
            return s.write(int(0xF0 | (c >> 18))) && s.write(int(0x80 | ((c >> 12) & 0x3F))) &&
                   s.write(int(0x80 | ((c >> 6) & 0x3F))) && s.write(int(0x80 | (c & 0x3F)));
        return false; // no UTF-8 form (negative codes included)
    }

    const char* name() const override { return "utf-8"; }
};

// Puts UTF-16 units on a stream, joining a surrogate pair into one code point.
class unit_writer {
public:
    explicit unit_writer(stream& out) : out_(out) {}

    // D83D is held and answers true with nothing written; DE00 then completes it and U+1F600 goes
    // out. Call finish after the last unit, or a held high surrogate is lost.
    bool put(char16_t unit) {
        if (!ok_) return false;
        if (pending_high_) {
            char16_t high = pending_high_;
            pending_high_ = 0;
            if (tool::is_low_surrogate(unit))
                return ok_ = out_.put(int(tool::surrogate_pair_code_point(high, unit)));
            // The held unit found no partner and goes out alone, before the new one, which may
            // itself be a high surrogate to hold.
            if (!(ok_ = out_.put(high))) return false;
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

// The sink returns nothing, so it cannot tell the engine to stop. After a failed put the writer
// refuses the remaining characters, and they are not counted.
void sink_to_writer(void* destination, size_t* count, size_t, char16_t ch) {
    if (static_cast<unit_writer*>(destination)->put(ch)) ++*count;
}

// The scanner's units from a stream's characters: a code point past U+FFFF comes as its
// surrogate pair; the first negative answer ends the input for good.
class stream_scan_source final : public tool::scan_source {
public:
    explicit stream_scan_source(stream& in) : in_(in) {}

    bool read(char16_t& unit) override {
        // The pushed-back unit comes before the pending low surrogate: if it is the high half of a
        // pair, its low half must still follow it.
        if (pushed_) {
            unit = pushed_unit_;
            pushed_ = false;
            return true;
        }
        if (pending_low_) {
            unit = pending_low_;
            pending_low_ = 0;
            return true;
        }
        if (ended_) return false;
        int c = in_.get();
        if (c < 0) {
            ended_ = true;
            return false;
        }
        if (c > 0xFFFF && c <= 0x10FFFF) {
            // U+1F600 gives D83D now and DE00 at the next read.
            unit = tool::high_surrogate_of(uint32_t(c));
            pending_low_ = tool::low_surrogate_of(uint32_t(c));
            return true;
        }
        unit = c > 0xFFFF ? char16_t(tool::replacement_character) : char16_t(c);
        return true;
    }

    // Holds a single unit: a second push before a read overwrites the first.
    void push_back(char16_t unit) override {
        pushed_unit_ = unit;
        pushed_ = true;
    }

private:
    stream& in_;
    char16_t pending_low_ = 0;
    char16_t pushed_unit_ = 0;
    bool pushed_ = false;
    bool ended_ = false;
};

// Appends each converted field to a script Array held as a temporary root (every new String
// may move it).
class array_scan_receiver final : public tool::scan_receiver {
public:
    explicit array_scan_receiver(VM& vm) : vm_(vm), array_(vm.new_array(0)), root_(vm, array_) {}

    void take_string(const char16_t* units, size_t count) override {
        append(vm_.new_string(units, uint32_t(count)));
    }
    void take_double(double v) override { append(make_float(v)); }
    void take_int(int32_t v) override { append(make_integer(v)); }

    value result() const { return array_; }

private:
    // The item is rooted because growing the Array may move objects, and array_resize answers the
    // Array to use from then on. The old length is the new item's index: with two fields held, the
    // length becomes 3 and the item goes to index 2.
    void append(value item) {
        temporary_root root(vm_, item);
        int32_t length = vm_.array_length(array_);
        array_ = vm_.array_resize(array_, length + 1);
        vm_.array_set(array_, length, item);
    }

    VM& vm_;
    // Must stay declared before root_, which is initialised from it.
    value array_;
    temporary_root root_;
};

// The resource identity of shared streams.
const int shared_stream_identity = 0;

} // namespace

void encoding::attach(stream&) {}

// Made at first use, so even a stream built during static initialisation finds its codec.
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

int stream::read() {
    return -1;
}
bool stream::write(int) {
    return false;
}
void stream::rewind() {}
// Streams that override get and put, such as string_stream, bypass the codec.
int stream::get() {
    return encoding_->get(*this);
}
bool stream::put(int character) {
    return encoding_->put(*this, character);
}
bool stream::is_string() const {
    return false;
}
bool stream::is_output() const {
    return false;
}
bool stream::is_input() const {
    return false;
}
bool stream::is_pipe() const {
    return false;
}
void stream::get_name(tool::ustring&) const {}
const char16_t* stream::name() const {
    return nullptr;
}
bool stream::finish() {
    return false;
}
bool stream::owns_self() const {
    return false;
}
bool stream::send(VM&, value&) {
    return false;
}
bool stream::post(VM&) {
    return false;
}

// The answer is saved first because the object may be gone after the delete. A stream that owns
// itself must come from new and must not be touched after close.
bool stream::close() {
    bool result = finish();
    if (owns_self()) delete this;
    return result;
}

bool stream::print(VM& vm, value v) {
    if (!qrl::is_string(v)) return vm.print_value_repr(*this, v);
    const string_layout* s = object_of<string_layout>(v);
    const char16_t* units = s->units();
    return print_range(units, units + s->length);
}

void stream::set_encoding(encoding* codec) {
    encoding_ = codec ? codec : raw_encoding_instance();
    encoding_->attach(*this);
}

bool stream::print_string(const char* text) {
    if (!text) return true;
    tool::ustring wide(text);
    return print_range(wide.c_str(), wide.c_str() + wide.length());
}

bool stream::print_wcstr(const char16_t* text) {
    if (!text) return true;
    const char16_t* end = text;
    while (*end)
        ++end;
    return print_range(text, end);
}

bool stream::print_range(const char16_t* begin, const char16_t* end) {
    // The writer lives for one call, so a surrogate pair split over two calls is not joined.
    unit_writer writer(*this);
    for (const char16_t* p = begin; p < end; ++p)
        if (!writer.put(*p)) return false;
    return writer.finish();
}

bool stream::printf(const char16_t* format, ...) {
    unit_writer writer(*this);
    va_list args;
    va_start(args, format);
    tool::printf_engine(sink_to_writer, &writer, 0, format, args);
    va_end(args);
    // Success is taken from the writer, which also puts a high surrogate still held at the end.
    return writer.finish();
}

// A null format reads nothing and gives an empty Array.
value stream::scan(VM& vm, const char16_t* format) {
    array_scan_receiver receiver(vm);
    stream_scan_source source(*this);
    if (format) tool::wscanf_engine(source, receiver, format);
    return receiver.result();
}

// It does not own itself, so close leaves it alive and answers the base finish, false.
stream* blackhole_stream_instance() {
    static blackhole_stream instance;
    return &instance;
}

const void* shared_stream::type_id() const {
    return &shared_stream_identity;
}

shared_stream* shared_stream::of(stream* s) {
    return dynamic_cast<shared_stream*>(s);
}

shared_stream* shared_stream::of_resource(tool::resource* r) {
    // The address, not the value, is the mark. type_id is final in shared_stream, so a match makes
    // the static_cast below valid.
    if (!r || r->type_id() != &shared_stream_identity) return nullptr;
    return static_cast<shared_stream*>(r);
}

} // namespace qrl
