// The charset-name table, the byte decoders of the scanners and whole-run charset decoding.
#include "dom/html_charsets.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace html {

namespace {

struct charset_row {
    const char* name;
    uint32_t code_page;
};

// Lower-case names sorted as bytes.
const charset_row charset_rows[] = {
    {"asmo-708", 708},
    {"big5", 950},
    {"cp1026", 1026},
    {"cp866", 866},
    {"cp870", 870},
    {"csiso2022jp", 50221},
    {"dos-720", 720},
    {"dos-862", 862},
    {"ebcdic-cp-us", 37},
    {"euc-cn", 51936},
    {"euc-jp", 51932},
    {"euc-kr", 51949},
    {"gb2312", 936},
    {"hz-gb-2312", 52936},
    {"ibm437", 437},
    {"ibm737", 737},
    {"ibm775", 775},
    {"ibm850", 850},
    {"ibm852", 852},
    {"ibm857", 857},
    {"ibm861", 861},
    {"ibm869", 869},
    {"iso-2022-jp", 50222},
    {"iso-2022-kr", 50225},
    {"iso-8859-1", 1252},
    {"iso-8859-15", 28605},
    {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-8-i", 38598},
    {"iso-8859-9", 28599},
    {"johab", 1361},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"ks_c_5601-1987", 949},
    {"macintosh", 10000},
    {"shift_jis", 932},
    {"system", 0},
    {"us-ascii", 1252},
    {"utf-7", 65000},
    {"utf-8", 65001},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"windows-874", 874},
    {"x-chinese-cns", 20000},
    {"x-chinese-eten", 20002},
    {"x-ebcdic-arabic", 20420},
    {"x-ebcdic-cp-us-euro", 1140},
    {"x-ebcdic-cyrillicrussian", 20880},
    {"x-ebcdic-cyrillicserbianbulgarian", 21025},
    {"x-ebcdic-denmarknorway", 20277},
    {"x-ebcdic-denmarknorway-euro", 1142},
    {"x-ebcdic-finlandsweden", 20278},
    {"x-ebcdic-finlandsweden-euro", 1143},
    {"x-ebcdic-france-euro", 1147},
    {"x-ebcdic-germany", 20273},
    {"x-ebcdic-germany-euro", 1141},
    {"x-ebcdic-greek", 20423},
    {"x-ebcdic-greekmodern", 875},
    {"x-ebcdic-hebrew", 20424},
    {"x-ebcdic-icelandic", 20871},
    {"x-ebcdic-icelandic-euro", 1149},
    {"x-ebcdic-international-euro", 1148},
    {"x-ebcdic-italy", 20280},
    {"x-ebcdic-italy-euro", 1144},
    {"x-ebcdic-japaneseandjapaneselatin", 50939},
    {"x-ebcdic-japaneseandkana", 50930},
    {"x-ebcdic-japaneseanduscanada", 50931},
    {"x-ebcdic-japanesekatakana", 20290},
    {"x-ebcdic-koreanandkoreanextended", 50933},
    {"x-ebcdic-koreanextended", 20833},
    {"x-ebcdic-simplifiedchinese", 50935},
    {"x-ebcdic-spain", 20284},
    {"x-ebcdic-spain-euro", 1145},
    {"x-ebcdic-thai", 20838},
    {"x-ebcdic-traditionalchinese", 50937},
    {"x-ebcdic-turkish", 20905},
    {"x-ebcdic-uk", 20285},
    {"x-ebcdic-uk-euro", 1146},
    {"x-europa", 29001},
    {"x-ia5", 20105},
    {"x-ia5-german", 20106},
    {"x-ia5-norwegian", 20108},
    {"x-ia5-swedish", 20107},
    {"x-iscii-as", 57006},
    {"x-iscii-be", 57003},
    {"x-iscii-de", 57002},
    {"x-iscii-gu", 57010},
    {"x-iscii-ka", 57008},
    {"x-iscii-ma", 57009},
    {"x-iscii-or", 57007},
    {"x-iscii-pa", 57011},
    {"x-iscii-ta", 57004},
    {"x-iscii-te", 57005},
    {"x-mac-arabic", 10004},
    {"x-mac-ce", 10029},
    {"x-mac-chinesesimp", 10008},
    {"x-mac-chinesetrad", 10002},
    {"x-mac-cyrillic", 10007},
    {"x-mac-greek", 10006},
    {"x-mac-hebrew", 10005},
    {"x-mac-icelandic", 10079},
    {"x-mac-japanese", 10001},
    {"x-mac-korean", 10003},
    {"x-mac-turkish", 10081},
};

constexpr int shortest_charset_name = 4;
constexpr int longest_charset_name = 33;

// The 256 characters of a single-byte code page, made once per code page and kept for the
// life of the process (decoders point at them).
struct single_byte_tables {
    std::mutex lock;
    std::vector<std::unique_ptr<std::pair<uint32_t, char16_t[256]>>> tables;
};

