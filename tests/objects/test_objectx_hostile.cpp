// Damaged and hostile scene text for every reader of extruded objects:
// truncated blocks, oversized, negative and absurd numbers, self-referring
// sequences.  Reading, building and writing again must neither crash, hang
// nor overrun (the suite also runs under the sanitizers).

#include "tests/objects/ObjectXFixtures.h"
#include "tests/objects/SceneText.h"

#include <cstring>
#include <sstream>

namespace {

class HostileText : public ObjectXTest {
protected:
    // A scene text with one item of every kind this subsystem reads.
    std::string sceneText()
    {
        ProfileI* art = face({Square(0, 0, 100), Square(0, 0, 40)});
        // The bevel is an artwork profile: a library profile's text names
        // only its library index, which this scene has no library for.
        ProfileI* lib = new ProfileI(&scene, unique("bevel").c_str());
        lib->curves()->loops.append(OpenRun(kBevel45));
        ObjectXStyle* s = style(lib);
        s->setTrackProfile(false);
        s->setHoleProfile(lib->name());
        qrqrArray<MaterialInterval> two(0, 8);
        two.append(MaterialInterval(0.0, 0.5, 1));
        two.append(MaterialInterval(0.5, 1.0, 2));
        s->setPerimIntervals(0, two);
        s->setHoleIntervals(0, two);
        ProfileM* seq = new ProfileM(&scene, "seq");
        seq->appendProfile(art);
        seq->appendProfileName("seq");
        seq->setCycleOption(CycleRandomize);
        ProfileT* glyph = new ProfileT(&scene, "glyph");
        glyph->curves()->loops.append(ClosedLoop(Square(0, 0, 10)));
        ObjectX* o = object(art, s);
        o->setMeshingOn(true);
        // Tiles without bevel resampling: a huge bevel resampled at the edge
        // meshing length makes the largest section allowed, which takes
        // seconds for each damaged line.
        o->setBestEdgeMeshing(0.0);
        o->setDraftEdgeMeshing(0.0);
        ObjectX* onSeq = object(seq, s);
        ObjectX* onGlyph = object(glyph, s);
        std::string text;
        for (SceneItem* item : std::vector<SceneItem*>{art, lib, seq, glyph, s, o, onSeq, onGlyph})
            text += WriteBlockText(item);
        return text;
    }

    // What reading a text gave: the read result, the depth left on the
    // command stack, the error text, the objects read and how many of them
    // gave a mesh at render quality.
    struct Outcome {
        int read = 0;
        int depth = 0;
        std::string error;
        int objects = 0;
        int meshes = 0;
    };

    // Reads the text into a fresh scene, builds every object at both
    // qualities and writes everything again.  An object whose face or style
    // does not resolve gives no mesh and says so; every mesh given is finite.
    Outcome exercise(const std::string& text)
    {
        SceneX target("target");
        new MaterialX(&target, "defaultMtl");
        new ObjectXStyle(&target, "defaultObjXStyle");
        Outcome outcome;
        outcome.read = ReadBlockText(&target, text, &outcome.depth);
        outcome.error = SceneErrorText();
        outcome.objects = target.objectCount();
        for (int i = 0; i < target.objectCount(); ++i) {
            ObjectX* o = AsObjectX(target.object(i));
            if (!o)
                continue;
            bool resolves = o->profile() && o->style();
            for (int q = 0; q < 2; ++q) {
                testing::internal::CaptureStdout();
                PolyMesh* mesh = o->mesh(q, nullptr);
                Box3 box;
                o->localBounds(&box, q);
                std::string out = testing::internal::GetCapturedStdout();
                if (!resolves) {
                    EXPECT_EQ(mesh, nullptr) << text;
                    EXPECT_NE(out.find("ObjectX: bad profile input.\n"), std::string::npos) << out;
                }
                if (mesh) {
                    MeshReport r = Inspect(*mesh, 0.0, 0.0);
                    EXPECT_TRUE(r.finite) << "object " << o->name() << " quality " << q;
                    outcome.meshes += q;
                }
            }
            WriteBlockText(o);
        }
        testing::internal::CaptureStdout();
        for (int i = 0; i < target.profileCount(); ++i)
            WriteBlockText(target.profile(i));
        for (int i = 0; i < target.objectStyleCount(); ++i)
            WriteBlockText(target.objectStyle(i));
        testing::internal::GetCapturedStdout();
        return outcome;
    }
};

// How many lines of the text begin a block, end one, and begin an object.
struct BlockCount {
    int begins = 0;
    int ends = 0;
    int objects = 0;
};

BlockCount CountBlocks(const std::vector<std::string>& lines, size_t count)
{
    BlockCount c;
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        std::string l = lines[i].substr(lines[i].find_first_not_of(' '));
        if (l.rfind("begin ", 0) == 0)
            ++c.begins;
        if (l.rfind("end ", 0) == 0)
            ++c.ends;
        if (l == "begin ObjectX")
            ++c.objects;
    }
    return c;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

TEST_F(HostileText, TruncatedBlocks)
{
    std::vector<std::string> lines = Lines(sceneText());
    ASSERT_GT(lines.size(), 40u);
    for (size_t n = 0; n <= lines.size(); n += 3) {
        SCOPED_TRACE(testing::Message() << n << " lines");
        // Whole lines read without a failure; the blocks cut short stay open
        // on the stack, and every object begun is there.
        Outcome o = exercise(Join(lines, n));
        BlockCount c = CountBlocks(lines, n);
        EXPECT_EQ(o.read, 0) << o.error;
        EXPECT_EQ(o.depth, 1 + c.begins - c.ends);
        EXPECT_EQ(o.objects, c.objects);
    }
    // The whole text gives all three objects and their meshes.
    Outcome whole = exercise(Join(lines, lines.size()));
    EXPECT_EQ(whole.read, 0);
    EXPECT_EQ(whole.depth, 1);
    EXPECT_EQ(whole.objects, 3);
    EXPECT_EQ(whole.meshes, 3);
}

TEST_F(HostileText, ExtremeNumbers)
{
    std::vector<std::string> lines = Lines(sceneText());
    const char* values[] = {"-1", "0", "2147483647", "-2147483648", "1e308", "-1e308", "nan", "1e-300", "x"};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Replace the first number of the line.
        size_t at = lines[i].find_first_of("-0123456789");
        if (at == std::string::npos || lines[i].find('"') != std::string::npos)
            continue;
        size_t end = lines[i].find_first_of(" \t", at);
        for (const char* v : values) {
            std::vector<std::string> changed = lines;
            changed[i] = lines[i].substr(0, at) + v + (end == std::string::npos ? "" : lines[i].substr(end));
            SCOPED_TRACE(changed[i]);
            Outcome o = exercise(Join(changed, changed.size()));
            // Every value either reads through, with every object read, or
            // fails with the command named.
            if (o.read == 0) {
                EXPECT_EQ(o.depth, 1);
                EXPECT_EQ(o.objects, 3);
            } else {
                EXPECT_EQ(o.read, -1);
                EXPECT_NE(o.error.find("Error processing scene command <<"), std::string::npos) << o.error;
            }
        }
    }
}

