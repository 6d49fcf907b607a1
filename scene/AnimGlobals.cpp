#include "scene/AnimGlobals.h"

#include <cstring>

#include "core/Registry.h"
#include "scene/SceneStream.h"

namespace {

int AnimGlobalsEnd(SceneStream* stream, SceneRecord*)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != kSceneOk || strcmp(token, "AnimGlobals") != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

} // namespace

AnimGlobals::AnimGlobals(SceneX* scene, const char* name)
    : SceneItem(scene, kItemAnimGlobals, name),
      frameStart_(0),
      frameEnd_(300),
      currFrame_(0),
      workFrameStart_(0),
      workFrameEnd_(150),
      visibleFrameStart_(0),
      visibleFrameEnd_(300),
      framesPerSecond_(30.0f),
      displayAsFrames_(false),
      motionBlurPasses_(1),
      motionBlurShutter_(180.0),
      modified_(false)
{
    SceneItem::registerKeywords();
    registerKeyword("end", AnimGlobalsEnd);
}

AnimGlobals::~AnimGlobals() {}

AnimGlobals& AnimGlobals::operator=(const AnimGlobals& source)
{
    frameStart_ = source.frameStart_;
    frameEnd_ = source.frameEnd_;
    currFrame_ = source.currFrame_;
    workFrameStart_ = source.workFrameStart_;
    workFrameEnd_ = source.workFrameEnd_;
    visibleFrameStart_ = source.visibleFrameStart_;
    visibleFrameEnd_ = source.visibleFrameEnd_;
    framesPerSecond_ = source.framesPerSecond_;
    displayAsFrames_ = source.displayAsFrames_;
    motionBlurPasses_ = source.motionBlurPasses_;
    motionBlurShutter_ = source.motionBlurShutter_;
    modified_ = source.modified_;
    return *this;
}

Registry* AnimGlobals::keywordTable()
{
    static Registry table(4096);
    return &table;
}

int AnimGlobals::setMotionBlurPasses(int passes)
{
    motionBlurPasses_ = passes;
    modified_ = true;
    return 0;
}

int AnimGlobals::setMotionBlurShutter(double shutter)
{
    motionBlurShutter_ = shutter;
    modified_ = true;
    return 0;
}

int AnimGlobals::write(SceneStream* stream)
{
    const struct {
        const char* keyword;
        int value;
    } frames[] = {{"frameStart", frameStart_},
                  {"frameEnd", frameEnd_},
                  {"currFrame", currFrame_},
                  {"workFrameStart", workFrameStart_},
                  {"workFrameEnd", workFrameEnd_},
                  {"visibleFrameStart", visibleFrameStart_},
                  {"visibleFrameEnd", visibleFrameEnd_}};
    for (const auto& line : frames) {
        stream->formatLine("%s %f\n", line.keyword, static_cast<double>(line.value));
        stream->writeLine();
    }
    stream->formatLine("framesPerSecond %f\n", static_cast<double>(framesPerSecond_));
    stream->writeLine();
    stream->formatLine("displayAsFrames %d\n", displayAsFrames_ ? 1 : 0);
    stream->writeLine();
    return 0;
}
