// The catalogue of faces: fontconfig's scalable faces (with the fonts-wine folder, whose
// "Tahoma" is the engine's default face, and folders a host adds), the Windows families that
// metric-compatible faces stand in for, fonts installed from memory and the test face; the bold
// files that repeat their regular outlines; and how a logical font chooses its face.
#include "platform/fonts/font_faces.h"
#include "platform/kernel32/process_lifetime.h"

#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <tuple>

namespace gdi {
namespace fonts {

namespace {

// Where Debian's fonts-wine package keeps the Windows faces; fontconfig does not search it.
const char wine_font_folder[] = "/usr/share/wine/fonts";

// Windows families and the installed families that stand in for them, metric-compatible ones
// where they exist.
// The logical names of dialog fonts are found by name but not listed among the families.
const struct {
    const char* windows;
    const char* installed;
    // True files the Windows name under a face's logical_names, where choose_face still finds it;
    // false adds it to the face's families.
    bool logical;
} stand_ins[] = {
    {"Arial", "Liberation Sans", false},       {"Times New Roman", "Liberation Serif", false},
    {"Courier New", "Liberation Mono", false}, {"MS Shell Dlg", "Tahoma", true},
    {"MS Shell Dlg 2", "Tahoma", true},
};

// Passing -1 makes the conversion count the terminating null, so "Arial" gives n = 6 and the
// result is cut back to 5 units. Null, empty and unconvertible text all come back as an empty
// string, which callers test for.
std::u16string from_utf8(const char* text) {
    if (!text || !*text) return std::u16string();
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 1) return std::u16string();
    std::u16string out(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<LPWSTR>(&out[0]), n);
    out.resize(size_t(n - 1));
    return out;
}

// The length is passed explicitly, so no terminator is counted or stripped here, unlike from_utf8.
// Empty text returns early because the conversion treats a length of zero as an error.
std::string to_utf8(const std::u16string& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                                int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()),
                            &out[0], n, nullptr, nullptr);
    return out;
}

// Only ASCII letters fold ('A', 65, becomes 'a', 97); family names that differ in the case of an
// accented letter stay different.
char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Uses the same folding as same_family, so names that compare equal there also share a sort
// position and a choice_key.
std::u16string folded(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out)
        c = fold(c);
    return out;
}

// What one add_memory_font call installed: a font collection yields several faces under a single
// handle, and they are removed together.
struct memory_font {
    uintptr_t handle;
    std::vector<std::shared_ptr<const face_entry>> faces;
};

// The key under which a choice of face is remembered.
typedef std::tuple<std::u16string, int, bool, int> choice_key;

// The lock guards every other field. faces is derived from system_faces, memory_fonts and the test
// face; choices and fallbacks are derived from faces. Code that changes a source has to call
// rebuild before releasing the lock, or lookups keep answering from the old list.
struct catalogue {
    std::mutex lock;
    FcConfig* config = nullptr;
    // False means the system's faces must be listed again; rebuild sets it, and add_font_folder
    // clears it after changing the configuration.
    bool read = false;
    std::vector<std::shared_ptr<face_entry>> system_faces;
    std::vector<memory_font> memory_fonts;
    // A plain counter, not an address. It only goes up, so removing a font does not make its
    // handle available to the next one.
    uintptr_t next_memory_handle = 0x7F000000;
    std::vector<std::shared_ptr<const face_entry>> faces; // everything, sorted
    // Each value keeps the family name beside the face, because a face can be found under several
    // names and the caller is told which one matched.
    std::map<choice_key, std::pair<std::shared_ptr<const face_entry>, std::u16string>> choices;
    // The fallback face of a face for a code point (null: none has it).
    std::map<std::pair<const face_entry*, uint32_t>, std::shared_ptr<const face_entry>> fallbacks;
};

catalogue& shared() {
    static catalogue* state =
        platform_detail::keep_for_process(new catalogue); // outlives every static destructor
    return *state;
}

// rebuild puts this entry in every list it gathers, so faces is not empty even without fontconfig,
// and choose_face has a last resort.
std::shared_ptr<const face_entry> make_test_face() {
    auto entry = std::make_shared<face_entry>();
    entry->families.push_back(from_utf8(host_test_face_name));
    entry->style = u"Regular";
    entry->full_name = entry->families[0];
    entry->fixed_pitch = true;
    entry->test_face = true;
    return entry;
}

