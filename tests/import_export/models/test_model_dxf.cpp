// DXF models: our files read back and by assimp and ezdxf, a file ezdxf
// writes, the palette, layer and material names, damaged files.
#include <algorithm>
#include <sstream>

#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelDxf.h"
#include "tests/import_export/models/ModelFixture.h"

namespace {

// Checks write_dxf and read_dxf against each other and against two other DXF readers. A test
// exports objects and looks at the text, or builds DXF text by hand with Face and Entities, then
// reads the file and examines the ImportScene. assimp and ezdxf are asked when they are installed,
// and the checks that need them are passed over otherwise. The palette test works on the colour
// and name functions alone, without a file. The last test damages and cuts a file and compares the
// note left by read_dxf with byte and line positions worked out here.
class ModelDxf : public ModelTest {};

const char* Python()
{
    // The system's interpreter is preferred, since another python3 found on the path may not see
    // the packages installed for the system.
    return std::ifstream("/usr/bin/python3").good() ? "/usr/bin/python3" : "python3";
}

bool HaveEzdxf()
{
    return std::system((std::string(Python()) + " -c 'import ezdxf' > /dev/null 2>&1").c_str()) == 0;
}

std::string RunPython(const std::string& script, const std::string& arg)
{
    // The script goes to the shell in single quotes, so it must hold none itself. Error output is
    // joined in, so a failing script shows up in the text.
    return RunCommand(std::string(Python()) + " -c '" + script + "' '" + arg + "' 2>&1");
}

int Read(ImportScene& in, const std::string& file)
{
    return read_dxf(file.c_str(), in.parent(), in.created);
}

TEST_F(ModelDxf, SceneRoundTripAssimpAndEzdxf)
{
    ObjectP* c = cube();
    ObjectX* x = logo();
    SetProfileFrame(2);
    std::string file = path("scene.dxf");
    ASSERT_EQ(write_dxf(file.c_str(), list({c, x}), true, 1, "\r\n"), 0);
    EXPECT_EQ(GetProfileMFrame(), 2);
    SetProfileFrame(0);
    std::string text = dmxtest::ReadFileText(file);
    EXPECT_EQ(
        text.rfind("999\r\nCREATED_BY_QUORVANE_3D-DIMENSIATOR\r\n999\r\nDXF_FILE\r\n  0\r\nSECTION\r\n  2\r\n"
                   "ENTITIES\r\n0\r\n3DFACE\r\n  8\r\nCube-Sec_1\r\n62\r\n   1\r\n10\r\n",
                   0),
        0u);
    // The tail is 3 + 8 + 6 + 5 = 22 characters with CR LF line ends.
    EXPECT_EQ(text.substr(text.size() - 22), "0\r\nENDSEC\r\n   0\r\nEOF\r\n");

    // The cube gives 6 quads with 24 corners; the split frames of the logo are added below.
    int faces = 6, corners = 24;
    std::vector<int> logoFaces;
    for (int f = 0; f < 3; ++f) {
        PolyMesh quads;
        FanSplitPolygons(meshAt(x, f), quads, 4);
        logoFaces.push_back(FaceCount(quads));
        faces += logoFaces.back();
        for (int i = 0; i < quads.polygonCount(); ++i)
            corners += quads.face(i).kind == 0 ? quads.face(i).count : 0;
    }
    if (HaveAssimp()) {
        AssimpCounts counts = AssimpInfo(file);
        EXPECT_EQ(counts.faces, faces);
        // Each face carries its own corners in the file, so the vertex count is compared with
        // corners and not with shared points.
        EXPECT_EQ(counts.vertices, corners);
    }
    if (HaveEzdxf()) {
        // Every entity a 3DFACE; its layer, colour and first corner.
        std::string out = RunPython(
            "import sys, ezdxf\n"
            "doc = ezdxf.readfile(sys.argv[1])\n"
            "for e in doc.modelspace():\n"
            "    print(e.dxftype(), e.dxf.layer, e.dxf.color, \"%.4f %.4f %.4f\" % tuple(e.dxf.vtx0))\n",
            file);
        std::istringstream lines(out);
        std::string line;
        std::map<std::string, int> perLayer;
        std::map<std::string, int> colours;
        int total = 0;
        // These layer names hold no spaces, so splitting at blanks works; the coordinates stay
        // unread. A Python error would arrive here as a line whose first word is not 3DFACE.
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string type, layer;
            int colour = 0;
            words >> type >> layer >> colour;
            EXPECT_EQ(type, "3DFACE") << line;
            ++perLayer[layer];
            colours[layer] = colour;
            ++total;
        }
        EXPECT_EQ(total, faces) << out;
        EXPECT_EQ(perLayer["Cube-Sec_1"], 3);
        EXPECT_EQ(colours["Cube-Sec_1"], 1);    // the first section: Red
        EXPECT_EQ(colours["Cube-Sec_2"], 252);  // a later section of an ObjectP: grey
        EXPECT_EQ(perLayer["Logo-Frm3-Sec_1"], logoFaces[2]);
        EXPECT_EQ(colours["Logo-Frm2-Sec_1"], 1);
    }

