// Reading vantle-render's events file into steps, line by line, with a message naming the line
// of the first fault.
#include "tools/render/event_script.h"

#include "core/tool_utf.h"

#include <cstring>

namespace render_tool {

namespace {

// One row of a word table. The names are in lower case because callers pass the word through
// lower() first, and the match is exact.
struct named_value {
    const char* name;
    uint32_t value;
};

// Virtual-key codes by name; letters, digits and F1-F24 are computed below.
constexpr named_value key_names[] = {
    {"backspace", 0x08}, {"tab", 0x09},     {"enter", 0x0D},  {"return", 0x0D},   {"shift", 0x10},
    {"ctrl", 0x11},      {"control", 0x11}, {"alt", 0x12},    {"pause", 0x13},    {"escape", 0x1B},
    {"esc", 0x1B},       {"space", 0x20},   {"pageup", 0x21}, {"pagedown", 0x22}, {"end", 0x23},
    {"home", 0x24},      {"left", 0x25},    {"up", 0x26},     {"right", 0x27},    {"down", 0x28},
    {"insert", 0x2D},    {"delete", 0x2E},
};

constexpr named_value button_names[] = {
    {"main", button_main}, {"secondary", button_secondary}, {"middle", button_middle}};

// These values are single bits, so options() can combine several of them on one line: ctrl and
// shift give 1 | 2 = 3.
constexpr named_value modifier_names[] = {
    {"ctrl", modifier_control}, {"shift", modifier_shift}, {"alt", modifier_alt}};

// Scans the table from the front. On a miss out keeps its old value, so a caller can go on to try
// another table or another form with the same variable.
bool lookup(const named_value* table, size_t count, const std::string& word, uint32_t& out) {
    for (size_t i = 0; i < count; ++i)
        if (word == table[i].name) {
            out = table[i].value;
            return true;
        }
    return false;
}

// Takes the length from the array's type, so a table can gain rows without a count to keep in
// step. The four-argument call picks the overload above.
template <size_t N>
bool lookup(const named_value (&table)[N], const std::string& word, uint32_t& out) {
    return lookup(table, N, word, out);
}

// Changes ASCII letters only, so the bytes of a UTF-8 sequence pass through as they are. It works
// on its own copy; the caller's word keeps its spelling for error messages.
std::string lower(std::string word) {
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return word;
}

// A decimal integer with an optional sign, within +/- limit.
bool parse_int(const std::string& word, long long limit, long long& out) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    // Refuses both an empty word and a sign with no digit after it.
    if (i == word.size()) return false;
    long long value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        value = value * 10 + (word[i] - '0');
        // Checked after each digit, so value is never above limit when it is multiplied by ten and
        // cannot overflow, however long the word. With limit 1000000, "1000001" reaches 100000 and
        // then 1000001, and stops here.
        if (value > limit) return false;
    }
    out = negative ? -value : value;
    return true;
}

