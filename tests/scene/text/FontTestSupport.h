// Shared helpers of the font tests: installed font files and FreeType as the
// independent reading of the same glyphs.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/Font.h"
#include "scene/text/FontReaders.h"

inline bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Builds the font catalogue afresh from the installed fonts (with no Windows
// folder); answers DejaVu Sans's catalogue entry, *found whether it is there.
inline int CatalogueWithDejaVuSans(int* found)
{
    unsetenv("SystemRoot");
    ResetFontRegistry();
    DimenTextManager::ClearCatalogue();
    BuildFontCatalogue();
    *found = 0;
    return DimenTextManager::findFontByName("DejaVu Sans", found);
}

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kLiberationSerif[] = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
const char kNotoSansMono[] = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";
const char kWqyMicroHei[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char kNimbusSansPfb[] = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
const char kNimbusSansAfm[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

class FreeTypeFace {
public:
    explicit FreeTypeFace(const char* path, int index = 0)
    {
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path, index, &face_) != 0)
            face_ = nullptr;
    }
    ~FreeTypeFace()
    {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    FT_Face face() const { return face_; }

    // The contours of a glyph in font units: points and on-curve flags.
    bool contours(unsigned index, std::vector<std::vector<GlyphPoint>>& out) const
    {
        out.clear();
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return false;
        const FT_Outline& o = face_->glyph->outline;
        int first = 0;
        for (int c = 0; c < o.n_contours; ++c) {
            std::vector<GlyphPoint> contour;
            for (int p = first; p <= o.contours[c]; ++p) {
                GlyphPoint gp;
                gp.x = static_cast<int>(o.points[p].x);
                gp.y = static_cast<int>(o.points[p].y);
                gp.onCurve = (o.tags[p] & 1) ? 1 : 0;
                contour.push_back(gp);
            }
            first = o.contours[c] + 1;
            out.push_back(contour);
        }
        return true;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Our TrueType contours without the copy of the first point that closes each.
inline std::vector<std::vector<GlyphPoint>> OpenContours(const Glyph& g)
{
    std::vector<std::vector<GlyphPoint>> out;
    for (int c = 0; c < g.contours.count(); ++c) {
        const GlyphContour& contour = g.contours.item(c);
        std::vector<GlyphPoint> pts;
        for (int k = 0; k < contour.count(); ++k)
            pts.push_back(contour.item(k));
        if (!pts.empty())
            pts.pop_back();
        out.push_back(pts);
    }
    return out;
}

// With shiftX, a's points may all lie one constant distance along x from b's
// (FreeType moves a TrueType outline whose box disagrees with its hmtx side
// bearing so that the two agree); the distance is returned there.
inline bool SameContours(const std::vector<std::vector<GlyphPoint>>& a,
                         const std::vector<std::vector<GlyphPoint>>& b, int* shiftX = nullptr)
{
    int dx = 0;
    if (shiftX && !a.empty() && !a[0].empty() && !b.empty() && !b[0].empty())
        dx = b[0][0].x - a[0][0].x;
    if (shiftX)
        *shiftX = dx;
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size())
            return false;
        for (size_t k = 0; k < a[c].size(); ++k) {
            if (a[c][k].x + dx != b[c][k].x || a[c][k].y != b[c][k].y || a[c][k].onCurve != b[c][k].onCurve)
                return false;
        }
    }
    return true;
}
