/*
 * Checks how an ObjectP is written as a text block, read back, copied between scenes and saved or
 * loaded as an OBJ file. The round-trip tests write an object, read the text into a second scene,
 * find the object there by name and demand that writing it again gives the same text. Others feed
 * hand-written blocks to the reader, or build materials with the same name in two scenes and use
 * their transparency to tell whether a material was shared, copied or overwritten. Several tests
 * reuse one object or material through a series of checks, so the order of those steps matters.
 */
#include "geometry2d/InputProfile2.h"
#include "tests/objects/SceneText.h"

#include <algorithm>

namespace {

using ObjectPRecords = SceneTest;

// Blank lines are dropped before the search, so expected lists hold only lines with text. The
// result starts at the first line equal to the wanted one; if there is none, find gives end() and
// the result is an empty vector, which then fails the comparison instead of crashing.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first)
{
    std::vector<std::string> lines;
    for (const std::string& l : TrimmedLines(text))
        if (!l.empty())
            lines.push_back(l);
    auto it = std::find(lines.begin(), lines.end(), first);
    return std::vector<std::string>(it, lines.end());
}

TEST_F(ObjectPRecords, DefaultObjectWritesItsLinesAndRoundTrips)
{
    ObjectP* obj = new ObjectP(&scene, "thing");
    std::string text = WriteBlockText(obj);
    // The vectors are compared element by element, so this list fixes the order of the keywords
    // and the number format as well as the values. A new keyword written after hardShadingAngle
    // needs its entry here at the same place.
    std::vector<std::string> want = {"hardShadingAngle -1.0",
                                     "mapAutoFit 1",
                                     "mapType \"MAP_TYPE_UV\"",
                                     "mapScale 1.000000 1.000000 1.000000",
                                     "mapPosition 0.000000 0.000000 0.000000",
                                     "mapRotation 0.000000 0.000000 0.000000",
                                     "mapRepeatX 0",
                                     "mapRepeatY 0",
                                     "mapMirrorX 0",
                                     "mapMirrorY 0",
                                     "mapProportional 1",
                                     "filename \"\"",
                                     "fileType \"Unknown\"",
                                     "origName \"thing\"",
                                     "selected 0",
                                     "primitiveType CUSTOM",
                                     "primVal1 200.000000",
                                     "primVal2 0.000000",
                                     "primVal3 0.000000",
                                     "faceOn1 1",
                                     "faceOn2 1",
                                     "faceOn3 1",
                                     "faceOn4 1",
                                     "faceOn5 1",
                                     "faceOn6 1",
                                     "flatPreview 3.000000",
                                     "flatRender 0.500000",
                                     "material 0 \"defaultMtl\"",
                                     "material 1 \"defaultMtl\"",
                                     "material 2 \"defaultMtl\"",
                                     "material 3 \"defaultMtl\"",
                                     "material 4 \"defaultMtl\"",
                                     "material 5 \"defaultMtl\"",
                                     "begin GeometryCmd",
                                     "# 0 vertices  0 texture vertices  0 normals",
                                     "# 0 elements",
                                     "end GeometryCmd",
                                     "end ObjectP"};
    // Starting at the first property leaves the block's opening lines out of the comparison.
    std::vector<std::string> got = LinesFrom(text, "hardShadingAngle -1.0");
    while (!got.empty() && got.back().empty())
        got.pop_back();
    EXPECT_EQ(got, want) << text;

    // Read back into another scene and written again: the same text.
    SceneX other("other");
    ASSERT_EQ(ReadBlockText(&other, text), 0);
    // A failed lookup stays null through the static_cast, so the assertion after it still catches
    // it. The cast itself does not check the type; it relies on the name belonging to an ObjectP.
    ObjectP* back = static_cast<ObjectP*>(other.findObject("thing"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fileType(), FileTypeUnknown);
    EXPECT_EQ(WriteBlockText(back), text);
}

// Runs one block full of conflicting, out-of-range and oddly quoted values through the reader,
// then checks the setters for a cylinder, a long path and the file type names.
TEST_F(ObjectPRecords, KeywordEdgeCases)
{
    ObjectP* obj = new ObjectP(&scene, "edge");
    // The scene already holds an object called "edge" when this block is read. After C++
    // unescaping, material 2's name holds a backslash and a quote; together they come back as the
    // single underscore in bad_name.
    std::string text = "begin ObjectP\nname \"edge\"\nhardShadingAngle -0.5\nmapType \"MAP_TYPE_CUBIC\"\n"
                       "mapScale 2 2 2\nmapMirrorY 1\nprimitiveType SPHERE\nprimitiveType CUSTOM\n"
                       "primVal1 50\nprimVal2 80\nmaterial 7 \"gold\"\nmaterial 2 \"bad\\\"name\"\n"
                       "fileType \"QRO\"\nfilename \"/models/a.obj,3,4\"\nend ObjectP\n";
    ASSERT_EQ(ReadBlockText(&scene, text), 0);
    // The object is looked up again after the read, so the checks apply to whatever the scene now
    // files under the name and do not rely on the earlier pointer.
    obj = static_cast<ObjectP*>(scene.findObject("edge"));
    ASSERT_NE(obj, nullptr);
    // Of the two primitiveType lines the first one counts: CUSTOM after SPHERE changes nothing.
    EXPECT_EQ(obj->primitiveType(), PrimitiveSphere);
    // For a sphere the second and third values answer with the first: the block gives 50 and 80,
    // and both read 50.
    EXPECT_EQ(obj->primVal2(), 50.0);
    EXPECT_EQ(obj->primVal3(), 50.0);
    EXPECT_EQ(obj->hardShadingAngle(), -0.5);
    // The block's map keywords are expected to have no effect: type, scale and mirroring keep the
    // defaults that the first test lists.
    EXPECT_EQ(obj->mapType(), MapTypeUV);
    EXPECT_EQ(obj->mapScale().x, 1.0);
    EXPECT_FALSE(obj->mapMirrorY());
    EXPECT_EQ(obj->materialCount(true), 6);
    EXPECT_STREQ(obj->materialRef(2, true)->name(), "bad_name");
    // Six slots exist, 0 to 5, so the line for material 7 is passed over and asking for that slot
    // gives null.
    EXPECT_EQ(obj->materialRef(7, true), nullptr);
    EXPECT_EQ(obj->fileType(), FileTypeQRO);
    // The file name ends at the first comma, so ",3,4" is not part of it.
    EXPECT_STREQ(obj->fileName(), "/models/a.obj");
    EXPECT_TRUE(obj->meshFlags() & RebuildMesh);
    std::string written = WriteBlockText(obj);
    // The angle -0.5 is kept in memory, as checked above, yet it is written as -1.0. An angle like
    // this therefore does not survive a round trip.
    EXPECT_NE(written.find("hardShadingAngle -1.0"), std::string::npos);
    EXPECT_NE(written.find("mapScale 1.000000 1.000000 1.000000"), std::string::npos);
    EXPECT_EQ(written.find("GeometryCmd"), std::string::npos);  // a primitive's mesh is not stored

    ObjectP* cyl = new ObjectP(&scene, "cyl");
    cyl->setPrimitiveType(PrimitiveCylinder);
    cyl->setPrimVal1(50);
    cyl->setPrimVal2(80);
    cyl->setPrimVal3(10);
    // The third value was set to 10 but reads back as 50, the cylinder's first value.
    EXPECT_EQ(cyl->primVal3(), 50.0);
    EXPECT_TRUE(cyl->faceOn(6));
    cyl->setFaceOn(6, false);
    // With face 6 switched off, allFacesOn still answers true for a cylinder.
    EXPECT_TRUE(cyl->allFacesOn());

    // A long path with a double quote survives the round trip whole.
    std::string longPath = "/" + std::string(240, 'p') + "/say \"hi\".obj";
    // The path has 1 + 240 + 13 = 254 characters, and its quotes must come back as quotes, unlike
    // the quote in the material name above.
    ObjectP* named = new ObjectP(&scene, "named");
    named->setFileName(longPath.c_str());
    SceneX copyScene("copy");
    ASSERT_EQ(ReadBlockText(&copyScene, WriteBlockText(named)), 0);
    ObjectP* namedBack = static_cast<ObjectP*>(copyScene.findObject("named"));
    ASSERT_NE(namedBack, nullptr);
    EXPECT_EQ(std::string(namedBack->fileName()), longPath);

    // One object goes through all the names, so each pass starts from the type set before it. The
    // unknown name "junk" comes right after "QRO" and is expected to answer QRO.
    for (const char* name : {"FACT", "C4D", "OBJ", "DXF", "LWO", "3DS", "Unknown", "QRO", "junk"}) {
        cyl->setFileTypeByName(name);
        std::string expect = std::string(name) == "junk" ? "QRO" : name;
        EXPECT_EQ(cyl->fileTypeName(), expect);
    }
}

// An unknown nested block or an end line with the wrong name gives -1. Unreadable or absent values
// give 0, and so does text that simply stops inside a nested block.
TEST_F(ObjectPRecords, BadBlocksAnswerErrors)
{
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"begin ObjectP\nname \"a\"\nbegin Something\nend ObjectP\n", -1},
        {"begin ObjectP\nname \"a\"\nend ObjectQ\n", -1},
        {"begin ObjectP\nname \"a\"\nprimVal1 x\nfaceOn1 q\nselected\n", 0},
        {"begin ObjectP\nname \"a\"\nbegin GeometryCmd\nv 1 2 3\nf3 0 0 0 0\n", 0},  // truncated
    };
    for (const auto& c : cases) {
        // A fresh scene for each case keeps the object "a" of one block from meeting that of the
        // next.
        SceneX s("bad");
        EXPECT_EQ(ReadBlockText(&s, c.text), c.result) << c.text;
    }
    // Over-long lines and binary junk inside an object block end in an
    // error or are skipped; nothing is read out of bounds.
    std::string junk = "begin ObjectP\nname \"j\"\nmaterial 0 \"" + std::string(100000, 'x') + "\"\norigName " +
                       std::string(100000, 'y') + "\nbegin GeometryCmd\nv 1 2 3\n";
    // 7919 is odd, so any 256 passes in a row produce every byte value once, zero and line breaks
    // included. The first bytes are 0, 239 and 222.
    for (int i = 0; i < 5000; ++i)
        junk += static_cast<char>((i * 7919) & 0xff);
    // The face count is far beyond a 32-bit int. The two end lines let a reader that got through
    // the junk close both blocks normally.
    junk += "\nfn 99999999999999 0\nend GeometryCmd\nend ObjectP\n";
    SceneX s("junk");
    int result = ReadBlockText(&s, junk);
    EXPECT_TRUE(result == 0 || result == -1);
    // Either result is accepted above, so the object may or may not exist. If it does, its
    // origName, given as 100000 characters, must be cut to at most 255, and no polygon may have
    // been made.
    if (ObjectP* j = static_cast<ObjectP*>(s.findObject("j"))) {
        EXPECT_LE(std::string(j->origName()).size(), 255u);
        EXPECT_EQ(j->polyMesh().polygonCount(), 0);
    }
}

