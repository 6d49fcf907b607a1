/*
 * Checks materials as members of a scene: their text form, flags, map references, hidden fill
 * companions, equality and copying. A material names its maps and a map names its image file, and
 * the names are looked up in a scene, so many tests turn on which scene a reference resolves into.
 * Items are created with new on a scene, which then counts and finds them. Text tests write a
 * scene, read the result into a second one and compare both the fields and the text written again.
 * The copying tests put marker values such as a domain or a start time on the source map, to tell
 * an overwritten map from one that was left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "materials/Cartoon.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"

using namespace dmxtest;

namespace {

// The bitmap access and the save mode are set through free functions and could carry over from
// another test, so both are reset each time. Registration also runs before each test and must
// return 0 when repeated.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, RegisterMaterialClasses());
        SetImageFileBitmapAccess(nullptr);
        SetSaveMode(0);
    }
};

// Gives null when the scene has no such material, so callers assert on the result before using it.
MaterialX* FindMat(SceneX& scene, const char* name)
{
    SceneItem* item = scene.findMaterial(name);
    return item ? static_cast<MaterialX*>(item) : nullptr;
}

// Builds the chain that the map tests need: a file item with a path, and a map that refers to it
// by name. Both go into the same scene, because the map finds its file there.
ImageMap* MapWithFile(SceneX& scene, const char* mapName, const char* fileName, const char* path)
{
    ImageFile* file = new ImageFile(&scene, fileName);
    file->setPath(path);
    ImageMap* map = new ImageMap(&scene, mapName);
    map->setImageFile(fileName);
    return map;
}

// The body must be empty or end with a newline, otherwise "end MaterialX" would run on from its
// last line.
std::string MaterialBlock(const std::string& body)
{
    return "begin SceneX\nbegin MaterialX\nname \"m\"\n" + body + "end MaterialX\nend SceneX\n";
}

// Finds text anywhere, not just whole lines. A newline at the end of the argument pins the end of
// the value, so "bumpMapFlag 0\n" cannot match a longer number.
bool Has(const std::string& text, const char* line)
{
    return text.find(line) != std::string::npos;
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // Starting one past the last match cannot find the same one again.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(MaterialTest, DefaultBlockReadsBackWithItsFlags)
{
    SceneX scene("s");
    MaterialX* fresh = new MaterialX(&scene, "m");
    EXPECT_EQ(14, fresh->flags());
    std::string text = WriteSceneText(&scene);
    EXPECT_TRUE(Has(text, "ambient 0.150000 0.150000 0.150000\n"));
    EXPECT_TRUE(Has(text, "diffuse 0.800000 0.800000 0.800000\n"));
    EXPECT_TRUE(Has(text, "specular 80.000000 0.200000\n"));
    EXPECT_TRUE(Has(text, "style \"STANDARD\"\n"));
    EXPECT_TRUE(Has(text, "bumpMapFlag 0\n"));
    EXPECT_TRUE(Has(text, "hiddenFillColor 1.000000 1.000000 1.000000 1.000000\n"));
    // The flag lines are written even without maps, but the lines naming a map and the
    // reflectivity are left out.
    EXPECT_FALSE(Has(text, "Map \""));
    EXPECT_FALSE(Has(text, "reflectivity"));
    // The flag lines follow every value line that sets a flag.
    EXPECT_LT(text.find("transparency 0"), text.find("ambientFlag"));

    SceneX back("t");
    ASSERT_EQ(0, ReadSceneText(&back, text));
    MaterialX* read = FindMat(back, "m");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(14, read->flags());
    // The ambient line carries three numbers, so alpha comes back as 0. The read material does not
    // equal the fresh one, and equality is therefore checked between two materials read from the
    // same text.
    EXPECT_EQ(0.0f, read->ambient().a);
    EXPECT_FALSE(read->equals(fresh));
    SceneX again("u");
    ASSERT_EQ(0, ReadSceneText(&again, text));
    EXPECT_TRUE(FindMat(again, "m")->equals(read));
    EXPECT_EQ(text, WriteSceneText(&back));
}

TEST_F(MaterialTest, KeywordValues)
{
    struct Case {
        const char* body;
        int style;
        double reflectivity;
    };
    // An unknown style name leaves the standard style and does not fail the read. Quotes around
    // the name are optional, and a reflectivity is taken even when no map is named.
    const Case cases[] = {
        {"style \"NOIR\"\n", MaterialStandard, 0},
        {"style \"HIDDENLINE\"\n", MaterialHiddenLine, 0},
        {"style CARTOON\n", MaterialCartoon, 0},
        {"reflectivity 0.5\n", MaterialStandard, 0.5},
    };
    for (const Case& c : cases) {
        SceneX scene("s");
        ASSERT_EQ(0, ReadSceneText(&scene, MaterialBlock(c.body))) << c.body;
        MaterialX* m = FindMat(scene, "m");
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.style, m->style()) << c.body;
        EXPECT_EQ(c.reflectivity, m->reflectivity()) << c.body;
    }

    // The reflection flag without a map: the flag is kept, no map or reflectivity lines.
    SceneX scene("s");
    MaterialX* m = new MaterialX(&scene, "r");
    m->setFlag(MaterialReflectionMapFlag, true);
    // This value is lost on saving, since reflectivity is written only along with a reflection
    // map; the material read back has 0.
    m->setReflectivity(0.7);
    std::string text = WriteSceneText(&scene);
    EXPECT_TRUE(Has(text, "reflectionMapFlag 1\n"));
    EXPECT_FALSE(Has(text, "reflectionMap \""));
    EXPECT_FALSE(Has(text, "reflectivity"));
    SceneX back("t");
    ASSERT_EQ(0, ReadSceneText(&back, text));
    EXPECT_TRUE(FindMat(back, "r")->hasMapFlag(MaterialReflectionMapFlag));
    EXPECT_EQ(0.0, FindMat(back, "r")->reflectivity());

    // Edited values and present maps survive a round trip.
    SceneX edited("e");
    MapWithFile(edited, "cmap", "file", "/pics/a.jpg");
    MaterialX* e = new MaterialX(&edited, "e");
    e->setColorMap("cmap");
    e->setBumpMap("cmap");
    // Naming a map through the setter does not turn its flag on, so the flags are set separately.
    // One call takes several bits joined with |.
    e->setFlag(MaterialBumpMapFlag | MaterialColorMapFlag, true);
    e->setBump(0.25);
    e->setLineWidth(3);
    e->setStyle(MaterialWireframe);
    e->setUseHiddenFillMaterial(true);
    e->setRespondToLighting(false);
    text = WriteSceneText(&edited);
    EXPECT_TRUE(Has(text, "colorMap \"cmap\"\n"));
    EXPECT_TRUE(Has(text, "bumpMap \"cmap\" 0.250000\n"));
    SceneX again("a");
    ASSERT_EQ(0, ReadSceneText(&again, text));
    MaterialX* r = FindMat(again, "e");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(3.0, r->lineWidth());
    EXPECT_EQ(1.5, r->halfLineWidth());
    EXPECT_FALSE(r->respondToLighting());
    EXPECT_TRUE(r->useHiddenFillMaterial());
    ASSERT_NE(nullptr, r->colorMap());
    EXPECT_STREQ("/pics/a.jpg", r->colorMap()->filePathText());
    // Comparing the whole text also covers fields without a check of their own above, such as the
    // style and the bump amount.
    EXPECT_EQ(text, WriteSceneText(&again));
}

TEST_F(MaterialTest, MalformedNumbersKeepTheFields)
{
    // Each body spoils one number of a line. The line is skipped and the read still succeeds, so
    // the good values placed before it must remain.
    const char* bodies[] = {
        "ambient 0.1 x 0.3\n", "diffuse 0.5 0.5 nope\n", "specular 12 x\n",           "transparency x\n",
        "lineWidth x\n",       "ambientFlag x\n",        "hiddenFillColor 1 2 3 x\n", "bumpMap \"b\" x\n",
    };
    for (const char* body : bodies) {
        SceneX scene("s");
        std::string text = MaterialBlock(std::string("ambient 0.2 0.3 0.4\ndiffuse 0.1 0.1 0.1\n"
                                                     "specular 10 0.5\ntransparency 0.25\n"
                                                     "hiddenFillColor 0.5 0.5 0.5 1\n") +
                                         body + "lineWidth 2\n");
        EXPECT_EQ(0, ReadSceneText(&scene, text)) << body;
        MaterialX* m = FindMat(scene, "m");
        ASSERT_NE(nullptr, m);
        // For "ambient 0.1 x 0.3" the first number is valid, yet red stays 0.2 and does not become
        // 0.1: a colour is stored only once the whole line has parsed.
        EXPECT_FLOAT_EQ(0.2f, m->ambient().r) << body;
        EXPECT_FLOAT_EQ(0.1f, m->diffuse().b) << body;
        double shininess, level;
        m->specular(&shininess, &level);
        EXPECT_EQ(10.0, shininess) << body;
        EXPECT_EQ(0.25, m->transparency()) << body;
        EXPECT_EQ(0.0, m->bumpAmount()) << body;
        ColorRGBA fill;
        m->hiddenFillColor(&fill);
        EXPECT_EQ(0.5f, fill.r) << body;
        // The flag came on with the good ambient line, and "ambientFlag x" must not turn it off.
        EXPECT_TRUE(m->hasMapFlag(MaterialAmbientFlag)) << body;
        EXPECT_EQ(2.0, m->lineWidth()) << body;  // loading went on
    }

    // Tokens longer than their buffers are cut.
    SceneX scene("s");
    std::string longName(600, 'n');
    ASSERT_EQ(0, ReadSceneText(&scene, MaterialBlock("colorMap \"" + longName + "\"\nstyle " + longName +
                                                     "\nbumpMap " + longName + " 2\n")));
    MaterialX* m = FindMat(scene, "m");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(MaterialStandard, m->style());
    // Reading a map line turns the map's flag on, unlike the setter, even though no map of the cut
    // name exists and colorMap() is null.
    EXPECT_TRUE(m->hasMapFlag(MaterialColorMapFlag | MaterialBumpMapFlag));
    EXPECT_EQ(nullptr, m->colorMap());

    // A block of another tag's "end" fails; a block without "end" keeps what it read.
    SceneX other("o");
    EXPECT_EQ(-1, ReadSceneText(&other, "begin SceneX\nbegin MaterialX\nname \"m\"\nend ImageMap\n"));
    SceneX open("p");
    // The text stops right after the number, without a newline, and the value still counts.
    EXPECT_EQ(0, ReadSceneText(&open, "begin SceneX\nbegin MaterialX\nname \"m\"\ntransparency 0.5"));
    ASSERT_NE(nullptr, FindMat(open, "m"));
    EXPECT_EQ(0.5, FindMat(open, "m")->transparency());
}

TEST_F(MaterialTest, MapsFlagsAndNeeds)
{
    SceneX scene("s");
    MaterialX* m = new MaterialX(&scene, "m");
    m->setFlag(MaterialColorMapFlag, true);
    m->setColorMap("later");
    EXPECT_TRUE(m->hasMapFlag(MaterialColorMapFlag));
    EXPECT_EQ(nullptr, m->colorMap());
    ImageMap* later = new ImageMap(&scene, "later");
    EXPECT_EQ(later, m->colorMap());  // resolves once the item exists
    // A null name clears the reference and its flag together.
    m->setColorMap(nullptr);
    EXPECT_FALSE(m->hasMapFlag(MaterialColorMapFlag));
    EXPECT_EQ(nullptr, m->colorMap());

    struct Case {
        int flags;
        int needs;
    };
    // The needs are bits joined over the flags that are on: 0x10 gives 1 and 0x20 gives 4, so 0x30
    // gives 5; 0x80 gives 3, so 0xa0 gives 7. The four lowest flags need nothing.
    const Case cases[] = {
        {0xe, 0}, {0x10, 1}, {0x400, 1}, {0x40, 1}, {0x80, 3}, {0x20, 4}, {0x30, 5}, {0xa0, 7}, {0xf, 0},
    };
    for (const Case& c : cases) {
        // Clears the eleven low flags, so that no case inherits bits from the one before.
        m->setFlag(0x7ff, false);
        m->setFlag(c.flags, true);
        EXPECT_EQ(c.needs, m->textureNeeds()) << c.flags;
    }
    m->setFlag(MaterialTransparencyFlag, false);
    EXPECT_TRUE(m->isOpaque());
    m->setFlag(MaterialTransparencyFlag, true);
    EXPECT_FALSE(m->isOpaque());

    // A name of this form refers to an external map by its number, not to a map item in the scene.
    // The scene answers the same question for the materials it holds.
    m->setTransparencyMap("|ExtMap3");
    EXPECT_TRUE(m->usesExternalMap(3));
    EXPECT_FALSE(m->usesExternalMap(1));
    EXPECT_TRUE(scene.usesExternalMap(3));

    // Marking keeps the maps and their files.
    ImageMap* bump = MapWithFile(scene, "bump", "bumpfile", "/p/b.tga");
    m->setBumpMap("bump");
    // Marks are cleared first, so those found afterwards come from markUsed() alone. The map
    // "later" stays unmarked because the material stopped naming it above.
    scene.setAllMarks(false);
    m->markUsed();
    EXPECT_TRUE(m->isMarked());
    EXPECT_TRUE(bump->isMarked());
    EXPECT_TRUE(bump->imageFile()->isMarked());
    EXPECT_FALSE(later->isMarked());
}

TEST_F(MaterialTest, HiddenFillCompanion)
{
    SceneX scene("s");
    MaterialX* wire = new MaterialX(&scene, "Wire");
    wire->setStyle(MaterialWireframe);
    wire->setUseHiddenFillMaterial(true);
    // A companion needs both the hidden line style and the switch. Wire has only the switch and
    // Red only the style, and the count of 2 shows that asking created nothing.
    EXPECT_EQ(nullptr, wire->hiddenFillMaterial());
    MaterialX* red = new MaterialX(&scene, "Red");
    red->setStyle(MaterialHiddenLine);
    EXPECT_EQ(nullptr, red->hiddenFillMaterial());
    EXPECT_EQ(2, scene.materialCount());

    red->setUseHiddenFillMaterial(true);
    red->setHiddenFillColor(ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    // The first request creates the companion in the same scene; later ones return that same item,
    // so the count stays at 3.
    MaterialX* fill = red->hiddenFillMaterial();
    ASSERT_NE(nullptr, fill);
    EXPECT_STREQ("Red_fill_QUORVANE", fill->name());
    EXPECT_EQ(MaterialAbsolute, fill->style());
    EXPECT_FLOAT_EQ(0.4f, fill->diffuse().g);
    // The fill colour was given with alpha 1, but the companion takes only its red, green and
    // blue.
    EXPECT_EQ(0.0f, fill->diffuse().a);
    EXPECT_EQ(fill, red->hiddenFillMaterial());
    EXPECT_EQ(3, scene.materialCount());

    // Setting the fill colour discards the companion; it is made again.
    red->setHiddenFillColor(ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(2, scene.materialCount());
    fill = red->hiddenFillMaterial();
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ(1.0f, fill->diffuse().r);
    EXPECT_EQ(3, scene.materialCount());

    // A long material name gives a long companion name without overrunning anything.
    MaterialX* longName = new MaterialX(&scene, std::string(250, 'L').c_str());
    longName->setStyle(MaterialHiddenLine);
    longName->setUseHiddenFillMaterial(true);
    MaterialX* longFill = longName->hiddenFillMaterial();
    ASSERT_NE(nullptr, longFill);
    // 250 characters plus "_fill" make 255, so the rest of the suffix is cut. What remains still
    // differs from the material's own name, so looking up the companion does not find the material
    // itself.
    EXPECT_EQ(std::string(longFill->name()), std::string(250, 'L') + "_fill") << "cut to 255 characters";
    EXPECT_NE(longFill, longName);
    EXPECT_EQ(longName->hiddenFillMaterial(), longFill);

    // A sweep that takes a material and its companion deletes each once.
    SceneX swept("w");
    MaterialX* doomed = new MaterialX(&swept, "Doomed");
    doomed->setStyle(MaterialHiddenLine);
    doomed->setUseHiddenFillMaterial(true);
    ASSERT_NE(nullptr, doomed->hiddenFillMaterial());
    // Deleting Doomed also removes its companion while the sweep is under way, so the sweep must
    // not touch that item a second time.
    swept.deleteUnusedItems(0);
    EXPECT_EQ(0, swept.materialCount());

    // Deleting the material deletes its companion.
    int before = scene.materialCount();
    delete red;
    // Two items go, Red and its companion. Wire, the long-named material and its companion remain.
    EXPECT_EQ(before - 2, scene.materialCount());
    EXPECT_EQ(nullptr, scene.findMaterial("Red_fill_QUORVANE"));
}

// The companion is saved like any other material. After loading, a request must find the saved one
// by its name; creating another would add one more to the file with each save.
TEST_F(MaterialTest, CompanionSurvivesSaveAndLoadOnce)
{
    SceneX scene("s");
    MaterialX* red = new MaterialX(&scene, "Red");
    red->setStyle(MaterialHiddenLine);
    red->setUseHiddenFillMaterial(true);
    ASSERT_NE(nullptr, red->hiddenFillMaterial());
    std::string first = WriteSceneText(&scene);

    std::string text = first;
    // The second pass starts from text that was itself written after a load, so growth or drift
    // over repeated saves would show up in the final comparison.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SceneX loaded("s");
        ASSERT_EQ(0, ReadSceneText(&loaded, text));
        MaterialX* back = FindMat(loaded, "Red");
        ASSERT_NE(nullptr, back);
        MaterialX* fill = back->hiddenFillMaterial();  // as a render would
        ASSERT_NE(nullptr, fill);
        EXPECT_STREQ("Red_fill_QUORVANE", fill->name());
        EXPECT_EQ(2, loaded.materialCount());
        text = WriteSceneText(&loaded);
        EXPECT_EQ(1, Count(text, "name \"Red_fill_QUORVANE\""));
    }
    EXPECT_EQ(first, text);
}

TEST_F(MaterialTest, EqualityComparesLastPathComponents)
{
    struct Case {
        const char* pathA;
        const char* pathB;
        bool equal;
    };
    // The maps and files have different names in each case, so only the paths can make the
    // materials equal. The directory is ignored, while letter case and extension count.
    const Case cases[] = {
        {"/one/pic.jpg", "/two/pic.jpg", true},
        {"/one/pic.jpg", "/one/Pic.jpg", false},
        {"/one/pic.jpg", "/one/pic.tga", false},
    };
    for (const Case& c : cases) {
        SceneX scene("s");
        MapWithFile(scene, "mapA", "fileA", c.pathA);
        MapWithFile(scene, "mapB", "fileB", c.pathB);
        MaterialX* a = new MaterialX(&scene, "a");
        MaterialX* b = new MaterialX(&scene, "b");
        a->setColorMap("mapA");
        b->setColorMap("mapB");
        EXPECT_EQ(c.equal, a->equals(b)) << c.pathA << " " << c.pathB;
    }

    SceneX scene("s");
    MaterialX* a = new MaterialX(&scene, "a");
    MaterialX* b = new MaterialX(&scene, "b");
    EXPECT_TRUE(a->equals(b));
    // Red differs by 0.0005, which is within the tolerance, and the line width set next is not
    // compared either. The 0.81 further down is 0.01 off and counts as different.
    b->setDiffuse(ColorRGBA(0.8005f, 0.8f, 0.8f, 0.2f));  // alpha is not compared
    b->setLineWidth(9);
    EXPECT_TRUE(a->equals(b));
    b->setDiffuse(ColorRGBA(0.81f, 0.8f, 0.8f, 1.0f));
    EXPECT_FALSE(a->equals(b));
    b->setDiffuse(a->diffuse());
    b->setStyle(MaterialCartoon);
    EXPECT_FALSE(a->equals(b));
    b->setStyle(MaterialStandard);
    // The ambient flag is not among the default flags, so turning it on for one side alone is a
    // difference.
    b->setFlag(MaterialAmbientFlag, true);
    EXPECT_FALSE(a->equals(b));
    b->setFlag(MaterialAmbientFlag, false);
    // A map present on one side only.
    new ImageMap(&scene, "bare");
    b->setSpecularMap("bare");
    EXPECT_FALSE(a->equals(b));
    // Maps present on both sides without image files differ.
    a->setSpecularMap("bare");
    // Both sides name the very same map here, yet without a file there is no path to compare and
    // the result is unequal.
    EXPECT_FALSE(a->equals(b));
}

TEST_F(MaterialTest, MissingMaps)
{
    SceneX scene("s");
    ImageMap* colour = MapWithFile(scene, "colour", "shared", "/p/shared.jpg");
    MapWithFile(scene, "bump", "bumpfile", "/p/b.jpg");
    ImageMap* shine = new ImageMap(&scene, "shine");
    // This map uses the same file as the colour map, so marking that one file missing affects
    // both.
    shine->setImageFile("shared");
    MaterialX* m = new MaterialX(&scene, "m");
    m->setColorMap("colour");
    m->setBumpMap("bump");
    m->setSpecularMap("shine");
    EXPECT_FALSE(m->hasMissingMaps());  // no map flag is on

    m->setFlag(MaterialColorMapFlag | MaterialSpecularMapFlag, true);
    EXPECT_FALSE(m->hasMissingMaps());
    colour->imageFile()->setMissing(true);
    EXPECT_TRUE(m->hasMissingMaps());
    qrqrArray<ImageFile*> files(0, 4);
    m->collectMissingImageFiles(&files);
    // The list is not reduced to distinct files. The bump map adds nothing: its flag is off and
    // its file is not missing.
    ASSERT_EQ(2, files.count());  // the shared file once per map
    EXPECT_EQ(files.item(0), files.item(1));

    // The colour map counts only with the ambient or diffuse colour on.
    m->setFlag(MaterialDiffuseFlag | MaterialSpecularMapFlag, false);
    EXPECT_FALSE(m->hasMissingMaps());
    m->setFlag(MaterialAmbientFlag, true);
    EXPECT_TRUE(m->hasMissingMaps());

    // A flagged map that does not resolve counts as missing, but lists no file.
    colour->imageFile()->setMissing(false);
    m->setFlag(MaterialTransparencyMapFlag, true);
    m->setTransparencyMap("nothing");
    EXPECT_TRUE(m->hasMissingMaps());
    files.clear();
    m->collectMissingImageFiles(&files);
    EXPECT_EQ(0, files.count());
}

// Copying a material with a colour map into another scene by each copy mode.
TEST_F(MaterialTest, CopyModesRelinkTheMaps)
{
    struct Case {
        int mode;
        bool targetHasMap;    // the target holds a map and a file of the same names
        bool targetSamePath;  // and that file has the source file's path
        const char* copyName;
        bool resolvesIntoSource;
        const char* mapName;   // the map the copy names in the target
        bool mapTakesSource;   // that map carries the source map's domain
        const char* fileName;  // the file that map names
        int targetMaps;
        int targetFiles;
    };
    // In an empty target, modes 0 to 4 copy the map and its file. Where the names are taken, mode
    // 0 overwrites the target's map, modes 1, 3 and 4 use it as it stands, and mode 2 adds a new
    // map and file under fresh names. Mode 5 copies neither and keeps resolving into the source
    // scene.
    const Case cases[] = {
        {0, false, false, "M", false, "Map", true, "IF", 1, 1},
        {1, false, false, "M", false, "Map", true, "IF", 1, 1},
        {2, false, false, "M", false, "Map", true, "IF", 1, 1},
        {3, false, false, "M", false, "Map", true, "IF", 1, 1},
        {4, false, false, "M", false, "Map", true, "IF", 1, 1},
        {5, false, false, "M", true, "Map", true, "IF", 0, 0},
        {0, true, true, "M", false, "Map", true, "IF", 1, 1},
        {1, true, true, "M", false, "Map", false, "IF", 1, 1},
        {2, true, true, "M", false, "Map.1", true, "ImageFile.1", 2, 2},
        {3, true, true, "M", false, "Map", false, "IF", 1, 1},
        {4, true, false, "M", false, "Map", false, "IF", 1, 1},
        {5, true, true, "M", true, "Map", true, "IF", 1, 1},
        {2, true, false, "M", false, "Map.1", true, "ImageFile.1", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " target map " << c.targetHasMap);
        SceneX source("S");
        ImageMap* map = MapWithFile(source, "Map", "IF", "/p/pic.jpg");
        Box2 domain;
        // This domain marks the source's map. The target's own map keeps its default, so the low x
        // bound later tells which content the linked map has.
        domain.x.set(0.25, 0.75);
        domain.y.set(0, 1);
        map->setDomain(domain);
        MaterialX* m = new MaterialX(&source, "M");
        m->setColorMap("Map");
        m->setFlag(MaterialColorMapFlag, true);

        SceneX target("T");
        if (c.targetHasMap)
            MapWithFile(target, "Map", "IF", c.targetSamePath ? "/p/pic.jpg" : "/q/other.jpg");
        MaterialX* copy = new MaterialX(&target, m, c.mode);
        EXPECT_STREQ(c.copyName, copy->name());
        ImageMap* linked = copy->colorMap();
        ASSERT_NE(nullptr, linked);
        EXPECT_EQ(c.resolvesIntoSource, linked->owner() == &source);
        EXPECT_STREQ(c.mapName, linked->name());
        Box2 got;
        linked->getDomain(&got);
        EXPECT_EQ(c.mapTakesSource, got.x.min == 0.25);
        ASSERT_NE(nullptr, linked->imageFile());
        EXPECT_STREQ(c.fileName, linked->imageFile()->name());
        EXPECT_EQ(c.targetMaps, target.imageMapCount());
        EXPECT_EQ(c.targetFiles, target.imageFileCount());
        EXPECT_TRUE(copy->hasMapFlag(MaterialColorMapFlag));
        delete copy;
    }

    // Mode 2 makes new maps even in the material's own scene; mode 1 there shares them.
    SceneX scene("S");
    MapWithFile(scene, "Map", "IF", "/p/pic.jpg");
    MaterialX* m = new MaterialX(&scene, "M");
    m->setColorMap("Map");
    MaterialX* two = new MaterialX(&scene, m, 2);
    EXPECT_STREQ("M.1", two->name());
    ASSERT_NE(nullptr, two->colorMap());
    EXPECT_STREQ("Map.1", two->colorMap()->name());
    // Within one scene the new map still shares the existing file, unlike the copy into another
    // scene, where mode 2 made ImageFile.1.
    EXPECT_STREQ("IF", two->colorMap()->imageFile()->name());
    EXPECT_EQ(1, scene.imageFileCount());
    MaterialX* one = new MaterialX(&scene, m, 1);
    EXPECT_EQ(m->colorMap(), one->colorMap());
    MaterialX* named = new MaterialX(&scene, "N", m);
    EXPECT_EQ(m->colorMap(), named->colorMap());

    // A whole-scene copy names the maps and files of the copy, which outlives its source.
    SceneX* original = new SceneX("O");
    MapWithFile(*original, "Map", "IF", "/p/pic.jpg");
    MaterialX* om = new MaterialX(original, "M");
    om->setColorMap("Map");
    SceneX duplicate("D", original);
    delete original;
    MaterialX* dm = FindMat(duplicate, "M");
    ASSERT_NE(nullptr, dm);
    ASSERT_NE(nullptr, dm->colorMap());
    EXPECT_EQ(&duplicate, dm->colorMap()->owner());
    ASSERT_NE(nullptr, dm->colorMap()->imageFile());
    EXPECT_EQ(&duplicate, dm->colorMap()->imageFile()->owner());
    EXPECT_STREQ("/p/pic.jpg", dm->colorMap()->filePathText());
}

TEST_F(MaterialTest, AssignmentsRelinkTheMaps)
{
    SceneX source("S");
    ImageMap* map = MapWithFile(source, "Map", "IF", "/p/pic.jpg");
    // The start time marks the source's map, as the default is 0.
    map->setStartTime(5);
    MaterialX* m = new MaterialX(&source, "M");
    m->setColorMap("Map");
    // Two references to one map must give a single map after copying, not one for each use.
    m->setBumpMap("Map");
    m->setDiffuse(ColorRGBA(1, 0, 0, 1));

    // operator=: a same-named map of the target is overwritten, a missing one copied.
    SceneX target("T");
    ImageMap* existing = MapWithFile(target, "Map", "IF", "/q/other.jpg");
    MaterialX* t = new MaterialX(&target, "M");
    t->setStyle(MaterialHiddenLine);
    t->setUseHiddenFillMaterial(true);
    ASSERT_NE(nullptr, t->hiddenFillMaterial());
    *t = *m;
    EXPECT_EQ(1, target.materialCount());  // the companion went
    EXPECT_EQ(1.0f, t->diffuse().r);
    // The map keeps its identity in the target and only its contents change: the start time and
    // path are the source's, and the file count stays at 1.
    EXPECT_EQ(existing, t->colorMap());
    EXPECT_EQ(existing, t->bumpMap());
    EXPECT_EQ(5.0, existing->startTime());
    EXPECT_STREQ("/p/pic.jpg", existing->filePathText());
    EXPECT_EQ(1, target.imageFileCount());

    // assignLinked: a same-named map is named and left alone; a missing one is copied.
    SceneX linkedScene("L");
    ImageMap* kept = MapWithFile(linkedScene, "Map", "IF", "/q/other.jpg");
    MaterialX* l = new MaterialX(&linkedScene, "M");
    // The same setup with the opposite outcome: the material is linked to the map already present,
    // whose start time and path stay as they were.
    l->assignLinked(m);
    EXPECT_EQ(kept, l->colorMap());
    EXPECT_EQ(0.0, kept->startTime());
    EXPECT_STREQ("/q/other.jpg", kept->filePathText());
    SceneX empty("E");
    MaterialX* e = new MaterialX(&empty, "M");
    e->assignLinked(m);
    ASSERT_NE(nullptr, e->colorMap());
    EXPECT_EQ(&empty, e->colorMap()->owner());
    EXPECT_EQ(5.0, e->colorMap()->startTime());
    // The colour and bump references share the one copied map, and with it the one copied file.
    EXPECT_EQ(1, empty.imageMapCount());
    EXPECT_EQ(1, empty.imageFileCount());

    // Within one scene operator= takes the source's references.
    MaterialX* same = new MaterialX(&source, "Same");
    *same = *m;
    // Source and target share a scene here, so the names already resolve to the right map and
    // nothing is duplicated.
    EXPECT_EQ(map, same->colorMap());
    EXPECT_EQ(1, source.imageMapCount());

    // A source without maps clears the references.
    MaterialX* plain = new MaterialX(&source, "Plain");
    *same = *plain;
    EXPECT_EQ(nullptr, same->colorMap());
}