TEST_F(HostileText, SpecificLines)
{
    const std::string square =
        "begin ProfileI\nname \"f\"\nbegin InputProfile2\nbegin CompositeCurve2\nclosed 1\nbegin Curve2\n"
        "type Linear\np 0 0\np 10 0\np 10 10\np 0 10\np 0 0\nend Curve2\nend CompositeCurve2\n"
        "end InputProfile2\nend ProfileI\n";
    // Each text: the read result, the objects read, the objects that built a
    // mesh, and the start of the error text.
    struct Case {
        std::string text;
        int read;
        int objects;
        int meshes;
        const char* error;
    } cases[] = {
        // A sequence that names only itself gives its object no face.
        {"begin ProfileM\nname \"loop\"\nprofileName \"loop\"\ncycleOption \"RANDOMIZE\"\nstartFrame 2147483647\n"
         "changeCounter 2147483647\nend ProfileM\nbegin ObjectX\nface \"loop\"\nend ObjectX\n",
         0, 1, 0, ""},
        {"begin ProfileT\nname \"t\"\nip 3\ncc 1 2\nc 0 2 70000\np 69999 1 1\np 70000 1 1\nend ProfileT\n", -1, 0,
         0, "Error processing scene command <<c>> for class <<ProfileT>>"},
        {"begin ProfileT\nname \"t\"\nc 1 2 3\np 0 1 1\ncc 1 -4\nend ProfileT\n", -1, 0, 0,
         "Error processing scene command <<c>> for class <<ProfileT>>"},
        {"begin ObjectXStyle\nname \"s\"\nbegin perimProperties\nmtlInterval 2147483647 0 1 -5\n"
         "mtlInterval -2147483648 0.2 0.1 3\nend perimProperties\nmaterial 2147483647 \"x\"\n"
         "material -1 \"y\"\nfrontMtlidx -2147483648\ndepth 1e308\nend ObjectXStyle\n",
         -1, 0, 0, "Error processing scene command <<mtlInterval>> for class <<ProfileProperty>>"},
        // Damaged tile settings still build the object on its face.
        {square + "begin ObjectX\nname \"o\"\nface \"f\"\nstyle \"defaultObjXStyle\"\n"
                  "draftTileResolution 1e-310 -0\nbestTileResolution nan 1e308\n"
                  "bestEdgeMeshing 1e-12\nmeshingOn 1\nend ObjectX\n",
         0, 1, 1, ""},
        {"begin ProfileI\nname \"i\"\nbegin InputProfile2\nend ProfileI\n", -1, 0, 0,
         "Error processing scene command <<end>> for class <<InputProfile2>>"},
        // No library here: no profile has that index.
        {"begin ProfileL\nname \"l\"\nlibIdx 2147483647\nload\nend ProfileL\n", -1, 0, 0,
         "Error processing scene command <<load>> for class <<ProfileL>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Outcome o = exercise(c.text);
        EXPECT_EQ(o.read, c.read);
        EXPECT_EQ(o.objects, c.objects);
        EXPECT_EQ(o.meshes, c.meshes);
        EXPECT_EQ(o.error.compare(0, std::strlen(c.error), c.error), 0) << o.error;
    }
}

}  // namespace