    ImportScene in;
    ASSERT_EQ(Read(in, file), 0);
    ASSERT_EQ(in.count(), 5);
    ObjectP* front = in.named("Cube-Sec_1");
    ObjectP* back = in.named("Cube-Sec_2");
    ASSERT_TRUE(front && back);
    EXPECT_EQ(FaceCount(front->polyMesh()), 3);
    EXPECT_EQ(front->polyMesh().pointCount(), 8);  // welded: 12 corners on 8 points
    std::vector<Vector3> cubePoints;
    for (int i = 0; i < 8; ++i)
        cubePoints.push_back(c->polyMesh().point(i));
    EXPECT_TRUE(SamePoints(front->polyMesh(), cubePoints));
    // A colour number is what the file says of a material, so the name Red is lost and the reader
    // forms a name from the number.
    EXPECT_STREQ(front->materialRef(0, true)->name(), "DXF color 1");
    EXPECT_STREQ(back->materialRef(0, true)->name(), "DXF color 252");
    MaterialX* red = in.material("DXF color 1");
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(red->diffuse().g, 0.0f);
    for (int f = 0; f < 3; ++f) {
        ObjectP* o = in.named("Logo-Frm" + std::to_string(f + 1) + "-Sec_1");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(FaceCount(o->polyMesh()), logoFaces[f]);
        EXPECT_STREQ(o->materialRef(0, true)->name(), "DXF color 1");
    }
}

TEST_F(ModelDxf, Palette)
{
    struct Case {
        int index;
        double r, g, b;
    };
    const Case cases[] = {{1, 1, 0, 0},
                          {7, 1, 1, 1},
                          {8, 0, 0, 0},
                          {11, 1, 0.498, 0.498},
                          {20, 1, 0.247, 0},
                          {34, 0.498, 0.247, 0},
                          {47, 0.298, 0.263, 0.149},
                          {62, 0.494, 0.651, 0.0},
                          {214, 0.506, 0, 0.506},
                          {250, 0.196, 0.196, 0.196},
                          {255, 0.867, 0.867, 0.867},
                          {256, 1, 1, 1}};
    for (const Case& c : cases) {
        ColorRGBA colour;
        ASSERT_EQ(DxfColorToRGBA(c.index, colour), 0);
        EXPECT_NEAR(colour.r, c.r, 1e-6) << c.index;
        EXPECT_NEAR(colour.g, c.g, 1e-6) << c.index;
        EXPECT_NEAR(colour.b, c.b, 1e-6) << c.index;
        EXPECT_EQ(colour.a, 1.0f);
    }
    ColorRGBA kept(0.1f, 0.2f, 0.3f, 0.4f);
    // Outside 1 to 256 the call returns -1 and leaves the colour passed in as it was.
    EXPECT_EQ(DxfColorToRGBA(0, kept), -1);
    EXPECT_EQ(DxfColorToRGBA(257, kept), -1);
    EXPECT_EQ(kept.r, 0.1f);
    EXPECT_EQ(NearestDxfColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f)), 252);
    EXPECT_EQ(NearestDxfColor(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)), 1);
    EXPECT_EQ(NearestDxfColor(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f)), 7);  // before 256
    std::string name = "a b!c.d\\e/f(g)h,i";
    // Each of the eight characters that are not letters becomes one underscore, so the length
    // stays 17.
    SanitizeDxfName(name);
    EXPECT_EQ(name, "a_b_c_d_e_f_g_h_i");
}

