// Test helpers: the `assimp` command-line tool, an OBJ reader and writer
// that no one here wrote.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

inline bool HaveAssimp()
{
    return std::system("command -v assimp > /dev/null 2>&1") == 0;
}

// Runs a command and answers its standard output.
inline std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

struct AssimpCounts {
    long vertices = -1;
    long faces = -1;
};

// `assimp info <file> -r`: the Vertices and Faces totals it reports; with
// raw off, after its default processing (polygons split into triangles).
inline AssimpCounts AssimpInfo(const std::string& path, bool raw = true)
{
    AssimpCounts counts;
    std::istringstream lines(RunCommand("assimp info '" + path + "'" + (raw ? " -r" : "") + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Vertices:", 0) == 0)
            counts.vertices = std::atol(line.c_str() + 9);
        else if (line.rfind("Faces:", 0) == 0)
            counts.faces = std::atol(line.c_str() + 6);
    }
    return counts;
}

// Counts the lines of an OBJ text that start with the keyword and a blank.
inline int CountLines(const std::string& text, const std::string& keyword)
{
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        if (line.rfind(keyword + " ", 0) == 0)
            ++n;
    return n;
}
