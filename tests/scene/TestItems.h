// Small item classes that stand for the object, material, light, camera,
// style, image, profile and text-block classes of other subsystems in the
// scene tests, and the shared scene-text helpers they use.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "scene/SceneFileStream.h"
#include "scene/SceneItem.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"

namespace scenetest {

// Answers 0 and pops when the token is the record's own tag.
inline int EndHandler(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != 0 || strcmp(token, record->typeTag()) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

// What the plain test items and nodes share, over their base class: a
// per-tag keyword table that knows "end", the kind and the tag.
template <class Base, int Kind, const char* Tag>
class TestRecordOf : public Base {
public:
    ~TestRecordOf() override {}
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return Tag; }
    int kind() override { return Kind; }
    void markUsed() override { this->setMarked(true); }

protected:
    template <class... Args>
    explicit TestRecordOf(Args... args) : Base(args...)
    {
        Base::registerKeywords();
        this->registerKeyword("end", EndHandler);
    }
};

// A plain item of a given kind and tag.
template <int Kind, const char* Tag>
class TestItem : public TestRecordOf<SceneItem, Kind, Tag> {
public:
    TestItem(SceneX* scene, const char* name) : TestRecordOf<SceneItem, Kind, Tag>(scene, Kind, name) {}
    TestItem(SceneX* scene, const char* name, TestItem*) : TestRecordOf<SceneItem, Kind, Tag>(scene, Kind, name) {}
};

// A node of a given kind and tag.
template <int Kind, const char* Tag>
class TestNode : public TestRecordOf<SceneNode, Kind, Tag> {
public:
    TestNode(SceneX* scene, const char* name) : TestRecordOf<SceneNode, Kind, Tag>(scene, Kind, name) {}
    TestNode(SceneX* scene, const char* name, TestNode* source)
        : TestRecordOf<SceneNode, Kind, Tag>(scene, Kind, name, static_cast<SceneNode*>(source))
    {
    }
};

extern const char kObjectXTag[];
extern const char kLightXTag[];
extern const char kCameraXTag[];
extern const char kStyleTag[];
extern const char kTrackTag[];

typedef TestNode<kItemLight, kLightXTag> TestLight;
typedef TestNode<kItemCamera, kCameraXTag> TestCamera;
typedef TestItem<kItemObjectStyle, kStyleTag> TestStyle;
typedef TestItem<kItemTrack, kTrackTag> TestTrack;

// An image file with a path; a path "missing" fails its thumbnail.
class TestImageFile : public SceneItem {
public:
    TestImageFile(SceneX* scene, const char* name);
    TestImageFile(SceneX* scene, const char* name, TestImageFile* source);
    ~TestImageFile() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return "ImageFile"; }
    int kind() override { return kItemImageFile; }
    void markUsed() override { setMarked(true); }
    bool samePath(SceneItem* other) override;
    int refreshThumbnail(ThumbnailMaker*, bool* changed, bool ask) override;

    char path[256];
    int refreshes = 0;
    bool askedLast = false;
};

class TestImageMap : public SceneItem {
public:
    TestImageMap(SceneX* scene, const char* name);
    TestImageMap(SceneX* scene, const char* name, TestImageMap* source);
    ~TestImageMap() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return "ImageMap"; }
    int kind() override { return kItemImageMap; }
    void markUsed() override;
    SceneItem* imageFileItem() override { return static_cast<SceneItem*>(file.object()); }
    void setFileName(const char* path) override;
    void setImageFileName(const char* name) override;

    NameRef file;
};

class TestMaterial : public SceneItem {
public:
    TestMaterial(SceneX* scene, const char* name);
    TestMaterial(SceneX* scene, const char* name, TestMaterial* source);
    ~TestMaterial() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return "MaterialX"; }
    int kind() override { return kItemMaterial; }
    void markUsed() override;
    bool usesExternalMap(int n) override;

    NameRef map;
};

class TestTextBlock : public SceneItem {
public:
    TestTextBlock(SceneX* scene, const char* name);
    TestTextBlock(SceneX* scene, const char* name, TestTextBlock* source);
    ~TestTextBlock() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return "TextBlock"; }
    int kind() override { return kItemTextBlock; }
    void markUsed() override { setMarked(true); }
    bool removeChar(int) override { return --chars == 0; }
    bool charIsBreak(int index) override { return index >= 0 && index < 32 && (breaks >> index) & 1; }

    int chars = 0;
    unsigned breaks = 0;
};

// A profile; its tag is chosen at construction ("ProfileT" holds a text block).
class TestProfile : public SceneItem {
public:
    TestProfile(SceneX* scene, const char* name, const char* tag = "ProfileI");
    TestProfile(SceneX* scene, const char* name, TestProfile* source);
    ~TestProfile() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return tag_; }
    int kind() override { return kItemProfile; }
    void markUsed() override { setMarked(true); }
    void invalidateProfile() override { ++invalidations; }
    SceneItem* textBlockItem() override { return static_cast<SceneItem*>(block.object()); }
    int charIndex() override { return index; }
    void setCharIndex(int i) override { index = i; }

    NameRef block;
    int index = 0;
    int invalidations = 0;

private:
    char tag_[16];
};

// An extruded object with a style, a material and a face profile by name.
class TestObject : public SceneNode {
public:
    TestObject(SceneX* scene, const char* name);
    TestObject(SceneX* scene, const char* name, TestObject* source);
    ~TestObject() override {}
    Registry* keywordTable() override;
    const char* typeTag() override { return "ObjectX"; }
    int kind() override { return kItemObject; }
    void markUsed() override;
    SceneItem* styleItem() override { return static_cast<SceneItem*>(style.object()); }
    SceneItem* profileItem() override { return static_cast<SceneItem*>(face.object()); }
    // A unit box around the origin.
    void localBounds(Box3* out, int) override;
    void worldMatrixChanged() override { ++worldChanges; }

    NameRef style;
    NameRef material;
    NameRef face;
    int worldChanges = 0;
};

// Registers every test class in the item class table.
void RegisterTestItemClasses();

// Scene text through the file stream, and temporary files.
using dmxtest::ReadCommands;
using dmxtest::ReadFileText;
using dmxtest::ReadSceneText;
using dmxtest::SceneEntry;
using dmxtest::UniqueTempPath;
using dmxtest::WriteBlockText;
using dmxtest::WriteFileText;

}  // namespace scenetest