TEST_F(ModelDxf, SectionsNamesAndAxes)
{
    // "Logo 1": one profile (not time-switched), Red on part 0, Blue on 2.
    ObjectX* x = new ObjectX(&scene, "Logo 1");
    x->setFace(face({Square(0, 0, 10)})->name());
    ObjectXStyle* s = style(bevel(kStraight), 5.0);
    // The back takes material index 2, where Blue is set below. It comes out as Sec_3 because
    // parts count from 0 and sections from 1.
    s->setBackMtlIdx(2);
    x->setStyle(s->name());
    x->setMaterial(0, "Red", true);
    x->setMaterial(2, "Blue", true);
    ObjectP* o = new ObjectP(&scene, "Tri");
    const int t[3] = {0, 1, 2};
    // The file's axes are x, -z, y: the point (1, 2, 3) becomes 1, -3, 2 under codes 10, 20 and
    // 30. A zero z is negated too, which is why the text has -0.000000.
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3(1, 0, 0)})
        o->polyMesh().addPoint(p);
    o->polyMesh().addPolygon(0, -1, 3, t, 0, nullptr, 0, nullptr, -1);
    o->updateMesh(1);
    std::string file = path("names.dxf");
    ASSERT_EQ(write_dxf(file.c_str(), list({o}), false, 1, "\n"), 0);
    std::string text = dmxtest::ReadFileText(file);
    // With false as the third argument this ObjectP goes on the layer Dimen_Export in colour 252,
    // not on a layer named after it.
    EXPECT_NE(text.find("  8\nDimen_Export\n62\n   252\n10\n1.000000\n20\n-3.000000\n30\n2.000000\n"),
              std::string::npos);
    // The triangle's third corner again as the fourth.
    EXPECT_NE(text.find("13\n1.000000\n23\n-0.000000\n33\n0.000000\n"), std::string::npos);

    // "Logo 1": a layer and colour for each part that has faces.
    PolyMesh* m = x->mesh(1, nullptr);
    ASSERT_NE(m, nullptr);
    // Makes sure that parts 0 and 2 have faces before their sections are looked for in the file.
    PartCounts parts = CountFacesByPart(*m, nullptr, nullptr);
    ASSERT_GT(parts.count[0], 0);
    ASSERT_GT(parts.count[2], 0);
    ASSERT_EQ(write_dxf(file.c_str(), list({x}), false, 1, "\r\n"), 0);
    text = dmxtest::ReadFileText(file);
    EXPECT_NE(text.find("Logo_1-Sec_1\r\n62\r\n   1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Logo_1-Sec_3\r\n62\r\n   5\r\n"), std::string::npos);
    EXPECT_EQ(text.find("-Sec_4"), std::string::npos);

    ImportScene in;
    ASSERT_EQ(Read(in, file), 0);
    ASSERT_NE(in.named("Logo_1-Sec_1"), nullptr);
    ASSERT_NE(in.named("Logo_1-Sec_3"), nullptr);
    EXPECT_STREQ(in.named("Logo_1-Sec_3")->materialRef(0, true)->name(), "DXF color 5");
    EXPECT_EQ(write_dxf(path("no/such/folder/x.dxf").c_str(), list({o}), false, 1, "\n"), -1);
    // An object without faces stops the export: no file is left.
    ObjectP* empty = new ObjectP(&scene, "Empty");
    std::string stopped = path("stopped.dxf");
    EXPECT_EQ(write_dxf(stopped.c_str(), list({o, empty}), false, 1, "\n"), -1);
    EXPECT_FALSE(std::ifstream(stopped).good());
}

// A face of four corners: "0 3DFACE", the codes given, the corners.
std::string Face(const std::string& codes, double z = 0.0)
{
    std::string s = "0\n3DFACE\n" + codes;
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corner number is the second digit of the code: corner 2 gives 12, 22 and 32 with the
    // values 1, 1 and z.
    for (int k = 0; k < 4; ++k)
        s += Format("1%d\n%g\n2%d\n%g\n3%d\n%g\n", k, xy[k][0], k, xy[k][1], k, z);
    return s;
}

