// The file stream over the C runtime's files and the opening of file streams by URL and mode.
#include "script/io/stream.h"

#include "core/tool_utf.h"
#include "script/vm/loader.h"
#include "script/vm/vm.h"

#include <new>

namespace qrl {

file_stream::file_stream(FILE* file, const tool::ustring& name, bool writable)
    : file_(file), name_(name), writable_(writable) {}

file_stream::~file_stream() {
    static_cast<void>(finish()); // a destructor has no one to answer
}

int file_stream::read() {
    if (!file_) return -1;
    int byte = std::fgetc(file_);
    return byte == EOF ? -1 : byte;
}

bool file_stream::write(int byte) {
    if (!file_) return false;
    std::fputc(byte & 0xFF, file_);
    return !std::ferror(file_);
}

void file_stream::rewind() {
    if (file_) std::fseek(file_, 0, SEEK_SET);
}

bool file_stream::finish() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return true;
}

namespace {

bool has_letter(const tool::ustring& mode, char16_t letter) {
    for (int i = 0; i < mode.length(); ++i)
        if (mode.c_str()[i] == letter) return true;
    return false;
}

bool starts_with(const tool::ustring& text, const char16_t* prefix) {
    int i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.length() || text.c_str()[i] != prefix[i]) return false;
    return true;
}

} // namespace

stream* open_file_stream(VM& vm, const tool::ustring& url, const tool::ustring& mode) {
    bool as_utf8 = has_letter(mode, u'u');
    bool append = has_letter(mode, u'a');
    bool write = has_letter(mode, u'w');
    bool binary = has_letter(mode, u'b');
    stream* result = nullptr;
    // Asked first: confined code reads nothing, not even through the host's loader.
    const bool file_access = vm.check_feature(feature_file_io);

    if (!append && !write && vm.script_loader) {
        result = vm.script_loader->open(vm, url, !binary);
    } else {
        if (!file_access) return nullptr;
        static const char16_t file_scheme[] = u"file://";
        const int scheme_length = int(sizeof file_scheme / sizeof file_scheme[0]) - 1;
        tool::ustring path =
            starts_with(url, file_scheme)
                ? tool::ustring(url.c_str() + scheme_length, url.length() - scheme_length)
                : url;
        // Text and binary files are the same on this platform, so only "b" is passed on.
        const char* c_mode = append  ? (binary ? "ab" : "a")
                             : write ? (binary ? "wb" : "w")
                                     : (binary ? "rb" : "r");
        for (int i = 0; i < path.length(); ++i)
            if (path.c_str()[i] == 0) // would cut the path short
                return nullptr;
        tool::string utf8_path = tool::to_utf8(path);
        FILE* file = std::fopen(utf8_path.c_str(), c_mode);
        if (!file) return nullptr;
        result = new (std::nothrow) file_stream(file, path, append || write);
        if (!result) {
            std::fclose(file);
            return nullptr;
        }
    }
    if (result && as_utf8) result->set_encoding(utf8_encoding_instance());
    return result;
}

} // namespace qrl
