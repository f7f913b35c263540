// The cabinet table and its archive reader: minizip over memory-stream callbacks, with each
// entry's name, size and checksum checked before it becomes an item.
#include "net/cabinet.h"

#include "core/tool_debug.h"

#include <unzip.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace tool {

namespace {

// The longest entry name kept; a longer one is skipped rather than cut, since two cut names
// could meet under one URL.
constexpr int max_name_bytes = 260;
constexpr uint64_t read_chunk = 8192;
// The most bytes an item's array can hold.
constexpr uint64_t max_item_bytes = 0x7FFFFFF0;

struct table_state {
    std::mutex lock;
    std::unordered_map<std::string, handle<cabinet::item>> items;
    uint64_t bytes = 0;
    cabinet::limits limits;
};

table_state& table() {
    static table_state* state = new table_state(); // lives as long as the process
    return *state;
}

std::string key_of(const string& url) {
    return std::string(url.c_str(), size_t(url.length()));
}

// Stores the item unless its URL is present; the caller holds the lock.
bool insert_first(table_state& t, const handle<cabinet::item>& it) {
    auto placed = t.items.emplace(key_of(it->url), it);
    if (!placed.second) return false;
    t.bytes += uint64_t(it->bytes.size());
    return true;
}

// The reason an entry name is unsafe as part of a URL, or null when it is fine.
const char* unsafe_name_reason(const char* name, int length) {
    if (length > 0 && (name[0] == '/' || name[0] == '\\')) return "absolute name";
    if (length > 1 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "name with a drive";
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return "control character in name";
    }
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && name[i] != '/' && name[i] != '\\') continue;
        int n = i - start;
        if ((n == 1 && name[start] == '.') ||
            (n == 2 && name[start] == '.' && name[start + 1] == '.'))
            return "dot segment in name";
        start = i + 1;
    }
    return nullptr;
}

// The name for the debug channel: printable ASCII as it is, every other byte as '?'.
std::string printable(const char* name, int length) {
    std::string out;
    for (int i = 0; i < length && i < 80; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    return out;
}

void report_skip(const string& base, const char* name, int length, const char* reason) {
    debug_print("cabinet: %s: entry \"%s\" skipped (%s)\n", base.c_str(),
                printable(name, length).c_str(), reason);
}

// The archive being read: its bytes, the limits in force and what it has added so far.
struct archive_source {
    handle<cabinet::item> archive;
    cabinet::limits limits;
    uint64_t added_bytes = 0;
};

voidpf ZCALLBACK stream_open(voidpf opaque, const char* name, int mode) {
    auto* source = static_cast<archive_source*>(opaque);
    handle<cabinet::item> it = source->archive;
    if (mode & ZLIB_FILEFUNC_MODE_CREATE) it = new cabinet::item(string(name ? name : ""), false);
    if (!it) return nullptr;
    return new (std::nothrow) cabinet::memory_stream(it);
}

uLong ZCALLBACK stream_read(voidpf, voidpf stream, void* buffer, uLong size) {
    if (!stream) return 0;
    return uLong(static_cast<cabinet::memory_stream*>(stream)->read(buffer, size));
}

uLong ZCALLBACK stream_write(voidpf, voidpf stream, const void* buffer, uLong size) {
    if (!stream) return 0;
    return uLong(static_cast<cabinet::memory_stream*>(stream)->write(buffer, size));
}

long ZCALLBACK stream_tell(voidpf, voidpf stream) {
    if (!stream) return -1;
    return long(static_cast<cabinet::memory_stream*>(stream)->tell());
}

long ZCALLBACK stream_seek(voidpf, voidpf stream, uLong offset, int origin) {
    if (!stream) return -1;
    // The reader passes a backward move from the position as a wrapped unsigned offset.
    return static_cast<cabinet::memory_stream*>(stream)->seek(int64_t(offset), origin);
}

int ZCALLBACK stream_close(voidpf, voidpf stream) {
    delete static_cast<cabinet::memory_stream*>(stream);
    return 0;
}

int ZCALLBACK stream_error(voidpf, voidpf stream) {
    if (!stream) return -1;
    return static_cast<cabinet::memory_stream*>(stream)->error();
}

// Reads the current entry's bytes: exactly its declared size, which the caller has checked;
// false when the stream ends early, the entry cannot be opened or its CRC fails.
bool read_entry(unzFile zip, uint64_t declared, array<uint8_t>& out) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    bool ok = true;
    try {
        out.set_size(int(declared));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = ok && out.size() == int(declared);
    uint64_t done = 0;
    while (ok && done < declared) {
        uint64_t want = declared - done < read_chunk ? declared - done : read_chunk;
        int got = unzReadCurrentFile(zip, out.head() + done, unsigned(want));
        if (got <= 0)
            ok = false;
        else
            done += uint64_t(got);
    }
    // minizip reads no further than the declared size, and checks the CRC on closing once all
    // of it has been read.
    int closed = unzCloseCurrentFile(zip);
    return ok && closed == UNZ_OK;
}

// Handles the reader's current entry: checks it and, when it is sound and its URL is new,
// stores it as a folder or file item.
void index_entries(unzFile zip, const string& base, archive_source& source) {
    unz_file_info info;
    char name[max_name_bytes + 1];
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return;
    int length = int(info.size_filename);
    if (length > max_name_bytes) {
        report_skip(base, name, max_name_bytes, "name too long");
        return;
    }
    if (const char* reason = unsafe_name_reason(name, length)) {
        report_skip(base, name, length, reason);
        return;
    }
    string url = base;
    url.append(name, length);
    table_state& t = table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        if (t.items.count(key_of(url))) return;
    }
    bool folder = length == 0 || name[length - 1] == '/' || name[length - 1] == '\\';
    handle<cabinet::item> it = new cabinet::item(url, folder);
    if (!folder) {
        if (info.flag & 1) {
            report_skip(base, name, length, "encrypted");
            return;
        }
        uint64_t declared = info.uncompressed_size;
        if (declared > source.limits.entry_bytes || declared > max_item_bytes) {
            report_skip(base, name, length, "over the entry limit");
            return;
        }
        if (source.added_bytes + declared > source.limits.archive_bytes) {
            report_skip(base, name, length, "over the archive limit");
            return;
        }
        if (!read_entry(zip, declared, it->bytes)) {
            report_skip(base, name, length, "unreadable");
            return;
        }
    }
    std::lock_guard<std::mutex> guard(t.lock);
    uint64_t size = uint64_t(it->bytes.size());
    if (t.bytes + size > t.limits.table_bytes) {
        report_skip(base, name, length, "cabinet full");
        return;
    }
    if (insert_first(t, it)) source.added_bytes += size;
}

} // namespace

