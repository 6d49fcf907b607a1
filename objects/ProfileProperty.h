// Material runs along the loops of a bevel profile.
//
// Each loop of an edge profile is measured from 0 at its first point to 1 at
// its last and cut into consecutive intervals, each naming a material slot of
// the object style.  A ProfileProperty holds one interval list per loop and
// is stored as a nested block of the style.
#pragma once

#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

struct MaterialInterval {
    double start = 0.0;
    double end = 1.0;
    int material = 0;

    MaterialInterval() = default;
    MaterialInterval(double s, double e, int m) : start(s), end(e), material(m) {}
    // Starts and ends each within 0.001; the material is not compared.
    bool sameSpan(const MaterialInterval& other) const;
};

// Closest two interval boundaries may come.
constexpr double kMinIntervalWidth = 0.003;

struct ProfileIntervals {
    int loopIndex = -1;
    qrqrArray<MaterialInterval> intervals{0, 8};

    ProfileIntervals() = default;
    ProfileIntervals(int index, const qrqrArray<MaterialInterval>& list);

    int count() const { return intervals.count(); }
    const MaterialInterval& at(int i) const { return intervals.at(i); }

    int boundaryAt(double x) const;
    int splitAt(double x);
    int mergeWithNext(int i, int material);
    int mergeAt(double x, int material);
    bool validateBoundary(int i, double* x) const;
    void moveBoundary(int i, double x, int material);
    void reset();
    MaterialInterval resetIntervals();
    bool sameIntervals(const ProfileIntervals& other) const;
    void addInterval(const MaterialInterval& v);
};

class ProfileProperty : public SceneRecord {
public:
    ProfileProperty();
    ProfileProperty(const ProfileProperty& source);
    ProfileProperty& operator=(const ProfileProperty& source);
    ~ProfileProperty() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ProfileProperty"; }

    // One record {loop 0, [(0, 1, 0)]}.
    void reset();
    // Same record count and, record by record, the same spans.
    bool equals(const ProfileProperty& other) const;
    ProfileIntervals* find(int loopIndex);
    const ProfileIntervals* find(int loopIndex) const;
    // -1 when the loop has a record; else appends {loop, [(0, 1, 0)]} and answers 0.
    int addProfile(int loopIndex);
    int recordCount() const { return records_.count(); }
    ProfileIntervals& record(int i) { return records_.at(i); }
    const ProfileIntervals& record(int i) const { return records_.at(i); }
    void clear() { records_.clear(); }

private:
    void registerPropertyKeywords();
    static int handleInterval(SceneStream* stream, SceneRecord* record);
    static int handleEnd(SceneStream* stream, SceneRecord* record);

    qrqrArray<ProfileIntervals> records_{0, 4};
};
