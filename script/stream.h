// The character stream of the script engine: the stream interface with its byte and character
// layers, the "raw" and "utf-8" codecs, the string stream and the blackhole stream.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "script/value.h"

#include <cstdint>

namespace qrl {

class VM;
class stream;

// A text codec between a stream's bytes and its characters. Codecs hold no state; there is one
// process-wide instance of each.
class encoding {
public:
    // Called once when the codec is installed on a stream.
    virtual void attach(stream& s);
    // The next character, or -1 at the end (-2 on a time-out of a socket stream).
    virtual int get(stream& s) = 0;
    virtual bool put(stream& s, int character) = 0;
    virtual const char* name() const = 0;

protected:
    ~encoding() = default;
};

// One byte is one character.
encoding* raw_encoding_instance();
// Characters are code points written and read as UTF-8; attaching to an input skips a leading
// byte-order mark.
encoding* utf8_encoding_instance();

// A stream: the byte layer (read, write, rewind) over its medium and the character layer (get,
// put) through the attached codec, which is never null (the raw codec unless another is set).
class stream : public tool::stream {
public:
    stream();
    ~stream() override;

    int read() override;
    bool write(int byte) override;
    void rewind() override;

    virtual int get();
    // Writes a value: a String code point by code point, any other value in its printed form
    // (VM::print_value_repr).
    virtual bool print(VM& vm, value v);
    // The text form element text setters use: a String's characters, a symbol's name, any
    // other value's printed form.
    bool print_value(VM& vm, value v) { return print(vm, v); }
    virtual bool put(int character);
    virtual bool is_string() const;
    virtual bool is_output() const;
    virtual bool is_input() const;
    virtual bool is_pipe() const;
    virtual void get_name(tool::ustring& name) const;
    virtual const char16_t* name() const;
    // Finishes the medium and destroys the stream when it owns itself; answers finish().
    virtual bool close();
    virtual bool finish();
    virtual bool owns_self() const;
    virtual bool send(VM& vm, value& result);
    virtual bool post(VM& vm);

    void set_encoding(encoding* codec);
    encoding* get_encoding() const { return encoding_; }

    // Text writers: stop and answer false at the first failed put. UTF-16 text is put code point
    // by code point (a surrogate pair as one code point); 8-bit text is read through the ANSI
    // code page (UTF-8 here).
    bool print_string(const char* text);
    bool print_wcstr(const char16_t* text);
    bool print_range(const char16_t* begin, const char16_t* end);
    // The engine's printf (core/tool_format.h) putting each character; answers the last put.
    bool printf(const char16_t* format, ...);

protected:
    encoding* encoding_;
};

// A text buffer held as UTF-8 bytes that always begin with the byte-order mark EF BB BF; input
// reads from position, output appends at the end.
class string_stream : public stream {
public:
    // Output with room for capacity bytes.
    explicit string_stream(int capacity = 0);
    // From UTF-16 text (a leading U+FEFF becomes the byte-order mark).
    string_stream(const char16_t* units, int count);
    // From 8-bit UTF-8 text (kept as it is when it begins with the byte-order mark).
    string_stream(const char* bytes, int count);
    ~string_stream() override;

    int get() override;
    bool put(int character) override;
    bool is_string() const override { return true; }
    bool is_output() const override { return true; }
    bool is_input() const override { return true; }
    void get_name(tool::ustring& name) const override { name = name_; }
    const char16_t* name() const override { return name_.c_str(); }
    bool finish() override;

    void set_name(const tool::ustring& name) { name_ = name; }
    // Empties the buffer (the byte-order mark stays) and reads from the start again.
    void reset();
    // The text after the byte-order mark.
    tool::ustring to_ustring() const;
    // A script String of that text.
    value to_value(VM& vm) const;
    const tool::array<uint8_t>& buffer() const { return buffer_; }

private:
    void write_mark();

    tool::array<uint8_t> buffer_;
    uint32_t position_ = 0;
    tool::ustring name_;
};

// Drops what is written; reading is at its end at once.
class blackhole_stream : public stream {
public:
    int get() override { return -1; }
    bool put(int) override { return true; }
};

// The process-wide blackhole stream.
stream* blackhole_stream_instance();

} // namespace qrl
