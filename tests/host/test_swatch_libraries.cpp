// The user's swatch libraries as the host reaches them: a project taken up by
// Sequence Setup, Flatten and Resetup reads the swatch files in the documents
// folder but writes nothing there (filing a swatch the index does not list
// waits for the set-up window), and leaves the grids empty.
#include "HostFixture.h"

#include <sys/stat.h>

#include "document/DimenSceneManager.h"
#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "document/SwatchLibraries.h"
#include "materials/MaterialX.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"

namespace {

class HostSwatchLibraryTest : public HostTest {
protected:
    std::string KindFolder(int kind)
    {
        return home.root() + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/" +
               SwatchKind(kind)->folder;
    }
    void MakeFolders(int kind)
    {
        std::string path = home.root() + "/Documents";
        for (const char* part :
             {"Quorvane", "3D Dimensiator Kestrin", "Quorvane Swatches", SwatchKind(kind)->folder}) {
            path += std::string("/") + part;
            mkdir(path.c_str(), 0777);
        }
    }
};

TEST_F(HostSwatchLibraryTest, AProjectTakenUpByTheHostWritesNothingToTheUsersLibrary)
{
    // A material swatch file the index does not list yet.
    MakeFolders(kNameLibraryMaterials);
    {
        SceneX scratch("scratch");
        MaterialX* gold = new MaterialX(&scratch, "Gold");
        gold->setDiffuse(ColorRGBA(0.9f, 0.7f, 0.2f, 1));
        DimenMaterialStyle swatch(&scratch, gold, 1);
        ASSERT_TRUE(
            dmxtest::WriteFileText(KindFolder(kNameLibraryMaterials) + "/Gold.qrm",
                                   dmxtest::WrittenText(&swatch, [&](SceneFileStream& s) { swatch.write(&s); })));
    }
    const std::string gold = dmxtest::ReadFileText(KindFolder(kNameLibraryMaterials) + "/Gold.qrm");
    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    const std::string flat = FakeHost::HandleBytes(host->sequenceData());
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    // The project is opened again.
    host->setSequenceData(FakeHost::HandleFromBytes(flat));
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);

    for (int kind = kNameLibraryMaterials; kind <= kNameLibraryLightingStyles; ++kind) {
        struct stat info;
        EXPECT_NE(0, stat((KindFolder(kind) + "/" + SwatchKind(kind)->indexName).c_str(), &info)) << kind;
    }
    EXPECT_EQ(dmxtest::ReadFileText(KindFolder(kNameLibraryMaterials) + "/Gold.qrm"), gold);
    ASSERT_NE(theApp(), nullptr);
    ASSERT_NE(theApp()->materialManager, nullptr);
    SwatchGrid<DimenMaterialStyle>& grid = theApp()->materialManager->swatches();
    for (int i = 0; i < grid.count(); ++i)
        EXPECT_FALSE(grid.at(i)->isPlaced());
    EXPECT_EQ(0, theApp()->objectStyleManager->swatches().count());
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
}

}  // namespace