// A key: a name, a letter or digit, F1-F24, or a code from 1 to 254 in decimal or 0x hex.
bool parse_key(const std::string& word, uint32_t& out) {
    std::string name = lower(word);
    // The forms are tried from the most specific to the plainest: table name, single character,
    // function key, hex code, decimal code.
    if (lookup(key_names, name, out)) return true;
    if (name.size() == 1 &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        // Letters give their upper-case character code and digits their own: "a" becomes 0x41 and
        // "7" becomes 0x37. A single digit thus means the digit key; the code 7 has to be written
        // "07" or "0x7".
        out = uint32_t(name[0] >= 'a' ? name[0] - 'a' + 'A' : name[0]);
        return true;
    }
    long long number = 0;
    // parse_int accepts a sign, so the character after the f is tested as well; without that "f+5"
    // would pass as F5. The size test comes first so that name[1] exists.
    if (name.size() >= 2 && name[0] == 'f' && parse_int(name.substr(1), 24, number) &&
        name[1] != '+' && name[1] != '-' && number >= 1) {
        // F1 is 0x70 and the others follow in order: "f5" gives 0x70 + 5 - 1 = 0x74, and "f24"
        // gives 0x87.
        out = uint32_t(0x70 + number - 1);
        return true;
    }
    // A bare "0x" does not enter this branch; it goes to parse_int, which stops at the x.
    if (name.size() > 2 && name[0] == '0' && name[1] == 'x') {
        uint32_t value = 0;
        for (size_t i = 2; i < name.size(); ++i) {
            char c = name[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            // Index 5 is the fourth hex digit, so value stays within 0xFFFF and cannot wrap round
            // into the valid range. Leading zeros count too: "0x0041" is read, "0x00041" is
            // refused.
            if (digit < 0 || i > 5) return false;
            value = value * 16 + uint32_t(digit);
        }
        number = value;
    } else if (!parse_int(name, 1000, number)) {
        return false;
    }
    // Shared by the hex and decimal forms. The limit of 1000 given to parse_int only bounds the
    // number; "300" and "-5" get through it and are refused here.
    if (number < 1 || number > 254) return false;
    out = uint32_t(number);
    return true;
}

// Splits at runs of spaces and tabs and never yields an empty word, so a blank line gives an empty
// vector.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of the line leave start equal to i, and no word is added for them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads one line into step; on a fault answers false with the message.
class line_reader {
public:
    // Keeps references to the line, the step and the message, so all three must outlive the
    // reader; only the words are its own copies.
    line_reader(const std::string& line, script_step& step, std::string& message)
        : line_(line), words_(split_words(line)), step_(step), message_(message) {}

    // Needs a line with at least one word, since words_[0] is read unchecked; parse_event_script
    // skips blank lines beforehand. The verb is matched as written, while keys, buttons and
    // modifiers are matched in any case: "key Enter" is read, "Key enter" is not.
    bool read() {
        const std::string verb = words_[0];
        if (verb == "move") return mouse(step_kind::move, false);
        if (verb == "down") return mouse(step_kind::down, true);
        if (verb == "up") return mouse(step_kind::up, true);
        if (verb == "dclick") return mouse(step_kind::dclick, true);
        if (verb == "wheel") return wheel();
        if (verb == "key") return key();
        if (verb == "char") return typed();
        if (verb == "wait") return wait();
        if (verb == "shot") return shot();
        return fail("unknown step \"" + verb +
                    "\" (expected move, down, up, dclick, wheel, key, char, wait or shot)");
    }

private:
    // Returns false in every case, so a check can store its message and leave in one statement.
    bool fail(const std::string& message) {
        message_ = message;
        return false;
    }

    // Checks the two words after the verb. The step gets x and y together, once both have parsed,
    // and the limit keeps them within an int.
    bool position() {
        if (words_.size() < 3) return fail("\"" + words_[0] + "\" needs X and Y");
        long long x = 0, y = 0;
        if (!parse_int(words_[1], max_coordinate, x))
            return fail("bad X \"" + words_[1] + "\" (an integer within +/-1000000)");
        if (!parse_int(words_[2], max_coordinate, y))
            return fail("bad Y \"" + words_[2] + "\" (an integer within +/-1000000)");
        step_.x = int(x);
        step_.y = int(y);
        return true;
    }

    // The words from first on: a button when allowed (at most one, first), then modifiers.
    bool options(size_t first, bool button_allowed) {
        bool button_seen = false;
        for (size_t i = first; i < words_.size(); ++i) {
            std::string word = lower(words_[i]);
            uint32_t value = 0;
            if (lookup(modifier_names, word, value)) {
                // Modifiers may come in any order, and a repeated one changes nothing.
                step_.modifiers |= value;
                continue;
            }
            // A button counts only as the very first option, so "down 5 5 main ctrl" is read and
            // "down 5 5 ctrl main" is refused.
            if (button_allowed && !button_seen && i == first && lookup(button_names, word, value)) {
                // Assigned rather than combined, which replaces the default that mouse() has set.
                step_.buttons = value;
                button_seen = true;
                continue;
            }
            if (button_allowed)
                return fail("unknown word \"" + words_[i] +
                            "\" (a button main, secondary or middle, then ctrl, shift or alt)");
            return fail("unknown word \"" + words_[i] + "\" (modifiers are ctrl, shift and alt)");
        }
        return true;
    }

    bool mouse(step_kind kind, bool button) {
        step_.kind = kind;
        if (!position()) return false;
        // The default goes in before options() so that a named button can overwrite it. A move
        // skips this and keeps buttons at 0.
        if (button) step_.buttons = button_main;
        return options(3, button);
    }

    // position() has already made sure of three words; the fourth is the line count, and what
    // follows it can only be modifiers.
    bool wheel() {
        step_.kind = step_kind::wheel;
        if (!position()) return false;
        if (words_.size() < 4) return fail("\"wheel\" needs X, Y and the lines to move");
        long long lines = 0;
        // The sign is kept as the direction of the wheel, and zero is refused because it would
        // move nothing.
        if (!parse_int(words_[3], max_wheel_lines, lines) || lines == 0)
            return fail("bad wheel lines \"" + words_[3] +
                        "\" (a non-zero integer within +/-1000)");
        step_.wheel_lines = int(lines);
        return options(4, false);
    }

    bool key() {
        step_.kind = step_kind::key;
        if (words_.size() < 2) return fail("\"key\" needs a key name or code");
        if (!parse_key(words_[1], step_.key_code))
            return fail("unknown key \"" + words_[1] +
                        "\" (a name such as enter or f5, a letter, "
                        "a digit, or a code from 1 to 254)");
        return options(2, false);
    }

    // The text is everything after "char" and one space or tab, taken as it is.
    bool typed() {
        step_.kind = step_kind::typed;
        // The caller has dropped leading blanks and the first word is "char", so the verb is found
        // at 0 and start is 4, the index of the blank after it.
        size_t start = line_.find("char") + 4;
        if (start >= line_.size()) return fail("\"char\" needs the text to type");
        // Skips exactly one separator, so in "char  a" the second space is typed before the a.
        // Blanks at the end of the line are typed as well. For "char" and a single space, start +
        // 1 equals the size, which substr allows, and the text is empty.
        const std::string text = line_.substr(start + 1);
        if (text.empty()) return fail("\"char\" needs the text to type");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
        for (size_t i = 0; i < text.size();) {
            tool::utf8_sequence s = tool::utf8_read_sequence(bytes + i, text.size() - i);
            if (s.form != tool::utf8_form::scalar) return fail("the text is not UTF-8");
            // Code points from 0x10000 up need two UTF-16 units, the high surrogate first: U+1F600
            // becomes D83D DE00.
            if (s.code_point >= 0x10000) {
                step_.text.push_back(tool::high_surrogate_of(s.code_point));
                step_.text.push_back(tool::low_surrogate_of(s.code_point));
            } else {
                step_.text.push_back(char16_t(s.code_point));
            }
            // The limit counts UTF-16 units, not characters or bytes, so a surrogate pair uses two
            // of it. Testing inside the loop ends a long text early.
            if (step_.text.size() > max_text_units)
                return fail("the text is longer than " + std::to_string(max_text_units) + " units");
            i += s.length;
        }
        return true;
    }

    bool wait() {
        step_.kind = step_kind::wait;
        // Exactly two words, because a wait takes no modifiers.
        if (words_.size() != 2) return fail("\"wait\" needs one number of milliseconds");
        long long ms = 0;
        // parse_int's limit works in both directions, so negative numbers need their own test.
        // Zero is allowed.
        if (!parse_int(words_[1], max_wait_milliseconds, ms) || ms < 0)
            return fail("bad wait \"" + words_[1] + "\" (milliseconds from 0 to 3600000)");
        step_.milliseconds = uint32_t(ms);
        return true;
    }

    // The picture goes beside the output, so the name may not lead into another folder.
    bool shot() {
        step_.kind = step_kind::shot;
        // The name is a single word, so one that holds a space is counted as two and refused.
        if (words_.size() != 2) return fail("\"shot\" needs one file name");
        const std::string& name = words_[1];
        if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            return fail("bad shot file \"" + name + "\" (a file name without a folder)");
        step_.file = name;
        return true;
    }

    const std::string& line_;
    std::vector<std::string> words_;
    script_step& step_;
    std::string& message_;
};

} // namespace

