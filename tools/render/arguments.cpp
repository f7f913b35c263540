// The command-line readings the host programs share.
#include "tools/render/arguments.h"

#include "core/tool_utf.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace render_tool {

int fail(const char* program, const char* usage, exit_code code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    if (code == exit_usage) std::fputs(usage, stderr);
    return code;
}

bool parse_size(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    auto side = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5) return false;
        long value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 16384) return false;
        out = int(value);
        return true;
    };
    return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

bool read_size(const std::string& text, int& width, int& height, std::string& message) {
    if (parse_size(text, width, height)) return true;
    message = "bad size \"" + text + "\" (WxH, each side from 1 to 16384)";
    return false;
}

bool read_command_line(int argc, char** argv, const std::vector<command_option>& options,
                       std::vector<std::string>& positional, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() <= 1 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        const command_option* option = nullptr;
        for (const command_option& o : options)
            if (arg == o.name) option = &o;
        if (!option) {
            message = "unknown option \"" + arg + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            message = arg + " needs a value";
            return false;
        }
        if (!option->take(argv[++i], message)) return false;
    }
    return true;
}

bool has_scheme(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

bool local_input(const std::string& path, std::string& out, std::string& message) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        message = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) {
        message = "cannot read " + path + ": not a regular file";
        return false;
    }
    std::ifstream probe(resolved, std::ios::binary);
    if (!probe) {
        message = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    for (const char* c = resolved; *c; ++c) {
        if (*c == '%')
            out += "%25";
        else if (*c == '?')
            out += "%3F";
        else if (*c == '#')
            out += "%23";
        else
            out += *c;
    }
    return true;
}

bool asked_for_help(int argc, char** argv, const char* usage) {
    if (argc != 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0))
        return false;
    std::fputs(usage, stdout);
    return true;
}

std::u16string utf16(const std::string& text) {
    tool::ustring converted = tool::from_utf8(text.data(), int(text.size()));
    return std::u16string(converted.c_str(), size_t(converted.length()));
}

} // namespace render_tool