// A face entry from a fontconfig pattern; null for one that is not scalable.
std::shared_ptr<face_entry> entry_of(FcPattern* pattern) {
    FcBool outline = FcFalse;
    FcChar8* file = nullptr;
    if (FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline ||
        FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    auto entry = std::make_shared<face_entry>();
    entry->path = reinterpret_cast<const char*>(file);
    // A pattern without an index leaves the entry's default in place.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &entry->index);
    FcChar8* text = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
        std::u16string family = from_utf8(reinterpret_cast<const char*>(text));
        if (!family.empty() &&
            std::none_of(entry->families.begin(), entry->families.end(),
                         [&](const std::u16string& f) { return same_family(f, family); }))
            entry->families.push_back(family);
    }
    // Other code reads families[0] without checking, so a face without a usable name must not
    // become an entry.
    if (entry->families.empty()) return nullptr;
    if (FcPatternGetString(pattern, FC_STYLE, 0, &text) == FcResultMatch)
        entry->style = from_utf8(reinterpret_cast<const char*>(text));
    if (FcPatternGetString(pattern, FC_FULLNAME, 0, &text) == FcResultMatch)
        entry->full_name = from_utf8(reinterpret_cast<const char*>(text));
    if (entry->full_name.empty()) entry->full_name = entry->families[0];
    int value = 0;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &value) == FcResultMatch) {
        // fontconfig has its own weight scale, on which bold is 200; converted it becomes 700, the
        // scale of LOGFONTW. The clamp keeps entries within 100 to 900, so 950 is stored as 900.
        int weight = FcWeightToOpenType(value);
        entry->weight = weight < 100 ? 100 : weight > 900 ? 900 : weight;
    }
    // Oblique counts as italic too: anything but roman does.
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &value) == FcResultMatch)
        entry->italic = value != FC_SLANT_ROMAN;
    if (FcPatternGetInteger(pattern, FC_SPACING, 0, &value) == FcResultMatch)
        entry->fixed_pitch = value == FC_MONO || value == FC_CHARCELL;
    if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &text) == FcResultMatch)
        entry->postscript_outlines = std::string(reinterpret_cast<const char*>(text)) == "CFF";
    return entry;
}

// The caller holds the catalogue's lock. A failed load leaves config null, so the next call tries
// again. The result of adding the folder is ignored, because a system without it can still use its
// other fonts.
void ensure_config(catalogue& c) {
    if (c.config) return;
    c.config = FcInitLoadConfigAndFonts();
    if (!c.config) return;
    FcConfigAppFontAddDir(c.config, reinterpret_cast<const FcChar8*>(wine_font_folder));
}

// What identifies a face's outlines: the units per em and, for each reference glyph, its point
// count and outline box in font units.
struct outline_print {
    long units_per_em = 0;
    // Five numbers per glyph (point count, then xMin, yMin, xMax, yMax), so a complete print holds
    // 15.
    std::vector<long> values;
    bool operator==(const outline_print& o) const {
        return units_per_em == o.units_per_em && values == o.values;
    }
};

// The print of a face's reference glyphs ('l', 'H', 'o'); false when the face cannot be opened
// or lacks one of them.
bool print_of(const face_entry& e, outline_print& out) {
    // mark_regular_outlines gets here with the catalogue's lock held, so the order is catalogue
    // first, FreeType second. Code that holds the FreeType lock must not call this or wait for the
    // catalogue.
    std::lock_guard<std::mutex> guard(freetype_lock());
    FT_Library library = freetype_library();
    if (!library) return false;
    FT_Face face = nullptr;
    int failed = e.memory ? FT_New_Memory_Face(library, e.memory->data(), FT_Long(e.memory->size()),
                                               e.index, &face)
                          : FT_New_Face(library, e.path.c_str(), e.index, &face);
    if (failed) return false;
    // Zero units per em means the face has no scalable outlines to compare; the loop then stops at
    // its first glyph.
    bool complete = face->units_per_EM != 0;
    out.units_per_em = face->units_per_EM;
    for (FT_ULong code : {FT_ULong('l'), FT_ULong('H'), FT_ULong('o')}) {
        FT_UInt index = complete ? FT_Get_Char_Index(face, code) : 0;
        // Unscaled loading returns font units and needs no size to be set, so the numbers do not
        // depend on any rendering size or hinting.
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            complete = false;
            // Leaves the loop rather than the function, so that the face is still closed below.
            break;
        }
        // The control box encloses the curves' control points, not their exact extent. It is
        // cheaper to get and just as good for comparing two outlines.
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        out.values.insert(out.values.end(), {long(face->glyph->outline.n_points), long(box.xMin),
                                             long(box.yMin), long(box.xMax), long(box.yMax)});
    }
    FT_Done_Face(face);
    return complete;
}

