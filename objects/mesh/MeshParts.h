// The faces of a mesh sorted by part once, so that copying every part out of a mesh of thousands
// of parts (an OBJ file's groups, a DXF file's layers) takes time in proportion to the mesh, not
// to its parts times its faces.
#pragma once

#include "objects/mesh/MeshBuilder.h"

#include <unordered_map>
#include <vector>

class MeshParts {
public:
    // The source must outlive this and stay unchanged while parts are copied.
    explicit MeshParts(const MeshBuilder& source);

    // Adds the faces of `part` to `target` in their order, with the points, texture points and
    // normals they use (each once, in the order first used), as part 0: what extractPart does.
    void extract(int part, MeshBuilder& target);
    // Whether any face is of `part`.
    bool has(int part) const { return faces_.count(part) > 0; }

private:
    // Where the entries of one list of the source go in the target: -1 for none yet.  Only the
    // entries one part set are cleared after it.
    struct Map {
        std::vector<int> to;
        std::vector<int> set;
        int use(int index, int (*add)(const MeshBuilder&, MeshBuilder&, int), const MeshBuilder& source,
                MeshBuilder& target);
        int at(int index) const;
        void clear();
    };

    const MeshBuilder& source_;
    std::unordered_map<int, std::vector<int>> faces_;  // the faces of each part, in order
    Map points_, uvs_, normals_;
};
