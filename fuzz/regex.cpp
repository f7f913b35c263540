// Fuzz target of the regular-expression compiler, matcher and object. The first line of the
// input is a pattern (UTF-8), the second a replacement template, the rest a text. No input may
// crash, read outside its text or place a match outside it; on patterns and texts of the
// syntax the C library's POSIX matcher shares (no anchors, no classes, no escapes), whole
// matches must agree with it (both are leftmost, then longest).
#include "core/tool_regex_engine.h"
#include "core/tool_regexp.h"
#include "core/tool_utf.h"

#include <regex.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::u16string decode(const std::string& bytes) {
    tool::ustring text = tool::from_utf8(bytes.data(), int(bytes.size()));
    return std::u16string(text.c_str(), size_t(text.length()));
}

void check(bool condition) {
    if (!condition) std::abort();
}

void check_groups(const tool::regexp& re, int length) {
    for (int g = 0; g < re.group_count(); ++g) {
        tool::regexp::range r = re.group_range(g);
        check((r.start == -1 && r.end == -1) ||
              (0 <= r.start && r.start <= r.end && r.end <= length));
    }
}

bool in_shared_syntax(const std::string& pattern, const std::string& text) {
    if (pattern.empty() || pattern.size() > 24 || text.size() > 64) return false;
    for (char c : pattern)
        if (!std::strchr("abc.()|*+?", c)) return false;
    for (char c : text)
        if (!std::strchr("abc\n", c)) return false;
    return true;
}

void compare_with_posix(const std::string& pattern, const std::string& text) {
    std::u16string wide_pattern(pattern.begin(), pattern.end());
    std::u16string wide_text(text.begin(), text.end());
    std::unique_ptr<tool::reimpl::program> program;
    try {
        program = tool::reimpl::regex_compile(wide_pattern.c_str());
    } catch (const tool::reimpl::ReError&) {
        return; // a pattern this engine refuses ("()", "a|") may be accepted there
    }
    regex_t posix;
    if (regcomp(&posix, pattern.c_str(), REG_EXTENDED | REG_NEWLINE) != 0) return;
    regmatch_t m[1];
    bool posix_matched = regexec(&posix, text.c_str(), 1, m, 0) == 0;
    regfree(&posix);
    tool::reimpl::match_slot slots[tool::reimpl::match_slot_count] = {};
    int r = tool::reimpl::regex_execute(*program, wide_text.c_str(), slots);
    check(r != -1);
    check((r == 1) == posix_matched);
    if (posix_matched) {
        check(slots[0].start - wide_text.c_str() == m[0].rm_so);
        check(slots[0].end - wide_text.c_str() == m[0].rm_eo);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    size_t first = input.find('\n');
    std::string pattern = input.substr(0, first);
    std::string rest = first == std::string::npos ? std::string() : input.substr(first + 1);
    size_t second = rest.find('\n');
    std::string replacement = rest.substr(0, second);
    std::string subject = second == std::string::npos ? std::string() : rest.substr(second + 1);

    std::u16string wide_pattern = decode(pattern);
    std::u16string wide_subject = decode(subject);
    std::u16string wide_replacement = decode(replacement);
    const int length = int(wide_subject.size());

    // The engine directly, over the whole text and from every start below 8.
    try {
        auto program = tool::reimpl::regex_compile(wide_pattern.c_str());
        const char16_t* t = wide_subject.c_str();
        for (int from = 0; from <= length && from < 8; ++from) {
            tool::reimpl::match_slot slots[tool::reimpl::match_slot_count] = {};
            slots[0].start = t + from;
            int r = tool::reimpl::regex_execute(*program, t, slots);
            check(r == 0 || r == 1);
            if (r != 1) continue;
            for (int g = 0; g < tool::reimpl::match_slot_count; ++g) {
                if (!slots[g].start) continue;
                check(g <= tool::reimpl::max_groups && slots[g].end);
                check(slots[g].start >= t && slots[g].start <= slots[g].end &&
                      slots[g].end <= t + length);
            }
            check(slots[0].start >= t + from);
        }
    } catch (const tool::reimpl::ReError& error) {
        check(error.message()[0] != 0);
    }

    // The object: both switches as the first byte says, a search, the global continuation, all
    // matches and the template.
    uint8_t switches = size > 0 ? data[0] : 0;
    tool::regexp re;
    if (re.compile(wide_pattern.c_str(), switches & 1, switches & 2)) {
        if (re.exec(wide_subject.c_str())) {
            check_groups(re, length);
            re.expand(wide_replacement.c_str(), int(wide_replacement.size()));
            for (int i = 0; i < 64 && re.exec(nullptr); ++i)
                check_groups(re, length);
        }
        if (re.match_all(wide_subject.c_str())) {
            int previous_end = 0;
            for (int g = 0; g < re.group_count(); ++g) {
                tool::regexp::range r = re.group_range(g);
                check(r.start >= previous_end && r.start <= r.end && r.end <= length);
                previous_end = r.end;
            }
        }
    } else {
        check(!re.error_message().is_empty());
        check(!re.exec(wide_subject.c_str()));
    }

    if (in_shared_syntax(pattern, subject)) compare_with_posix(pattern, subject);
    return 0;
}
