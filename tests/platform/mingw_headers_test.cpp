// Checks the platform layer's Windows constants and structure sizes against the Windows headers
// of the MinGW project (Debian's mingw-w64-common), when they are installed: every object-like
// macro of the headers platform/win32.h includes must have a definition of the same value
// there, and every structure the same size in the 64-bit Windows ABI (as for Windows XP, the
// engine's oldest system, when a header's members depend on the Windows version). Both sides
// are read as text by the same small preprocessor-expression evaluator and structure layout
// calculator, which are themselves checked against the compiler's sizeof.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// This folder decides whether the comparisons run: if it cannot be opened, sides() answers null
// and the tests that need the headers skip themselves.
const char mingw_include[] = "/usr/share/mingw-w64/include";

// A file that cannot be opened gives an empty text and no error, so its macros and structures are
// simply absent from the tables.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without comments, with continued lines joined.
std::string clean(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Joining continued lines here lets collect_macros work line by line: a #define spread
        // over several lines arrives there as one.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // The loop stops at the newline and the outer ++i steps over it, so it is written
            // here. Otherwise the next line would be glued to this one and a directive on it would
            // be lost.
            out += '\n';
            continue;
        }
        // A block comment becomes one space, so the words on either side stay apart. Its newlines
        // vanish too, which lets a definition go on behind a comment that spans lines.
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                ++i;
            // This step lands on the closing slash, and the ++i of the for loop then passes it.
            ++i;
            out += ' ';
            continue;
        }
        // Without this, two slashes inside a string would be taken for a comment and cut the line.
        // The copy also ends at a newline, so an unpaired quote spoils one line and not the rest
        // of the file.
        if (c == '"') { // string literals are kept whole
            out += c;
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
                out += text[i];
                if (text[i] == '\\' && i + 1 < text.size()) out += text[++i];
            }
            if (i < text.size()) out += text[i];
            continue;
        }
        out += c;
    }
    return out;
}

// Besides operators, op is the kind of any single character that fits nowhere else, and of a
// number that could not be read, which gets the text "?".
struct token {
    enum kind_t { number, identifier, op, end } kind;
    std::string text;
    int64_t value = 0;
};

std::vector<token> tokenize(const std::string& s) {
    std::vector<token> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isdigit(c)) {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            std::string digits = s.substr(i, j - i);
            // The suffixes say nothing about the value and stoull would stop at them: 0x10L is
            // read as 0x10, and 10i64 as 10.
            while (!digits.empty() && std::strchr("uUlL", digits.back()))
                digits.pop_back();
            if (digits.size() > 3 && digits.compare(digits.size() - 3, 3, "i64") == 0)
                digits.resize(digits.size() - 3);
            token t{token::number, s.substr(i, j - i)};
            try {
                size_t used = 0;
                // Base 0 lets the prefix choose between hexadecimal, octal and decimal. The number
                // is read unsigned and then stored in an int64_t, so 0xFFFFFFFFFFFFFFFF becomes
                // -1.
                t.value = int64_t(std::stoull(digits, &used, 0));
                // A number read in part is refused: of 1.5 stoull uses one character out of three.
                // As a "?" operator the token cannot start a value, so an expression that needs it
                // there fails instead of going on with 1.
                if (used != digits.size()) t.kind = token::op, t.text = "?";
            } catch (...) {
                t.kind = token::op;
                t.text = "?";
            }
            out.push_back(t);
            i = j;
        } else if (std::isalpha(c) || c == '_') {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            out.push_back(token{token::identifier, s.substr(i, j - i)});
            i = j;
        } else {
            // The two-character operators are tried before a single character is accepted, so <<
            // is one token and not two comparisons.
            static const char* const two[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
            std::string text(1, char(c));
            for (const char* t : two)
                if (s.compare(i, 2, t) == 0) text = t;
            out.push_back(token{token::op, text});
            i += text.size();
        }
    }
    // Every list ends with this token, even for an empty text. evaluate(), peek() and the
    // declaration parser rely on it to look one token ahead without leaving the list.
    out.push_back(token{token::end, ""});
    return out;
}

// Object-like macros, every definition of a name kept.
typedef std::map<std::string, std::vector<std::string>> macro_table;

// Conditions around a definition are not looked at: definitions from all branches of an #if are
// collected, and the callers choose among them.
void collect_macros(const std::string& text, macro_table& macros) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] != '#') continue;
        p = line.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || line.compare(p, 6, "define") != 0) continue;
        p = line.find_first_not_of(" \t", p + 6);
        if (p == std::string::npos) continue;
        size_t e = p;
        while (e < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_'))
            ++e;
        // A parenthesis directly after the name makes a macro function-like. In "#define B (A |
        // 1)" a space stands between them, so B is kept with the body "(A | 1)".
        if (e == p || (e < line.size() && line[e] == '(')) continue; // function-like
        std::string body = line.substr(e);
        size_t b = body.find_first_not_of(" \t\r");
        body = b == std::string::npos ? std::string() : body.substr(b);
        while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
            body.pop_back();
        // An empty body is stored as well. It has no value to evaluate, but the name still counts
        // as known, for instance in defined ().
        macros[line.substr(p, e - p)].push_back(body);
    }
}

