// Bold faces through GDI: weight 700 draws a visibly heavier face even where the family's bold
// file carries the regular outlines (fonts-wine's Tahoma), and faces whose bold files have
// outlines of their own draw them exactly as they are.
#include "gdi_fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

using fixtures::canvas;
using fixtures::selected_font;

namespace {

const char sample[] = "Hamburgefonstiv";

MAT2 identity() {
    MAT2 m{};
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

// The gray-level bitmaps and metrics of the sample's glyphs in the selected font.
struct glyph_run {
    uint64_t ink = 0;          // the sum of the coverage levels
    uint64_t fingerprint = 0;  // FNV-1a over the metrics and levels
    std::vector<int> advances; // per character
};

glyph_run run_of(HDC dc) {
    glyph_run out;
    out.fingerprint = 14695981039346656037ull;
    auto mix = [&](uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            out.fingerprint ^= (value >> (8 * i)) & 0xFF;
            out.fingerprint *= 1099511628211ull;
        }
    };
    MAT2 m = identity();
    for (const char* c = sample; *c; ++c) {
        GLYPHMETRICS gm{};
        DWORD size = GetGlyphOutlineW(dc, UINT(*c), GGO_GRAY8_BITMAP, &gm, 0, nullptr, &m);
        EXPECT_NE(size, GDI_ERROR) << *c;
        std::vector<uint8_t> levels(size == GDI_ERROR ? 0 : size);
        if (!levels.empty())
            GetGlyphOutlineW(dc, UINT(*c), GGO_GRAY8_BITMAP, &gm, size, levels.data(), &m);
        mix(uint64_t(gm.gmBlackBoxX) | uint64_t(gm.gmBlackBoxY) << 16 |
            uint64_t(uint32_t(gm.gmptGlyphOrigin.x)) << 32);
        mix(uint64_t(uint32_t(gm.gmptGlyphOrigin.y)) | uint64_t(uint32_t(gm.gmCellIncX)) << 32);
        for (uint8_t level : levels) {
            out.ink += level;
            mix(level);
        }
        out.advances.push_back(gm.gmCellIncX);
    }
    return out;
}

glyph_run run_of(const char* face, int height, int weight) {
    canvas c(8, 8);
    selected_font font(c.dc(), face, height, weight);
    return run_of(c.dc());
}

// The face of the system's message font, which the engine takes for "system" text.
std::string message_font_face() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return "";
    return metrics.lfMessageFont.lfFaceName;
}

TEST(BoldFaces, WeightSevenHundredOfTheDefaultFaceCarriesMoreInk) {
    std::string system_face = message_font_face();
    ASSERT_FALSE(system_face.empty());
    // The default face by its name, as a style sheet writes it, by the dialog font's logical
    // name and as the system's message font.
    const char* faces[] = {"Tahoma", "tahoma", "MS Shell Dlg 2", system_face.c_str()};
    for (const char* face : faces)
        for (int height : {-11, -13, -16, -24}) {
            glyph_run regular = run_of(face, height, FW_NORMAL);
            glyph_run bold = run_of(face, height, FW_BOLD);
            ASSERT_GT(regular.ink, 0u) << face << " " << height;
            EXPECT_GE(double(bold.ink), 1.3 * double(regular.ink)) << face << " " << height;
            // The bold member's own advances stay: wider than the regular ones, not widened
            // again by the emboldening.
            int regular_width = 0, bold_width = 0;
            for (size_t i = 0; i < bold.advances.size(); ++i) {
                regular_width += regular.advances[i];
                bold_width += bold.advances[i];
            }
            EXPECT_GT(bold_width, regular_width) << face << " " << height;
            canvas c(8, 8);
            selected_font font(c.dc(), face, height, FW_BOLD);
            SIZE extent{0, 0};
            ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), sample, int(sizeof sample - 1), &extent));
            EXPECT_EQ(extent.cx, bold_width) << face << " " << height;
            TEXTMETRICA tm;
            ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
            EXPECT_EQ(tm.tmWeight, FW_BOLD) << face;
        }
}

TEST(BoldFaces, FacesWithBoldOutlinesOfTheirOwnDrawThemAsTheyAre) {
    // Fingerprints of the sample's weight-700 glyphs as the bold files draw them, taken before
    // bold members with the regular outlines were emboldened.
    struct {
        const char* face;
        int height;
        uint64_t fingerprint;
    } cases[] = {
        {"DejaVu Sans", -13, 0xec650fcb02e9f976ull},
        {"DejaVu Sans", -20, 0x830c02d87a797268ull},
        {"Liberation Sans", -13, 0x5e634ec57007dadfull},
        {"Liberation Sans", -20, 0x8c207bf7892bfe11ull},
        // Verdana is not installed: fontconfig's substitute stands in for it.
        {"Verdana", -13, 0xec650fcb02e9f976ull},
        {"Verdana", -20, 0x830c02d87a797268ull},
    };
    for (const auto& k : cases) {
        glyph_run bold = run_of(k.face, k.height, FW_BOLD);
        EXPECT_EQ(bold.fingerprint, k.fingerprint) << k.face << " " << k.height;
    }
}

} // namespace