// Marks the bold members among the fresh entries whose outlines are those of the regular
// member of their family and slant (the closest to 400 below 600) among the known ones. The
// fresh entries are not handed out yet, so they may change.
void mark_regular_outlines(const std::vector<std::shared_ptr<face_entry>>& fresh,
                           const std::vector<std::shared_ptr<const face_entry>>& known) {
    for (const std::shared_ptr<face_entry>& bold : fresh) {
        if (bold->weight < FW_SEMIBOLD || bold->test_face) continue;
        const face_entry* regular = nullptr;
        // Takes the nearest weight to 400: with 300 and 400 present the distances are 100 and 0,
        // so 400 wins. On a tie, such as 300 and 500, the first in the list stays.
        for (const std::shared_ptr<const face_entry>& e : known)
            if (e->weight < FW_SEMIBOLD && e->italic == bold->italic && !e->test_face &&
                same_family(e->families[0], bold->families[0]) &&
                (!regular ||
                 std::abs(e->weight - FW_NORMAL) < std::abs(regular->weight - FW_NORMAL)))
                regular = e.get();
        outline_print a, b;
        // Font files are opened only once a regular partner is known. If either print fails the
        // bold face stays unmarked.
        if (regular && print_of(*bold, a) && print_of(*regular, b) && a == b)
            bold->regular_outlines = true;
    }
}

// Orders by family without regard to ASCII case, then lighter before heavier, upright before
// italic, and finally by file and index so that the result does not depend on fontconfig's listing
// order.
bool entry_before(const std::shared_ptr<const face_entry>& a,
                  const std::shared_ptr<const face_entry>& b) {
    std::u16string fa = folded(a->families[0]), fb = folded(b->families[0]);
    if (fa != fb) return fa < fb;
    if (a->weight != b->weight) return a->weight < b->weight;
    // The two differ here, so a comes first exactly when b is the italic one.
    if (a->italic != b->italic) return b->italic;
    return std::tie(a->path, a->index) < std::tie(b->path, b->index);
}

// Reads the system's faces (under the catalogue's lock) and gathers everything.
void rebuild(catalogue& c) {
    if (!c.read) {
        // Set before the work, so a configuration that fails to load is not tried again on every
        // lookup; the catalogue then holds just the memory fonts and the test face.
        c.read = true;
        c.system_faces.clear();
        ensure_config(c);
        if (c.config) {
            // An empty pattern matches every font. The object set must name each property entry_of
            // reads, since the list returns no others.
            FcPattern* everything = FcPatternCreate();
            FcObjectSet* wanted =
                FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_WEIGHT, FC_SLANT, FC_FILE,
                                 FC_INDEX, FC_SPACING, FC_FONTFORMAT, FC_OUTLINE, nullptr);
            FcFontSet* found = FcFontList(c.config, everything, wanted);
            for (int i = 0; found && i < found->nfont; ++i)
                if (std::shared_ptr<face_entry> entry = entry_of(found->fonts[i]))
                    c.system_faces.push_back(std::move(entry));
            if (found) FcFontSetDestroy(found);
            FcObjectSetDestroy(wanted);
            FcPatternDestroy(everything);
        }
        for (const auto& stand_in : stand_ins) {
            std::u16string windows = from_utf8(stand_in.windows);
            std::u16string installed = from_utf8(stand_in.installed);
            auto has = [&](const std::u16string& family) {
                return std::any_of(c.system_faces.begin(), c.system_faces.end(),
                                   [&](const std::shared_ptr<face_entry>& e) {
                                       return same_family(e->families[0], family);
                                   });
            };
            if (has(windows)) continue;
            // Every weight and slant of the installed family gets the name. Without a real Arial,
            // for example, all Liberation Sans faces also answer to "Arial", while families[0]
            // remains "Liberation Sans".
            for (std::shared_ptr<face_entry>& entry : c.system_faces)
                if (same_family(entry->families[0], installed))
                    (stand_in.logical ? entry->logical_names : entry->families).push_back(windows);
        }
        // Done only when the system's faces are read, since it opens font files; memory fonts get
        // their marks in add_memory_font.
        mark_regular_outlines(c.system_faces, std::vector<std::shared_ptr<const face_entry>>(
                                                  c.system_faces.begin(), c.system_faces.end()));
    }
    // From here on runs on every call, so installing or removing a memory font regathers the list
    // without asking fontconfig again.
    c.faces.assign(c.system_faces.begin(), c.system_faces.end());
    for (const memory_font& font : c.memory_fonts)
        c.faces.insert(c.faces.end(), font.faces.begin(), font.faces.end());
    c.faces.push_back(make_test_face());
    // Two memory copies of one font have no path to tell them apart and compare equal; the stable
    // sort keeps them in order of installation.
    std::stable_sort(c.faces.begin(), c.faces.end(), entry_before);
    // Both maps hold answers worked out from the previous list, and fallbacks is keyed by the
    // address of an entry, so neither may survive a change of faces.
    c.choices.clear();
    c.fallbacks.clear();
}

