// Read-only access to a whole file as one block of memory.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <cstdint>

namespace tool {

// A file mapped into memory for reading. The view and the size stay valid until close() (or the
// destructor, or the next open()).
class mapped_file {
public:
    mapped_file() = default;
    mapped_file(const mapped_file&) = delete;
    mapped_file& operator=(const mapped_file&) = delete;
    virtual ~mapped_file() { close(); }

    // Maps the file (a zero-terminated UTF-16 name) and returns its first byte, or null, with
    // nothing open, for a file that does not exist, cannot be read, is empty, or is too large
    // to be described by the 32-bit size (4 GiB or more). A file open before is closed first.
    const uint8_t* open(const char16_t* file_name);
    // Unmaps the view and closes the mapping and the file; every field returns to empty.
    void close();

    const uint8_t* data() const { return view_; }
    // The number of valid bytes behind data().
    uint32_t size() const { return size_; }
    bool is_read_only() const { return read_only_ != 0; }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const uint8_t* view_ = nullptr;
    uint32_t size_ = 0;
    uint8_t read_only_ = 0;
};

} // namespace tool
