// The vector canvas's text: outline faces found by name through fontconfig and read by AGG's
// FreeType engine, text widths from glyph advances, and text drawn glyph by glyph as paths.
#include "graphics/canvas/agg2d.h"

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace {

// Heights beyond this select no usable face: FreeType sizes are 16-bit pixel counts.
constexpr double max_font_height = 16384;

// Finds the file and face index of the scalable face that fontconfig matches best for the
// family, weight and slant; false when nothing matches.
bool find_face(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int face_index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &face_index) != FcResultMatch) face_index = 0;
        index = face_index;
    }
    FcPatternDestroy(match);
    return found;
}

// The next character of UTF-16 text: a surrogate pair gives one code point.
unsigned next_code_point(const char16_t* text, int count, int& i) {
    unsigned c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < count) {
        unsigned low = text[i];
        if (low >= 0xDC00 && low < 0xE000) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

} // namespace

void agg2d::ensure_font_engine() {
    if (font_engine_) return;
    font_engine_ = std::make_unique<font_engine_type>();
    // At 72 dots per inch a character size in points is a size in pixels: the em of the face
    // is the font height in world units, fractions included.
    font_engine_->resolution(72);
    font_engine_->flip_y(flip_text_);
    font_cache_ = std::make_unique<font_cache_type>(*font_engine_);
}

void agg2d::font(const char* name, bool bold, bool italic, double height, double angle) {
    text_angle_ = angle;
    font_height_ = height;
    font_cache_kind_ = 1;
    font_name_ = name ? name : "";
    font_bold_ = bold;
    font_italic_ = italic;
    apply_font();
}

// Gives the font engine the selected face, height, hinting and flipping.
void agg2d::apply_font() {
    font_ready_ = false;
    if (font_cache_kind_ == 0) return;
    ensure_font_engine();
    std::string query = font_name_;
    query += font_bold_ ? "\n+bold" : "\n-bold";
    query += font_italic_ ? "+italic" : "-italic";
    if (query != face_query_) {
        face_query_ = query;
        face_file_.clear();
        face_index_ = 0;
        find_face(font_name_, font_bold_, font_italic_, face_file_, face_index_);
    }
    if (face_file_.empty() || !(font_height_ > 0 && font_height_ <= max_font_height)) return;
    font_engine_->hinting(text_hints_);
    font_engine_->flip_y(flip_text_);
    if (!font_engine_->load_font(face_file_.c_str(), unsigned(face_index_), agg::glyph_ren_outline))
        return;
    font_engine_->height(font_height_);
    font_engine_->width(0);
    font_ready_ = true;
}

void agg2d::set_flip_text(bool flip) {
    flip_text_ = flip;
    if (font_engine_) font_engine_->flip_y(flip);
}

double agg2d::text_width(const char16_t* text, int count) {
    if (!text || !font_ready_) return 0;
    double width = 0;
    for (int i = 0; i < count && text[i];) {
        unsigned code = next_code_point(text, count, i);
        const agg::glyph_cache* glyph = font_cache_->glyph(code);
        if (glyph && glyph->glyph_index) width += glyph->advance_x;
    }
    return width;
}

void agg2d::text(const char16_t* text, int count, double x, double y, double dx, double dy) {
    if (!text || !font_ready_) return;
    double offset_x = 0;
    if (text_align_x_ == ALIGN_RIGHT)
        offset_x = -text_width(text, count);
    else if (text_align_x_ == ALIGN_CENTER)
        offset_x = -text_width(text, count) / 2;

    double ascent = font_height_;
    const agg::glyph_cache* h = font_cache_->glyph('H');
    if (h && h->glyph_index) ascent = h->bounds.y2 - h->bounds.y1;
    double offset_y = 0;
    if (text_align_y_ == ALIGN_TOP)
        offset_y = -ascent;
    else if (text_align_y_ == ALIGN_CENTER)
        offset_y = -ascent / 2;
    if (flip_text_) offset_y = -offset_y;

    agg::trans_affine glyph_matrix = agg::trans_affine_translation(-x, -y);
    glyph_matrix *= agg::trans_affine_rotation(text_angle_);
    glyph_matrix *= agg::trans_affine_translation(x, y);

    double start_x = x + offset_x + dx;
    double start_y = y + offset_y + dy;
    for (int i = 0; i < count && text[i];) {
        unsigned code = next_code_point(text, count, i);
        const agg::glyph_cache* glyph = font_cache_->glyph(code);
        // Glyph index 0 is the face's missing-character box: such characters are skipped.
        if (!glyph || !glyph->glyph_index) continue;
        font_cache_->init_embedded_adaptors(glyph, start_x, start_y);
        agg::conv_transform<font_cache_type::path_adaptor_type> outline(font_cache_->path_adaptor(),
                                                                        glyph_matrix);
        path_.remove_all();
        path_.concat_path(outline);
        draw_path(STROKE_AND_FILL);
        start_x += glyph->advance_x;
        start_y += glyph->advance_y;
    }
}
