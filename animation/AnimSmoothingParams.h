// AnimSmoothingParams: how smoothly a transition's element paths leave their
// start and reach their end, as the lengths of the two handles in percent.
// Written as the nested block "AnimSmoothingParams".
#pragma once

#include "scene/SceneRecord.h"

class AnimSmoothingParams : public SceneRecord {
public:
    AnimSmoothingParams();
    ~AnimSmoothingParams() override;
    AnimSmoothingParams(const AnimSmoothingParams& source);
    AnimSmoothingParams& operator=(const AnimSmoothingParams& source) { return copyFrom(source); }
    AnimSmoothingParams& copyFrom(const AnimSmoothingParams& source);
    // Both values 100.
    void reset();

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimSmoothingParams"; }

    double startSmooth() const { return startSmooth_; }
    double endSmooth() const { return endSmooth_; }
    void setStartSmooth(double v) { startSmooth_ = v; }
    void setEndSmooth(double v) { endSmooth_ = v; }

private:
    struct Reader;
    void registerKeywords();
    void registerTable();

    double startSmooth_;
    double endSmooth_;
};
