// Layers of the composition as texture maps.
#include "HostFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocumentContext.h"
#include "document/SwatchKinds.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "host/LayerMaps.h"
#include "host/Params.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// A w x h layer, memory row r filled with (alpha, r * 10, x * 10, 7).
struct Layer {
    // A stride of 0 means tightly packed rows of w * 4 bytes. A stride below that is allowed, to
    // build a damaged world: the fill then stops at the last whole pixel that fits, so 4 pixels at
    // stride 12 get 3 written per row and nothing runs past the buffer.
    Layer(int w, int h, int stride = 0) : bytes(static_cast<size_t>(stride ? stride : w * 4) * h, 0)
    {
        world.width = w;
        world.height = h;
        world.rowbytes = stride ? stride : w * 4;
        world.data = reinterpret_cast<PF_Pixel*>(bytes.data());
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w && (x + 1) * 4 <= world.rowbytes; ++x)
                at(x, r) = PF_Pixel{255, static_cast<unsigned char>(r * 10), static_cast<unsigned char>(x * 10),
                                    7};
    }
    // Rows are found by rowbytes and not by width, so the same access works for padded and for
    // short rows.
    PF_Pixel& at(int x, int r) { return reinterpret_cast<PF_Pixel*>(bytes.data() + r * world.rowbytes)[x]; }
    std::vector<unsigned char> bytes;
    // Its data pointer refers to the bytes member, so a copied Layer would still point into the
    // buffer of the one it was copied from.
    PF_LayerDef world{};
};

// Converts hand-made worlds directly, without a host. A sampler handed back belongs to the caller,
// hence the delete after each successful conversion.
TEST(LayerWorldToSampler, ChannelsRowsAndDamagedWorlds)
{
    Layer layer(4, 4);
    AreaSampler* s = nullptr;
    ASSERT_EQ(LayerWorldToSampler(&layer.world, "|ExtMap1", &s, 0, 0, true), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->hasAlpha());
    EXPECT_STREQ(s->name(), "|ExtMap1");
    // The image's bottom row is the world's last memory row.
    unsigned char rgb[4] = {0, 0, 0, 0};
    // A box of one pixel, x 2 in image row 0. Red 30 is r * 10 for memory row 3 and green 20 is x
    // * 10 for column 2, so the result shows both the flip and the channel order.
    s->boxAverage(2, 0, 2, 0, rgb);
    EXPECT_EQ(rgb[0], 30);
    EXPECT_EQ(rgb[1], 20);
    EXPECT_EQ(rgb[2], 7);
    delete s;

    // One pixel of alpha 254 gives an alpha channel, unless the scan is off.
    layer.at(3, 3).alpha = 254;
    ASSERT_EQ(LayerWorldToSampler(&layer.world, "|ExtMap1", &s, 0, 0, true), 0);
    EXPECT_TRUE(s->hasAlpha());
    delete s;
    ASSERT_EQ(LayerWorldToSampler(&layer.world, "|ExtMap1", &s, 0, 0, false), 0);
    EXPECT_FALSE(s->hasAlpha());
    delete s;

    // A whole-width shift wraps to no shift: the pixels are copied.
    ASSERT_EQ(LayerWorldToSampler(&layer.world, "|ExtMap1", &s, 1.0, -1.0, false), 0);
    // The same pixel as in the first conversion, so an unwrapped shift in either direction would
    // show up as another red value or column.
    s->boxAverage(2, 0, 2, 0, rgb);
    EXPECT_EQ(rgb[0], 30);
    delete s;

    // Worlds without usable pixels are refused.
    Layer shortRows(4, 2, 12);
    // Three kinds of refusal: four pixels need 16 bytes but the row has 12, the width is 0, or the
    // pixel pointer is null.
    Layer empty(0, 3);
    Layer noData(4, 4);
    noData.world.data = nullptr;
    for (PF_LayerDef* w : {&shortRows.world, &empty.world, &noData.world}) {
        // Preset to a non-null value, so the null check below proves that a refusal clears the
        // output pointer and does not merely leave it alone.
        s = reinterpret_cast<AreaSampler*>(1);
        EXPECT_EQ(LayerWorldToSampler(w, "|ExtMap1", &s, 0, 0, true), -1);
        EXPECT_EQ(s, nullptr);
    }
}

// Keeps a loaded project and a parameter pointer array in the form ImportLayerMaps takes. Tests
// call Open first, then SetMap to attach layers.
class LayerMapsTest : public HostTest {
protected:
    void TearDown() override
    {
        // The Layer objects are locals of the test body and are already gone here, so the
        // parameters must drop their world pointers before the host is called again.
        for (PF_ParamDef& p : host->params())
            if (p.param_type == PF_Param_LAYER)
                p.u.ld.world = nullptr;
        if (host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        // The special images are reached through free functions and not through the fixture, so
        // they are emptied here to keep one test's maps out of the next.
        ClearSpecialImageCache();
        HostTest::TearDown();
    }
    void Open()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
        // The array holds addresses of the host's own parameters, so a later SetMap is seen
        // without rebuilding it. The list of parameters must not grow or move after this, and a
        // null pointer ends the array.
        for (PF_ParamDef& p : host->params())
            pointers.push_back(&p);
        pointers.push_back(nullptr);
    }
    // Attaches a world to layer map n, counted from 1, or detaches it when world is null. The
    // full-table index goes through HostParamIndex, which gives -1 for an undeclared parameter, so
    // n must name a map that this host declared.
    void SetMap(int n, PF_LayerDef* world)
    {
        host->params()[static_cast<size_t>(HostParamIndex(kParamLayerMap1 + n - 1))].u.ld.world = world;
    }
    std::vector<PF_ParamDef*> pointers;
};

