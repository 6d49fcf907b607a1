// Every static caption of the editor's windows holds its text: the set-up window with each page of
// its right-hand and lower strips, the object statistics window, the preferences, the lens dialog,
// the 3D text dialog, the timeline and the file dialogs the set-up window's menus open are opened,
// a PNG of each is saved, and each caption's text is measured with the layer's text extent in the
// caption's own font.  A caption whose rectangle holds one line must hold the whole line; a taller
// one must hold its widest word (the rest wraps).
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
#include "document/ObjectFiles.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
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
    // The model export's own control, in the dialog font "MS Sans Serif" 8: the template gives
    // "Quality:" 24 dialog units, 36 pixels with that font's 6-pixel base unit, one pixel short of
    // the word's advance in the face the layer draws for it (the colon's ink fits; its right
    // bearing does not). Not checked against Windows' own bitmap face.
    {"file_model_export", "Quality:", 36},
};
constexpr std::size_t kCutCount = sizeof kCutByTheLayout / sizeof kCutByTheLayout[0];

// The index of the listed cut caption, kCutCount when it is not listed.
std::size_t CutByItsLayout(const std::string& where, const std::string& text, int width)
{
    for (std::size_t i = 0; i < kCutCount; ++i) {
        const CutByTheLayout& c = kCutByTheLayout[i];
        if (where == c.where && text == c.text && width == c.width)
            return i;
    }
    return kCutCount;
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

// The width a text needs in the font selected into the device context, against the width of the
// client rectangle it is drawn in: a rectangle lower than two lines holds the whole line, a taller
// one its widest word (the rest wraps).
Measured MeasureText(HDC dc, const std::string& where, const std::string& text, const RECT& client)
{
    Measured m;
    m.where = where;
    m.text = text;
    m.have = client.right - client.left;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const bool oneLine = client.bottom - client.top < 2 * metrics.tmHeight;
    for (const std::string& line : Split(text, "\r\n")) {
        for (const std::string& piece : oneLine ? std::vector<std::string>{line} : Split(line, " ")) {
            SIZE size{0, 0};
            GetTextExtentPoint32A(dc, piece.c_str(), static_cast<int>(piece.size()), &size);
            m.need = std::max(m.need, static_cast<int>(size.cx));
        }
    }
    return m;
}

// A caption of the toolkit, in its own font.
Measured Measure(qrCaption* caption, const std::string& where)
{
    qrRect client;
    caption->getClientRect(client);
    HWND hwnd = caption->isWindowless() ? nullptr : caption->hwnd();
    HDC dc = GetDC(hwnd);
    HFONT font = CreateFontA(caption->fontHeight(), 0, 0, 0, caption->fontBold() ? 700 : 400, 0, 0, 0,
                             ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, caption->fontFace());
    HGDIOBJ old = SelectObject(dc, font);
    const RECT r{client.left(), client.top(), client.right(), client.bottom()};
    Measured m = MeasureText(dc, where, caption->title() ? caption->title() : "", r);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hwnd, dc);
    return m;
}

