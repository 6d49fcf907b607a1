// Every static caption of the editor's windows holds its text: the set-up window with each page of
// its right-hand and lower strips, the object statistics window, the preferences, the lens dialog
// and the 3D text dialog are opened, a PNG of each is saved, and each caption's text is measured
// with the layer's text extent in the caption's own font.  A caption whose rectangle holds one
// line must hold the whole line; a taller one must hold its widest word (the rest wraps).
#include "tests/editor/SetUpTestSupport.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "editor/DimenLensDialog.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenPrefsDialog.h"
#include "editor/DimenStatsWindow.h"
#include "editor/EffectControlsPanel.h"
#include "editor/RenderSettingsTab.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCaption.h"

namespace {

// Captions whose rectangles, as the layouts give them, are narrower than their texts in "Arial"
// of cell height 14 by Windows' own rule (the largest size whose cell does not pass 14 pixels:
// 12 pixels to the em, with Arial's advance widths, which Liberation Sans shares): each is cut on
// Windows as well.  The window, the text and the rectangle's width the layout gives.
struct CutByTheLayout {
    const char* where;
    const char* text;
    int width;
};
const CutByTheLayout kCutByTheLayout[] = {
    {"setup", "Frames", 35},        // the layer cycling sub-tab of the vector object page
    {"setup", "Change every", 63},  // the same
    {"setup", "Sequence", 45},      // the same
    {"setup", "Random seed", 70},   // the same
    {"setup", "Color", 28},         // the material editor and the light properties pages
    {"stats", "Hard Shading Angle", 100},
    {"preferences", "Default Hard Shading", 110},
    {"preferences", "Save Project Data As", 100},
    {"preferences", "Show OpenGL Textures in:", 132},
    {"text_dialog", "Leading", 40},
    {"text_dialog", "Spacing", 40},
    {"text_dialog", "Kerning", 40},
    {"text_dialog", "Width Scale", 55},
    {"text_dialog", "Height Scale", 55},
    {"timeline", "Start", 23},     // the scene's start field
    {"timeline", "Duration", 40},  // the scene's duration field
    {"timeline", "Move", 25},      // the pose panel's move row
    {"panel", "Update:", 36},      // the effect controls panel's update row
};

bool CutByItsLayout(const std::string& where, const std::string& text, int width)
{
    for (const CutByTheLayout& c : kCutByTheLayout) {
        if (where == c.where && text == c.text && width == c.width)
            return true;
    }
    return false;
}

struct Measured {
    std::string where, text;
    int need = 0, have = 0;
};

std::vector<std::string> Split(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (std::strchr(separators, c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The width the caption's text needs against the width its rectangle has.
Measured Measure(qrCaption* caption, const std::string& where)
{
    Measured m;
    m.where = where;
    m.text = caption->title() ? caption->title() : "";
    qrRect client;
    caption->getClientRect(client);
    m.have = client.width();
    HWND hwnd = caption->isWindowless() ? nullptr : caption->hwnd();
    HDC dc = GetDC(hwnd);
    HFONT font = CreateFontA(caption->fontHeight(), 0, 0, 0, caption->fontBold() ? 700 : 400, 0, 0, 0,
                             ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, caption->fontFace());
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const bool oneLine = client.height() < 2 * metrics.tmHeight;
    for (const std::string& line : Split(m.text, "\r\n")) {
        for (const std::string& piece : oneLine ? std::vector<std::string>{line} : Split(line, " ")) {
            SIZE size{0, 0};
            GetTextExtentPoint32A(dc, piece.c_str(), static_cast<int>(piece.size()), &size);
            m.need = std::max(m.need, static_cast<int>(size.cx));
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hwnd, dc);
    return m;
}

void Collect(qrWindow* window, const std::string& where, std::vector<Measured>* out)
{
    if (!window)
        return;
    if (qrCaption* caption = dynamic_cast<qrCaption*>(window))
        out->push_back(Measure(caption, where));
    for (int i = 0; i < window->childCount(); ++i)
        Collect(window->child(i), where, out);
}

class CaptionFitTest : public SetUpWindowWithTextDialogTest {
protected:
    // Keeps the window's picture; with measure, measures its captions.
    void Look(qrWindow* window, const std::string& where, bool measure = true)
    {
        ASSERT_NE(window, nullptr) << where;
        Pump();
        if (measure)
            Collect(window, where, &measured);
        std::string error;
        HWND top = window->rootWindow()->hwnd();
        EXPECT_TRUE(dmxwin::SaveWindowPNG(top, ScreenshotFile("captions_" + where + ".png"), &error)) << error;
    }
    std::vector<Measured> measured;
};

TEST_F(CaptionFitTest, EveryCaptionHoldsItsText)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    SceneX* scene = app->sceneManager->getScene();
    ObjectP* model = new ObjectP(scene, "Box");
    model->setFileName("/models/box.obj");
    scene->select(model);
    app->objectManager->updateCurrentObject();

    // The pane holds every page of both strips, shown or not: its captions are measured once; a
    // picture is kept of each page (object, material, style, the imported object page, the two
    // light pages, and the lower tabs).
    Collect(pane, "setup", &measured);
    const char* rightPages[6] = {"object", "material", "style", "imported", "light", "lighting_style"};
    for (int i = 0; i < 6; ++i) {
        pane->selectTab(i, true);
        Look(pane, std::string("setup_") + rightPages[i], false);
    }
    DimenTabBase* lowerPages[4] = {pane->renderTab(), pane->objectListTab(), pane->lightsTab(),
                                   pane->materialPaletteTab()};
    const char* lowerNames[4] = {"render", "object_list", "lights", "palette"};
    for (int i = 0; i < 4; ++i) {
        pane->showLowerTab(lowerPages[i], true);
        Look(pane, std::string("setup_lower_") + lowerNames[i], false);
    }
    {
        DimenStatsWindow stats(qrRect(0, 0, 356, 217), "Object Stats");
        ASSERT_TRUE(stats.created());
        Look(&stats, "stats");
    }
    {
        DimenPrefsDialog prefs(qrRect(0, 0, 370, 495), "User Preferences");
        Look(&prefs, "preferences");
    }
    {
        LensDialogResult result;
        result.focalLength = 35;
        DimenLensDialog lens(qrRect(0, 0, 190, 115), "", &result);
        Look(&lens, "lens");
    }
    {
        TextBlock* block = new TextBlock(scene, "Caption text");
        DimenTextDialog text(qrRect(100, 100, 850, 600), "Edit Text", block, 100, 100, "");
        Look(&text, "text_dialog");
    }
    {
        DimenAnimWindow timeline(qrRect(0, 0, 951, 410), pane, "Animation Timeline", 30, 120, app->trackManager);
        timeline.show();
        Look(&timeline, "timeline");
    }
    {
        // The effect controls panel, as the host's first draw makes it (windowless: measured only).
        const qrRect area(0, 0, 319, 260);
        const qrColor background(17);
        EffectControlsPanel* panel = app->showEffectControlsPanel(nullptr, &area, true, &background);
        Collect(panel, "panel", &measured);
    }

    std::set<std::string> windows;
    std::ostringstream cut;
    for (const Measured& m : measured) {
        windows.insert(m.where);
        if (m.need <= m.have)
            continue;
        if (CutByItsLayout(m.where, m.text, m.have))
            continue;
        cut << m.where << ": \"" << m.text << "\" needs " << m.need << " of " << m.have << "\n";
    }
    EXPECT_EQ(cut.str(), "");
    EXPECT_EQ(windows.size(), 7u) << "every window has captions";
}

}  // namespace
