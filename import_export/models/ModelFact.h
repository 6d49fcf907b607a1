// FACT files (IFF "FORM" "3DFL"): the 12-byte extended reals of their
// matrices and transform values, and the reader of the file's groups.
#pragma once

#include <string>
#include <vector>

#include "core/Matrix4.h"
#include "import_export/models/ModelBytes.h"
#include "scene/SceneX.h"

class BusyCursor;
class ModelImport;
class ObjectP;

// Extended reals: sign bit and 15-bit exponent, two zero bytes, 64-bit
// mantissa with its integer bit; exponent 0x7FFF (written for values too
// large, infinities and NaN) reads as an infinity.
void PutFactReal(ByteWriter& w, double x);
double ReadFactReal(ByteReader& r);

// Byte width of the element vertex numbers of a group of n vertices: 1 up
// to 255, 2 up to 65,535, 3 up to 16,777,215, else 4.
int FactElementWidth(long n);

// The file's z axis points the other way: rows 0, 1 and the translation have
// their z negated, row 2 becomes (-x, -y, z).  Its own inverse.
Matrix4 FactConvert(const Matrix4& m);

// Turns every "GRUP" form of a file into an ObjectP and every "GATR" chunk
// into a MaterialX.
class FactReader {
public:
    FactReader(ModelImport& import, BusyCursor& cursor);

    void read(ByteReader file);
    // Creates the object of the next "GRUP" form.
    void new_group();

private:
    struct Group {
        ObjectP* object = nullptr;
        unsigned children = 0;
    };
    ObjectP* current() const { return groups_.empty() ? nullptr : groups_.back().object; }
    void readInfo(ByteReader r);
    void readPlacement(ByteReader r);
    void readAttributes(ByteReader r);
    void readElements(ByteReader r);

    ModelImport& import_;
    BusyCursor& cursor_;
    int counter_ = 1;
    std::vector<Group> groups_;
};
