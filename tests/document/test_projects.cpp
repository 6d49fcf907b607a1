// The Open and Save commands, the project import and the merging memory read.
#include "DocumentFixture.h"

#include <cstring>

#include "document/Merge.h"
#include "materials/MaterialX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"

namespace {

void QueueFile(const std::string& path)
{
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.filePath = path;
    dmxwin::QueueAnswer(answer);
}

TEST_F(DocumentTest, SaveAndOpenGoThroughTheFileDialogs)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    EXPECT_EQ(manager->saveProject(true), -1) << "cancelled";
    manager->getRenderView()->setAntiAliasLevel(11);
    QueueFile(Path("saved.qrp"));
    ASSERT_EQ(manager->saveProject(true), 0);
    EXPECT_EQ(std::string(manager->projectPath()), Path("saved.qrp"));
    EXPECT_NE(Read("saved.qrp").find("AntiAliasLevel \"11\""), std::string::npos);

    manager->getRenderView()->setAntiAliasLevel(2);
    EXPECT_FALSE(manager->openProject(false)) << "cancelled";
    QueueFile(Path("saved.qrp"));
    ASSERT_TRUE(manager->openProject(false));
    EXPECT_EQ(manager->getRenderView()->getAntiAliasLevel(), 11);
    ASSERT_FALSE(prefs.recentProjects.empty());
    EXPECT_EQ(prefs.recentProjects[0], Path("saved.qrp"));
}

TEST_F(DocumentTest, ImportingAProjectRenamesWhatClashes)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    ASSERT_EQ(WriteProject("other.qrp"), 0);
    int cameras = manager->getScene()->cameraCount();
    FilePath path(Path("other.qrp").c_str());
    File file(path);
    ASSERT_EQ(file.openRead(), 0);
    EXPECT_EQ(manager->importProjectFile(&file, true, false), 0);
    // Imported cameras take over the same-named cameras (copy mode 0).
    EXPECT_EQ(manager->getScene()->cameraCount(), cameras);
    EXPECT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);

    // Merging a second block replaces what clashes; groups are never merged.
    std::unique_ptr<SceneX> other(new SceneX("Merged"));
    new Group(other.get(), "|DIMEN_GROUP1");
    new Group(other.get(), "fresh group");
    new MaterialX(other.get(), "Fresh");
    EXPECT_EQ(MergeScene(manager->getScene(), other.get(), &AnswerReplaceForAll), 0);
    EXPECT_EQ(manager->getScene()->findGroup("fresh group"), nullptr);
    EXPECT_NE(manager->getScene()->findMaterial("Fresh"), nullptr);
    EXPECT_NE(manager->getScene()->findGroup("|DIMEN_GROUP1"), nullptr);
}

} // namespace
