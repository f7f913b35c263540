// Fonts: the font record (a family list, size, weight and slant, and the GDI font made from them
// on demand), the process-wide cache that makes every distinct record exist once, the system
// font keywords, fonts installed from memory and the table of font family names.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "platform/gdi32/gdi32.h"

#include <cstddef>
#include <cstdint>

namespace gool {

class surface;

// The font smoothing mode the host sets (0 .. 3), and the GDI quality it gives fonts made after:
// 0 DEFAULT_QUALITY, 1 NONANTIALIASED_QUALITY, 2 ANTIALIASED_QUALITY, 3 CLEARTYPE_QUALITY.
// Other modes are ignored (false).
[[nodiscard]] bool set_font_smoothing(int mode);
int font_smoothing();

// A font record. Records from the cache are shared by every caller for the life of the process
// (callers keep plain pointers); a record's GDI font, once made, does not change.
class font : public tool::resource {
public:
    // family: one family name or several separated by ","; size in tenths of a typographic
    // point; escapement in tenths of a degree. No GDI font is made yet.
    font(const tool::string& family, int32_t size, bool bold, bool italic, int32_t escapement);
    ~font() override;
    font(const font&) = delete;
    font& operator=(const font&) = delete;

    // The record's GDI font, made on first call on the surface's device context (the screen's
    // when the surface is null): the first family of the list that is available (a generic
    // family, or a face the system has as TrueType), else the last family of the list, whose
    // substitute GDI then chooses. Null when no font can be made. A drawing surface passes
    // itself.
    HFONT hfont(surface* on = nullptr);
    // The face name GDI was asked for (the logical font's); "system" while there is no GDI font.
    tool::string face_name() const;

    const tool::string& family() const { return family_; }
    // Tenths of a point; for an empty family list or one starting with ".", the size of the font
    // actually made once it is made.
    int32_t size() const { return size_; }
    bool bold() const { return bold_ != 0; }
    bool italic() const { return italic_ != 0; }
    int32_t escapement() const { return escapement_; }
    // Tenths of a point, known once the GDI font is made (0 before).
    int32_t line_height() const { return line_height_; }

    // The number of GDI fonts that font records have made and not deleted.
    static int live_gdi_fonts();

private:
    friend class font_cache;

    HFONT make_gdi_font(const tool::string& name, HDC dc);

    HFONT hfont_ = nullptr;
    bool stock_font_ = false; // hfont_ is DEFAULT_GUI_FONT, which is not deleted
    tool::string family_;
    int32_t size_;
    uint8_t bold_;
    uint8_t italic_;
    int32_t escapement_;
    int32_t line_height_ = 0;
};

// The process-wide cache of font records: one record per distinct (family list, size, bold,
// italic) with escapement 0, its GDI font made before it is handed out.
class font_cache {
public:
    // Never null: the record lives for the life of the process.
    static font* get(const tool::string& family, int32_t size, bool bold, bool italic);
};

// The font of a system font keyword ("system" the message font, "system-caption",
// "system-menu", "system-status"; compared exactly): its face name, size (the absolute font
// height in pixels), bold (weight above 400) and italic. False for any other keyword.
[[nodiscard]] bool system_font(const char* keyword, tool::string& face, int32_t& size, bool& bold,
                               bool& italic);

// Installs font data held in memory for a family name of a style sheet; a name installed
// already answers true at once. False when the data holds no font. Installed fonts stay until
// the process ends.
[[nodiscard]] bool install_memory_font(const tool::string& family, const void* data, size_t count);
// How a font from memory is named: by the family names its data holds, or by the given family
// name alone (the data's names are replaced), so that it stands in for no family of the
// system or of another document.
enum class font_naming { own_names, given_name };
[[nodiscard]] bool install_memory_font(const tool::string& family, const void* data, size_t count,
                                       font_naming naming);
// A copy of TrueType or OpenType font data (one face, not a collection) whose family, full and
// PostScript names are all the family given (ASCII); false when the data is no such font.
[[nodiscard]] bool rename_font_family(const void* data, size_t count, const tool::string& family,
                                      tool::array<uint8_t>& out);

// A table of UTF-16 font family names, each with a stable index. Safe on any thread.
class font_names {
public:
    // The index of the name, added at the end when it is new.
    int find(const tool::ustring& name) { return names_.intern(name); }
    tool::ustring name(int index) const { return names_.get(index); }
    int size() const { return names_.size(); }

    // Adds every TrueType family the system has (EnumFontFamiliesExW, DEFAULT_CHARSET);
    // other families are skipped. For the scripts' font enumeration.
    void add_installed_families();

private:
    tool::pool<tool::ustring> names_;
};

} // namespace gool