std::string Entities(const std::string& body)
{
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

TEST_F(ModelDxf, LayersAndColourMaterials)
{
    std::string file = path("hand.dxf");
    // Two layers share one material; a taken name gets ".1"; colour 12 is
    // another; the first layer without colour does not stop the search.
    ASSERT_TRUE(dmxtest::WriteFileText(file, Entities(Face("") + Face("8\nA\n") + Face("8\nB\n62\n1\n", 1) +
                                                      Face("8\nC\n62\n  1\n", 2) + Face("8\nD\n62\n12\n", 3) +
                                                      "0\nLINE\n8\nA\n10\n5\n20\n5\n30\n5\n11\n6\n21\n6\n31\n6\n" +
                                                      Face("8\nA\n", 4))));
    ImportScene in;
    new MaterialX(&in.scene, "DXF color 1");
    ASSERT_EQ(Read(in, file), 0);
    // One object per layer, in order of first use. The face without code 8 lands on layer 0, and
    // the last face names A again and joins the object already there.
    ASSERT_EQ(in.count(), 5);
    EXPECT_STREQ(in.object(0)->name(), "0");
    EXPECT_STREQ(in.object(1)->name(), "A");
    EXPECT_EQ(FaceCount(in.object(1)->polyMesh()), 2);  // the LINE between did not break the faces
    EXPECT_STREQ(in.object(2)->materialRef(0, true)->name(), "DXF color 1.1");
    EXPECT_STREQ(in.object(3)->materialRef(0, true)->name(), "DXF color 1.1");
    EXPECT_STREQ(in.object(4)->materialRef(0, true)->name(), "DXF color 12");
    ColorRGBA d = in.material("DXF color 12")->diffuse();
    EXPECT_NEAR(d.r, 0.651, 1e-6);
    // The corner (1, 1, 2) of the file is the point (1, 2, -1).
    bool found = false;
    // Layer C lies at z = 2. Reading turns (x, y, z) into (x, z, -y), which undoes the mapping of
    // the export.
    const PolyMesh& m = in.object(3)->polyMesh();
    for (int i = 0; i < m.pointCount(); ++i)
        found = found || (m.point(i).x == 1 && m.point(i).y == 2 && m.point(i).z == -1);
    EXPECT_TRUE(found);

    struct Case {
        std::string text;
        int result;
        int objects;
    };
    // An empty file or an unclosed section is no error, but a face broken off before further text
    // is. Cut at 40 characters, the face ends in the code 31 without a line end, so the 0 that
    // Entities appends makes it 310 and ENDSEC stands where its value belongs. The last case has
    // an empty layer name and the codes 5, 100 and 999, none of which may stop the face from being
    // read.
    const Case cases[] = {
        {"0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", 0, 0},
        {Entities(""), 0, 0},
        {"", 0, 0},
        {Entities("0\n3DFACE\n8\nA\n10\n1\n" + Face("")), -1, 0},  // a face still expects values
        // ENTITIES not closed: the face the file ends in may be cut, and is not taken.
        {"0\nSECTION\n2\nENTITIES\n" + Face("8\nA\n"), 0, 0},
        {Entities(Face("8\nA\n").substr(0, 40)), -1, 0},
        {Entities("999\ncomment\n" + Face("8\n\n5\nFF\n100\nAcDbFace\n")), 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dmxtest::WriteFileText(file, c.text));
        ImportScene scene2;
        EXPECT_EQ(Read(scene2, file), c.result) << c.text;
        EXPECT_EQ(scene2.count(), c.objects) << c.text;
    }
    ImportScene none;
    EXPECT_EQ(Read(none, path("missing.dxf")), -1);
}

TEST_F(ModelDxf, EzdxfFileImports)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf not installed";
    std::string file = path("ezdxf.dxf");
    // The lines between the faces, and a second face on Walls after the one on Roof, test that
    // faces are gathered by layer and not by unbroken run. ezdxf also writes sections before
    // ENTITIES, which the reader has to get past.
    std::string out = RunPython(
        "import sys, ezdxf\n"
        "doc = ezdxf.new(\"R2010\")\n"
        "msp = doc.modelspace()\n"
        "msp.add_3dface([(0,0,0),(1,0,0),(1,1,0),(0,1,0)], dxfattribs={\"layer\": \"Walls\", \"color\": 3})\n"
        "msp.add_line((0,0,0),(5,5,5), dxfattribs={\"layer\": \"Walls\"})\n"
        "msp.add_3dface([(0,0,1),(1,0,1),(1,1,1)], dxfattribs={\"layer\": \"Roof\", \"color\": 1})\n"
        "msp.add_line((0,0,0),(1,2,3))\n"
        "msp.add_3dface([(0,0,2),(1,0,2),(1,1,2),(0,1,2)], dxfattribs={\"layer\": \"Walls\", \"color\": 3})\n"
        "doc.saveas(sys.argv[1])\n",
        file);
    std::string text = dmxtest::ReadFileText(file);
    ASSERT_FALSE(text.empty()) << out;
    EXPECT_EQ(text.find('\r'), std::string::npos);  // LF line ends
    ImportScene in;
    ASSERT_EQ(Read(in, file), 0);
    ObjectP* walls = in.named("Walls");
    ObjectP* roof = in.named("Roof");
    ASSERT_TRUE(walls && roof);
    EXPECT_EQ(FaceCount(walls->polyMesh()), 2);
    EXPECT_EQ(FaceCount(roof->polyMesh()), 1);
    EXPECT_EQ(roof->polyMesh().face(0).count, 3);  // the repeated corner welded away
    EXPECT_STREQ(walls->materialRef(0, true)->name(), "DXF color 3");
    EXPECT_STREQ(roof->materialRef(0, true)->name(), "DXF color 1");
}