// Covers a triangle, a two-point line and polygons of three and five corners, with different mixes
// of texture coordinates and normals.
TEST_F(ObjectPRecords, ModelMeshRoundTripsThroughSceneText)
{
    ObjectP* model = new ObjectP(&scene, "model");
    PolyMesh& m = model->polyMesh();
    for (int i = 0; i < 6; ++i)
        m.addPoint(Vector3(i, i * 0.5, -i));
    for (int i = 0; i < 3; ++i)
        m.addUV(Vector3(i * 0.25, 1, 0));
    for (int i = 0; i < 2; ++i)
        m.addNormal(Vector3(0, i, 1 - i));
    int tri[3] = {5, 1, 2}, uv[3] = {2, 1, 0}, nn[3] = {1, 1, 0};
    m.addPolygon(0, 2, 3, tri, 3, uv, 3, nn, -1);
    int line[2] = {3, 4};
    m.addPolygon(1, 0, 2, line, 0, nullptr, 0, nullptr, -1);
    int pts[3] = {0, 4, 5};
    m.addPolygon(2, 1, 3, pts, 0, nullptr, 3, nn, -1);
    int five[5] = {0, 1, 2, 3, 4}, fiveUV[5] = {0, 1, 2, 0, 1};
    m.addPolygon(0, 3, 5, five, 5, fiveUV, 0, nullptr, -1);
    std::string text = WriteBlockText(model);
    // Writing renumbers the indices in order of first use. The triangle's points 5, 1, 2 become 0,
    // 1, 2, its texture coordinates 2, 1, 0 become 0, 1, 2, and its normals 1, 1, 0 become 0, 0,
    // 1. Point 0 is first used by the third polygon and becomes 5, hence "5//0" there and "5/2" in
    // the last one.
    EXPECT_NE(text.find("f3 2 0/0/0 1/1/0 2/2/1"), std::string::npos) << text;
    EXPECT_NE(text.find("pn 3 1 5//0 4//0 0//1"), std::string::npos) << text;
    EXPECT_NE(text.find("fn 5 3 5/2 1/1 2/0 3/2 4/1"), std::string::npos) << text;

    SceneX other("other");
    ASSERT_EQ(ReadBlockText(&other, text), 0);
    ObjectP* back = static_cast<ObjectP*>(other.findObject("model"));
    ASSERT_NE(back, nullptr);
    PolyMesh& b = back->polyMesh();
    ASSERT_EQ(b.polygonCount(), 4);
    EXPECT_EQ(b.pointCount(), 6);
    for (int i = 0; i < 4; ++i) {
        // Index values differ between the two meshes after the renumbering, so the corners are
        // compared through the coordinates they point at. These are whole numbers, halves and
        // quarters, which a few decimals hold exactly, so a distance of exactly 0 can be demanded.
        const MeshFace &x = m.face(i), &y = b.face(i);
        ASSERT_EQ(x.count, y.count);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.part, y.part);
        EXPECT_EQ(x.uvIndices == nullptr, y.uvIndices == nullptr);
        EXPECT_EQ(x.normalIndices == nullptr, y.normalIndices == nullptr);
        for (int k = 0; k < x.count; ++k) {
            EXPECT_EQ(Vector3::distance(m.point(x.vertexIndices[k]), b.point(y.vertexIndices[k])), 0.0);
            if (x.uvIndices) {
                EXPECT_EQ(Vector3::distance(m.uv(x.uvIndices[k]), b.uv(y.uvIndices[k])), 0.0);
            }
            if (x.normalIndices) {
                EXPECT_EQ(Vector3::distance(m.normal(x.normalIndices[k]), b.normal(y.normalIndices[k])), 0.0);
            }
        }
    }
    // The mesh read back is already numbered by first use, so a second write renumbers nothing and
    // the text stays the same.
    EXPECT_EQ(WriteBlockText(back), text);
}

