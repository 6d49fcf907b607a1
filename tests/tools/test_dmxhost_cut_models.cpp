// Model files cut short, imported through the set-up window's object page: the objects read whole
// come in, the import box says where the file ends (not that the format may be wrong), and the
// run ends with status 1.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A model cut at size bytes; what the import box says of what came in, and the objects that did.
struct CutCase {
    size_t size;
    const char* outcome;
    int objects;
};

class DmxhostCutModels : public DmxhostFolderTest {
protected:
    DmxhostCutModels() : DmxhostFolderTest("dmxcut") {}

    static std::string Empty() { return std::string(DMX_TEST_DATA) + "/text_dialog_empty.qrp"; }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }

    // Imports the model into the empty project and flattens the document to import.flat (as
    // import.failed.flat when the run fails); the
    // import box, when one is expected, is answered OK after its picture is saved as box.png, and
    // the set-up window's is saved as setup.png. The exit status and the output.
    int Import(const std::string& model, bool box, std::string* out)
    {
        Write("import.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"" +
                                model + "\"\n" + (box ? "answer 1 screenshot \"box.png\"\n" : "") +
                                "wait 300\nscreenshot \"setup.png\"\nclick 343 586\n");
        std::remove((dir + "/import.flat").c_str());
        std::remove((dir + "/import.failed.flat").c_str());
        return Run("--quiet --project '" + Empty() + "' --script import.txt dialog flatten import.flat", out);
    }

    // The number of objects of the flattened document (in the flat file named) read from the model.
    int ObjectsFrom(const std::string& model, const std::string& flatName = "import.flat")
    {
        const std::string flat = ReadPath(dir + "/" + flatName);
        int count = 0;
        for (size_t at = 0; (at = flat.find("/" + model + "\"", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }

    // Imports the model cut as the case says, as cut.EXT; the import box names the format
    // ("C4D"), starts with where the file ends (endsAt), names the outcome, blames no format and
    // fails the run. The pictures of a cut that brings objects are kept.
    void ExpectCutTold(const std::string& whole, const std::string& format, const CutCase& c,
                       const std::string& endsAt)
    {
        std::string ext = format;
        for (char& ch : ext)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string cut = "cut." + ext;
        Write(cut, whole.substr(0, c.size));
        std::string out;
        EXPECT_EQ(Import(cut, true, &out), 1) << out;
        const std::string start = "This " + format + " file could not be read whole.";
        EXPECT_NE(out.find(start + "\n    " + endsAt), std::string::npos) << out;
        EXPECT_NE(out.find(c.outcome), std::string::npos) << out;
        EXPECT_NE(out.find("dmxhost: exit status 1: do dialog reported \"" + start), std::string::npos) << out;
        EXPECT_EQ(out.find("wrong format"), std::string::npos) << out;
        EXPECT_EQ(ObjectsFrom(cut, "import.failed.flat"), c.objects);
        EXPECT_FALSE(std::ifstream(dir + "/import.flat")) << "a failed run's document under the asked name";
        if (c.objects > 0) {
            KeepPicture("box.png", "dmxhost_" + ext + "_cut_box.png");
            KeepPicture("setup.png", "dmxhost_" + ext + "_cut_setup.png");
        }
    }

    // Two cubes exported by the object page as Cinema 4D (the sixth file type), as two.c4d; its bytes.
    std::string TwoCubesC4D()
    {
        std::string out;
        EXPECT_EQ(Shell("cp '" DMX_TEST_DATA "/../../examples/cube.obj' cube.obj", &out), 0) << out;
        Write("export.txt",
              "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"cube.obj\"\n"
              "wait 300\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"cube.obj\"\n"
              "wait 300\nclick 129 448\nchoose \"Export 3D Model...\"\n"
              "answer 1 file \"two.c4d\" filter 6\nwait 600\nclick 343 586\n");
        EXPECT_EQ(Run("--quiet --project '" + Empty() + "' --script export.txt dialog", &out), 0) << out;
        return ReadPath(dir + "/two.c4d");
    }
};

TEST_F(DmxhostCutModels, ACutC4DFileBringsItsWholeObjectsAndSaysWhereItEnds)
{
    const std::string two = TwoCubesC4D();
    ASSERT_GT(two.size(), 1200u);
    std::string out;
    ASSERT_EQ(Import("two.c4d", false, &out), 0) << out;
    ASSERT_EQ(ObjectsFrom("two.c4d"), 2);

    // Each cube is an object chunk of about 800 bytes after the 16 of the file's header.
    for (const CutCase& c : {CutCase{1000, "The objects read before that place were imported.", 1},
                             CutCase{200, "No object was read before that place.", 0}}) {
        SCOPED_TRACE(c.size);
        ExpectCutTold(two, "C4D", c,
                      "The file ends at byte " + std::to_string(c.size) +
                          ", inside the chunk 5020 that starts at byte ");
    }
}

TEST_F(DmxhostCutModels, AClickOnTheWindowUnderTheImportBoxEndsTheRunAtOnceNamingItsLineAndTheBox)
{
    // The import's box has no answer line: the OK click of line 5 falls on the set-up window, which
    // the open box keeps disabled. The run ends there, without the idle wait and without blaming the
    // script's end, naming the line and the box; where the box opened is printed.
    const std::string two = TwoCubesC4D();
    ASSERT_GT(two.size(), 1200u);
    Write("cut.c4d", two.substr(0, 1000));
    Write("lost.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"cut.c4d\"\n"
                      "click 343 586\n");
    std::string out;
    EXPECT_EQ(Run("--quiet --project '" + Empty() + "' --script lost.txt dialog", &out), 1) << out;
    EXPECT_NE(out.find("dmxhost: exit status 1: do dialog reported \"This C4D file could not be read whole."),
              std::string::npos)
        << out;
    const std::string mistake =
        "script line 5: the press of the left button at 343, 586 fell on \"3D Dimensiator Set-Up Window\", "
        "which the open message box \"Attention !\" (\"This C4D file could not be read "
        "whole.";
    EXPECT_NE(out.find("the script: " + mistake), std::string::npos) << out;
    EXPECT_EQ(out.find("ms idle"), std::string::npos) << "no idle wait: " << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << out;
    EXPECT_NE(out.find("set-up window closed: Cancel (a mistake of the script ended it)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("  message box \"Attention !\" opened: client area at "), std::string::npos) << out;
}

TEST_F(DmxhostCutModels, ADxfFileCutInAFaceKeepsTheFacesBeforeAndSaysWhereItEnds)
{
    // Two faces on two layers, written by ezdxf; the file cut in the middle of the second face.
    std::string out;
    ASSERT_EQ(Shell("/usr/bin/python3 -c \"import ezdxf\ndoc = ezdxf.new()\nm = doc.modelspace()\n"
                    "m.add_3dface([(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0)], dxfattribs={'layer': 'A'})\n"
                    "m.add_3dface([(0, 0, 5), (10, 0, 5), (10, 10, 5), (0, 10, 5)], dxfattribs={'layer': 'B'})\n"
                    "doc.saveas('two.dxf')\"",
                    &out),
              0)
        << out;
    const std::string two = ReadPath(dir + "/two.dxf");
    const size_t first = two.find("3DFACE");
    const size_t second = two.find("3DFACE", first + 1);
    ASSERT_NE(second, std::string::npos);
    const size_t cut = two.find("\n 20\n", second);
    ASSERT_NE(cut, std::string::npos);
    ASSERT_EQ(Import("two.dxf", false, &out), 0) << out;
    ASSERT_EQ(ObjectsFrom("two.dxf"), 2);

    for (const CutCase& c : {CutCase{cut + 3, "The objects read before that place were imported.", 1},
                             CutCase{first + 20, "No object was read before that place.", 0}}) {
        SCOPED_TRACE(c.size);
        size_t lines = 1;
        for (size_t k = 0; k < c.size; ++k)
            lines += two[k] == '\n';
        ExpectCutTold(two, "DXF", c,
                      "The file ends at byte " + std::to_string(c.size) + " (line " + std::to_string(lines) +
                          "), inside the 3DFACE that starts on line ");
    }
}

}  // namespace
