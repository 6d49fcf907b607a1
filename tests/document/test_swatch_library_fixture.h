// A document with all four swatch managers, HOME in a temporary folder, the
// interface texts the managers show, swatch files written as a swatch writes
// them, and recording fakes of the set-up tabs and of drop cells.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "document/DimenSceneManager.h"
#include "document/DocumentTexts.h"
#include "document/NewScene.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/SwatchLibraryViews.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/scripted_user.h"
#include "render/Picking.h"
#include "render/RenderSettings.h"
#include "scene/SceneFileStream.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/SceneText.h"

// The interface texts of the swatch managers, as the editor's string table has them.
inline const char* SwatchTestText(int number)
{
    switch (number) {
    case 233: return "Do you want to save the material (%s) in the editor? If not it will be permanently removed.";
    case 234: return "A swatch of this material (%s) is already in the bin.  Would you like to make a copy?";
    case 238:
        return "During this load operation there has been a name conflict! Some incoming (new) materials have the "
               "same name as existing (old) materials.";
    case 241:
        return "During this load operation there has been a name conflict! Some incoming (new) object styles have "
               "the same name as existing (old) object styles.";
    case 242:
        return "Name conflicts! Some of the materials in the incoming object style have the same name as existing "
               "materials.";
    default: return nullptr;
    }
}

// A set-up pane's tabs as the managers see them: docks, the edited material,
// scroll positions, and a count of every refresh.
class FakeSwatchTabs : public SwatchTabViews {
public:
    DimenMaterialStyle* dockSwatch(int dock) override { return docks[dock]; }
    void assignDockMaterial(int dock, DimenMaterialStyle* swatch) override { docks[dock] = swatch; }
    void refreshDocks() override { ++refreshes; }
    void swapDockMaterials() override { ++swaps; }
    void clearSelectedDocks() override { ++dockClears; }
    void redrawPalette() override { ++refreshes; }
    DimenMaterialStyle* editedMaterial() override { return edited; }
    void editMaterial(DimenMaterialStyle* swatch) override { edited = swatch; }
    void clearMaterialEditor() override { edited = nullptr; }
    void refreshMaterialBin(bool, bool) override { ++refreshes; }
    void copyIntoEditedMaterial(DimenMaterialStyle* swatch) override { copiedIntoEdited = swatch; }
    int materialBinFirstRow() override { return firstRow; }
    int objectStyleListFirstRow() override { return firstRow; }
    void sendCommand(int command, int control, int code) override { commands.push_back({command, control, code}); }
    void refreshStyleBin(bool) override { ++refreshes; }
    bool styleListMode() override { return listMode; }
    void showStyleUpdateMark(int row) override { marks.push_back(row); }
    void refreshLightBin(bool) override { ++refreshes; }
    void dropEditedLight() override {}
    void refreshLightingStyleBin(bool) override { ++refreshes; }
    void lightsChanged() override { ++lightsChanges; }
    void refreshRenderSettings() override {}
    int binScroll(int which) override { return scroll[which]; }
    void setBinScroll(int which, int position) override { scroll[which] = position; }

    DimenMaterialStyle* docks[kMaterialDockCount] = {};
    DimenMaterialStyle* edited = nullptr;
    DimenMaterialStyle* copiedIntoEdited = nullptr;
    int firstRow = 0;
    bool listMode = false;
    int scroll[4] = {};
    int refreshes = 0;
    int lightsChanges = 0;
    int swaps = 0;
    int dockClears = 0;
    std::vector<std::vector<int>> commands;
    std::vector<int> marks;
};

// A drop cell: a bin cell (row and column 0 or more), a dock or the edit cell.
class FakeCell : public DimenSwatchBin {
public:
    FakeCell(int kind, int id, int row, int column, DimenSwatch* shown = nullptr, bool copySource = false)
        : kind_(kind), id_(id), row_(row), column_(column), shown_(shown), copySource_(copySource)
    {
    }
    int kind() override { return kind_; }
    bool isCopySource() override { return copySource_; }
    DimenSwatch* swatch() override { return shown_; }
    int cellRow() override { return row_; }
    int cellColumn() override { return column_; }
    int controlId() override { return id_; }
    void setSwatch(DimenSwatch* swatch) override { shown_ = swatch; }

private:
    int kind_, id_, row_, column_;
    DimenSwatch* shown_;
    bool copySource_;
};

class SwatchLibraryTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        context.materialManager = &materials;
        context.objectStyleManager = &styles;
        context.lightingStyleManager = &lightingStyles;
        SetDocumentTextLookup(&SwatchTestText);
        SetSwatchViews(nullptr);
        SetDraggedSwatch(nullptr);
        manager->ensureSceneDefaults();
    }
    void TearDown() override
    {
        SetSwatchViews(nullptr);
        SetDraggedSwatch(nullptr);
        SetPickSettingsAccessor(nullptr);
        // The swatches name items of the manager's scenes: they go first.
        materials.deleteAllSwatches();
        styles.deleteAllSwatches();
        lights.clearSwatches();
        lightingStyles.deleteAllSwatches();
        SetDocumentTextLookup(nullptr);
        DocumentTest::TearDown();
    }

    SceneX* scene() { return manager->getScene(); }

    // The kind folder (made when missing by the library's path building).
    std::string KindFolder(int kind)
    {
        return root + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/" + SwatchKind(kind)->folder;
    }
    std::string KindFile(int kind, const std::string& name) { return KindFolder(kind) + "/" + name; }
    void MakeKindFolder(int kind)
    {
        std::string path = root + "/Documents";
        for (const char* part :
             {"Quorvane", "3D Dimensiator Kestrin", "Quorvane Swatches", SwatchKind(kind)->folder}) {
            path += std::string("/") + part;
            mkdir(path.c_str(), 0777);
        }
    }

    // A material of the scene with that red, written and read back as a
    // project's materials are.
    MaterialX* Material(SceneX* in, const char* name, float red)
    {
        SceneX scratch("scratch");
        MaterialX* made = new MaterialX(&scratch, name);
        made->setDiffuse(ColorRGBA(red, 0.5f, 0.25f, 1));
        EXPECT_EQ(0, dmxtest::ReadSceneText(in, dmxtest::WriteSceneText(&scratch)));
        return static_cast<MaterialX*>(in->findMaterial(name));
    }

    // The text of a material swatch file for a material of that name and red,
    // written by a swatch of a scratch scene.
    std::string MaterialSwatchText(const char* name, float red)
    {
        SceneX scratch("scratch");
        MaterialX* made = new MaterialX(&scratch, name);
        made->setDiffuse(ColorRGBA(red, 0.5f, 0.25f, 1));
        DimenMaterialStyle swatch(&scratch, made, 1);
        return dmxtest::WrittenText(&swatch, [&](SceneFileStream& s) { swatch.write(&s); });
    }
    void WriteMaterialFile(const char* name, float red)
    {
        MakeKindFolder(kNameLibraryMaterials);
        ASSERT_TRUE(dmxtest::WriteFileText(KindFile(kNameLibraryMaterials, std::string(name) + ".qrm"),
                                           MaterialSwatchText(name, red)));
    }
    void WriteIndex(int kind, const std::string& text)
    {
        MakeKindFolder(kind);
        ASSERT_TRUE(dmxtest::WriteFileText(KindFile(kind, SwatchKind(kind)->indexName), text));
    }
    std::string ReadIndex(int kind) { return dmxtest::ReadFileText(KindFile(kind, SwatchKind(kind)->indexName)); }

    // "name@row,column" for each swatch of the grid, in list order.
    template <class Swatch>
    static std::vector<std::string> Cells(SwatchGrid<Swatch>& grid)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < grid.count(); ++i)
            cells.push_back(std::string(grid.at(i)->name()) + "@" + std::to_string(grid.at(i)->binRow()) + "," +
                            std::to_string(grid.at(i)->binColumn()));
        return cells;
    }

    // A placed material swatch of the current scene.
    DimenMaterialStyle* PlacedMaterial(const char* name, float red, int row, int column)
    {
        MaterialX* m = Material(scene(), name, red);
        DimenMaterialStyle* s = materials.addMaterialSwatch(m);
        materials.swatches().place(s, row, column);
        return s;
    }

    int MessageCount() { return dmxwin::LastMessageBox().count; }

    // The document's scene becomes the object style preview: "dflt_cam" looks
    // at the extruded object "oStyleObject" in the middle of a 69 x 78 view,
    // which picking frames against.
    SceneNode* ShowExtrudedSample()
    {
        materials.deleteAllSwatches();
        manager->setScene(NewStylePreviewScene("document", nullptr));
        static RenderSettings settings;
        settings.width = 69;
        settings.height = 78;
        SetPickSettingsAccessor([]() -> RenderSettings* { return &settings; });
        return scene()->findObject("oStyleObject");
    }

    DimenMaterialManager materials;
    DimenObjectStyleManager styles;
    DimenLightingStyleManager lightingStyles;
};

// Queues an answer pressing the alert button (1, 2 or 3) and noting the text
// the alert showed and its title.
inline void QueueAlertButton(int button, std::string* shown = nullptr, std::string* title = nullptr)
{
    dmxwin::DialogAnswer answer;
    static const int ids[] = {1, 2, 10};
    answer.button = ids[button - 1];
    answer.inspect = [shown, title](HWND dialog) {
        char text[1024] = {};
        if (shown) {
            GetDlgItemTextA(dialog, 11, text, sizeof text);
            *shown = text;
        }
        if (title) {
            GetWindowTextA(dialog, text, sizeof text);
            *title = text;
        }
    };
    dmxwin::QueueAnswer(answer);
}
