// The scene manager's background media and its camera toggle.
#include "DocumentFixture.h"

#include "document/NewScene.h"
#include "materials/Camera.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

TEST_F(DocumentTest, BackgroundMediaIsOneKeptMapWithItsFile)
{
    manager->setScene(NewDefaultScene("bg", 0));
    SceneX* scene = manager->getScene();
    int maps = scene->imageMapCount(), files = scene->imageFileCount();
    manager->setBackgroundMedia(nullptr, nullptr);
    EXPECT_EQ(scene->imageMapCount(), maps);
    EXPECT_EQ(manager->backgroundImageMap(), nullptr);
    EXPECT_EQ(manager->backgroundMediaFile(), nullptr);
    EXPECT_EQ(manager->backgroundMediaThumbnail(), nullptr);
    manager->flagBackgroundMap();

    std::string first = Path("first.png"), second = Path("second.mov");
    manager->setBackgroundMedia(first.c_str(), nullptr);
    ImageMap* map = static_cast<ImageMap*>(manager->backgroundImageMap());
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->name(), "defaultBGImageMap");
    EXPECT_TRUE(map->isBuiltIn());
    EXPECT_EQ(map->startTime(), 0);
    EXPECT_TRUE(map->holdFirstFrame());
    EXPECT_TRUE(map->holdLastFrame());
    EXPECT_FALSE(map->loop());
    EXPECT_EQ(std::string(manager->backgroundMediaFile()), first);
    EXPECT_EQ(scene->imageFileCount(), files + 1);

    // A new file replaces the map and its image file.
    manager->setBackgroundMedia(second.c_str(), nullptr);
    EXPECT_EQ(scene->imageMapCount(), maps + 1);
    EXPECT_EQ(scene->imageFileCount(), files + 1);
    EXPECT_EQ(std::string(manager->backgroundMediaFile()), second);

    manager->setBackgroundMedia(nullptr, nullptr);
    EXPECT_EQ(scene->imageMapCount(), maps);
    EXPECT_EQ(scene->imageFileCount(), files);
}

TEST_F(DocumentTest, TheCameraToggleSwitchesBetweenTwoViews)
{
    manager->setScene(NewDefaultScene("toggle", 0));
    Camera* camera = static_cast<Camera*>(manager->getScene()->camera(0));
    camera->setRoll(5);
    // The first switch keeps the view and only remembers it.
    manager->enterToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 5);
    EXPECT_TRUE(manager->toggledCameraStateValid());
    manager->leaveToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 5);
    // Moved while switched: back gives the earlier view, switching again the moved one.
    manager->enterToggledCamera(camera);
    camera->setRoll(40);
    ApplyLensPreset(camera, 5);
    manager->leaveToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 5);
    manager->enterToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 40);
    manager->leaveToggledCamera(camera);
    manager->saveToggledCamera(camera);
    camera->setRoll(1);
    manager->restoreToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 5);

    // After closing the scene the first switch keeps the view again.
    manager->closeScene(false);
    EXPECT_FALSE(manager->toggledCameraStateValid());
    manager->setScene(NewDefaultScene("again", 0));
    camera = static_cast<Camera*>(manager->getScene()->camera(0));
    camera->setRoll(9);
    manager->enterToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 9);
    // Leaving without a switched view changes nothing.
    manager->forgetToggledCamera();
    camera->setRoll(3);
    manager->leaveToggledCamera(camera);
    EXPECT_EQ(camera->roll(), 3);
}

namespace {

// A thumbnail that counts its deletions.
class CountedBitmap : public qrBitmap {
public:
    explicit CountedBitmap(int* deleted) : qrBitmap(8, 6, 32), deleted_(deleted) {}
    ~CountedBitmap() override { ++*deleted_; }

private:
    int* deleted_;
};

}  // namespace

TEST_F(DocumentTest, BackgroundMediaTakesItsThumbnailAndKeepsACopy)
{
    // Image files keep thumbnails through the bitmap access the toolkit gives them.
    ImageFileBitmapAccess access{};
    access.destroy = [](qrBitmap* b) { delete b; };
    access.makeCopy = [](qrBitmap* b) { return new qrBitmap(b, 0, 0); };
    access.width = [](qrBitmap* b) { return b->width(); };
    access.height = [](qrBitmap* b) { return b->height(); };
    access.hasPixels = [](qrBitmap*) { return true; };
    SetImageFileBitmapAccess(&access);
    struct Reset {
        ~Reset() { SetImageFileBitmapAccess(nullptr); }
    } reset;
    // Every thumbnail given is deleted by the call: without a scene, without a file to show, or
    // after the media's image file took its copy.
    int deleted = 0;
    manager->setBackgroundMedia(Path("early.png").c_str(), new CountedBitmap(&deleted));
    EXPECT_EQ(deleted, 1);
    manager->setScene(NewDefaultScene("thumbs", 0));
    manager->setBackgroundMedia(nullptr, new CountedBitmap(&deleted));
    EXPECT_EQ(deleted, 2);
    CountedBitmap* given = new CountedBitmap(&deleted);
    manager->setBackgroundMedia(Path("one.png").c_str(), given);
    EXPECT_EQ(deleted, 3);
    qrBitmap* kept = manager->backgroundMediaThumbnail();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width(), 8);
    EXPECT_EQ(kept->height(), 6);
    manager->setBackgroundMedia(nullptr, nullptr);
    EXPECT_EQ(manager->backgroundMediaThumbnail(), nullptr);
    // Without the toolkit's access the file keeps nothing, and nothing is left behind.
    SetImageFileBitmapAccess(nullptr);
    manager->setBackgroundMedia(Path("two.png").c_str(), new CountedBitmap(&deleted));
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(manager->backgroundMediaThumbnail(), nullptr);
    manager->setBackgroundMedia(nullptr, nullptr);
}