TEST_F(ObjectPRecords, CopyModesBuildMaterialReferences)
{
    MaterialX* gold = new MaterialX(&scene, "gold");
    gold->setTransparency(0.5);
    new MaterialX(&scene, "defaultMtl");
    ObjectP* source = new ObjectP(&scene, "src");
    // Gold is set with the flag true only, which is why the transparency query with false finds
    // nothing.
    source->setMaterial(0, "gold", true);
    EXPECT_TRUE(source->hasTransparency(true));
    EXPECT_FALSE(source->hasTransparency(false));

    // Same scene, mode 0: the same reference.
    ObjectP* same = new ObjectP(&scene, source, 0);
    EXPECT_TRUE(*same->materialRef(0, true) == *source->materialRef(0, true));
    EXPECT_TRUE(same->sameMaterials(1, source));
    EXPECT_FALSE(same->sameMaterials(0, source));
    // No material has this name. The copy made before this change no longer matches the source, so
    // it holds references of its own; in another scene the slot falls back to defaultMtl.
    source->setMaterial(1, "missing", true);
    EXPECT_FALSE(same->sameMaterials(1, source));

    // Another scene without the name: a copied material.
    SceneX other("other");
    new MaterialX(&other, "defaultMtl");
    ObjectP* copied = new ObjectP(&other, source, 1);
    MaterialX* m = copied->material(0, true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->owner(), &other);
    EXPECT_EQ(m->transparency(), 0.5);
    EXPECT_STREQ(copied->materialRef(1, true)->name(), "defaultMtl");

    // The target has the name: mode 1 leaves its material alone, mode 0 assigns.
    SceneX third("third");
    MaterialX* local = new MaterialX(&third, "gold");
    // Mode 1 has to be tested before mode 0, because both meet the same local gold and mode 0
    // overwrites its transparency of 0.0 with 0.5.
    new ObjectP(&third, source, 1);
    EXPECT_EQ(local->transparency(), 0.0);
    ObjectP* assigned = new ObjectP(&third, source, 0);
    EXPECT_EQ(local->transparency(), 0.5);
    EXPECT_EQ(assigned->material(0, true), local);

    // Mode 5 keeps the very reference.
    ObjectP* kept = new ObjectP(&third, source, 5);
    EXPECT_EQ(kept->material(0, true), gold);

    // Faces take the material of their part; unknown slots fall back.
    source->setPrimitiveType(PrimitiveCube);
    // The mesh has to be rebuilt as a cube before faceMaterial can be asked about its faces. Face
    // 0 then leads to slot 0 and gold, while 100000 is far past the cube's last face.
    source->invalidate(RebuildMesh);
    source->mesh(0, nullptr);
    EXPECT_EQ(source->faceMaterial(0, true), gold);
    EXPECT_EQ(source->faceMaterial(100000, true), scene.findMaterial("defaultMtl"));
    source->markUsed();
    EXPECT_TRUE(gold->isMarked());

    // Copies with modes 0 and 4 whose name the scene already has are not
    // filed in it: their maker deletes them.
    DeleteSceneItem(same);
    DeleteSceneItem(assigned);
}