// The shown static controls of a dialog of the system (the file dialogs and the child dialogs
// their hooks add), each in the font the dialog gave it; an '&' marks the next letter unless the
// control draws its text as it is.
void CollectStatics(HWND window, const std::string& where, std::vector<Measured>* out)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        CollectStatics(child, where, out);
        char cls[64] = "", text[1024] = "";
        GetClassNameA(child, cls, sizeof cls);
        GetWindowTextA(child, text, sizeof text);
        if (std::strcmp(cls, "Static") != 0 || !text[0])
            continue;
        std::string shown;
        const bool prefixes = !(GetWindowLongA(child, GWL_STYLE) & SS_NOPREFIX);
        for (const char* c = text; *c; ++c) {
            if (prefixes && *c == '&' && c[1])
                ++c;
            shown += *c;
        }
        RECT client;
        GetClientRect(child, &client);
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)));
        out->push_back(MeasureText(dc, where, shown, client));
        SelectObject(dc, old);
        ReleaseDC(child, dc);
    }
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
    // Opens a file dialog as a person does, by a command of a pop-up menu of the set-up window;
    // the dialog's statics are measured and its picture kept, then it is cancelled.
    // The dialogs opened before it take the answers given.
    void LookAtFileDialog(qrPopupMenu* menu, int command, const std::string& where,
                          const std::vector<dmxwin::DialogAnswer>& before = {})
    {
        ASSERT_NE(menu, nullptr) << where;
        dmxwin::DialogAnswer choice;
        choice.button = command;
        dmxwin::QueueAnswer(choice);
        for (const dmxwin::DialogAnswer& answer : before)
            dmxwin::QueueAnswer(answer);
        dmxwin::DialogAnswer cancel;
        cancel.button = IDCANCEL;
        cancel.screenshotPath = ScreenshotFile("captions_" + where + ".png");
        bool seen = false;
        cancel.inspect = [this, where, &seen](HWND dialog) {
            seen = true;
            CollectStatics(dialog, where, &measured);
        };
        dmxwin::QueueAnswer(cancel);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(menu, 10, 8);
        RunInput();
        EXPECT_TRUE(seen) << where << ": no dialog opened";
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u) << where;
        dmxwin::ClearAnswers();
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
    // The file dialogs: the object page's creation menu opens the Illustrator artwork dialog, the
    // model import and the model export (their hooks' own controls in the dialog) and, through an
    // import, the dialog that locates a missing image; the material page's swatch menu opens the
    // open and save dialogs with their prompts.
    pane->showLowerTab(pane->objectListTab(), true);
    auto* create = dynamic_cast<qrPopupMenu*>(pane->objectListTab()->control(kObjectsTabCreateMenu));
    LookAtFileDialog(create, kCreateFromArtwork, "file_illustrator");
    LookAtFileDialog(create, kCreateImportModel, "file_model_import");
    LookAtFileDialog(create, kCreateExportModel, "file_model_export");
    {
        // An object file whose image is missing: its import asks to locate the image.
        MaterialWithMissingImage(scene, "Lost", "LostMaterial");
        ObjectXStyle* style = new ObjectXStyle(scene, "LostStyle");
        style->setMaterial(0, "LostMaterial", true);
        new ProfileI(scene, "LostFace");
        ObjectX* object = new ObjectX(scene, "Lost Object");
        object->setFace("LostFace");
        object->setStyle("LostStyle");
        SceneItemList one;
        one.append(object);
        const std::string file = home.file("lost.qro");
        ASSERT_EQ(ExportObjectFile(file.c_str(), one, true), 0);
        dmxwin::DialogAnswer open;
        open.button = IDOK;
        open.filePath = file;
        LookAtFileDialog(create, kCreateImportModel, "file_locate", {open});
    }
    pane->selectTab(1, true);
    const int appendMaterialLibrary = 10320, saveMaterialBin = 10321;  // the swatch menu's values
    LookAtFileDialog(pane->swatchMenu(kCommandMaterialSwatchMenu), appendMaterialLibrary, "file_open");
    LookAtFileDialog(pane->swatchMenu(kCommandMaterialSwatchMenu), saveMaterialBin, "file_save");
    {
        // The effect controls panel, as the host's first draw makes it (windowless: measured only).
        const qrRect area(0, 0, 319, 260);
        const qrColor background(17);
        EffectControlsPanel* panel = app->showEffectControlsPanel(nullptr, &area, true, &background);
        Collect(panel, "panel", &measured);
    }

    std::set<std::string> windows;
    std::vector<bool> listedCutSeen(kCutCount, false);
    std::ostringstream cut;
    for (const Measured& m : measured) {
        windows.insert(m.where);
        if (m.need <= m.have)
            continue;
        const std::size_t listed = CutByItsLayout(m.where, m.text, m.have);
        if (listed < kCutCount) {
            listedCutSeen[listed] = true;
            continue;
        }
        cut << m.where << ": \"" << m.text << "\" needs " << m.need << " of " << m.have << "\n";
    }
    // A caption listed as cut that now fits (or is gone) leaves the list.
    for (std::size_t i = 0; i < kCutCount; ++i) {
        if (!listedCutSeen[i])
            cut << kCutByTheLayout[i].where << ": \"" << kCutByTheLayout[i].text << "\" is listed as cut in "
                << kCutByTheLayout[i].width << " but was not met cut\n";
    }
    EXPECT_EQ(cut.str(), "");
    EXPECT_EQ(windows.size(), 13u) << "every window has captions";
}

}  // namespace
