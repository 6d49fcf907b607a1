/*
 * Builds the scene items that the tests populate a scene with. Constructors pass kind and name to
 * the base class, then register the base keywords plus "end" in a table shared by the class. Items
 * refer to each other by name through the scene's name registry, and markUsed() follows those
 * references from object to material, image map and image file. RegisterTestItemClasses() ties
 * each tag to its create, copy and delete functions, and the test fixture calls it before building
 * a scene.
 */
#include "TestItems.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scenetest {

// These need external linkage, which the extern declarations in the header give them, because they
// serve as template arguments there and a string literal cannot.
const char kObjectXTag[] = "ObjectX";
const char kLightXTag[] = "LightX";
const char kCameraXTag[] = "CameraX";
const char kStyleTag[] = "ObjectXStyle";
const char kTrackTag[] = "AnimTrack";

// ---- Image files and maps -----------------------------------------------------------------

TestImageFile::TestImageFile(SceneX* scene, const char* name) : SceneItem(scene, kItemImageFile, name)
{
    path[0] = 0;
    // Registration belongs in the constructor body: only from here on do virtual calls such as
    // keywordTable() reach this class's override instead of the base's.
    SceneItem::registerKeywords();
    registerKeyword("end", EndHandler);
}

TestImageFile::TestImageFile(SceneX* scene, const char* name, TestImageFile* source) : TestImageFile(scene, name)
{
    strcpy(path, source->path);
}

Registry* TestImageFile::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

bool TestImageFile::samePath(SceneItem* other)
{
    return strcmp(path, static_cast<TestImageFile*>(other)->path) == 0;
}

// Gives 1 for a failed refresh and 0 for success. The flag is only ever set, not cleared, so one
// flag can gather the result over several files. A failed call still counts in refreshes and
// records ask.
int TestImageFile::refreshThumbnail(ThumbnailMaker*, bool* changed, bool ask)
{
    ++refreshes;
    askedLast = ask;
    if (strcmp(path, "missing") == 0)
        return 1;
    if (changed)
        *changed = true;
    return 0;
}

TestImageMap::TestImageMap(SceneX* scene, const char* name)
    : SceneItem(scene, kItemImageMap, name), file(scene->nameRegistry(), "", nullptr)
{
    SceneItem::registerKeywords();
    registerKeyword("end", EndHandler);
}

TestImageMap::TestImageMap(SceneX* scene, const char* name, TestImageMap* source) : TestImageMap(scene, name)
{
    // Looks the name up in the target scene's registry, so a copy made into another scene refers
    // to that scene's item rather than the source's.
    file = NameRef(scene->nameRegistry(), source->file.name(), nullptr);
}

Registry* TestImageMap::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TestImageMap::markUsed()
{
    setMarked(true);
    if (SceneItem* f = imageFileItem())
        f->markUsed();
}

// Reuses the first image file with exactly this path, so maps that share a path share one item; a
// new file is made only when none matches.
void TestImageMap::setFileName(const char* p)
{
    for (int i = 0; i < owner()->imageFileCount(); ++i) {
        TestImageFile* f = static_cast<TestImageFile*>(owner()->imageFile(i));
        if (strcmp(f->path, p) == 0) {
            file = f->nameRef();
            return;
        }
    }
    // makeUniqueName() edits the buffer in place and adds a number even to a free name: the first
    // file becomes "imagefile.1", the next "imagefile.2".
    char name[256] = "imagefile";
    owner()->makeUniqueName(name);
    TestImageFile* f = new TestImageFile(owner(), name);
    snprintf(f->path, sizeof f->path, "%s", p);
    file = f->nameRef();
}

// Takes the name of an image file item, not a path, and creates nothing.
void TestImageMap::setImageFileName(const char* name)
{
    file = NameRef(owner()->nameRegistry(), name, nullptr);
}

// ---- Materials, text blocks, profiles -----------------------------------------------------

TestMaterial::TestMaterial(SceneX* scene, const char* name)
    : SceneItem(scene, kItemMaterial, name), map(scene->nameRegistry(), "", nullptr)
{
    SceneItem::registerKeywords();
    registerKeyword("end", EndHandler);
}

TestMaterial::TestMaterial(SceneX* scene, const char* name, TestMaterial* source) : TestMaterial(scene, name)
{
    map = NameRef(scene->nameRegistry(), source->map.name(), nullptr);
}

Registry* TestMaterial::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TestMaterial::markUsed()
{
    setMarked(true);
    if (SceneItem* m = static_cast<SceneItem*>(map.object()))
        m->markUsed();
}

// Compares names only, so the map itself need not exist: n = 3 matches a material whose map is
// named "|ExtMap3".
bool TestMaterial::usesExternalMap(int n)
{
    char name[64];
    snprintf(name, sizeof name, "%s%d", "|ExtMap", n);
    return strcmp(map.name(), name) == 0;
}