uint64_t cabinet::memory_stream::read(void* buffer, uint64_t size) {
    int64_t length = item_->bytes.size();
    uint64_t left = position_ < length ? uint64_t(length - position_) : 0;
    uint64_t n = size < left ? size : left;
    if (n) std::memcpy(buffer, item_->bytes.head() + position_, size_t(n));
    position_ += int64_t(n);
    return n;
}

uint64_t cabinet::memory_stream::write(const void* buffer, uint64_t size) {
    uint64_t room = max_item_bytes - uint64_t(item_->bytes.size());
    int before = item_->bytes.size();
    if (size <= room) {
        try {
            item_->bytes.append(static_cast<const uint8_t*>(buffer), int(size));
        } catch (const std::bad_alloc&) {
            // Answered by the size check below.
        }
    }
    if (uint64_t(item_->bytes.size() - before) != size) {
        error_ = -1;
        return 0;
    }
    return size;
}

long cabinet::memory_stream::seek(int64_t offset, int origin) {
    int64_t length = item_->bytes.size();
    int64_t from;
    switch (origin) {
    case 0:
        from = 0;
        break;
    case 1:
        from = position_;
        break;
    case 2:
        from = length;
        break;
    default:
        return -1;
    }
    // Both terms lie within 0..2^31, so only an offset far outside the stream can overflow.
    if (offset > length || offset < -length) return -1;
    int64_t target = from + offset;
    if (target < 0 || target > length) return -1;
    position_ = target;
    return 0;
}

void cabinet::set_limits(const limits& l) {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.limits = l;
}

cabinet::limits cabinet::current_limits() {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.limits;
}

int cabinet::open_zip(const string& base, array<uint8_t>& bytes) {
    archive_source source;
    source.archive = new item(base, false);
    source.archive->bytes.swap(bytes);
    table_state& t = table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        source.limits = t.limits;
        if (t.bytes >= t.limits.table_bytes) {
            debug_print("cabinet: %s: archive refused (cabinet full)\n", base.c_str());
            return int(t.items.size());
        }
    }
    zlib_filefunc_def functions;
    functions.zopen_file = stream_open;
    functions.zread_file = stream_read;
    functions.zwrite_file = stream_write;
    functions.ztell_file = stream_tell;
    functions.zseek_file = stream_seek;
    functions.zclose_file = stream_close;
    functions.zerror_file = stream_error;
    functions.opaque = &source;
    if (unzFile zip = unzOpen2(base.c_str(), &functions)) {
        unz_global_info global;
        if (unzGetGlobalInfo(zip, &global) == UNZ_OK && global.number_entry > 0 &&
            unzGoToFirstFile(zip) == UNZ_OK) {
            uLong count = global.number_entry;
            if (count > source.limits.entry_count) {
                debug_print("cabinet: %s: only the first %u of %u entries are read\n", base.c_str(),
                            source.limits.entry_count, unsigned(count));
                count = source.limits.entry_count;
            }
            for (uLong i = 0; i < count; ++i) {
                index_entries(zip, base, source);
                if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK) break;
            }
        }
        (void)unzClose(zip);
    } else {
        debug_print("cabinet: %s: not a readable zip archive\n", base.c_str());
    }
    std::lock_guard<std::mutex> guard(t.lock);
    return int(t.items.size());
}

bool cabinet::add_item(const string& url, array<uint8_t>& bytes, bool folder) {
    handle<item> it = new item(url, folder);
    it->bytes.swap(bytes);
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    handle<item>& slot = t.items[key_of(url)];
    if (slot) t.bytes -= uint64_t(slot->bytes.size());
    slot = it;
    t.bytes += uint64_t(it->bytes.size());
    return true;
}

bool cabinet::contains(const string& url) {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.items.count(key_of(url)) != 0;
}

handle<cabinet::item> cabinet::find(const string& url) {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.items.find(key_of(url));
    return found == t.items.end() ? handle<item>() : found->second;
}

int cabinet::item_count() {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return int(t.items.size());
}

uint64_t cabinet::byte_count() {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.bytes;
}

void cabinet::clear() {
    table_state& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.items.clear();
    t.bytes = 0;
}

} // namespace tool