single_byte_tables& tables() {
    static single_byte_tables* instance = new single_byte_tables;
    return *instance;
}

const char16_t* single_byte_table(uint32_t code_page) {
    single_byte_tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    for (const auto& entry : t.tables)
        if (entry->first == code_page) return entry->second;
    auto entry = std::make_unique<std::pair<uint32_t, char16_t[256]>>();
    entry->first = code_page;
    for (int b = 0; b < 256; ++b) {
        char byte = char(b);
        char16_t units[4] = {};
        int n = MultiByteToWideChar(code_page, 0, &byte, 1, units, 4);
        entry->second[b] = n == 1 ? units[0] : b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
    }
    const char16_t* table = entry->second;
    t.tables.push_back(std::move(entry));
    return table;
}

// The character a failed conversion yields for its byte.
uint32_t unconverted_byte(const uint8_t*& position) {
    uint8_t b = *position++;
    return b < 0x80 ? b : tool::replacement_character;
}

// One character of a multi-byte code page: the first character that MultiByteToWideChar makes
// of up to six bytes, its byte length as WideCharToMultiByte writes it back (a surrogate pair
// is one character and is written back whole).
uint32_t decode_multi_byte_char(uint32_t code_page, const uint8_t*& position, const uint8_t* end) {
    int available = int(std::min<ptrdiff_t>(6, end - position));
    char16_t units[16];
    int n = MultiByteToWideChar(code_page, 0, reinterpret_cast<const char*>(position), available,
                                units, 16);
    if (n <= 0) return unconverted_byte(position);
    uint32_t c = units[0];
    int count = 1;
    if (n >= 2 && tool::is_high_surrogate(units[0]) && tool::is_low_surrogate(units[1])) {
        c = tool::surrogate_pair_code_point(units[0], units[1]);
        count = 2;
    }
    char bytes[32];
    int taken =
        WideCharToMultiByte(code_page, 0, units, count, bytes, int(sizeof bytes), nullptr, nullptr);
    if (taken < 1) taken = 1;
    if (taken > available) taken = available;
    position += taken;
    return c;
}

} // namespace

uint32_t charset_code_page(const char* name, int length) {
    if (!name || length < shortest_charset_name || length > longest_charset_name) return 0;
    char lowered[longest_charset_name + 1];
    for (int i = 0; i < length; ++i) {
        char c = name[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    lowered[length] = 0;
    int low = 0;
    int high = int(sizeof charset_rows / sizeof charset_rows[0]) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = std::strcmp(charset_rows[middle].name, lowered);
        if (order == 0) return charset_rows[middle].code_page;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

uint32_t charset_code_page(const char* name) {
    return name ? charset_code_page(name, int(std::strlen(name))) : 0;
}

byte_decoder decoder_for_code_page(uint32_t code_page) {
    byte_decoder d;
    d.code_page = code_page;
    UINT page = code_page == 0 ? GetACP() : code_page;
    CPINFO info;
    if (page == CP_UTF8 || !GetCPInfo(page, &info)) return d;
    d.kind = info.MaxCharSize == 1 ? decoder_kind::single_byte : decoder_kind::multi_byte;
    if (d.kind == decoder_kind::single_byte) d.table = single_byte_table(page);
    return d;
}

uint32_t decode_utf8_char(const uint8_t*& position, const uint8_t* end) {
    uint8_t lead = *position;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    tool::utf8_sequence s = tool::utf8_read_sequence(position, size_t(end - position));
    position += s.length ? s.length : 1;
    switch (s.form) {
    case tool::utf8_form::scalar:
        return s.code_point;
    case tool::utf8_form::stray:
        return 0x0002;
    default:
        return tool::replacement_character;
    }
}

uint32_t decode_code_page_char(const byte_decoder& decoder, const uint8_t*& position,
                               const uint8_t* end) {
    switch (decoder.kind) {
    case decoder_kind::utf8:
        return decode_utf8_char(position, end);
    case decoder_kind::single_byte:
        return decoder.table[*position++];
    case decoder_kind::multi_byte:
        break;
    }
    return decode_multi_byte_char(decoder.code_page, position, end);
}

bool from_charset_bytes(tool::ustring& out, const char* charset, const uint8_t* bytes, int length) {
    uint32_t code_page = charset_code_page(charset);
    if (code_page == 0) return false;
    if (length <= 0 || !bytes) {
        out.clear();
        return true;
    }
    if (code_page == CP_UTF8) {
        out = tool::from_utf8(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    int n = MultiByteToWideChar(code_page, 0, text, length, nullptr, 0);
    if (n <= 0) return false;
    tool::ustring decoded;
    decoded.set_length(n);
    if (MultiByteToWideChar(code_page, 0, text, length, decoded.writable_at(0), n) != n)
        return false;
    out = decoded;
    return true;
}

} // namespace html