TEST_F(LayerMapsTest, UsedMapsWithPixelsBecomeSpecialImages)
{
    Open();
    SceneX* scene = CurrentScene();
    ASSERT_NE(scene, nullptr);
    // Setup and Resetup install the placeholder map and the fallback image.
    EXPECT_NE(scene->findItem("|ExtMap0"), nullptr);
    EXPECT_NE(FindOrLoadCachedImage("|ExtMap7", nullptr, 0, false), nullptr);
    EXPECT_STREQ(FallbackImageName(), "|ExtMap0");

    MaterialX* red = dynamic_cast<MaterialX*>(scene->findItem("Demo Red"));
    ASSERT_NE(red, nullptr);
    red->setColorMap("|ExtMap1");
    Layer used(4, 4), unused(4, 4), empty(0, 0);
    // A single pixel below 255 is enough for the alpha scan, so the same layer serves both the
    // full-quality check and the draft check.
    used.at(0, 0).alpha = 100;
    SetMap(1, &used.world);
    SetMap(2, &unused.world);
    SetMap(3, &empty.world);
    // Emptied so that whatever FindSpecialImage returns below was made by this import.
    ClearSpecialImageCache();
    ASSERT_EQ(ImportLayerMaps(&host->in(), pointers.data(), false, false), 0);
    EXPECT_EQ(host->checkouts, host->checkins);
    ImageSource* one = FindSpecialImage("|ExtMap1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(FindSpecialImage("|ExtMap2"), nullptr);  // no material uses it
    EXPECT_NE(scene->findItem("|ExtMap2"), nullptr);
    EXPECT_EQ(scene->findItem("|ExtMap3"), nullptr);  // a layer without pixels
    EXPECT_EQ(scene->findItem("|ExtMap4"), nullptr);  // no layer
    AreaSampler* sampler = one->frameAt(0);
    ASSERT_NE(sampler, nullptr);
    EXPECT_TRUE(sampler->hasAlpha());

    // At draft quality the alpha scan is skipped.
    ClearSpecialImageCache();
    host->in().quality = 0;
    ASSERT_EQ(ImportLayerMaps(&host->in(), pointers.data(), false, false), 0);
    one = FindSpecialImage("|ExtMap1");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->frameAt(0), nullptr);
    EXPECT_FALSE(one->frameAt(0)->hasAlpha());

    // Menus only: the maps join the scene, no pixels are imported.
    ClearSpecialImageCache();
    Layer fifth(2, 2);
    SetMap(5, &fifth.world);
    ASSERT_EQ(ImportLayerMaps(&host->in(), pointers.data(), true, false), 0);
    EXPECT_NE(scene->findItem("|ExtMap5"), nullptr);
    EXPECT_EQ(FindSpecialImage("|ExtMap1"), nullptr);
}

// Follows layer maps from an import into the open material editor: the menus are rebuilt, a map
// that was set before it was listed gets matched, and both effects are undone when the layers go
// away.
TEST_F(LayerMapsTest, AnImportWithTheSetUpWindowOpenFillsTheMaterialEditorsMenus)
{
    Open();
    EditorApp* app = theApp();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->openSetUpWindow());
    DimenMaterialEditorTab* tab = app->setUpPane ? app->setUpPane->materialEditorTab() : nullptr;
    ASSERT_NE(tab, nullptr);
    tab->startNewMaterial();
    ASSERT_NE(tab->editedSwatch(), nullptr);
    // The edited material's bump map is layer map 5, which no menu lists yet.
    tab->editedSwatch()->setMap(DimenMaterialStyle::kBumpSlot, "|ExtMap5", nullptr);
    tab->editedSwatch()->setMapEnabled(DimenMaterialStyle::kBumpSlot, true);
    tab->updateControls();
    // The starting point for the change checked after the import, where this value becomes 6.
    ASSERT_EQ(tab->mapMenu(2)->value(), 1);
    Layer second(2, 2), fifth(2, 2);
    SetMap(2, &second.world);
    SetMap(5, &fifth.world);
    ASSERT_EQ(ImportLayerMaps(&host->in(), pointers.data(), true, false), 0);
    for (int row = 0; row < DimenMaterialEditorTab::kMapRows; ++row) {
        qrPopupMenu* menu = tab->mapMenu(row);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < menu->count(); ++i) {
            char name[64] = "";
            menu->itemName(i, name);
            names.push_back(name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"No Layer Map", "Layer Map 2", "Layer Map 5"})) << row;
    }
    // The bump row now finds its map's entry and checks the row.
    EXPECT_EQ(tab->mapMenu(2)->value(), 6);
    EXPECT_EQ(tab->mapMenu(2)->displayText(), "5");
    EXPECT_TRUE(tab->mapCheck(2)->isChecked());
    // An import without layers leaves "No Layer Map" alone.
    SetMap(2, nullptr);
    SetMap(5, nullptr);
    ASSERT_EQ(ImportLayerMaps(&host->in(), pointers.data(), true, false), 0);
    EXPECT_EQ(tab->mapMenu(0)->count(), 1);
    // The row goes on showing the number of its map although the menu no longer lists it; it is
    // the cleared check box that tells the two states apart.
    EXPECT_EQ(tab->mapMenu(2)->displayText(), "5");
    EXPECT_FALSE(tab->mapCheck(2)->isChecked());
    // Closed while the document is still open, ahead of the set-down in TearDown.
    app->closeSetUpWindow();
}

}  // namespace
