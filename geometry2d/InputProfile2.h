#pragma once

// Loops of curve pieces (CompositeCurve2) and the outline inputs made of them
// (InputProfile2), with their keyword blocks and their flattening into paths.

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Curve2.h"
#include "geometry2d/Path2.h"
#include "scene/SceneRecord.h"

// Reads the polygons of a model file for the "infileObj" keyword: the corners
// of every face, line and point element in order, as (x, y) with z dropped.
// Answers a negative value when the file cannot be read. The model-file layer
// above this library installs it at start-up; until then "infileObj" answers -1.
typedef int (*ObjPolygonReader)(const char* path, qrqrArray<qrqrArray<Vector2>>& polygons);
void SetObjPolygonReader(ObjPolygonReader reader);
bool ObjPolygonReaderInstalled();

class CompositeCurve2 : public SceneRecord {
public:
    enum Flag { Closed = 1 };

    qrqrArray<Curve2> curves;

    CompositeCurve2();
    CompositeCurve2(const CompositeCurve2& source);
    CompositeCurve2& operator=(const CompositeCurve2& source);
    ~CompositeCurve2() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "CompositeCurve2"; }

    void setFlag(int bits, int on);
    bool testFlag(int bits) const { return (flags_ & bits) != 0; }
    int flags() const { return flags_; }

    void computeAttachments();
    void cleanUp();
    Vector2 pointAt(double t, Vector2* normal = nullptr) const;
    double yAtX(double x, Vector2* normal = nullptr) const;
    int emitPaths(double tolerance, double creaseAngle, Path2Builder& builder) const;
    void appendBreakParameters(qrqrArray<double>& out) const;
    int locateVertex(Vector2* point, double tolerance, double* fraction) const;
    void reverse();
    void appendMovedCopy(const CompositeCurve2& source, double dx, double dy);
    void makeEmpty();
    void normalizeToUnitBox();

private:
    friend struct CompositeCurve2Reader;
    void registerKeywords();

    int flags_ = 0;
};

class InputProfile2 : public SceneRecord {
public:
    qrqrArray<CompositeCurve2> loops;

    InputProfile2();
    InputProfile2(const InputProfile2& source);
    InputProfile2& operator=(const InputProfile2& source);
    ~InputProfile2() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "InputProfile2"; }

    int emitPaths(double tolerance, double creaseAngle, Path2Builder& builder) const;
    void makeEmpty();
    void normalize();
    void snapEnds();
    void scale(double s) { scale(s, s); }
    void scale(double sx, double sy);
    void translate(double dx, double dy);
    void appendMovedCopy(const InputProfile2& source, double dx, double dy);
    static InputProfile2 defaultSquare();

private:
    void registerKeywords();
};
