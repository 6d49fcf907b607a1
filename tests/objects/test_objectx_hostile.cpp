// Damaged and hostile scene text for every reader of extruded objects:
// truncated blocks, oversized, negative and absurd numbers, self-referring
// sequences.  Reading, building and writing again must neither crash, hang
// nor overrun (the suite also runs under the sanitizers).

#include "tests/objects/ObjectXFixtures.h"
#include "tests/objects/SceneText.h"

#include <sstream>

namespace {

class HostileText : public ObjectXTest {
protected:
    // A scene text with one item of every kind this subsystem reads.
    std::string sceneText()
    {
        ProfileI* art = face({Square(0, 0, 100), Square(0, 0, 40)});
        ProfileL* lib = bevel(kBevel45);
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
        ObjectX* onSeq = object(seq, s);
        ObjectX* onGlyph = object(glyph, s);
        std::string text;
        for (SceneItem* item : std::vector<SceneItem*>{art, lib, seq, glyph, s, o, onSeq, onGlyph})
            text += WriteBlockText(item);
        return text;
    }

    // Reads the text into a fresh scene, builds every object at both
    // qualities and writes everything again.
    void exercise(const std::string& text)
    {
        SceneX target("target");
        new MaterialX(&target, "defaultMtl");
        new ObjectXStyle(&target, "defaultObjXStyle");
        ReadBlockText(&target, text);
        testing::internal::CaptureStdout();
        for (int i = 0; i < target.objectCount(); ++i) {
            ObjectX* o = AsObjectX(target.object(i));
            if (!o)
                continue;
            for (int q = 0; q < 2; ++q) {
                PolyMesh* mesh = o->mesh(q, nullptr);
                if (mesh) {
                    MeshReport r = Inspect(*mesh, 0.0, 0.0);
                    EXPECT_TRUE(r.finite) << text;
                }
                Box3 box;
                o->localBounds(&box, q);
            }
            WriteBlockText(o);
        }
        for (int i = 0; i < target.profileCount(); ++i)
            WriteBlockText(target.profile(i));
        for (int i = 0; i < target.objectStyleCount(); ++i)
            WriteBlockText(target.objectStyle(i));
        testing::internal::GetCapturedStdout();
    }
};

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
    for (size_t n = 0; n <= lines.size(); n += 3)
        exercise(Join(lines, n));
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
            exercise(Join(changed, changed.size()));
        }
    }
}

TEST_F(HostileText, SpecificLines)
{
    const char* texts[] = {
        "begin ProfileM\nname \"loop\"\nprofileName \"loop\"\ncycleOption \"RANDOMIZE\"\nstartFrame 2147483647\n"
        "changeCounter 2147483647\nend ProfileM\nbegin ObjectX\nface \"loop\"\nend ObjectX\n",
        "begin ProfileT\nname \"t\"\nip 3\ncc 1 2\nc 0 2 70000\np 69999 1 1\np 70000 1 1\nend ProfileT\n",
        "begin ProfileT\nname \"t\"\nc 1 2 3\np 0 1 1\ncc 1 -4\nend ProfileT\n",
        "begin ObjectXStyle\nname \"s\"\nbegin perimProperties\nmtlInterval 2147483647 0 1 -5\n"
        "mtlInterval -2147483648 0.2 0.1 3\nend perimProperties\nmaterial 2147483647 \"x\"\n"
        "material -1 \"y\"\nfrontMtlidx -2147483648\ndepth 1e308\nend ObjectXStyle\n",
        "begin ObjectX\nname \"o\"\ndraftTileResolution 1e-310 -0\nbestTileResolution nan 1e308\n"
        "bestEdgeMeshing 1e-12\nmeshingOn 1\nend ObjectX\n",
        "begin ProfileI\nname \"i\"\nbegin InputProfile2\nend ProfileI\n",
        "begin ProfileL\nname \"l\"\nlibIdx 2147483647\nload\nend ProfileL\n",
    };
    for (const char* t : texts)
        exercise(t);
}

}  // namespace