bool parse_event_script(const std::string& text, std::vector<script_step>& steps,
                        script_error& error) {
    // Both results are reset first, so nothing from an earlier call remains in them, even when the
    // file is refused as a whole.
    steps.clear();
    error = script_error{};
    if (text.size() > max_script_bytes) {
        error.message = "the file is larger than " + std::to_string(max_script_bytes) + " bytes";
        return false;
    }
    if (std::memchr(text.data(), 0, text.size())) {
        error.message = "the file holds a zero byte (not a text file)";
        return false;
    }
    size_t start = 0;
    // The count also goes up for skipped lines, so the number in a message matches the line in the
    // file.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A last line without a newline has end at the text's size, so start passes it and the
        // loop ends. A newline at the very end adds no further line.
        start = end + 1;
        // Lines ending in CR LF would otherwise carry the CR into their last word or into the
        // typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte-order mark before the first line is not part of it.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        std::vector<std::string> words = split_words(line);
        // A # starts a comment only at the front of the first word; further along the line it is
        // ordinary text, as in "char #1".
        if (words.empty() || words[0][0] == '#') continue;
        // Leading blanks are dropped so that "char" finds its text after the verb.
        line.erase(0, line.find_first_not_of(" \t"));
        script_step step;
        step.line = number;
        line_reader reader(line, step, error.message);
        // The reader fills step and error.message directly. A step that fails half-way is dropped
        // here and never reaches steps.
        if (!reader.read()) {
            error.line = number;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

std::string describe(const script_error& error) {
    if (error.line == 0) return "events file: " + error.message;
    return "events file, line " + std::to_string(error.line) + ": " + error.message;
}

} // namespace render_tool