// The entry of the face fontconfig matches for a family (its substitute when not installed),
// weight and slant; null when it matches nothing scalable.
std::shared_ptr<const face_entry> match(catalogue& c, const std::u16string& family, int weight,
                                        bool italic) {
    // Runs under the catalogue's lock, held by choose_face.
    if (!c.config) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    std::string name = to_utf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The configuration's substitutions and then the defaults must be applied before sorting; they
    // are what brings in a replacement for a family that is not installed.
    FcConfigSubstitute(c.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The best match that is scalable: the bitmap faces beside the Windows TrueType ones (.fon
    // files) are passed over.
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters stay in the list and can
    // still be chosen.
    FcFontSet* sorted = FcFontSort(c.config, pattern, FcFalse, nullptr, &result);
    std::shared_ptr<const face_entry> chosen;
    for (int i = 0; sorted && i < sorted->nfont && !chosen; ++i) {
        FcPattern* found = FcFontRenderPrepare(c.config, pattern, sorted->fonts[i]);
        if (!found) continue;
        if (std::shared_ptr<face_entry> candidate = entry_of(found)) {
            chosen = candidate;
            for (const auto& entry : c.faces)
                if (entry->path == candidate->path && entry->index == candidate->index)
                    chosen = entry;
        }
        FcPatternDestroy(found);
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return chosen;
}

// The generic family a logical font without a face name asks for.
const char16_t* generic_family(BYTE pitch_and_family) {
    // The high four bits hold the family and the low two the pitch. 0x31 is FF_MODERN with fixed
    // pitch and gives monospace; 0x01 names no family, so the pitch decides and also gives
    // monospace; 0x00 gives sans-serif.
    switch (pitch_and_family & 0xF0) {
    case FF_ROMAN:
        return u"serif";
    case FF_MODERN:
        return u"monospace";
    case FF_SCRIPT:
        return u"cursive";
    case FF_DECORATIVE:
        return u"fantasy";
    case FF_SWISS:
        return u"sans-serif";
    default:
        return (pitch_and_family & 3) == FIXED_PITCH ? u"monospace" : u"sans-serif";
    }
}

} // namespace

// Comparing lengths first is valid because folding maps one unit to one unit.
bool same_family(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::shared_ptr<const face_entry> fallback_face(const face_entry& of, uint32_t code) {
    // The test face gets no fallback, and values above 0x10FFFF are not Unicode code points.
    if (of.test_face || code > 0x10FFFF) return nullptr;
    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.read) rebuild(c);
    if (!c.config) return nullptr;
    auto key = std::make_pair(&of, code);
    auto known = c.fallbacks.find(key);
    // A remembered null is an answer too: it spares another search for a character that had no
    // fallback.
    if (known != c.fallbacks.end()) return known->second;

    FcPattern* pattern = FcPatternCreate();
    if (!of.families.empty()) {
        std::string name = to_utf8(of.families[0]);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(of.weight));
    FcPatternAddInteger(pattern, FC_SLANT, of.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(code));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set, so this one can be released at once.
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(c.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(c.config, pattern, FcFalse, nullptr, &result);
    std::shared_ptr<const face_entry> chosen;
    for (int i = 0; sorted && i < sorted->nfont && !chosen; ++i) {
        FcCharSet* has = nullptr;
        // Sorting only prefers fonts with the character and does not promise it, so each one's
        // coverage is checked. The set returned belongs to the pattern and must not be destroyed
        // here.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, FcChar32(code)))
            continue;
        std::shared_ptr<face_entry> candidate = entry_of(sorted->fonts[i]);
        if (!candidate) continue;
        // Only a face of the catalogue serves, so that the instance made for it is one that a
        // logical font of its family would choose.
        for (const auto& entry : c.faces)
            if (entry->path == candidate->path && entry->index == candidate->index) chosen = entry;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    // A face cannot be its own fallback, so finding the asking face counts as finding none.
    if (chosen.get() == &of) chosen = nullptr;
    // Bounds the memory used by text with many different characters. Dropping everything costs
    // only repeated searches.
    if (c.fallbacks.size() >= 4096) c.fallbacks.clear();
    c.fallbacks.emplace(key, chosen);
    return chosen;
}

// Returns a copy of the list, so the caller can walk it without the lock while fonts are added or
// removed; the entries themselves are shared.
std::vector<std::shared_ptr<const face_entry>> all_faces() {
    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.read) rebuild(c);
    return c.faces;
}

std::shared_ptr<const face_entry> choose_face(const LOGFONTW& font, std::u16string& family) {
    std::u16string name;
    // A name that fills the whole array has no terminator, so the array's size ends the loop as
    // well.
    for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i)
        name.push_back(font.lfFaceName[i]);
    // Zero, the "don't care" weight, and negative values become 400; 1200 becomes 1000.
    int weight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight > 1000 ? 1000 : font.lfWeight;
    bool italic = font.lfItalic != 0;

    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.read) rebuild(c);
    // Pitch and family matter only to generic_family, which is used when there is no name. Leaving
    // them out for named fonts lets requests that differ only there share one choice.
    choice_key key(folded(name), weight, italic, name.empty() ? font.lfPitchAndFamily : 0);
    auto known = c.choices.find(key);
    if (known != c.choices.end()) {
        family = known->second.second;
        return known->second.first;
    }

    std::shared_ptr<const face_entry> best;
    int best_score = 0;
    if (!name.empty()) {
        for (const auto& entry : c.faces) {
            auto same = [&](const std::u16string& f) { return same_family(f, name); };
            // Family names are tried before logical names. The caller gets the catalogue's
            // spelling of the name that matched: asking for "arial" reports "Arial", even when the
            // face is Liberation Sans.
            auto named = std::find_if(entry->families.begin(), entry->families.end(), same);
            if (named == entry->families.end()) {
                named =
                    std::find_if(entry->logical_names.begin(), entry->logical_names.end(), same);
                if (named == entry->logical_names.end()) continue;
            }
            // The penalty of 1000 exceeds any weight difference between a request (1 to 1000) and
            // a face in 100 to 900, so the right slant wins first. For 700 upright, bold scores 0,
            // regular 300 and bold italic 1000. Ties keep the earlier, lighter face.
            int score = std::abs(entry->weight - weight) + (entry->italic != italic ? 1000 : 0);
            if (!best || score < best_score) {
                best = entry;
                best_score = score;
                family = *named;
            }
        }
    }
    if (!best) {
        best =
            match(c, name.empty() ? generic_family(font.lfPitchAndFamily) : name, weight, italic);
        // Here the reported family is the substitute's own name, not the one asked for.
        if (best) family = best->families[0];
    }
    if (!best) { // no scalable face at all: the test face keeps text measurable
        // rebuild always adds the test face, so best is set after this loop and can be
        // dereferenced.
        for (const auto& entry : c.faces)
            if (entry->test_face) best = entry;
        family = best->families[0];
    }
    if (c.choices.size() >= 4096) // documents may name any number of families
        c.choices.clear();
    c.choices.emplace(key, std::make_pair(best, family));
    return best;
}

HANDLE add_memory_font(const void* data, size_t size, DWORD* count) {
    // Cleared first, so every failure reports zero faces.
    if (count) *count = 0;
    if (!data || size == 0) return nullptr;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    try {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        // FreeType reads a memory face from the buffer it is given and makes no copy. The bytes
        // are therefore copied once and shared by all entries made from them, staying alive as
        // long as one of those entries does.
        bytes = std::make_shared<std::vector<uint8_t>>(begin, begin + size);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    memory_font font;
    std::vector<std::shared_ptr<face_entry>> made;
    {
        // This block ends before the catalogue's lock is taken: mark_regular_outlines below takes
        // the FreeType lock again through print_of, which would deadlock if it were still held.
        std::lock_guard<std::mutex> guard(freetype_lock());
        FT_Library library = freetype_library();
        FT_Face probe = nullptr;
        if (!library ||
            FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), -1, &probe) != 0)
            return nullptr;
        FT_Long faces = probe->num_faces;
        FT_Done_Face(probe);
        for (FT_Long i = 0; i < faces && i < 256; ++i) {
            FT_Face face = nullptr;
            // One unreadable face is skipped and the others in the collection are still installed.
            if (FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), i, &face) != 0)
                continue;
            if (FT_IS_SCALABLE(face) && face->family_name) {
                auto entry = std::make_shared<face_entry>();
                entry->families.push_back(from_utf8(face->family_name));
                // style_name may be null, which from_utf8 turns into an empty string; the full
                // name is then just the family.
                entry->style = from_utf8(face->style_name);
                entry->full_name = entry->families[0];
                if (!entry->style.empty()) entry->full_name += u" " + entry->style;
                entry->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                // The style flags give only 400 or 700. The OS/2 table refines that when its value
                // lies in 100 to 900, so a semibold face gets 600; other values are ignored.
                entry->weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
                if (const auto* os2 =
                        static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
                    if (os2->usWeightClass >= 100 && os2->usWeightClass <= 900)
                        entry->weight = os2->usWeightClass;
                entry->fixed_pitch = FT_IS_FIXED_WIDTH(face);
                entry->index = int(i);
                entry->memory = bytes;
                // A name can be present yet convert to nothing, and an entry must have a usable
                // families[0].
                if (!entry->families[0].empty()) made.push_back(std::move(entry));
            }
            FT_Done_Face(face);
        }
    }
    if (made.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.read) rebuild(c);
    // A bold face is compared with the regular faces installed before it and with its own.
    std::vector<std::shared_ptr<const face_entry>> known = c.faces;
    // The new faces join the known ones so that a bold face can find its regular partner in the
    // same data. Marking must come before they are published as const entries.
    known.insert(known.end(), made.begin(), made.end());
    mark_regular_outlines(made, known);
    font.faces.assign(made.begin(), made.end());
    font.handle = c.next_memory_handle++;
    if (count) *count = DWORD(font.faces.size());
    HANDLE handle = reinterpret_cast<HANDLE>(font.handle);
    c.memory_fonts.push_back(std::move(font));
    // read is already true, so this only regathers the list and forgets earlier choices; a logical
    // font that had fallen back to a substitute can now find the new family.
    rebuild(c);
    return handle;
}

