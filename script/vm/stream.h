// The character stream through which the VM prints, scans and loads: the stream interface with
// its byte and character layers, the "raw" and "utf-8" codecs, the printing and scanning
// functions that work on any stream, the streams over memory (string, string input, byte input),
// the stream over the host's callbacks, the blackhole, the shared stream that several VMs use,
// and the opener of file streams (whose media live in script/io/stream.h).
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "script/vm/value.h"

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
    [[nodiscard]] virtual bool put(stream& s, int character) = 0;
    virtual const char* name() const = 0;

protected:
    ~encoding() = default;
};

// One byte is one character.
encoding* raw_encoding_instance();
// Characters are code points written and read as UTF-8 (one to four bytes, code points below
// 0x200000); attaching to an input skips a leading byte-order mark.
encoding* utf8_encoding_instance();

// A stream: the byte layer (read, write, rewind) over its medium and the character layer (get,
// put) through the attached codec, which is never null (the raw codec unless another is set).
// No operation raises script errors: failures are answers (-1 at the end or without data, -2 on
// a socket's time-out, false for a failed write).
class stream : public tool::stream {
public:
    stream();
    ~stream() override;

    int read() override;
    [[nodiscard]] bool write(int byte) override;
    void rewind() override;

    virtual int get();
    // Writes a value: a String code point by code point, any other value in its printed form
    // (VM::print_value_repr).
    [[nodiscard]] virtual bool print(VM& vm, value v);
    // The text form element text setters use: a String's characters, a symbol's name, any
    // other value's printed form.
    bool print_value(VM& vm, value v) { return print(vm, v); }
    [[nodiscard]] virtual bool put(int character);
    // The stream holds its text in a buffer that can be returned.
    virtual bool is_string() const;
    virtual bool is_output() const;
    virtual bool is_input() const;
    virtual bool is_pipe() const;
    // Copies the stream's name into name (the base leaves it as it is).
    virtual void get_name(tool::ustring& name) const;
    // The name's characters, or null.
    virtual const char16_t* name() const;
    // Finishes the medium and destroys the stream when it owns itself; answers finish().
    [[nodiscard]] virtual bool close();
    // Releases the medium.
    [[nodiscard]] virtual bool finish();
    // Whether close destroys the object.
    virtual bool owns_self() const;
    // Pipe operations: a call with its result, a posted message.
    [[nodiscard]] virtual bool send(VM& vm, value& result);
    [[nodiscard]] virtual bool post(VM& vm);

    // Stores the codec (the raw one for null) and attaches it.
    void set_encoding(encoding* codec);
    encoding* get_encoding() const { return encoding_; }

    // Text writers: stop and answer false at the first failed put. UTF-16 text is put unit by
    // unit, a surrogate pair as its one code point so that no codec writes half a character;
    // 8-bit text is read through the ANSI code page (UTF-8 here).
    [[nodiscard]] bool print_string(const char* text);
    [[nodiscard]] bool print_wcstr(const char16_t* text);
    [[nodiscard]] bool print_range(const char16_t* begin, const char16_t* end);
    // The engine's printf (core/tool_format.h) putting each character; answers the last put.
    [[nodiscard]] bool printf(const char16_t* format, ...);

    // Reads the stream by the scanf format (core/tool_format.h) through get (a negative answer
    // ends the input) and answers a new Array of the converted fields in order: integers as
    // Integer, floating numbers as Float, texts as String values.
    value scan(VM& vm, const char16_t* format);

protected:
    encoding* encoding_;
};

// A text buffer held as UTF-8 bytes that always begin with the byte-order mark EF BB BF; input
// reads from position (the first get answers U+FEFF), output appends at the end whatever the
// position is.
class string_stream : public stream {
public:
    // Output with room for capacity bytes.
    explicit string_stream(int capacity = 0);
    // From UTF-16 text (a leading U+FEFF becomes the byte-order mark).
    string_stream(const char16_t* units, int count);
    // From 8-bit UTF-8 text (kept as it is when it begins with the byte-order mark).
    string_stream(const char* bytes, int count);
    ~string_stream() override;

    // One UTF-8 sequence at position; a decoded 0 or the end of the buffer gives -1.
    int get() override;
    // Appends the character as UTF-8; always true.
    bool put(int character) override;
    bool is_string() const override { return true; }
    bool is_output() const override { return true; }
    bool is_input() const override { return true; }
    void get_name(tool::ustring& name) const override { name = name_; }
    const char16_t* name() const override { return name_.c_str(); }
    // Frees the buffer.
    bool finish() override;