// Compares three ways of taking over another object: relinkFrom finds local materials by name,
// assignFrom also overwrites their contents, and copyMeshFrom brings the mesh.
TEST_F(ObjectPRecords, AssignRelinkAndReloadMeshes)
{
    SceneX other("other");
    MaterialX* theirs = new MaterialX(&other, "chrome");
    theirs->setTransparency(0.75);
    ObjectP* source = new ObjectP(&other, "src");
    source->setMaterial(0, "chrome", true);
    // No material called "lost" exists, so relinking must replace this reference with defaultMtl.
    source->setMaterial(1, "lost", true);
    source->setPrimitiveType(PrimitiveCube);
    source->setPrimVal1(7);
    source->setHardShadingAngle(-1.0, false);

    MaterialX* mine = new MaterialX(&scene, "chrome");
    ObjectP* relinked = new ObjectP(&scene, "relinked");
    int stamp = relinked->changeStamp();
    relinked->relinkFrom(source);
    EXPECT_EQ(relinked->material(0, true), mine);
    EXPECT_EQ(mine->transparency(), 0.0);  // relinking leaves the local material alone
    EXPECT_STREQ(relinked->materialRef(1, true)->name(), "defaultMtl");
    EXPECT_EQ(relinked->primitiveType(), PrimitiveCube);
    EXPECT_EQ(relinked->primVal1(), 7.0);
    // The whole relink counts as one change, however many settings it brings over.
    EXPECT_EQ(relinked->changeStamp(), stamp + 1);

    ObjectP* assigned = new ObjectP(&scene, "assigned");
    // This has to come after the relink checks: both objects resolve "chrome" to the same local
    // material, and this call changes its transparency from 0 to 0.75.
    assigned->assignFrom(source);
    EXPECT_EQ(assigned->material(0, true), mine);
    EXPECT_EQ(mine->transparency(), 0.75);  // assignment takes the other's contents

    // A reload takes the mesh and smooths it again.
    ObjectP* model = new ObjectP(&scene, "model");
    model->setHardShadingAngle(30.0, false);
    ObjectP* fresh = new ObjectP(&other, "fresh");
    PolyMesh& m = fresh->polyMesh();
    m.addPoint(Vector3(0, 0, 0));
    m.addPoint(Vector3(1, 0, 0));
    m.addPoint(Vector3(0, 1, 0));
    int tri[3] = {0, 1, 2};
    m.addPolygon(0, 0, 3, tri, 0, nullptr, 0, nullptr, -1);
    model->copyMeshFrom(fresh);
    EXPECT_EQ(model->polyMesh().polygonCount(), 1);
    // The triangle was added without normals, so these three, one for each corner, can only come
    // from the smoothing.
    EXPECT_EQ(model->polyMesh().normalCount(), 3);
    EXPECT_EQ(model->hardShadingAngle(), -1.0);  // the other's angle was exactly -1
    EXPECT_EQ(model->bounds().x.max, 1.0);
}