// Evaluates preprocessor-style integer expressions over a macro table. Casts to type names are
// skipped and __MSABI_LONG (x) is x. Identifiers not in the table are an error, or 0 (and
// defined () is false) for the conditions of #if.
class evaluator {
public:
    // The table and the assumed values are kept by reference and pointer, not copied, so both must
    // outlive the evaluator.
    evaluator(const macro_table& macros, bool conditions,
              const std::map<std::string, int64_t>* assumed = nullptr)
        : macros_(macros), conditions_(conditions), assumed_(assumed) {}

    // Parsing is recursive descent over tokens_: ternary() calls binary(), which calls unary() and
    // then primary(). All parse state is reset here, so one evaluator can serve many texts. The
    // depth counts macros expanded inside macros, and the limit ends a definition that refers to
    // itself.
    std::optional<int64_t> evaluate(const std::string& text, int depth = 0) {
        if (depth > 20) return std::nullopt;
        tokens_ = tokenize(text);
        at_ = 0;
        depth_ = depth;
        failed_ = false;
        int64_t v = ternary();
        // Tokens left over mean that the text is more than one expression, so there is no value
        // even if its beginning could be read.
        if (failed_ || tokens_[at_].kind != token::end) return std::nullopt;
        return v;
    }

private:
    // Looking past the last token answers the end token, which matches no operator and no name, so
    // the lookahead loops stop there by themselves.
    const token& peek(size_t ahead = 0) const {
        size_t i = at_ + ahead;
        return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
    }
    bool accept(const char* op) {
        if (peek().kind == token::op && peek().text == op) {
            ++at_;
            return true;
        }
        return false;
    }
    // Failing sets a flag and answers 0 so that the callers can unwind normally. The number has no
    // meaning, since evaluate() drops it when the flag is set.
    int64_t fail() {
        failed_ = true;
        return 0;
    }

    // Both branches are parsed and evaluated before one is chosen, so a branch that cannot be
    // evaluated fails the whole expression even when the condition picks the other one.
    int64_t ternary() {
        int64_t c = binary(0);
        if (accept("?")) {
            int64_t a = ternary();
            if (!accept(":")) return fail();
            int64_t b = ternary();
            return c ? a : b;
        }
        return c;
    }

