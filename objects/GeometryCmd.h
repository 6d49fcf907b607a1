// The stored mesh block "GeometryCmd": a mesh inside the keyword text
// format, with lines close to OBJ.  Numbers are 0-based and local to the
// block; a block appends to what its target already holds.
#pragma once

#include "objects/mesh/MeshBuilder.h"
#include "scene/SceneRecord.h"

class Registry;
class SceneStream;

class GeometryCmd : public SceneRecord {
public:
    // The target is not owned.  Its counts at this moment are the base of the
    // block's point, UV and normal numbers.
    explicit GeometryCmd(MeshBuilder* target);
    ~GeometryCmd() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "GeometryCmd"; }

    MeshBuilder* target() { return target_; }

private:
    static int readVector(SceneStream* stream, SceneRecord* record, int which);
    static int readElement(SceneStream* stream, SceneRecord* record, int kind, int fixedCount);
    static int handleV(SceneStream* s, SceneRecord* r) { return readVector(s, r, 0); }
    static int handleVn(SceneStream* s, SceneRecord* r) { return readVector(s, r, 1); }
    static int handleVt(SceneStream* s, SceneRecord* r) { return readVector(s, r, 2); }
    static int handleF3(SceneStream* s, SceneRecord* r) { return readElement(s, r, 0, 3); }
    static int handleF4(SceneStream* s, SceneRecord* r) { return readElement(s, r, 0, 4); }
    static int handleFn(SceneStream* s, SceneRecord* r) { return readElement(s, r, 0, -1); }
    static int handleL2(SceneStream* s, SceneRecord* r) { return readElement(s, r, 1, 2); }
    static int handleL3(SceneStream* s, SceneRecord* r) { return readElement(s, r, 1, 3); }
    static int handleL4(SceneStream* s, SceneRecord* r) { return readElement(s, r, 1, 4); }
    static int handleLn(SceneStream* s, SceneRecord* r) { return readElement(s, r, 1, -1); }
    static int handleP(SceneStream* s, SceneRecord* r) { return readElement(s, r, 2, 1); }
    static int handlePn(SceneStream* s, SceneRecord* r) { return readElement(s, r, 2, -1); }
    static int handleEnd(SceneStream* s, SceneRecord* r);

    MeshBuilder* target_;
    int pointBase_;
    int uvBase_;
    int normalBase_;
};
