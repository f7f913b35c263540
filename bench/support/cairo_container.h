// A litehtml document container that paints with cairo onto an image surface: fonts are
// FreeType faces that fontconfig finds for the family (the Windows fonts of fonts-wine
// included, as the engine's platform layer adds them), backgrounds and borders are filled
// rectangles, markers small discs and squares. Images are not loaded.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <litehtml.h>

#include <memory>
#include <string>
#include <vector>

// Answers litehtml's layout and paint callbacks with cairo. Handles cross the interface as
// integers: a font handle is a cairo_scaled_font_t pointer made by create_font, and the hdc given
// to the drawing methods must be a cairo_t pointer. Layout measures through create_font and
// text_width, and draw_text later paints with the same scaled font, so text is drawn with the font
// it was measured with. The page size given at construction serves as both client area and media
// size.
class cairo_container : public litehtml::document_container {
public:
    cairo_container(int width, int height) : width_(width), height_(height) {
        // The font directory is added to fontconfig's process-wide configuration, so the static
        // runs this once, for the first container, and later ones reuse it.
        static const bool fonts_added = [] {
            FcConfigAppFontAddDir(FcConfigGetCurrent(),
                                  reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
            return true;
        }();
        (void)fonts_added;
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* face_name, int size, int weight,
                                   litehtml::font_style italic, unsigned int,
                                   litehtml::font_metrics* fm) override {
        // A null name becomes an empty list, for which first_family returns its fallback.
        std::string family = first_family(face_name ? face_name : "");
        cairo_font_face_t* face = cairo_toy_font_face_create(
            family.c_str(),
            italic == litehtml::fontStyleItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t scale, identity;
        // The font matrix makes one em equal size pixels, and the identity matrix keeps the
        // metrics in those same pixels.
        cairo_matrix_init_scale(&scale, size, size);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &scale, &identity, options);
        // The scaled font holds what it needs of the options and its own reference to the face, so
        // both local ones can go here.
        cairo_font_options_destroy(options);
        cairo_font_face_destroy(face);
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(scaled, &extents);
        if (fm) {
            // Adding 0.5 before the cast rounds to the nearest pixel: 11.6 gives 12, 11.4 gives
            // 11.
            fm->ascent = int(extents.ascent + 0.5);
            fm->descent = int(extents.descent + 0.5);
            fm->height = int(extents.height + 0.5);
            // An estimate of half the size, not a measurement, and it truncates: size 13 gives 6.
            fm->x_height = int(size * 0.5);
            fm->draw_spaces = false;
        }
        fonts_.push_back(scaled);
        return reinterpret_cast<litehtml::uint_ptr>(scaled);
    }
    void delete_font(litehtml::uint_ptr font) override {
        // Gives up the reference taken in create_font. The loop then compares pointer values only,
        // without touching the font, and clears matching entries so that none is left dangling.
        cairo_scaled_font_destroy(reinterpret_cast<cairo_scaled_font_t*>(font));
        for (auto& f : fonts_)
            if (reinterpret_cast<litehtml::uint_ptr>(f) == font) f = nullptr;
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(reinterpret_cast<cairo_scaled_font_t*>(font), text,
                                       &extents);
        // Uses the advance and not the inked width, so that spaces at the ends of a text count
        // too.
        return int(extents.x_advance + 0.5);
    }
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override {
        cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
        cairo_scaled_font_t* f = reinterpret_cast<cairo_scaled_font_t*>(font);
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(f, &extents);
        // cairo expects the context's matrix to match the font's, apart from translation, so the
        // context should not be scaled or rotated.
        cairo_set_scaled_font(cr, f);
        set_color(cr, color);
        // litehtml gives the top of the text box while cairo starts text at the baseline: with y
        // 100 and an ascent of 12.25, the text starts at 112.25.
        cairo_move_to(cr, pos.x, pos.y + extents.ascent);
        cairo_show_text(cr, text);
    }
    // Multiplying first matters in integers: 10 pt gives 960 / 72 = 13, whereas 96 / 72 alone
    // would truncate to 1.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 13; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Tahoma"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
        set_color(cr, marker.color);
        const litehtml::position& p = marker.pos;
        if (marker.marker_type == litehtml::list_style_type_square) {
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
        } else {
            // Any type but square becomes a filled disc as wide as the marker box. Dividing by 2.0
            // keeps half pixels, so width 5 gives radius 2.5.
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 6.2832);
        }
        cairo_fill(cr);
    }
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*,
                        litehtml::size& sz) override {
        sz = litehtml::size();
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        // A fully transparent fill would change no pixel, so it is skipped.
        if (bg.color.alpha == 0) return;
        cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
        set_color(cr, bg.color);
        const litehtml::position& b = bg.clip_box;
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_fill(cr);
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool) override {
        cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
        const litehtml::position& p = draw_pos;
        // Fills one side as a solid rectangle, whatever visible style it has. The sides share
        // their corners, where the later calls for left and right paint over top and bottom.
        auto band = [cr](const litehtml::border& b, double x, double y, double w, double h) {
            if (b.width <= 0 || b.style == litehtml::border_style_none ||
                b.style == litehtml::border_style_hidden)
                return;
            set_color(cr, b.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        band(borders.top, p.x, p.y, p.width, borders.top.width);
        band(borders.bottom, p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width);
        band(borders.left, p.x, p.y, borders.left.width, p.height);
        // Right and bottom bands lie inside the box: with x 10, width 100 and a border of 2, this
        // one starts at 108.
        band(borders.right, p.right() - borders.right.width, p.y, borders.right.width, p.height);
    }
    // litehtml declares these callbacks pure virtual, so they need bodies even where a static page
    // has no use for them.
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool,
                  bool) override {
        clips_.push_back(pos);
    }
    void del_clip() override {
        // The check makes a surplus call harmless, as pop_back on an empty vector is undefined.
        if (!clips_.empty()) clips_.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, width_, height_);
    }
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override {
        // Null leaves litehtml to create its own element for the tag.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media = litehtml::media_features();
        media.type = litehtml::media_type_screen;
        // Viewport and device get the same size, so width and device-width media queries agree.
        media.width = media.device_width = width_;
        media.height = media.device_height = height_;
        media.color = 8;
        // Must stay in step with the 96 in pt_to_px.
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

private:
    static void set_color(cairo_t* cr, const litehtml::web_color& c) {
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    }
    // The first family of a CSS family list, without quotes.
    static std::string first_family(const std::string& list) {
        // Without a comma, find returns npos and substr takes the whole list.
        std::string f = list.substr(0, list.find(','));
        // Emptiness is tested first because front() on an empty string is undefined. A list of
        // 'DejaVu Sans', serif yields DejaVu Sans.
        while (!f.empty() && (f.front() == ' ' || f.front() == '"' || f.front() == '\''))
            f.erase(f.begin());
        while (!f.empty() && (f.back() == ' ' || f.back() == '"' || f.back() == '\''))
            f.pop_back();
        // Only the first entry counts: a list that starts with a comma gives the fallback, not its
        // second family.
        return f.empty() ? std::string("Tahoma") : f;
    }

    int width_;
    int height_;
    std::vector<cairo_scaled_font_t*> fonts_;
    std::vector<litehtml::position> clips_;
};
