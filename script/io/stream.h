// The streams over media outside the engine: files of the C runtime, the references to a VM's
// standard-stream slots and the process's console. The stream interface, the streams over
// memory and the opener of file streams are the VM's (script/vm/stream.h).
#pragma once

#include "core/tool_string.h"
#include "script/vm/stream.h"

#include <cstdio>

namespace qrl {

// A file of the C runtime, either read or written (appended to); close destroys it.
class file_stream : public stream {
public:
    // Takes over the open file.
    file_stream(FILE* file, const tool::ustring& name, bool writable);
    ~file_stream() override;

    int read() override;
    // Writes the low 8 bits; false when the file's error indicator is set afterwards.
    bool write(int byte) override;
    void rewind() override;
    bool is_output() const override { return writable_; }
    bool is_input() const override { return !writable_; }
    const char16_t* name() const override { return name_.c_str(); }
    // Closes the file when it is open.
    bool finish() override;
    bool owns_self() const override { return true; }

private:
    FILE* file_;
    tool::ustring name_;
    bool writable_;
};

// Follows one of the VM's standard-stream slots (input, output or error): every character
// operation looks the slot up and forwards to the stream in it, so that a script object made
// for a standard stream follows the host when it replaces the VM's streams. With the slot
// empty, reading answers -1, the others false, the name null. Closing the reference leaves
// both the reference and the stream behind it; the VM owns its references and frees them with
// itself.
class std_stream_ref : public stream {
public:
    explicit std_stream_ref(stream** slot) : slot_(slot) {}

    int get() override;
    bool put(int character) override;
    bool is_output() const override;
    bool is_input() const override;
    bool is_pipe() const override;
    bool send(VM& vm, value& result) override;
    bool post(VM& vm) override;
    void get_name(tool::ustring& name) const override;
    const char16_t* name() const override;
    bool finish() override { return true; }
    bool owns_self() const override { return false; }

private:
    stream* target() const { return slot_ ? *slot_ : nullptr; }

    stream** slot_;
};

// The process's console: characters are read from the C runtime's standard input and written
// to its standard output in the OEM code page. The first write attaches a console (a process
// with a console of its own, as here, keeps its standard streams). Unsynchronised.
class console_stream : public stream {
public:
    // One character: the bytes of one OEM sequence from standard input, or -1 at its end.
    int get() override;
    // The character in the OEM code page ('?' when it has no form there) on standard output;
    // always true.
    bool put(int character) override;

private:
    bool attached_ = false;
};

// The process-wide console stream.
stream* console_stream_instance();

} // namespace qrl
