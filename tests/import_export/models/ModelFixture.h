// The scene the model format tests export and import: a cube ObjectP whose
// faces use parts 0 and 1 with two materials, and a time-switched ObjectX
// "Logo" of three profile frames; helpers that read a file back into a fresh
// scene and look at the objects made.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "import_export/models/ModelFormats.h"
#include "objects/MeshReshape.h"
#include "tests/import_export/AssimpTool.h"
#include "tests/objects/ObjectXFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

class ModelTest : public ObjectXTest {
protected:
    ModelTest()
    {
        red = new MaterialX(&scene, "Red");
        red->setDiffuse(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        red->setSpecular(40.0, 0.3);
        blue = new MaterialX(&scene, "Blue");
        blue->setDiffuse(ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
        blue->setSpecular(81.2, 0.5);
        blue->setTransparency(0.25);
        SetProfileMFrameCount(3);
        SetProfileFrame(0);
    }
    ~ModelTest() override { SetProfileFrame(0); }

    // A cube of side 2 about (0, 0, 0) (points at +-1): six quads, the
    // first three in part 0 (Red), the others in part 1 (Blue).
    ObjectP* cube(const char* name = "Cube")
    {
        ObjectP* o = new ObjectP(&scene, name);
        PolyMesh& m = o->polyMesh();
        for (int i = 0; i < 8; ++i)
            m.addPoint(Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
        static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f)
            m.addPolygon(0, f < 3 ? 0 : 1, 4, faces[f], 0, nullptr, 0, nullptr, -1);
        o->setMaterial(0, "Red", true);
        o->setMaterial(1, "Blue", true);
        o->updateMesh(1);
        return o;
    }

    // "Logo": three frames of squares of sides 10, 20 and 30, its materials
    // Red (every part) through its style.
    ObjectX* logo()
    {
        ProfileM* seq = new ProfileM(&scene, "LogoFrames");
        for (double side : {10.0, 20.0, 30.0})
            seq->appendProfile(face({Square(0, 0, side)}));
        ObjectXStyle* s = style(bevel(kStraight), 5.0);
        ObjectX* o = new ObjectX(&scene, "Logo");
        o->setFace(seq->name());
        o->setStyle(s->name());
        for (int part = 0; part < 6; ++part)
            o->setMaterial(part, "Red", true);
        return o;
    }

    qrqrArray<SceneObject*> list(std::initializer_list<SceneObject*> objects)
    {
        qrqrArray<SceneObject*> a(0, 10);
        for (SceneObject* o : objects)
            a.append(o);
        return a;
    }

    // The mesh of an object at frame f (the profile frame set back after).
    PolyMesh meshAt(SceneObject* o, int frame)
    {
        SetProfileFrame(frame);
        PolyMesh m;
        m.copyFrom(*o->mesh(1, nullptr));
        SetProfileFrame(0);
        return m;
    }

    std::string path(const std::string& name) { return folder.file(name); }

    dmxtest::TempFolder folder;
    MaterialX* red = nullptr;
    MaterialX* blue = nullptr;
};

// A fresh scene to read files into (the classes are registered by the
// suite's fixture).
struct ImportScene {
    ImportScene() : scene("import")
    {
        new MaterialX(&scene, "defaultMtl");
        new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
    }
    SceneX scene;
    SceneItemList created{0, 10};
    SceneNode* parent() { return scene.root(); }
    int count() const { return created.count(); }
    ObjectP* object(int i) { return static_cast<ObjectP*>(created.item(i)); }
    ObjectP* named(const std::string& name)
    {
        for (int i = 0; i < created.count(); ++i)
            if (name == created.item(i)->name())
                return object(i);
        return nullptr;
    }
    MaterialX* material(const char* name) { return static_cast<MaterialX*>(scene.findMaterial(name)); }
};

// Writes the bytes to the file at path and reads it into in with read
// (which answers 0): what the read printed on the console.
inline std::string ReadCaptured(const std::vector<unsigned char>& bytes, const std::string& path, ImportScene& in,
                                const std::function<int(const char*, ImportScene&)>& read)
{
    EXPECT_TRUE(dmxtest::WriteFileBytes(path, bytes));
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(path.c_str(), in), 0);
    return testing::internal::GetCapturedStdout();
}

// The read's note of a file read only in part, and its console line (the
// file named as it was called).
inline void ExpectReadInPart(const std::string& console, const std::string& name, const std::string& note)
{
    EXPECT_EQ(TakeModelReadNote(), note);
    EXPECT_NE(console.find("Model import warning: " + name + " is read only in part. " + note), std::string::npos)
        << console;
}

inline int FaceCount(const PolyMesh& m)
{
    int n = 0;
    for (int i = 0; i < m.polygonCount(); ++i)
        n += m.face(i).kind == 0 ? 1 : 0;
    return n;
}

// Whether every point of a lies in b within tol (as sets of positions).
inline bool SamePoints(const PolyMesh& a, const std::vector<Vector3>& b, double tol = 1e-4)
{
    for (int i = 0; i < a.pointCount(); ++i) {
        bool found = false;
        for (const Vector3& p : b)
            found = found || (std::fabs(p.x - a.point(i).x) < tol && std::fabs(p.y - a.point(i).y) < tol &&
                              std::fabs(p.z - a.point(i).z) < tol);
        if (!found)
            return false;
    }
    return true;
}

// Writes damaged copies of good to path and calls read for each: every
// byte flipped in turn, and the file cut at every length.  The file is
// removed before each write (an overwritten file would be flushed to disk).
inline void ForEachDamagedCopy(const std::vector<unsigned char>& good, const std::string& path,
                               const std::function<void()>& read)
{
    auto write = [&](const std::vector<unsigned char>& bytes) {
        std::remove(path.c_str());
        ASSERT_TRUE(dmxtest::WriteFileBytes(path, bytes));
        read();
    };
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<unsigned char> bytes = good;
        bytes[i] ^= 0xFF;
        write(bytes);
        write(std::vector<unsigned char>(good.begin(), good.begin() + i));
    }
}

// Signed volume enclosed by the fan triangles of the faces.
inline double EnclosedVolume(const PolyMesh& m)
{
    double v = 0.0;
    for (int f = 0; f < m.polygonCount(); ++f) {
        const MeshFace& face = m.face(f);
        const Vector3& p0 = m.point(face.vertexIndices[0]);
        for (int k = 1; k + 1 < face.count; ++k)
            v += p0.dot(m.point(face.vertexIndices[k]).cross(m.point(face.vertexIndices[k + 1]))) / 6.0;
    }
    return v;
}