TEST_F(ObjectPRecords, DeletedWhileReadingItsMesh)
{
    ObjectP* obj = new ObjectP(&scene, "half");
    int depth = 0;
    // The text stops before the end of the geometry block. That is no error: the read returns 0,
    // and the half-read block stays with the object, waiting for more lines.
    ASSERT_EQ(ReadBlockText(obj, "begin GeometryCmd\nv 0 0 0\n", &depth), 0);
    EXPECT_TRUE(obj->hasPendingGeometry());
    EXPECT_EQ(depth, 2);
    DeleteSceneItem(obj);  // frees the pending block (the leak check sees it)
}

TEST_F(ObjectPRecords, ObjFilesLoadAndSave)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("in.obj");
    dmxtest::WriteFileText(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ObjectP* obj = new ObjectP(&scene, "loaded");
    int stamp = obj->changeStamp();
    // A failed load returns -1 and must leave the change stamp alone; the successful one below
    // raises it by exactly one.
    EXPECT_EQ(obj->loadObjFile(dir.file("none.obj").c_str()), -1);
    EXPECT_EQ(obj->changeStamp(), stamp);
    ASSERT_EQ(obj->loadObjFile(path.c_str()), 0);
    EXPECT_EQ(obj->changeStamp(), stamp + 1);
    EXPECT_STREQ(obj->fileName(), path.c_str());
    EXPECT_EQ(obj->polyMesh().polygonCount(), 1);
    // The profiles' "infileObj" input reads through the same reader.
    InputProfile2 profile;
    ASSERT_EQ(ReadBlockText(&profile, "infileObj \"" + path + "\"\n"), 0);
    // The file's single triangle gives the profile one loop.
    EXPECT_EQ(profile.loops.count(), 1);

    std::string out = dir.file("out.obj");
    ASSERT_EQ(obj->saveObjFile(out.c_str()), 0);
    // The exact text is fixed, blank lines and count comments included. Indices in an OBJ file
    // start at 1, unlike the zero-based ones in the scene text, and a face without texture
    // coordinates or normals is written with bare point numbers.
    EXPECT_EQ(dmxtest::ReadFileText(out), "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
                                          "v 0.000000 1.000000 0.000000\n# 3 vertices\n\n# 0 texture vertices\n\n"
                                          "# 0 normals\n\nf 1 2 3\n# 1 elements\n");
}

}  // namespace