TestTextBlock::TestTextBlock(SceneX* scene, const char* name) : SceneItem(scene, kItemTextBlock, name)
{
    SceneItem::registerKeywords();
    registerKeyword("end", EndHandler);
}

TestTextBlock::TestTextBlock(SceneX* scene, const char* name, TestTextBlock* source) : TestTextBlock(scene, name)
{
    chars = source->chars;
    breaks = source->breaks;
}

Registry* TestTextBlock::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

TestProfile::TestProfile(SceneX* scene, const char* name, const char* tag)
    : SceneItem(scene, kItemProfile, name), block(scene->nameRegistry(), "", nullptr)
{
    // tag_ has no initializer, so typeTag() is meaningless before this line. Tags are cut to 15
    // characters.
    snprintf(tag_, sizeof tag_, "%s", tag);
    SceneItem::registerKeywords();
    registerKeyword("end", EndHandler);
}

TestProfile::TestProfile(SceneX* scene, const char* name, TestProfile* source)
    : TestProfile(scene, name, source->tag_)
{
    block = NameRef(scene->nameRegistry(), source->block.name(), nullptr);
    index = source->index;
}

Registry* TestProfile::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// ---- Objects ----------------------------------------------------------------------------------

TestObject::TestObject(SceneX* scene, const char* name)
    : SceneNode(scene, kItemObject, name),
      style(scene->nameRegistry(), "", nullptr),
      material(scene->nameRegistry(), "", nullptr),
      face(scene->nameRegistry(), "", nullptr)
{
    SceneNode::registerKeywords();
    registerKeyword("end", EndHandler);
}

// Cannot delegate to the plain constructor as the other copies do, because the base needs the
// source node too; the references and keywords are therefore set up again here.
TestObject::TestObject(SceneX* scene, const char* name, TestObject* source)
    : SceneNode(scene, kItemObject, name, source),
      style(scene->nameRegistry(), source->style.name(), nullptr),
      material(scene->nameRegistry(), source->material.name(), nullptr),
      face(scene->nameRegistry(), source->face.name(), nullptr)
{
    SceneNode::registerKeywords();
    registerKeyword("end", EndHandler);
}

Registry* TestObject::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TestObject::markUsed()
{
    setMarked(true);
    // Iterates over pointers so that the members themselves are followed, not copies. References
    // without an object are skipped.
    for (NameRef* ref : {&style, &material, &face}) {
        if (SceneItem* item = static_cast<SceneItem*>(ref->object()))
            item->markUsed();
    }
}

void TestObject::localBounds(Box3* out, int)
{
    out->set(Vector3(-1, -1, -1), Vector3(1, 1, 1));
}

// ---- Registration -----------------------------------------------------------------------------

namespace {

SceneItem* CreateProfileOf(SceneX* scene, const char* name, const char* tag)
{
    return new TestProfile(scene, name, tag);
}

}  // namespace

void RegisterTestItemClasses()
{
    RegisterSceneItemClassOf<TestObject>("ObjectX");
    RegisterSceneItemClassOf<TestLight>("LightX");
    RegisterSceneItemClassOf<TestCamera>("CameraX");
    RegisterSceneItemClassOf<TestStyle>("ObjectXStyle");
    RegisterSceneItemClassOf<TestTrack>("AnimTrack");
    RegisterSceneItemClassOf<TestMaterial>("MaterialX");
    RegisterSceneItemClassOf<TestImageMap>("ImageMap");
    RegisterSceneItemClassOf<TestImageFile>("ImageFile");
    RegisterSceneItemClassOf<TestTextBlock>("TextBlock");
    // The four profile tags share one class, and its two-argument constructor would give
    // "ProfileI" to all of them, so each creator binds its own tag. Copying needs no such variant,
    // since the copy constructor takes the tag from its source.
    RegisterSceneItemClass(
        "ProfileI", [](SceneX* s, const char* n) { return CreateProfileOf(s, n, "ProfileI"); },
        NamedCopySceneItemOf<TestProfile>, DeleteSceneItemOf<TestProfile>);
    RegisterSceneItemClass(
        "ProfileM", [](SceneX* s, const char* n) { return CreateProfileOf(s, n, "ProfileM"); },
        NamedCopySceneItemOf<TestProfile>, DeleteSceneItemOf<TestProfile>);
    RegisterSceneItemClass(
        "ProfileL", [](SceneX* s, const char* n) { return CreateProfileOf(s, n, "ProfileL"); },
        NamedCopySceneItemOf<TestProfile>, DeleteSceneItemOf<TestProfile>);
    RegisterSceneItemClass(
        "ProfileT", [](SceneX* s, const char* n) { return CreateProfileOf(s, n, "ProfileT"); },
        NamedCopySceneItemOf<TestProfile>, DeleteSceneItemOf<TestProfile>);
}

}  // namespace scenetest
