// The points, normals and faces of an OBJ file as the tests read it back, apart from the
// program's own reader.
#pragma once

#include "tests/support/Space3.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace dmxtest {

// The points, normals and faces (point and normal numbers from 0, -1 for none) of an OBJ file.
struct ObjFaces {
    std::vector<Point3> points, normals;
    std::vector<std::vector<int>> faces, faceNormals;
};

inline ObjFaces ReadObj(const std::string& text)
{
    ObjFaces obj;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "v" || key == "vn") {
            Point3 p;
            in >> p.x >> p.y >> p.z;
            (key == "v" ? obj.points : obj.normals).push_back(p);
        } else if (key == "f") {
            std::vector<int> face, normals;
            std::string corner;
            while (in >> corner) {
                face.push_back(std::atoi(corner.c_str()) - 1);
                size_t second = corner.find('/', corner.find('/') + 1);
                normals.push_back(second == std::string::npos ? -1 : std::atoi(corner.c_str() + second + 1) - 1);
            }
            obj.faces.push_back(face);
            obj.faceNormals.push_back(normals);
        }
    }
    return obj;
}

}  // namespace dmxtest
