// Test helpers: scene text written and read through the file stream, and a
// scene with the object and material classes registered.
#pragma once

#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "tests/import_export/AssimpTool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Writes the record as a block and answers the text.
inline std::string WriteBlockText(SceneRecord* record)
{
    ScratchFolder dir;
    std::string path = dir.file("block.txt");
    {
        SceneFileStream stream(record);
        if (stream.openOutput(path.c_str()) != 0)
            return "<cannot open>";
        record->writeBlock(&stream);
    }
    return ReadText(path);
}

// Reads the text with the record at the bottom of the command stack; answers
// the first result other than 0 (0 at the end).  The depth left on the stack
// goes to *depth when asked.
inline int ReadBlockText(SceneRecord* root, const std::string& text, int* depth = nullptr)
{
    ScratchFolder dir;
    std::string path = dir.file("read.txt");
    WriteText(path, text);
    SceneFileStream stream(root);
    if (stream.openInput(path.c_str()) != 0)
        return -100;
    int result = 0;
    // Reading ends when the root's own "end" has popped it.
    for (int guard = 0; guard < 10000000 && stream.hasInput() && stream.depth() > 0; ++guard) {
        result = stream.processNextCommand();
        if (result == -3) {
            result = 0;
            break;
        }
        if (result != 0)
            break;
    }
    if (depth)
        *depth = stream.depth();
    return result;
}

// The lines of a text with their leading blanks removed.
inline std::vector<std::string> TrimmedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return lines;
}

class SceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMaterialClasses();
        RegisterObjectClasses();
    }
    SceneTest() : scene("test") {}

    std::string uniqueName(const char* stem) { return stem + std::to_string(++counter); }
    int counter = 0;

    // A primitive marked for building, as the new-primitive command leaves it.
    ObjectP* primitive(int type, double v1, double v2, double v3)
    {
        ObjectP* p = new ObjectP(&scene, uniqueName("prim").c_str());
        p->invalidate(RebuildMesh);
        p->setPrimitiveType(type);
        p->setPrimVal1(v1);
        p->setPrimVal2(v2);
        p->setPrimVal3(v3);
        return p;
    }

    SceneX scene;
};