    void set_name(const tool::ustring& name) { name_ = name; }
    // Empties the buffer (the byte-order mark is written again) and reads from the start again.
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

// A string stream that close destroys: the one scripts own (through the Stream class) and the
// compiler makes.
class string_stream_sd : public string_stream {
public:
    using string_stream::string_stream;
    bool owns_self() const override { return true; }
};

// Input over borrowed UTF-16 text (not copied: it must outlive the stream); get answers its
// units one by one. The name is the source's URL.
class string_i_stream : public stream {
public:
    string_i_stream(const char16_t* chars, uint32_t length, const tool::ustring& name);
    ~string_i_stream() override;

    int get() override;
    bool is_string() const override { return true; }
    bool is_input() const override { return true; }
    const char16_t* name() const override { return name_.c_str(); }

private:
    const char16_t* chars_;
    uint32_t length_;
    uint32_t position_ = 0;
    tool::ustring name_;
};

// Input over bytes taken over from the caller (the caller's array is left empty); it reads
// compiled script files.
class binary_i_stream : public stream {
public:
    binary_i_stream(tool::array<uint8_t>& bytes, const tool::ustring& name, bool owns_self);
    ~binary_i_stream() override;

    int read() override;
    void rewind() override;
    const char16_t* name() const override { return name_.c_str(); }
    bool owns_self() const override { return owns_self_; }

private:
    tool::array<uint8_t> bytes_;
    bool owns_self_;
    const uint8_t* begin_;
    const uint8_t* current_;
    const uint8_t* end_;
    tool::ustring name_;
};

// The callbacks of a host stream, each called with the host object first. Any may be null.
struct host_stream_functions {
    // Stores the next character; false at the end.
    bool (*get)(void* host, int* character);
    bool (*put)(void* host, int character);
    // Constant UTF-16 text.
    const char16_t* (*name)(void* host);
    void (*close)(void* host);
};

// What a host hands over for a host stream: an object whose first word points to its table.
struct host_stream_object {
    const host_stream_functions* functions;
};

// A stream whose medium is the host's callbacks (it does not use its codec): get and put call
// the host, the stream is an input when it has get and an output when it has put, and finish
// calls the host's close.
class host_stream : public stream {
public:
    host_stream(host_stream_object* host, bool owns_self) : host_(host), owns_self_(owns_self) {}

    int get() override;
    bool put(int character) override;
    bool is_output() const override;
    bool is_input() const override;
    // The host's name, or the empty text.
    const char16_t* name() const override;
    // Calls the host's close; false when it has none.
    bool finish() override;
    bool owns_self() const override { return owns_self_; }

private:
    const host_stream_functions* functions() const { return host_ ? host_->functions : nullptr; }

    host_stream_object* host_;
    bool owns_self_;
};

// Drops what is written; reading is at its end at once (so that readers stopping at -1 end).
class blackhole_stream : public stream {
public:
    int get() override { return -1; }
    bool put(int) override { return true; }
};

// The process-wide blackhole stream.
stream* blackhole_stream_instance();

// A stream that VMs on several threads use at once (the pipe stream): reference counted, and
// handed from one VM to another as a counted-object variant whose resource is the stream.
class shared_stream : public stream, public tool::resource {
public:
    // The identity by which a variant's resource is known as a shared stream.
    const void* type_id() const final;

    // The shared stream behind a stream or a resource; null for any other.
    static shared_stream* of(stream* s);
    static shared_stream* of_resource(tool::resource* r);
};

// A new Stream object whose native pointer is the stream (the Stream class, io/stream_class.cpp);
// when the object cannot be made the stream is closed and the error goes on.
value new_stream_object(VM& vm, stream* s);

// Opens a file stream by the mode, whose letters are looked for anywhere: 'u' UTF-8 text, 'a'
// append, 'w' write, 'b' binary (else text). A mode that neither writes nor appends goes to
// the VM's script loader when one is set (the loader answers for what it opens); otherwise the
// VM needs the file-I/O feature. A leading "file://" is removed from the URL, whose path is
// opened in UTF-8 ("a" wins over "w"). With 'u' the stream gets the UTF-8 codec, which skips a
// byte-order mark of a readable file. Answers a new stream (close destroys it) or null. Defined
// with the file streams (io/file_stream.cpp).
stream* open_file_stream(VM& vm, const tool::ustring& url, const tool::ustring& mode);

} // namespace qrl
