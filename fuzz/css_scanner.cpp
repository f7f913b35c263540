// Reads random bytes as UTF-16 style-sheet text (two bytes a unit, in a buffer of exactly that
// size, so that a read past the end is caught; an odd last byte steers the mixed read) through the
// CSS scanner: each token reader on its own, a mix of the three readers with raw reads up to a
// delimiter, and the block skipper. Every call must end the input or consume something, and no
// position passes the end.
#include "css/parse/css_scanner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A token reader that answered anything but the end moved the position, except a letters-only
// name read at a character that is no letter, which is empty and consumes nothing.
void check_progress(const css_scanner& scanner, const char16_t* before, int token,
                    bool letters_only) {
    check(scanner.position() <= scanner.end());
    check(scanner.token_start() >= scanner.start() && scanner.token_start() <= scanner.end());
    if (token == tk_end) return;
    if (letters_only && token == tk_name && scanner.token_text().is_empty()) return;
    check(scanner.position() > before);
}

enum reader { selector_tokens, declaration_tokens, value_tokens };

int read(css_scanner& scanner, int which, bool skip_space, bool letters_only) {
    switch (which) {
    case selector_tokens:
        return scanner.next_token(skip_space, letters_only);
    case declaration_tokens:
        return scanner.next_declaration_token();
    default:
        return scanner.next_value_token();
    }
}

// Reads to the end with one reader (the selector reader in both of its modes).
void read_to_end(tool::slice<char16_t> text, int which) {
    css_scanner scanner(text, "fuzz", 1);
    for (int n = 0; n < 1000000; ++n) {
        bool skip_space = (n & 1) != 0;
        const char16_t* before = scanner.position();
        int token = read(scanner, which, skip_space, false);
        check_progress(scanner, before, token, false);
        if (token == tk_end) return;
    }
    __builtin_trap(); // more tokens than characters
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 131072) return 0;
    // An odd last byte steers the mixed read; the pairs before it are the text.
    uint8_t steering = size % 2 ? data[size - 1] : 0;
    size_t count = size / 2;
    std::unique_ptr<char16_t[]> units(new char16_t[count ? count : 1]);
    for (size_t i = 0; i < count; ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    tool::slice<char16_t> text(units.get(), int(count));

    read_to_end(text, selector_tokens);
    read_to_end(text, declaration_tokens);
    read_to_end(text, value_tokens);

    // The readers in turn over one state, as the parsers use them, with raw reads and skips.
    css_scanner scanner(text, "fuzz", 1);
    int line = scanner.line();
    for (int n = 0; n < 1000000; ++n) {
        int choice = (steering + n * 7) % 8;
        const char16_t* before = scanner.position();
        int token;
        bool letters_only = false;
        if (choice < 2) {
            letters_only = choice == 1;
            token = scanner.next_token(n & 1, letters_only);
        } else if (choice < 4) {
            token = scanner.next_declaration_token();
        } else if (choice < 6) {
            token = scanner.next_value_token();
        } else if (choice == 6) {
            tool::slice<char16_t> raw = scanner.text_up_to(n & 1 ? u";" : u"{}");
            check(raw.size() == 0 || (raw.begin() >= before && raw.end() <= scanner.end()));
            token = scanner.position() == before ? tk_end : 1;
            check(token == tk_end || scanner.position() > before);
        } else {
            token = css_skip_block(scanner, n & 1);
            check(token == tk_end || token == u'}');
        }
        check(scanner.line() >= line);
        line = scanner.line();
        if (choice < 6) check_progress(scanner, before, token, letters_only);
        if (token == tk_end && scanner.position() >= scanner.end()) break;
        if (token == tk_end && choice != 6) {
            // A NUL ends the reads; step over it as a parser moving on would.
            if (scanner.position() >= scanner.end()) break;
            scanner.set_position(scanner.position() + 1);
        }
    }
    return 0;
}
