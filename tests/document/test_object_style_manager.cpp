// The object style manager: a library load asks at most twice (styles and
// their materials), settles profiles and other items without asking and
// keeps the scene's face profiles; drops within the list; saving; the mark of
// a changed style.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/NewScene.h"
#include "document/ThumbnailRenders.h"
#include "images/RasterImage.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "tests/document/test_swatch_library_fixture.h"

namespace {

using dmxtest::ReadFileText;

class ObjectStyleManagerTest : public SwatchLibraryTest {
protected:
    // A style of the scene with that depth, its perimeter material and its
    // perimeter profile.
    ObjectXStyle* Style(SceneX* in, const char* name, double depth, const char* material, float red,
                        const char* profile)
    {
        if (!in->findMaterial(material))
            Material(in, material, red);
        if (!in->findItem(profile))
            new ProfileI(in, profile);
        ObjectXStyle* s = new ObjectXStyle(in, name, 15);
        s->setDepth(depth);
        s->setMaterial(0, material, true);
        s->setPerimProfile(profile);
        return s;
    }
    std::string WriteLibrary(DimenObjectStyleManager& writer, const char* file)
    {
        const std::string path = Path(file);
        FilePath fp(path.c_str());
        File out(fp);
        EXPECT_EQ(0, out.openWrite());
        EXPECT_EQ(0, writer.saveLibrary(&out));
        out.close();
        return path;
    }
    int Load(const std::string& path)
    {
        FilePath fp(path.c_str());
        File file(fp);
        if (file.openRead() != 0)
            return -100;
        int r = styles.loadLibrary(&file, false);
        file.close();
        return r;
    }
    double Depth(const char* name)
    {
        SceneItem* s = scene()->findObjectStyle(name);
        return s ? static_cast<ObjectXStyle*>(s)->depth() : -1;
    }
};

TEST_F(ObjectStyleManagerTest, ALoadAsksOnceForStylesAndOnceForTheirMaterials)
{
    // The scene: two styles with their materials, a bevel profile "Edge",
    // and a face profile "Face" that an object is shaped by.
    Style(scene(), "Chrome", 10, "Steel", 0.1f, "Edge");
    Style(scene(), "Brass", 5, "Copper", 0.2f, "Edge");
    ProfileI* face = new ProfileI(scene(), "Face");
    ObjectX* object = new ObjectX(scene(), "Shape");
    object->setFace("Face");

    std::string library;
    {
        SceneX source("source");
        DimenObjectStyleManager writer;
        const char* names[] = {"Chrome", "Brass", "Pewter"};
        const char* materialsOf[] = {"Steel", "Copper", "Tin"};
        const char* profiles[] = {"Edge", "Face", "Edge"};
        for (int i = 0; i < 3; ++i)
            writer.swatches().place(
                new DimenObjectStyle(&source, Style(&source, names[i], 20 + i, materialsOf[i], 0.9f, profiles[i]),
                                     1),
                i, 0);
        library = WriteLibrary(writer, "styles.qrs");
        writer.deleteAllSwatches();
    }
    std::vector<std::string> asked;
    std::string first, second;
    QueueAlertButton(1, &first);   // replace old
    QueueAlertButton(2, &second);  // rename new
    QueueAlertButton(3);
    ASSERT_EQ(0, Load(library));
    EXPECT_EQ(1u, dmxwin::PendingAnswers());
    dmxwin::ClearAnswers();
    asked = {first, second};
    std::sort(asked.begin(), asked.end());
    std::vector<std::string> texts = {SwatchTestText(241), SwatchTestText(242)};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(asked, texts);

    // The face profile of the scene keeps its name and its object; the bevel
    // profile was replaced without a new name.
    EXPECT_EQ(face, scene()->findItem("Face"));
    EXPECT_STREQ(object->profileItem()->name(), "Face");
    EXPECT_NE(nullptr, scene()->findItem("Face.1"));
    EXPECT_EQ(nullptr, scene()->findItem("Edge.1"));
    // Whichever question came first, each kind got one answer for all its clashes.
    const bool stylesReplaced = first == SwatchTestText(241);
    if (stylesReplaced) {
        EXPECT_DOUBLE_EQ(20, Depth("Chrome"));
        EXPECT_NE(nullptr, scene()->findMaterial("Steel.1"));
        EXPECT_NE(nullptr, scene()->findMaterial("Copper.1"));
    } else {
        EXPECT_NE(nullptr, scene()->findObjectStyle("Chrome.1"));
        EXPECT_NE(nullptr, scene()->findObjectStyle("Brass.1"));
        EXPECT_EQ(nullptr, scene()->findMaterial("Steel.1"));
    }
    EXPECT_EQ(3, styles.swatches().count());
    EXPECT_NE(nullptr, styles.findSwatchByName("Pewter"));
}

TEST_F(ObjectStyleManagerTest, IgnoreNewKeepsTheOldStyleAndItsSwatch)
{
    DimenObjectStyle* old = new DimenObjectStyle(scene(), Style(scene(), "Chrome", 10, "Steel", 0.1f, "Edge"), 1);
    styles.swatches().place(old, 0, 0);
    std::string library;
    {
        SceneX source("source");
        DimenObjectStyleManager writer;
        writer.swatches().place(
            new DimenObjectStyle(&source, Style(&source, "Chrome", 30, "Zinc", 0.5f, "Bevel"), 1), 0, 0);
        writer.swatches().place(
            new DimenObjectStyle(&source, Style(&source, "Gilt", 40, "Zinc", 0.5f, "Bevel"), 1), 1, 0);
        library = WriteLibrary(writer, "styles.qrs");
        writer.deleteAllSwatches();
    }
    QueueAlertButton(3);
    ASSERT_EQ(0, Load(library));
    EXPECT_EQ(0u, dmxwin::PendingAnswers());
    EXPECT_DOUBLE_EQ(10, Depth("Chrome"));
    EXPECT_EQ(old, styles.findSwatchByName("Chrome"));
    EXPECT_EQ(Cells(styles.swatches()), (std::vector<std::string>{"Chrome@0,0", "Gilt@2,0"}));
}

TEST_F(ObjectStyleManagerTest, DropsWithinTheListAndSavingOffListStyles)
{
    std::vector<DimenObjectStyle*> list;
    for (const char* name : {"A", "B", "C"}) {
        list.push_back(new DimenObjectStyle(scene(), Style(scene(), name, 1, "Steel", 0.1f, "Edge"), 1));
        styles.swatches().place(list.back(), static_cast<int>(list.size()) - 1, 0);
    }
    // A drop on its own row changes nothing.
    SetDraggedSwatch(list[1]);
    FakeCell source(kObjectStyleBin, 1, 1, 0, list[1]);
    FakeCell same(kObjectStyleBin, 1, 1, 0, list[1]);
    EXPECT_TRUE(styles.dropSwatch(&source, &same, true));
    EXPECT_EQ(Cells(styles.swatches()), (std::vector<std::string>{"A@0,0", "B@1,0", "C@2,0"}));
    // C onto A's row: C first, the rest move down.
    SetDraggedSwatch(list[2]);
    FakeCell fromC(kObjectStyleBin, 2, 2, 0, list[2]);
    FakeCell ontoA(kObjectStyleBin, 0, 0, 0, list[0]);
    EXPECT_TRUE(styles.dropSwatch(&fromC, &ontoA, true));
    EXPECT_EQ(Cells(styles.swatches()), (std::vector<std::string>{"C@0,0", "A@1,0", "B@2,0"}));
    EXPECT_EQ(ReadIndex(kNameLibraryObjectStyles), "C\nA\nB\n");
    // A material cell is no drop.
    FakeCell material(kMaterialBin, 0, 0, 0, list[0]);
    EXPECT_FALSE(styles.dropSwatch(&fromC, &material, true));

    // B off the list: its style is in the scene block, but it has no swatch block.
    styles.swatches().place(list[2], kSwatchOffBin, kSwatchOffBin);
    DimenObjectStyleManager* writer = &styles;
    std::string path = Path("saved.qrs");
    {
        FilePath fp(path.c_str());
        File out(fp);
        ASSERT_EQ(0, out.openWrite());
        ASSERT_EQ(0, writer->saveLibrary(&out));
        out.close();
    }
    const std::string text = ReadFileText(path);
    EXPECT_NE(text.find("name \"ObjectStyleLib\""), std::string::npos);
    EXPECT_NE(text.find("name \"C\""), std::string::npos);
    size_t blocks = 0;
    for (size_t at = text.find("begin DimenObjectStyle"); at != std::string::npos;
         at = text.find("begin DimenObjectStyle", at + 1))
        ++blocks;
    EXPECT_EQ(2u, blocks);
}

TEST_F(ObjectStyleManagerTest, AChangedStyleMarksItsSwatch)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    DimenObjectStyle* swatch = new DimenObjectStyle(scene(), Style(scene(), "Chrome", 1, "Steel", 0.1f, "Edge"),
                                                    1);
    styles.swatches().place(swatch, 0, 0);
    styles.markStyleChanged("Other");
    EXPECT_FALSE(swatch->needsUpdate());
    styles.markStyleChanged("Chrome");
    EXPECT_TRUE(swatch->needsUpdate());
    EXPECT_EQ(tabs.marks, std::vector<int>{0});
}

