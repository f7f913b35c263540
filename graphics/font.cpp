// Font records and their GDI fonts, the process-wide font cache, system font keywords, fonts
// installed from memory and the font-name table's enumeration of installed families.
#include "graphics/font.h"

#include "graphics/gool_surface.h"

#include "platform/user32/user32.h"

#include <atomic>
#include <cstring>

namespace gool {

namespace {

// Both values are atomic because they are used outside the outer lock: the mode is set and read
// without it, and the destructor lowers the font count without it.
std::atomic<int> smoothing_mode{0};
std::atomic<int> live_fonts{0};

// The generic family names, compared without regard to case, with their GDI pitch and family.
const struct {
    const char* name;
    BYTE pitch_and_family;
} generic_families[] = {
    {"serif", FF_ROMAN | VARIABLE_PITCH},    {"sans-serif", FF_SWISS | VARIABLE_PITCH},
    {"monospace", FF_MODERN | FIXED_PITCH},  {"courier", FF_MODERN | FIXED_PITCH},
    {"cursive", FF_SCRIPT | VARIABLE_PITCH}, {"script", FF_SCRIPT | VARIABLE_PITCH},
};

// The GDI pitch and family of a generic family name; 0 for any other name.
BYTE generic_pitch_and_family(const tool::string& name) {
    for (const auto& generic : generic_families) {
        size_t n = std::strlen(generic.name);
        if (size_t(name.length()) != n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            // Only the letters A to Z of the given name are lowered, so the table's entries must
            // stay in lower case. Lengths are compared first, so "Serif" matches "serif" but
            // "Serif2" does not.
            char c = name[int(i)];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            same = c == generic.name[i];
        }
        if (same) return generic.pitch_and_family;
    }
    return 0;
}

BYTE quality_of(int mode) {
    switch (mode) {
    case 1:
        return NONANTIALIASED_QUALITY;
    case 2:
        return ANTIALIASED_QUALITY;
    case 3:
        return CLEARTYPE_QUALITY;
    default:
        return DEFAULT_QUALITY;
    }
}

// A recursive critical section made on first use and kept for the life of the process.
class process_lock {
public:
    // The section is never deleted. A critical section may be entered again by the thread that
    // holds it, which font_cache::get relies on when it calls font::hfont under the outer lock.
    process_lock() { InitializeCriticalSection(&section_); }
    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class hold {
public:
    explicit hold(process_lock& lock) : lock_(lock) { lock_.enter(); }
    ~hold() { lock_.leave(); }
    hold(const hold&) = delete;
    hold& operator=(const hold&) = delete;

private:
    process_lock& lock_;
};

// Serialises cache look-ups with the making of GDI fonts, and the memory-font registry.
process_lock& outer_lock() {
    // The lock is allocated and never destroyed, so it stays usable while other static objects are
    // torn down at exit. The local static also makes its first creation safe between threads.
    static process_lock* lock = new process_lock;
    return *lock;
}

// Splits the family list at ",", each name exactly as it stands between the commas.
tool::array<tool::string> split_families(const tool::string& list) {
    tool::array<tool::string> names;
    const char* text = list.c_str();
    int start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // name like a comma. "Arial,serif" gives two names, "A,,B" gives three with an empty one in
    // the middle, and an empty list gives one empty name.
    for (int i = 0; i <= list.length(); ++i) {
        if (i < list.length() && text[i] != ',') continue;
        names.push(tool::string(text + start, i - start));
        start = i + 1;
    }
    return names;
}

int CALLBACK note_truetype(const LOGFONTA*, const TEXTMETRICA*, DWORD type, LPARAM found) {
    if (type & TRUETYPE_FONTTYPE) {
        *reinterpret_cast<bool*>(found) = true;
        // Returning 0 ends the enumeration, since a single TrueType face settles the question; 1
        // asks for the next face.
        return 0;
    }
    return 1;
}

// Whether the system has a TrueType face of the family (its name cut to 31 characters).
bool family_installed(const tool::string& name, HDC dc) {
    LOGFONTA query;
    // Zeroing the query also ends the face name: strncpy writes at most 31 of its 32 bytes, so the
    // last one stays 0.
    std::memset(&query, 0, sizeof query);
    query.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(query.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExA(dc, &query, note_truetype, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// A screen device context for the length of a scope.
class screen_dc {
public:
    screen_dc() : dc_(GetDC(nullptr)) {}
    ~screen_dc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    screen_dc(const screen_dc&) = delete;
    screen_dc& operator=(const screen_dc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

int logical_pixels_y(HDC dc) {
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    // A missing device context or a useless answer counts as 96 dots per inch, which also keeps
    // the divisions by this value in font::hfont from dividing by zero.
    return dpi > 0 ? dpi : 96;
}

} // namespace

bool set_font_smoothing(int mode) {
    if (mode < 0 || mode > 3) return false;
    smoothing_mode = mode;
    return true;
}

int font_smoothing() {
    return smoothing_mode;
}

font::font(const tool::string& family, int32_t size, bool bold, bool italic, int32_t escapement)
    : family_(family), size_(size), bold_(bold ? 1 : 0), italic_(italic ? 1 : 0),
      escapement_(escapement) {}

font::~font() {
    // The stock font belongs to the system and was never counted, so it is neither deleted nor
    // subtracted. Each other font was counted once in make_gdi_font.
    if (hfont_ && !stock_font_) {
        DeleteObject(hfont_);
        --live_fonts;
    }
}

int font::live_gdi_fonts() {
    return live_fonts;
}

HFONT font::make_gdi_font(const tool::string& name, HDC dc) {
    if (name.is_empty()) {
        // The flag is what later keeps the destructor from deleting this shared object, so it must
        // be set whenever the stock font is returned.
        stock_font_ = true;
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    screen_dc screen;
    HDC target = dc ? dc : screen.get();
    // Sizes are tenths of a point and an inch has 72 points, hence 720. A size of 120 at 96 dots
    // per inch gives 120 * 96 / 720 = 16 pixels. It is passed as -16 because GDI reads a negative
    // height as the character height without internal leading.
    int height = MulDiv(size_, logical_pixels_y(target), 720);
    BYTE generic = generic_pitch_and_family(name);
    char face[LF_FACESIZE];
    std::strncpy(face, name.c_str(), LF_FACESIZE - 1);
    face[LF_FACESIZE - 1] = 0;
    // A generic family is requested by its pitch and family bits alone, with no face name and no
    // escapement; any other name is requested by its face, cut to 31 characters.
    HFONT made =
        CreateFontA(-height, 0, generic ? 0 : escapement_, 0, bold_ ? FW_BOLD : FW_NORMAL, italic_,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    quality_of(smoothing_mode), generic, generic ? nullptr : face);
    if (made) {
        stock_font_ = false;
        ++live_fonts;
    }
    return made;
}

HFONT font::hfont(surface* on) {
    // The lock covers both the test and the making, so two threads asking the same record get one
    // font and cannot each make their own.
    hold locked(outer_lock());
    if (hfont_) return hfont_;
    HDC dc = on ? on->dc : nullptr;
    tool::array<tool::string> names = split_families(family_);
    HFONT made = nullptr;
    bool available = false;
    for (const tool::string& name : names) {
        // The first available name decides. If its font cannot be made, it is tried once more and
        // the search still ends, without falling back to later names.
        if (!generic_pitch_and_family(name) && !family_installed(name, dc)) continue;
        available = true;
        made = make_gdi_font(name, dc);
        if (!made) made = make_gdi_font(name, dc);
        break;
    }
    if (!available && names.size() > 0) made = make_gdi_font(names[names.size() - 1], dc);
    // Nothing is stored on failure, so the next call starts again from the family list.
    if (!made) return nullptr;
    hfont_ = made;

    screen_dc screen;
    int dpi = logical_pixels_y(screen.get());
    // The record takes the size of the font actually made, so a height of -16 at 96 dots per inch
    // gives 16 * 720 / 96 + 1 = 121. The cache is unaffected, because its key holds its own copy
    // of the size first asked for.
    if (family_.is_empty() || family_[0] == '.') {
        LOGFONTA made_font;
        if (GetObjectA(hfont_, int(sizeof made_font), &made_font) == int(sizeof made_font)) {
            int64_t height =
                made_font.lfHeight < 0 ? -int64_t(made_font.lfHeight) : int64_t(made_font.lfHeight);
            size_ = int32_t(height * 720 / dpi + 1);
        }
    }
    // The 64-bit product cannot overflow, and the added 1 keeps the truncating division from
    // giving less than the real height: 20 pixels at 96 dots per inch become 151 tenths of a
    // point. The previous font is selected back before the context is released.
    if (screen.get()) {
        HGDIOBJ previous = SelectObject(screen.get(), hfont_);
        TEXTMETRICA metrics;
        if (GetTextMetricsA(screen.get(), &metrics))
            line_height_ = int32_t(int64_t(metrics.tmHeight) * 720 / dpi + 1);
        SelectObject(screen.get(), previous);
    }
    return hfont_;
}

tool::string font::face_name() const {
    if (!hfont_) return tool::string("system");
    LOGFONTA made_font;
    if (GetObjectA(hfont_, int(sizeof made_font), &made_font) != int(sizeof made_font))
        return tool::string("system");
    made_font.lfFaceName[LF_FACESIZE - 1] = 0;
    return tool::string(made_font.lfFaceName);
}

namespace {

struct font_key {
    tool::string family;
    int32_t size;
    bool bold;
    bool italic;
    int32_t escapement;
};

// The cache's hash: the family list's hash mixed with the style bits times 256 times the size.
struct font_key_traits {
    static uint32_t hash(const font_key& key) {
        // Equal keys must hash alike, and leaving escapement out keeps that rule. Bold at size 120
        // mixes in 2 * 256 * 120 = 61440; without bold or italic the product is 0, so the sizes of
        // a plain family share a hash and equal tells them apart.
        uint32_t style = (key.bold ? 2u : 0u) | (key.italic ? 1u : 0u);
        return key.family.hash() ^ (style * 256u * uint32_t(key.size));
    }
    static bool equal(const font_key& a, const font_key& b) {
        return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
               a.escapement == b.escapement && a.family == b.family;
    }
};

// The records, indexed by key; records are never removed. Guarded by its own lock.
struct record_table {
    process_lock lock;
    tool::hash_table<font_key, font*, font_key_traits> records{36};
};

record_table* cache_table = nullptr; // made on first use, under the outer lock

} // namespace

font* font_cache::get(const tool::string& family, int32_t size, bool bold, bool italic) {
    // The outer lock is taken before the table's lock, and code that needs both must keep this
    // order. It also guards the creation of the table.
    hold outer(outer_lock());
    font_key key{family, size, bold, italic, 0};
    if (!cache_table) cache_table = new record_table;
    font* record;
    {
        hold locked(cache_table->lock);
        int index = cache_table->records.index_of(key, tool::lookup::create);
        // The slot refers into the table and is used only under the table's lock; the record
        // pointer is copied out because it stays valid after the lock is released.
        font*& slot = cache_table->records.value(index);
        if (!slot) {
            slot = new font(family, size, bold, italic, 0);
            slot->add_ref(); // the cache's own reference: the record is never freed
        }
        record = slot;
    }
    // The font is made on the screen before the record is handed out. The result is not checked,
    // so a caller can receive a record whose GDI font is still null; a later hfont call tries
    // again.
    record->hfont(nullptr);
    return record;
}

bool system_font(const char* keyword, tool::string& face, int32_t& size, bool& bold, bool& italic) {
    if (!keyword) return false;
    NONCLIENTMETRICSA metrics;
    std::memset(&metrics, 0, sizeof metrics);
    // The structure's size must be filled in before the system call, which uses it to tell which
    // layout it is given.
    metrics.cbSize = sizeof metrics;
    // The pointer is chosen before the metrics are read, so it refers to a field that the call
    // below fills. An unknown keyword fails without asking the system, and on failure the output
    // arguments stay untouched.
    const LOGFONTA* chosen = nullptr;
    if (std::strcmp(keyword, "system") == 0)
        chosen = &metrics.lfMessageFont;
    else if (std::strcmp(keyword, "system-caption") == 0)
        chosen = &metrics.lfCaptionFont;
    else if (std::strcmp(keyword, "system-menu") == 0)
        chosen = &metrics.lfMenuFont;
    else if (std::strcmp(keyword, "system-status") == 0)
        chosen = &metrics.lfStatusFont;
    if (!chosen || !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return false;
    char name[LF_FACESIZE];
    std::memcpy(name, chosen->lfFaceName, LF_FACESIZE);
    name[LF_FACESIZE - 1] = 0;
    face = tool::string(name);
    size = chosen->lfHeight < 0 ? -chosen->lfHeight : chosen->lfHeight;
    // Every weight above 400 counts as bold, so a medium weight of 500 does too.
    bold = chosen->lfWeight > FW_NORMAL;
    italic = chosen->lfItalic != 0;
    return true;
}

namespace {

// The family names registered from memory, each with its flag; made on first use.
tool::hash_table<tool::string, uint8_t>* memory_fonts = nullptr;

} // namespace

bool install_memory_font(const tool::string& family, const void* data, size_t count) {
    return install_memory_font(family, data, count, font_naming::own_names);
}

bool install_memory_font(const tool::string& family, const void* data, size_t count,
                         font_naming naming) {
    hold locked(outer_lock());
    if (!memory_fonts) memory_fonts = new tool::hash_table<tool::string, uint8_t>(36);
    uint8_t flag = 0;
    // A name already installed answers before the data or the naming is looked at. The first
    // successful installation under a name therefore stands, and a later call succeeds even with
    // null data or another naming.
    if (memory_fonts->find(family, flag) && flag) return true;
    if (!data || count == 0 || count > 0xFFFFFFFFu) return false;
    tool::array<uint8_t> renamed;
    if (naming == font_naming::given_name) {
        // The renamed copy replaces the caller's data for the rest of the function. It may be
        // freed on return because AddFontMemResourceEx makes its own copy.
        if (!rename_font_family(data, count, family, renamed)) return false;
        data = renamed.head();
        count = size_t(renamed.size());
    }
    DWORD installed = 0;
    HANDLE handle =
        AddFontMemResourceEx(const_cast<void*>(data), DWORD(count), nullptr, &installed);
    if (!handle || installed == 0) return false;
    // The name is recorded only after the system has accepted at least one font, so a failed
    // attempt can be repeated with other data.
    memory_fonts->set(family, 1);
    return true;
}

namespace {

int CALLBACK add_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM table) {
    if (type & TRUETYPE_FONTTYPE)
        reinterpret_cast<font_names*>(table)->find(tool::ustring(font->lfFaceName));
    // Returning 1 keeps the enumeration going whatever the font type, so skipped families do not
    // end it.
    return 1;
}

} // namespace

void font_names::add_installed_families() {
    LOGFONTW query;
    // The zeroed face name asks for all families. With DEFAULT_CHARSET a family can be reported
    // once for each character set, and find then returns the existing index instead of adding a
    // duplicate.
    std::memset(&query, 0, sizeof query);
    query.lfCharSet = DEFAULT_CHARSET;
    screen_dc screen;
    EnumFontFamiliesExW(screen.get(), &query, add_family, reinterpret_cast<LPARAM>(this), 0);
}

} // namespace gool