TEST_F(ModelDxf, DamagedFilesNeverCrash)
{
    std::string good = Entities(Face("8\nA\n62\n1\n") + "0\nLINE\n8\nA\n" + Face("8\nB\n62\n  3\n", 1));
    std::string bad = path("bad.dxf");
    ForEachDamagedCopy(std::vector<unsigned char>(good.begin(), good.end()), bad, [&] {
        ImportScene in;
        int result = read_dxf(bad.c_str(), in.parent(), in.created);
        // A damaged copy may still read, but a failure must leave no object behind.
        EXPECT_TRUE(result == 0 || (result == -1 && in.count() == 0));
    });
    // Known cuts: a file cut before the second face (no end of section, no end of file) or in
    // the middle of its corners keeps the first face and notes where the file ends; one cut only
    // before its end-of-file line keeps both faces, and is whole.
    const size_t second = good.find("0\n3DFACE\n8\nB");
    const size_t corner = good.find("22\n1\n", second);
    const size_t end = good.find("0\nEOF");
    ASSERT_TRUE(second != std::string::npos && corner != std::string::npos && end != std::string::npos);
    auto lineAt = [&](size_t at) { return std::to_string(std::count(good.begin(), good.begin() + at, '\n') + 1); };
    auto endsAt = [&](size_t cut) {
        return "The file ends at byte " + std::to_string(cut) + " (line " + lineAt(cut - 1) + "), inside the ";
    };
    // The second row cuts before the y of the third corner, so code 12 still has its value and 22
    // is gone; the note then names the face, the innermost thing left open, and not the section.
    // In the third row just the EOF pair is missing, and the note is empty.
    const struct {
        size_t cut;
        int objects;
        std::string note;
    } cuts[] = {{second, 1, endsAt(second) + "ENTITIES section that starts on line 1, before its ENDSEC."},
                {corner, 1, endsAt(corner) + "3DFACE that starts on line " + lineAt(second) + "."},
                {end, 2, ""}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        ASSERT_TRUE(dmxtest::WriteFileText(bad, good.substr(0, c.cut)));
        ImportScene in;
        EXPECT_EQ(read_dxf(bad.c_str(), in.parent(), in.created), 0);
        EXPECT_EQ(in.count(), c.objects);
        // read_dxf returns 0 for these shortened files, so the note is what tells a caller that
        // the file broke off early.
        EXPECT_EQ(TakeModelReadNote(), c.note);
    }
}

}  // namespace
