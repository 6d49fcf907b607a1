// AnimVis: the visibility fade of a segment's elements: on, off, fading on
// or fading off between a start and an end time, both in percent of the
// segment.  Written as the nested block "AnimVis" of its segment.
#pragma once

#include "scene/SceneRecord.h"

class AnimVis : public SceneRecord {
public:
    enum Type { On = 0, Off = 1, FadeOn = 2, FadeOff = 3 };

    AnimVis();
    ~AnimVis() override;
    AnimVis(const AnimVis& source);
    AnimVis& operator=(const AnimVis& source) { return assign(source); }

    // Type and times; the defaults On, 0 and 100.
    AnimVis& assign(const AnimVis& source);
    void reset();

    // The opacity at a fraction v of the fade window: 1 for On, 0 for Off,
    // v for FadeOn, 1 - v for FadeOff, 1 for any other type.
    double opacityAt(double v) const;

    // Where progress p (0 to 1) lies in the window from startTime to endTime
    // (percent): 0 up to the start, 1 from the end on, linear between.  A
    // window narrower than minWidth (as a fraction) gives 0 inside it.
    static double windowFraction(double p, double startTime, double endTime, double minWidth = 0.0);
    // The fade fraction of progress p through this record's window.
    double fadeFraction(double p, double minWidth = 0.0) const
    {
        return windowFraction(p, startTime_, endTime_, minWidth);
    }
    // The opacity of the record's elements at progress p.
    double opacityAtProgress(double p, double minWidth = 0.0) const
    {
        return opacityAt(fadeFraction(p, minWidth));
    }

    int visType() const { return visType_; }
    double startTime() const { return startTime_; }
    double endTime() const { return endTime_; }
    void setVisType(int type) { visType_ = type; }
    // The times arrive in single precision and are kept as doubles.
    void setStartTime(float t) { startTime_ = t; }
    void setEndTime(float t) { endTime_ = t; }

    // "visType", "startTime", "endTime".
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimVis"; }

    // The keyword text of a type ("On" for a type without one), and the type of a text (On when unknown).
    static const char* typeName(int type);
    static int typeCode(const char* name);

private:
    struct Reader;
    // Resets the fields, then registers the keywords (once per class).
    void registerKeywords();

    int visType_;
    double startTime_;
    double endTime_;
};