bool remove_memory_font(HANDLE handle) {
    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    auto found =
        std::find_if(c.memory_fonts.begin(), c.memory_fonts.end(), [&](const memory_font& f) {
            return f.handle == reinterpret_cast<uintptr_t>(handle);
        });
    // An unknown handle, or one already removed, changes nothing.
    if (found == c.memory_fonts.end()) return false;
    // Drops the catalogue's references only. A caller that still holds one of the faces keeps its
    // entry and font bytes alive.
    c.memory_fonts.erase(found);
    rebuild(c);
    return true;
}

bool add_font_folder(const char* path) {
    if (!path) return false;
    catalogue& c = shared();
    std::lock_guard<std::mutex> guard(c.lock);
    // The configuration has to exist before a folder can be added to it, and this may be the first
    // call of all.
    ensure_config(c);
    if (!c.config || !FcConfigAppFontAddDir(c.config, reinterpret_cast<const FcChar8*>(path)))
        return false;
    // Forces a full listing, which also covers folders added earlier because they stay in the
    // configuration. Memory fonts are kept and gathered in again.
    c.read = false;
    rebuild(c);
    return true;
}

} // namespace fonts
} // namespace gdi

// False for a null path, or when fontconfig has no configuration or does not accept the folder.
bool host_add_font_folder(const char* path) {
    return gdi::fonts::add_font_folder(path);
}
