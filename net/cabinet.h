// The cabinet: the process-wide table of items unpacked from zip archives, keyed by the
// archive's base URL followed by each entry's name, and the memory stream the zip reader
// reads an archive through.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <cstdint>

namespace tool {

class cabinet {
public:
    // One unpacked entry: a folder (no bytes) or a file.
    class item : public resource {
    public:
        item(const string& url, bool folder) : folder(folder ? 1 : 0), url(url) {}
        uint8_t folder;
        string url;
        array<uint8_t> bytes;
    };

    // Bounds on what archives may put into the table. An entry whose declared size is over
    // entry_bytes is skipped, so is one that would take its archive past archive_bytes; at
    // most entry_count entries of an archive are read. While the table holds table_bytes or
    // more, a new archive is refused, and no entry takes the table past it.
    struct limits {
        uint64_t entry_bytes = uint64_t(64) << 20;
        uint64_t archive_bytes = uint64_t(256) << 20;
        uint32_t entry_count = 65536;
        uint64_t table_bytes = uint64_t(1) << 30;
    };
    static void set_limits(const limits& l);
    static limits current_limits();

    // Unpacks the archive into the table, each entry under base + its name as it is spelled in
    // the archive; an entry whose URL is present already is skipped (the first item stays).
    // Entries with unsafe names (absolute, with a "." or ".." segment, a control character,
    // longer than 260 bytes), encrypted or unreadable ones, ones over the limits and ones whose
    // CRC fails are skipped and reported on the debug channel; the rest go on, and a damaged
    // archive keeps the items read before the damage. The bytes are taken over (the caller's
    // array is left empty). Answers the number of items in the table.
    static int open_zip(const string& base, array<uint8_t>& bytes);
    // Stores an item under the URL, replacing one that is there; the bytes are taken over.
    static bool add_item(const string& url, array<uint8_t>& bytes, bool folder);
    static bool contains(const string& url);
    // The item under the URL; null when absent.
    static handle<item> find(const string& url);
    // Number of items and bytes the table holds.
    static int item_count();
    static uint64_t byte_count();
    // Empties the table (tests and process shutdown).
    static void clear();

    // What the zip reader holds as its open "file": an item read (or written) at a position
    // that never leaves 0..length.
    class memory_stream {
    public:
        explicit memory_stream(const handle<item>& it) : item_(it) {}
        // Copies up to size bytes from the position and advances it; 0 at the end.
        uint64_t read(void* buffer, uint64_t size);
        // Appends to the item's bytes; size, or 0 when they cannot grow.
        uint64_t write(const void* buffer, uint64_t size);
        int64_t tell() const { return position_; }
        // origin 0 from the start, 1 from the position, 2 from the end; 0 on success, -1 (the
        // position unchanged) when the new position would lie outside 0..length.
        long seek(int64_t offset, int origin);
        int error() const { return error_; }

    private:
        handle<item> item_;
        int64_t position_ = 0;
        int error_ = 0;
    };
};

} // namespace tool