    // A higher number binds tighter. Symbols such as ")", ":" and "?" answer -1, which ends the
    // loop in binary() and leaves them to the caller.
    static int precedence(const std::string& op) {
        static const std::map<std::string, int> table = {
            {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
            {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
            {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
        auto found = table.find(op);
        return found == table.end() ? -1 : found->second;
    }

    // This is precedence climbing: min is the weakest operator this call may take. In 1 + 2 * 3
    // the right side of + is read with min 10, so it takes 2 * 3 whole and the sum is 7.
    int64_t binary(int min) {
        int64_t left = unary();
        while (!failed_ && peek().kind == token::op) {
            std::string op = peek().text;
            int p = precedence(op);
            if (p < 0 || p <= min - 1 || p < min) break;
            ++at_;
            // Asking for p + 1 on the right makes operators of equal rank group from the left: 10
            // - 4 - 3 is (10 - 4) - 3 = 3 and not 9.
            int64_t right = binary(p + 1);
            if (failed_) return 0;
            // Both operands have been evaluated by now, so || and && do not skip a right side that
            // fails. Shift counts are cut to 0 to 63, which keeps the C++ shift defined, and a
            // zero divisor fails before it is used.
            if (op == "||")
                left = left || right;
            else if (op == "&&")
                left = left && right;
            else if (op == "|")
                left |= right;
            else if (op == "^")
                left ^= right;
            else if (op == "&")
                left &= right;
            else if (op == "==")
                left = left == right;
            else if (op == "!=")
                left = left != right;
            else if (op == "<")
                left = left < right;
            else if (op == ">")
                left = left > right;
            else if (op == "<=")
                left = left <= right;
            else if (op == ">=")
                left = left >= right;
            else if (op == "<<")
                left = int64_t(uint64_t(left) << (right & 63));
            else if (op == ">>")
                left = left >> (right & 63);
            else if (op == "+")
                left += right;
            else if (op == "-")
                left -= right;
            else if (op == "*")
                left *= right;
            else if (right == 0)
                return fail();
            else if (op == "/")
                left /= right;
            else
                left %= right;
        }
        return left;
    }

    // The answer separates a name that has a value from one taken to be a type; is_cast() builds
    // on it.
    bool is_value_macro(const std::string& name) const {
        return macros_.count(name) || (assumed_ && assumed_->count(name));
    }

    // "(" type names ")" followed by the start of a value.
    bool is_cast() const {
        // This only looks ahead and consumes nothing. In "(DWORD)0x00CC0020" DWORD is no macro and
        // a number follows, so it is a cast. In "(B) << 2" B is a macro, so the parentheses belong
        // to an expression.
        if (!(peek().kind == token::op && peek().text == "(")) return false;
        size_t i = 1;
        bool any = false;
        while (peek(i).kind == token::identifier ||
               (peek(i).kind == token::op && peek(i).text == "*")) {
            if (peek(i).kind == token::identifier) {
                // __LONG32 is a type name even where a macro of that name is in the table, so it
                // must not end the search for a cast.
                if (is_value_macro(peek(i).text) && peek(i).text != "__LONG32") return false;
                any = true;
            }
            ++i;
        }
        if (!any || !(peek(i).kind == token::op && peek(i).text == ")")) return false;
        // A type name must be followed by something that can start a value. A minus sign counts,
        // as "(LONG_PTR)-1" needs it, while a plus sign does not.
        const token& next = peek(i + 1);
        return next.kind == token::number || next.kind == token::identifier ||
               (next.kind == token::op &&
                (next.text == "(" || next.text == "-" || next.text == "~" || next.text == "!"));
    }

    // The arithmetic is done in 64 bits whatever the type in the source, so ~0 is -1 here. The
    // constant test allows for this by comparing the low 32 bits.
    int64_t unary() {
        if (accept("-")) return -unary();
        if (accept("+")) return unary();
        if (accept("~")) return ~unary();
        if (accept("!")) return !unary();
        if (is_cast()) {
            // is_cast() has found nothing but names and stars up to the closing parenthesis, so
            // this loop is sure to meet it.
            while (!accept(")"))
                ++at_;
            // The value is not cut to the type of the cast: (BYTE)0x1FF stays 0x1FF.
            return unary();
        }
        return primary();
    }

    int64_t primary() {
        const token t = peek();
        if (t.kind == token::number) {
            ++at_;
            return t.value;
        }
        if (accept("(")) {
            int64_t v = ternary();
            if (!accept(")")) return fail();
            return v;
        }
        if (t.kind != token::identifier) return fail();
        ++at_;
        // The name after defined is read as a bare token and never expanded, and it may stand with
        // or without parentheses.
        if (t.text == "defined") {
            bool parens = accept("(");
            std::string name = peek().text;
            ++at_;
            if (parens && !accept(")")) return fail();
            // In the conditions of #if just the assumed names count as defined, not those the
            // headers define themselves. Since all branches are collected, being in the table does
            // not show that a definition would be active.
            return (assumed_ && assumed_->count(name)) || (!conditions_ && macros_.count(name));
        }
        if (t.text == "__MSABI_LONG" && accept("(")) {
            int64_t v = ternary();
            if (!accept(")")) return fail();
            return v;
        }
        // The assumed values come before the table, so a definition of WINVER found in some header
        // cannot replace the one chosen here.
        if (assumed_) {
            auto known = assumed_->find(t.text);
            if (known != assumed_->end()) return known->second;
        }
        auto found = macros_.find(t.text);
        if (found != macros_.end()) {
            // A name may have several definitions, and the first one that evaluates is used. Those
            // that are empty or are no number are passed over.
            for (const std::string& body : found->second) {
                // The body gets an evaluator of its own because evaluate() resets the tokens and
                // the position, and this one is still in the middle of its expression.
                evaluator inner(macros_, conditions_, assumed_);
                if (std::optional<int64_t> v = inner.evaluate(body, depth_ + 1)) return *v;
            }
        }
        return conditions_ ? 0 : fail();
    }

    const macro_table& macros_;
    bool conditions_;
    const std::map<std::string, int64_t>* assumed_;
    std::vector<token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// The macros the MinGW headers take as defined when read for the 64-bit ABI and Windows XP.
const std::map<std::string, int64_t>& assumed() {
    // The map is static because evaluators keep a pointer to it. A name with the value 0 still
    // counts as defined; its value matters just where an #if reads it as a number.
    static const std::map<std::string, int64_t> values = {
        {"WINVER", 0x0501},
        {"_WIN32_WINNT", 0x0501},
        {"NTDDI_VERSION", 0x05010000},
        {"_WIN32_IE", 0x0600},
        {"_WIN64", 1},
        {"_WIN32", 1},
        {"WIN32", 1},
        {"__MINGW32__", 1},
        {"__x86_64__", 1},
        {"__x86_64", 1},
        {"_M_AMD64", 100},
        {"_M_X64", 100},
        {"__LP64__", 0},
    };
    return values;
}

// --- Structure layouts ----------------------------------------------------------------------

struct layout {
    // An alignment of at least 1 keeps the rounding in of_members() from dividing by zero, also
    // for a body without members.
    int64_t size = 0;
    int64_t align = 1;
};

// A name can have several bodies, from different headers or from the branches of an #if around
// whole structures. The layout is worked out for one body at a time.
struct header_set {
    macro_table macros;
    std::map<std::string, std::vector<std::string>> structs; // name -> bodies
    bool conditional = false;                                // evaluate #if inside bodies
};

// Finds "struct [tag] { body } declarators ;" and records the body under the tag and every
// declared name.
void collect_structs(const std::string& text, header_set& set,
                     const std::set<std::string>* wanted) {
    size_t at = 0;
    while ((at = text.find("struct", at)) != std::string::npos) {
        size_t start = at;
        at += 6;
        // The match must be a whole word: "struct" inside "structure" or "construct" does not
        // count.
        if ((start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) ||
                           text[start - 1] == '_')) ||
            (at < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')))
            continue;
        size_t p = at;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        std::string tag;
        while (p < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_'))
            tag += text[p++];
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        // Without a brace this is a forward declaration or a use of the type, which has no body to
        // record.
        if (p >= text.size() || text[p] != '{') continue;
        int depth = 0;
        size_t q = p;
        for (; q < text.size(); ++q) {
            if (text[q] == '{')
                ++depth;
            else if (text[q] == '}' && --depth == 0)
                break;
        }
        // With the closing brace missing the body has no known end, so the rest of this text is
        // given up.
        if (q >= text.size()) return;
        std::string body = text.substr(p + 1, q - p - 1);
        size_t semicolon = text.find(';', q);
        std::string declarators = text.substr(q + 1, semicolon - q - 1);
        std::vector<std::string> names;
        if (!tag.empty()) names.push_back(tag);
        // Pointer declarators ("*PWINDOWPOS") name pointer types, not the structure.
        bool pointer = false;
        // "typedef struct tagPOINT { ... } POINT, *PPOINT;" records the body under tagPOINT and
        // POINT. The star marks the next name as a pointer, and PPOINT is left out.
        for (const token& t : tokenize(declarators)) {
            if (t.kind == token::identifier && !pointer) names.push_back(t.text);
            pointer = t.kind == token::op && t.text == "*";
        }
        for (const std::string& name : names)
            if (!wanted || wanted->count(name)) set.structs[name].push_back(body);
        // The search goes on just inside the opening brace and not behind the body, or a structure
        // declared within this one would be missed.
        at = p + 1; // nested structures are found as well
    }
}

// The lines of a body that are active with the assumed macros.
std::string active_lines(const std::string& body, const macro_table& macros) {
    std::istringstream lines(body);
    std::string line, out;
    // There is one entry for each open #if. The first flag tells whether the current branch is
    // active, the second whether some branch of this #if has been chosen already, which shuts out
    // a later #elif or #else.
    std::vector<std::pair<bool, bool>> stack; // {active, taken}
    auto active = [&]() {
        // A line counts if every enclosing level is active, so a true #if inside a false one still
        // yields nothing.
        for (const auto& level : stack)
            if (!level.first) return false;
        return true;
    };
    evaluator conditions(macros, true, &assumed());
    while (std::getline(lines, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p != std::string::npos && line[p] == '#') {
            std::istringstream words(line.substr(p + 1));
            std::string directive;
            words >> directive;
            std::string rest;
            std::getline(words, rest);
            if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
                bool value;
                if (directive == "if") {
                    // A condition that cannot be evaluated counts as false, so the text under its
                    // #else is used.
                    value = conditions.evaluate(rest).value_or(0) != 0;
                } else {
                    std::istringstream name(rest);
                    std::string n;
                    name >> n;
                    // This follows the same rule as defined () in a condition: the assumed names
                    // count, the headers' own do not.
                    bool defined = assumed().count(n) > 0;
                    value = directive == "ifdef" ? defined : !defined;
                }
                stack.push_back({value, value});
            } else if (directive == "elif" && !stack.empty()) {
                bool value = !stack.back().second && conditions.evaluate(rest).value_or(0) != 0;
                stack.back().first = value;
                stack.back().second = stack.back().second || value;
            } else if (directive == "else" && !stack.empty()) {
                // With WINVER assumed as 0x0501, "#if WINVER >= 0x0600" pushes {false, false}; the
                // #else then turns it into {true, true}, and the older form of the members is
                // kept.
                stack.back().first = !stack.back().second;
                stack.back().second = true;
            } else if (directive == "endif" && !stack.empty()) {
                stack.pop_back();
            }
            // Directive lines are never copied out, so the member parser sees declarations only.
            continue;
        }
        if (active()) out += line + "\n";
    }
    return out;
}

class layout_calculator {
public:
    explicit layout_calculator(const header_set& set) : set_(set) {}

    std::optional<layout> of_struct(const std::string& name, size_t variant = 0) {
        auto found = set_.structs.find(name);
        if (found == set_.structs.end() || variant >= found->second.size() || ++depth_ > 16) {
            --depth_;
            return std::nullopt;
        }
        // The variant picks one of the bodies recorded for the name. The conditions inside it are
        // settled before the members are parsed, because the parser reads plain declarations and
        // knows no directives.
        std::string body = set_.conditional ? active_lines(found->second[variant], set_.macros)
                                            : found->second[variant];
        std::optional<layout> result = of_members(body, false);
        --depth_;
        return result;
    }

    size_t variants(const std::string& name) const {
        auto found = set_.structs.find(name);
        return found == set_.structs.end() ? 0 : found->second.size();
    }

private:
    std::optional<layout> scalar(const std::vector<std::string>& words) {
        // The sizes are written out because they are those of the 64-bit Windows ABI, not of the
        // compiler building this test: long has 4 bytes there, while pointers and handles have 8.
        static const std::map<std::string, int> sizes = {
            {"BYTE", 1},
            {"CHAR", 1},
            {"UCHAR", 1},
            {"BOOLEAN", 1},
            {"char", 1},
            {"bool", 1},
            {"WORD", 2},
            {"SHORT", 2},
            {"USHORT", 2},
            {"WCHAR", 2},
            {"COLOR16", 2},
            {"LANGID", 2},
            {"CLIPFORMAT", 2},
            {"short", 2},
            {"char16_t", 2},
            {"DWORD", 4},
            {"LONG", 4},
            {"ULONG", 4},
            {"UINT", 4},
            {"INT", 4},
            {"BOOL", 4},
            {"COLORREF", 4},
            {"FLOAT", 4},
            {"LCID", 4},
            {"HRESULT", 4},
            {"int", 4},
            {"float", 4},
            {"long", 4},
            {"__LONG32", 4},
            {"int32_t", 4},
            {"uint32_t", 4},
            {"uint16_t", 2},
            {"int16_t", 2},
            {"uint8_t", 1},
            {"LONGLONG", 8},
            {"ULONGLONG", 8},
            {"DWORDLONG", 8},
            {"double", 8},
            {"SIZE_T", 8},
            {"ULONG_PTR", 8},
            {"LONG_PTR", 8},
            {"UINT_PTR", 8},
            {"INT_PTR", 8},
            {"DWORD_PTR", 8},
            {"LPARAM", 8},
            {"BSTR", 8},
            {"WPARAM", 8},
            {"LRESULT", 8},
            {"int64_t", 8},
            {"uint64_t", 8},
            {"INT64", 8},
            {"UINT64", 8},
            {"LONG64", 8},
            {"ULONG64", 8},
            // Handles and procedure pointers by name: a header may also use a handle's name for
            // something else (rpcasync.h has a member called HWND).
            {"HWND", 8},
            {"HINSTANCE", 8},
            {"HMENU", 8},
            {"HICON", 8},
            {"HCURSOR", 8},
            {"HBRUSH", 8},
            {"HDC", 8},
            {"HBITMAP", 8},
            {"HMONITOR", 8},
            {"HGLOBAL", 8},
            {"HANDLE", 8},
            {"HHOOK", 8},
            {"HKL", 8},
            {"HRGN", 8},
            {"WNDPROC", 8},
            {"TIMERPROC", 8},
            {"HOOKPROC", 8},
            {"LPTIMECALLBACK", 8},
            {"BFFCALLBACK", 8},
        };
        // Words that do not change the size are dropped first, so "const DWORD" and "struct POINT"
        // are looked up as DWORD and POINT.
        std::vector<std::string> kept;
        for (const std::string& w : words)
            if (w != "const" && w != "volatile" && w != "struct" && w != "union" &&
                w != "__C89_NAMELESS" && w != "__MINGW_EXTENSION")
                kept.push_back(w);
        if (kept.empty()) return std::nullopt;
        int unsigned_words = 0, longs = 0;
        std::string base;
        // long is counted and not looked up, because "long" has 4 bytes and "long long" has 8. The
        // last remaining word is the base: "unsigned short" gives short and so 2 bytes, and
        // "unsigned" alone gives 4.
        for (const std::string& w : kept) {
            if (w == "unsigned" || w == "signed")
                ++unsigned_words;
            else if (w == "long")
                ++longs;
            else
                base = w;
        }
        if (unsigned_words || longs) {
            if (longs >= 2) return layout{8, 8};
            if (base.empty() || base == "int" || base == "__LONG32") return layout{4, 4};
            auto found = sizes.find(base);
            if (found == sizes.end()) return std::nullopt;
            return layout{found->second, found->second};
        }
        auto found = sizes.find(base);
        // A scalar is aligned to its own size, which is why one number from the table serves for
        // both.
        if (found != sizes.end()) return layout{found->second, found->second};
        // The structures must be tried before the prefix rules below. PAINTSTRUCT starts with a P
        // and a capital letter and would otherwise pass for a pointer of 8 bytes.
        if (std::optional<layout> nested = of_struct(base)) return nested;
        // Handles and pointer types.
        if ((base.size() > 1 && base[0] == 'H' &&
             std::isupper(static_cast<unsigned char>(base[1]))) ||
            base == "HANDLE" || base.compare(0, 2, "LP") == 0 ||
            (base.size() > 1 && base[0] == 'P' &&
             std::isupper(static_cast<unsigned char>(base[1]))))
            return layout{8, 8};
        // An unknown type gives no layout at all. The structure that needs it is then reported or
        // passed over by the test, instead of being compared with a guessed size.
        return std::nullopt;
    }

    // The members of a structure (or, with is_union, a union) body.
    std::optional<layout> of_members(const std::string& body, bool is_union) {
        // The body is read one declaration at a time. Each adds its declarators to the running
        // size and alignment, and anything the parser cannot lay out ends the whole calculation
        // without a result.
        layout result;
        size_t at = 0;
        while (at < body.size()) {
            size_t semicolon = body.find(';', at);
            size_t brace = body.find('{', at);
            if (semicolon == std::string::npos) break;
            std::optional<layout> member;
            std::string declarators;
            if (brace != std::string::npos && brace < semicolon) { // a nested struct or union
                std::string head = body.substr(at, brace - at);
                bool nested_union = head.find("union") != std::string::npos;
                int depth = 0;
                size_t q = brace;
                for (; q < body.size(); ++q) {
                    if (body[q] == '{')
                        ++depth;
                    else if (body[q] == '}' && --depth == 0)
                        break;
                }
                if (q >= body.size()) return std::nullopt;
                // A nested body is laid out by this same method and then counts as one member with
                // its own size and alignment. A semicolon inside it must not end the declaration,
                // so the next one is looked for behind the closing brace.
                member = of_members(body.substr(brace + 1, q - brace - 1), nested_union);
                semicolon = body.find(';', q);
                if (semicolon == std::string::npos) return std::nullopt;
                declarators = body.substr(q + 1, semicolon - q - 1);
                // A list with just the end token means that no name follows the brace. The made-up
                // name gives the member one declarator, so that it takes its space once.
                if (tokenize(declarators).size() == 1) declarators = "anonymous";
            } else {
                std::string declaration = body.substr(at, semicolon - at);
                if (declaration.find_first_not_of(" \t\r\n") == std::string::npos) {
                    at = semicolon + 1;
                    continue;
                }
                // A parenthesis can mean a function pointer, an alignas or a member function.
                // These forms are not told apart, and no answer is better than a wrong size.
                if (declaration.find('(') != std::string::npos) // alignas, member functions
                    return std::nullopt;
                // The type is the words before the first declarator.
                std::vector<token> tokens = tokenize(declaration);
                size_t split = 0;
                std::vector<std::string> words;
                // A word followed by another word belongs to the type, so in "unsigned long a[4]"
                // the type is "unsigned long" and the declarators begin at a. Looking at split + 1
                // stays inside the list because a name is never its last token.
                while (tokens[split].kind == token::identifier &&
                       tokens[split + 1].kind == token::identifier)
                    words.push_back(tokens[split++].text);
                if (words.empty() && tokens[split].kind == token::identifier)
                    words.push_back(tokens[split++].text); // "TYPE *name"
                // This may come out empty without harm to a pointer: in "const TYPE *p" the loop
                // above stops after const, and the star in the remaining text settles the size
                // below.
                member = scalar(words);
                for (size_t i = split; i < tokens.size(); ++i)
                    declarators += tokens[i].text + " ";
            }
            // Each declarator: optional pointers, a name, optional array sizes.
            std::vector<std::string> parts;
            std::string current;
            int brackets = 0;
            // Commas split the declarators only outside square brackets.
            for (char c : declarators) {
                if (c == '[') ++brackets;
                if (c == ']') --brackets;
                if (c == ',' && brackets == 0) {
                    parts.push_back(current);
                    current.clear();
                } else {
                    current += c;
                }
            }
            parts.push_back(current);
            for (const std::string& part : parts) {
                layout one;
                // The star is judged for each declarator by itself: in "LONG a, *b" a has 4 bytes
                // and b has 8. A pointer needs no knowledge of its target, so this comes before
                // the check for an unknown type.
                if (part.find('*') != std::string::npos) {
                    one = layout{8, 8};
                } else if (!member) {
                    return std::nullopt;
                } else {
                    one = *member;
                }
                size_t open = 0;
                // Each dimension multiplies the size and leaves the alignment alone: WCHAR
                // name[32] takes 2 * 32 = 64 bytes, still aligned to 2.
                while ((open = part.find('[', open)) != std::string::npos) {
                    size_t close = part.find(']', open);
                    // A length may be a macro or an expression, so it is evaluated over the macros
                    // of the same side. Conditions are off here, which makes an unknown name an
                    // error and not a length of 0.
                    evaluator count(set_.macros, false, &assumed());
                    std::optional<int64_t> n =
                        count.evaluate(part.substr(open + 1, close - open - 1));
                    if (!n) return std::nullopt;
                    one.size *= *n;
                    open = close;
                }
                if (part.find(':') != std::string::npos) // bit fields are not laid out here
                    return std::nullopt;
                // The members of a union all start at 0, so the largest one sets the size.
                if (is_union) {
                    result.size = std::max(result.size, one.size);
                } else {
                    // The offset is rounded up to the member's alignment before its size is added:
                    // after 4 bytes a pointer starts at (4 + 7) / 8 * 8 = 8 and ends at 16.
                    result.size = (result.size + one.align - 1) / one.align * one.align + one.size;
                }
                result.align = std::max(result.align, one.align);
            }
            at = semicolon + 1;
        }
        // The tail is padded so that the elements of an array stay aligned: a pointer and an int
        // make 12 bytes, which round up to 16. For a union this rounds up the largest member in
        // the same way.
        result.size = (result.size + result.align - 1) / result.align * result.align;
        return result;
    }

    const header_set& set_;
    int depth_ = 0;
};

// The texts of the headers platform/win32.h includes, followed transitively.
std::vector<std::string> platform_headers() {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    std::vector<std::string> pending = {"platform/win32.h"};
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        // A header reached by several paths is read once, and headers that include each other do
        // not keep the loop running.
        if (!seen.insert(name).second) continue;
        std::string text = clean(read_text(std::string(VANTLE_SOURCE_DIR) + "/" + name));
        size_t at = 0;
        while ((at = text.find("#include \"platform/", at)) != std::string::npos) {
            // The 10 is the length of #include, the space and the opening quote, so the name runs
            // from there to the next quote.
            size_t close = text.find('"', at + 10);
            pending.push_back(text.substr(at + 10, close - at - 10));
            at = close;
        }
        // Only the Windows part: the platform's own records live in namespaces.
        std::string windows;
        int depth = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (depth == 0 && text.compare(i, 10, "namespace ") == 0) {
                size_t brace = text.find('{', i);
                size_t semicolon = text.find(';', i);
                // The brace must come before the next semicolon. In a using-directive such as
                // "using namespace x;" it does not, and that text is kept.
                if (brace != std::string::npos && brace < semicolon) {
                    i = brace;
                    depth = 1;
                    continue;
                }
            }
            // Braces are counted until the one that opened the namespace is closed. Everything in
            // between is left out, macros included, and depth 0 lets the text after it through
            // again.
            if (depth > 0) {
                if (text[i] == '{')
                    ++depth;
                else if (text[i] == '}')
                    --depth;
                continue;
            }
            windows += text[i];
        }
        texts.push_back(windows);
    }
    return texts;
}

// ours holds what the platform headers declare and theirs what the MinGW headers declare. Each
// side has its own macro table, so an expression is never resolved with a value from the other
// side.
struct checked_sides {
    header_set ours;
    header_set theirs;
};

const checked_sides* sides() {
    // Reading and parsing a whole folder of headers is slow, so it is done on the first call and
    // the result is shared by the tests. They get a pointer to const and must not free it.
    static std::unique_ptr<checked_sides> read = [] {
        std::unique_ptr<checked_sides> made;
        DIR* folder = opendir(mingw_include);
        if (!folder) return made;
        made.reset(new checked_sides);
        std::set<std::string> wanted;
        for (const std::string& text : platform_headers()) {
            collect_macros(text, made->ours.macros);
            collect_structs(text, made->ours, nullptr);
        }
        for (const auto& s : made->ours.structs)
            wanted.insert(s.first);
        // Their structures have members that depend on the Windows version, so the conditions
        // inside the bodies are evaluated. Ours are laid out as they stand.
        made->theirs.conditional = true;
        std::vector<std::string> names;
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
                names.push_back(name);
        }
        closedir(folder);
        // The structures are looked for in every header, then in the types they use.
        for (const std::string& name : names) {
            std::string text = clean(read_text(std::string(mingw_include) + "/" + name));
            // All headers go into one table, so a constant is found whichever header defines it,
            // and a name defined in several keeps all its bodies.
            collect_macros(text, made->theirs.macros);
            collect_structs(text, made->theirs, nullptr);
        }
        return made;
    }();
    return read.get();
}

// Structures whose layout is the platform's own on purpose.
const std::set<std::string> opaque_structures = {
    "CRITICAL_SECTION", // a std::recursive_mutex inside
    "kernel_object",    // the platform's own record behind a HANDLE, not a Windows structure
};

TEST(MingwHeaders, EveryConstantHasItsDocumentedValue) {
    const checked_sides* s = sides();
    if (!s) GTEST_SKIP() << "mingw-w64-common is not installed";
    int compared = 0;
    std::vector<std::string> missing;
    for (const auto& ours : s->ours.macros) {
        const std::string& name = ours.first;
        // Conditions are off, so an unknown name is an error. That is how a macro that stands for
        // a type or a function name is told from a number and passed over.
        evaluator own(s->ours.macros, false);
        std::optional<int64_t> value = own.evaluate(ours.second.front());
        if (!value) continue; // not a number (an empty or a type-like definition)
        auto theirs = s->theirs.macros.find(name);
        // Names that Windows does not have are gathered and reported together at the end, so one
        // run shows them all.
        if (theirs == s->theirs.macros.end()) {
            missing.push_back(name);
            continue;
        }
        // Their definitions come from every #if branch, and nothing here tells which one applies.
        // One that agrees is enough, and a failure lists all the values seen.
        bool same = false, any = false;
        std::string seen;
        for (const std::string& body : theirs->second) {
            evaluator other(s->theirs.macros, false);
            std::optional<int64_t> v = other.evaluate(body);
            if (!v) continue;
            any = true;
            // The comparison uses the low 32 bits, so -1 on one side and 0xFFFFFFFF on the other
            // are the same constant.
            same = same || uint32_t(*v) == uint32_t(*value);
            seen += " " + std::to_string(*v);
        }
        if (!any) continue; // their definition is not a plain number (a cast to a pointer, say)
        ++compared;
        EXPECT_TRUE(same) << name << " is " << *value << " here, the headers say" << seen;
    }
    // The floor keeps the test from passing on nothing: if the collector or the evaluator stopped
    // finding macros, no comparison would fail, but the count would drop.
    EXPECT_GT(compared, 400);
    std::string list;
    for (const std::string& name : missing)
        list += " " + name;
    EXPECT_TRUE(missing.empty()) << "not Windows constants:" << list;
}

TEST(MingwHeaders, EveryStructureHasItsWindowsSize) {
    const checked_sides* s = sides();
    if (!s) GTEST_SKIP() << "mingw-w64-common is not installed";
    layout_calculator own(s->ours), windows(s->theirs);
    int compared = 0;
    for (const auto& entry : s->ours.structs) {
        const std::string& name = entry.first;
        if (opaque_structures.count(name)) continue;
        // COM interfaces are tables of virtual operations, not structures with a layout.
        if (!entry.second.empty() && entry.second[0].find("virtual ") != std::string::npos)
            continue;
        // Every structure of ours has to be computable. A member form or a type that the
        // calculator does not know stops the test here, and must be taught to it or the structure
        // listed as opaque.
        std::optional<layout> ours = own.of_struct(name);
        ASSERT_TRUE(ours.has_value()) << "cannot lay out " << name;
        size_t variants = windows.variants(name);
        if (!variants) continue; // a tag name only the platform uses (the typedef name is checked)
        std::string seen;
        bool same = false;
        // As with the constants, a name can have several bodies in their headers, and one of the
        // same size is enough. Bodies that cannot be laid out are left out of the list.
        for (size_t v = 0; v < variants; ++v)
            if (std::optional<layout> theirs = windows.of_struct(name, v)) {
                same = same || theirs->size == ours->size;
                seen += " " + std::to_string(theirs->size);
            }
        if (seen.empty()) continue; // their definition uses types the calculator does not know
        ++compared;
        EXPECT_TRUE(same) << name << " is " << ours->size << " bytes here, the headers say" << seen;
    }
    // Skipped structures are not counted, so this floor shows that enough real comparisons took
    // place.
    EXPECT_GT(compared, 30);
}

TEST(MingwHeaders, TheLayoutCalculatorAgreesWithTheCompiler) {
    const checked_sides* s = sides();
    if (!s) GTEST_SKIP() << "mingw-w64-common is not installed";
    // The calculator runs on our own headers here, the one side for which the compiler can tell
    // the size. Agreement with sizeof is what lets the test above rely on its results, and it
    // shows too that the compiled structures have the Windows size.
    layout_calculator own(s->ours);
    const struct {
        const char* name;
        size_t size;
    } cases[] = {
        {"BITMAPINFOHEADER", sizeof(BITMAPINFOHEADER)},
        {"BITMAP", sizeof(BITMAP)},
        {"DIBSECTION", sizeof(DIBSECTION)},
        {"LOGFONTA", sizeof(LOGFONTA)},
        {"LOGFONTW", sizeof(LOGFONTW)},
        {"TEXTMETRICA", sizeof(TEXTMETRICA)},
        {"TEXTMETRICW", sizeof(TEXTMETRICW)},
        {"NEWTEXTMETRICEXW", sizeof(NEWTEXTMETRICEXW)},
        {"ENUMLOGFONTEXW", sizeof(ENUMLOGFONTEXW)},
        {"NONCLIENTMETRICSA", sizeof(NONCLIENTMETRICSA)},
        {"NONCLIENTMETRICSW", sizeof(NONCLIENTMETRICSW)},
        {"LOGBRUSH", sizeof(LOGBRUSH)},
        {"TRIVERTEX", sizeof(TRIVERTEX)},
        {"GLYPHMETRICS", sizeof(GLYPHMETRICS)},
        {"TTPOLYCURVE", sizeof(TTPOLYCURVE)},
        {"TIME_ZONE_INFORMATION", sizeof(TIME_ZONE_INFORMATION)},
        {"GUID", sizeof(GUID)},
        {"MSG", sizeof(MSG)},
        {"WNDCLASSEXW", sizeof(WNDCLASSEXW)},
        {"CREATESTRUCTW", sizeof(CREATESTRUCTW)},
        {"WINDOWPOS", sizeof(WINDOWPOS)},
        {"NCCALCSIZE_PARAMS", sizeof(NCCALCSIZE_PARAMS)},
        {"WINDOWPLACEMENT", sizeof(WINDOWPLACEMENT)},
        {"SCROLLINFO", sizeof(SCROLLINFO)},
        {"MONITORINFOEXW", sizeof(MONITORINFOEXW)},
        {"PAINTSTRUCT", sizeof(PAINTSTRUCT)},
        {"GESTUREINFO", sizeof(GESTUREINFO)},
        {"GESTURECONFIG", sizeof(GESTURECONFIG)},
        {"UPDATELAYEREDWINDOWINFO", sizeof(UPDATELAYEREDWINDOWINFO)},
        {"TIMECAPS", sizeof(TIMECAPS)},
        {"NMHDR", sizeof(NMHDR)},
        {"NMKEY", sizeof(NMKEY)},
        {"NMCHAR", sizeof(NMCHAR)},
        {"OPENFILENAMEW", sizeof(OPENFILENAMEW)},
        {"BROWSEINFOW", sizeof(BROWSEINFOW)},
    };
    for (const auto& k : cases) {
        std::optional<layout> computed = own.of_struct(k.name);
        ASSERT_TRUE(computed.has_value()) << k.name;
        EXPECT_EQ(size_t(computed->size), k.size) << k.name;
    }
    EXPECT_EQ(sizeof(NONCLIENTMETRICSA), 340u); // the size the Windows XP form has
}

TEST(MingwHeaders, TheEvaluatorReadsTheirForms) {
    macro_table macros;
    collect_macros(
        "#define A 0x10L\n#define B (A | 1)\n#define C ((HANDLE)(LONG_PTR)-1)\n"
        "#define D __MSABI_LONG(0xFFFFFFFF)\n#define F(x) x\n#define E (DWORD)0x00CC0020\n",
        macros);
    evaluator e(macros, false);
    // The values to fall back on differ from the expected ones, so an expression that fails to
    // evaluate cannot pass by chance. B is 0x10 | 1 = 17.
    EXPECT_EQ(e.evaluate("B").value_or(0), 17);
    // Two casts stand in a row here: HANDLE is followed by a parenthesis and LONG_PTR by a minus
    // sign, and both are skipped to leave -1.
    EXPECT_EQ(e.evaluate("C").value_or(0), -1);
    EXPECT_EQ(e.evaluate("D").value_or(0), 0xFFFFFFFF);
    EXPECT_EQ(e.evaluate("E").value_or(0), 0xCC0020);
    // B is a macro, so "(B)" is a value in parentheses and not a cast: 17 << 2 = 68.
    EXPECT_EQ(e.evaluate("(B) << 2").value_or(0), 68);
    // F is function-like and was never collected, so its name is unknown and the expression has no
    // value.
    EXPECT_FALSE(e.evaluate("F(1)").has_value());
    EXPECT_FALSE(e.evaluate("UNKNOWN").has_value());
    evaluator conditions(macros, true, &assumed());
    // 0 is the expected answer here, so the fallback is 1. WINVER comes from the assumed values as
    // 0x0501, which is below 0x0600.
    EXPECT_EQ(conditions.evaluate("WINVER >= 0x0600").value_or(1), 0);
    EXPECT_EQ(conditions.evaluate("defined(_WIN64) && !defined(UNICODE)").value_or(0), 1);
}

} // namespace