TEST_F(ObjectStyleManagerTest, ADropOnTheViewStylesThePickedObjectWithOneUndoStep)
{
    SceneNode* sample = ShowExtrudedSample();
    ASSERT_NE(nullptr, sample);
    SceneX library("library");
    DimenObjectStyle swatch(&library, Style(&library, "Chrome", 42, "Steel", 0.3f, "Edge"), 1);
    const int steps = scene()->undoRing()->position();
    EXPECT_FALSE(styles.dropOnViewer(&swatch, 1, 1, 69, 78));
    EXPECT_EQ(steps, scene()->undoRing()->position());
    EXPECT_TRUE(styles.dropOnViewer(&swatch, 34, 38, 69, 78));
    ASSERT_NE(nullptr, sample->styleItem());
    EXPECT_STREQ("Chrome", sample->styleItem()->name());
    EXPECT_EQ(scene(), sample->styleItem()->owner());
    EXPECT_DOUBLE_EQ(42, Depth("Chrome"));
    EXPECT_EQ(steps + 1, scene()->undoRing()->position());
}

// The sample object of the object style preview scene is built with its
// face profile and style, so that the style thumbnail shows it.
TEST_F(ObjectStyleManagerTest, TheStylePreviewSampleHasItsShape)
{
    std::unique_ptr<SceneX> preview(NewStylePreviewScene("oStyleScene", nullptr));
    SceneNode* sample = preview->findObject("oStyleObject");
    ASSERT_NE(nullptr, sample);
    ASSERT_NE(nullptr, sample->profileItem());
    EXPECT_EQ(preview.get(), sample->profileItem()->owner());
    ASSERT_NE(nullptr, sample->styleItem());
    EXPECT_NE(nullptr, static_cast<ObjectX*>(static_cast<SceneItem*>(sample))->mesh(0, nullptr));
    std::unique_ptr<RasterImage> image(RenderStyleThumbnail(preview.get()));
    ASSERT_NE(nullptr, image);
    int covered = 0;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            unsigned char rgba[4] = {0, 0, 0, 0};
            image->getPixelRGBA(x, y, rgba);
            covered += rgba[3] > 0 ? 1 : 0;
        }
    // The sample fills a good part of the 69 x 78 picture.
    EXPECT_GT(covered, 69 * 78 / 10);
}

}  // namespace
