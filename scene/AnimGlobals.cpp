/*
 * Holds a scene's animation settings (frame ranges, frame rate, display mode and motion blur),
 * reads and writes them as keyword lines of a scene stream, and converts between frame counts,
 * seconds and time code text. On reading, each keyword's handler parses one value and passes it to
 * a setter, which stores it and raises the modified flag. The writer prints frames as decimals
 * that the handlers turn back into integers. Both time code directions replace an unusable frame
 * rate with 30, so text formatted at a given setting is parsed at the same rate.
 */
#include "scene/AnimGlobals.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Registry.h"
#include "scene/SceneStream.h"

namespace {

constexpr int kGlobalsTableBuckets = 4096;
// Digit fields longer than this add nothing further to a time code: every
// such value already lies far outside the int range of the result.
constexpr double kFieldCap = 1e15;

// Saturates instead of casting directly, because converting an out-of-range or NaN double to int
// is undefined. NaN becomes 0.
int ClampToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// The cast is unchecked, so these handlers may only be run on a record that really is an
// AnimGlobals.
AnimGlobals* G(SceneRecord* record)
{
    return static_cast<AnimGlobals*>(record);
}

// A number from the stream, or false (the field then stays as it was) when it
// cannot be read or is not finite.
bool ReadNumber(SceneStream* stream, double* value)
{
    // Reads into a local so that the caller's variable is written only on success; the handlers
    // leave theirs uninitialised and use it only after a true result.
    double v = 0.0;
    if (stream->readDouble(&v) != kSceneOk || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Taking the setter as a template argument gives every frame keyword its own plain function to
// register. The value is read as a double because the writer prints frames with a decimal part,
// then cut towards zero: 12.9 gives 12 and -12.9 gives -12. An unreadable value still returns
// kSceneOk, so one bad setting does not report a failure.
template <int (AnimGlobals::*Setter)(int)>
int FrameHandler(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (ReadNumber(stream, &v))
        (G(record)->*Setter)(ClampToInt(std::trunc(v)));
    return kSceneOk;
}

int FramesPerSecondHandler(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (ReadNumber(stream, &v))
        G(record)->setFramesPerSecond(static_cast<float>(v));
    return kSceneOk;
}

int DisplayAsFramesHandler(SceneStream* stream, SceneRecord* record)
{
    int v;
    if (stream->readInt(&v) == kSceneOk)
        G(record)->setDisplayAsFrames(v != 0);
    return kSceneOk;
}

int MotionBlurPassesHandler(SceneStream* stream, SceneRecord* record)
{
    int v;
    if (stream->readInt(&v) == kSceneOk)
        G(record)->setMotionBlurPasses(v);
    return kSceneOk;
}

int MotionBlurShutterHandler(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (ReadNumber(stream, &v))
        G(record)->setMotionBlurShutter(v);
    return kSceneOk;
}

// Unlike the value handlers this one can fail: the token after "end" must be "AnimGlobals", and
// the command stack is popped only when it is.
int EndHandler(SceneStream* stream, SceneRecord*)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != kSceneOk || strcmp(token, "AnimGlobals") != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

AnimGlobals::AnimGlobals(SceneX* scene, const char* name) : SceneItem(scene, kItemAnimGlobals, name)
{
    registerKeywords();
}

AnimGlobals::AnimGlobals(SceneX* scene, AnimGlobals* source, int copyMode)
    : SceneItem(scene, kItemAnimGlobals, source, copyMode)
{
    // Must come before copyFrom, since it resets every setting to its default and would wipe out
    // the copied values. With a null source the defaults remain.
    registerKeywords();
    if (source)
        copyFrom(*source);
}

AnimGlobals::AnimGlobals(SceneX* scene, const char* name, AnimGlobals* source)
    : SceneItem(scene, kItemAnimGlobals, name)
{
    registerKeywords();
    if (source)
        copyFrom(*source);
}

AnimGlobals::~AnimGlobals()
{
}

void AnimGlobals::setDefaults()
{
    modified_ = false;
    frameStart_ = 0;
    frameEnd_ = 300;
    currFrame_ = 0;
    workFrameStart_ = frameStart_;
    // Half of the default range: 300 gives 150.
    workFrameEnd_ = static_cast<int>(frameEnd_ * 0.5);
    visibleFrameStart_ = frameStart_;
    visibleFrameEnd_ = frameEnd_;
    framesPerSecond_ = 30.0f;
    displayAsFrames_ = false;
    motionBlurPasses_ = 1;
    motionBlurShutter_ = 180.0;
}

void AnimGlobals::registerKeywords()
{
    // Runs ahead of the early return because each new object needs its defaults, while the
    // keywords are registered only once for the whole program.
    setDefaults();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerKeyword("frameStart", FrameHandler<&AnimGlobals::setFrameStart>);
    registerKeyword("frameEnd", FrameHandler<&AnimGlobals::setFrameEnd>);
    registerKeyword("currFrame", FrameHandler<&AnimGlobals::setCurrFrame>);
    registerKeyword("workFrameStart", FrameHandler<&AnimGlobals::setWorkFrameStart>);
    registerKeyword("workFrameEnd", FrameHandler<&AnimGlobals::setWorkFrameEnd>);
    registerKeyword("visibleFrameStart", FrameHandler<&AnimGlobals::setVisibleFrameStart>);
    registerKeyword("visibleFrameEnd", FrameHandler<&AnimGlobals::setVisibleFrameEnd>);
    registerKeyword("framesPerSecond", FramesPerSecondHandler);
    registerKeyword("displayAsFrames", DisplayAsFramesHandler);
    registerKeyword("motionBlurPasses", MotionBlurPassesHandler);
    registerKeyword("motionBlurShutter", MotionBlurShutterHandler);
    registerKeyword("end", EndHandler);
}

AnimGlobals& AnimGlobals::copyFrom(const AnimGlobals& source)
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
    // The copy takes over the source's modified state too, rather than counting as a change
    // itself.
    modified_ = source.modified_;
    return *this;
}

Registry* AnimGlobals::keywordTable()
{
    static Registry table(kGlobalsTableBuckets);
    return &table;
}

// ---- Setters ----------------------------------------------------------------------------

int AnimGlobals::setFrameStart(int frame)
{
    // The work range's start follows the frame start as long as the two are equal, so the test has
    // to precede the assignment below. With both at 0, setting 10 moves both to 10; with a work
    // start of 5, it stays 5.
    if (workFrameStart_ == frameStart_)
        workFrameStart_ = frame;
    frameStart_ = frame;
    modified_ = true;
    return 0;
}

// These setters store the value as given, without a range check or any effect on related fields,
// and raise the flag even when the value is unchanged.
#define DMX_GLOBALS_SETTER(name, type, field) \
    int AnimGlobals::name(type value)         \
    {                                         \
        field = value;                        \
        modified_ = true;                     \
        return 0;                             \
    }

DMX_GLOBALS_SETTER(setFrameEnd, int, frameEnd_)
DMX_GLOBALS_SETTER(setCurrFrame, int, currFrame_)
DMX_GLOBALS_SETTER(setWorkFrameStart, int, workFrameStart_)
DMX_GLOBALS_SETTER(setWorkFrameEnd, int, workFrameEnd_)
DMX_GLOBALS_SETTER(setVisibleFrameStart, int, visibleFrameStart_)
DMX_GLOBALS_SETTER(setVisibleFrameEnd, int, visibleFrameEnd_)
DMX_GLOBALS_SETTER(setFramesPerSecond, float, framesPerSecond_)
DMX_GLOBALS_SETTER(setDisplayAsFrames, bool, displayAsFrames_)
DMX_GLOBALS_SETTER(setMotionBlurPasses, int, motionBlurPasses_)
DMX_GLOBALS_SETTER(setMotionBlurShutter, double, motionBlurShutter_)

#undef DMX_GLOBALS_SETTER

// ---- Writer -----------------------------------------------------------------------------

int AnimGlobals::write(SceneStream* stream)
{
    // frameStart comes before workFrameStart because reading frameStart may move the work start;
    // the later line then puts the saved value back.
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

// ---- Time codes -------------------------------------------------------------------------

double TimeCodeRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0 ? rate : 30.0;
}

// Takes whole hours, minutes and seconds off in turn and leaves the rest as frames; out must have
// room for kTimeCodeCapacity characters. Frame 5025 at rate 30 has 0 hours, 2 minutes (3600
// frames), 47 seconds (1410) and 15 frames, giving "02:47:15", or "0:02:47:15" when full is set.
void WriteTimeCode(int frame, double rate, char* out, bool full)
{
    const double r = TimeCodeRate(rate);
    const double f = frame;
    const int hours = ClampToInt(std::trunc((frame / 60 / 60) / r));
    const int minutes = ClampToInt(std::trunc((f - hours * 3600.0 * r) / 60.0 / r));
    const int seconds = ClampToInt(std::trunc((f - hours * 3600.0 * r - minutes * 60.0 * r) / r));
    const int frames = ClampToInt(std::trunc(f - hours * 3600.0 * r - minutes * 60.0 * r - seconds * r));
    if (full || hours != 0)
        snprintf(out, kTimeCodeCapacity, "%d:%02d:%02d:%02d", hours, minutes, seconds, frames);
    else if (minutes == 0)
        snprintf(out, kTimeCodeCapacity, "%02d:%02d", seconds, frames);
    else
        snprintf(out, kTimeCodeCapacity, "%02d:%02d:%02d", minutes, seconds, frames);
}

// Adds two seconds' worth of frames and rounds: 100 frames at 29.97 give 160.44, cut to 160.
int paddedFrameCount(int frames, double rate)
{
    return ClampToInt(std::trunc(frames + 2.0 * TimeCodeRate(rate) + 0.5));
}

double AnimGlobals::conversionRate() const
{
    return TimeCodeRate(framesPerSecond_);
}

int AnimGlobals::parseTimeCode(const char* text) const
{
    // Null text is treated as empty, which leaves all fields zero and yields frame 0.
    std::string code = text ? text : "";
    if (code.find(':') == std::string::npos) {
        // Colons after the characters with four and two characters after them.
        std::string withColons;
        const size_t n = code.size();
        // Text without colons is split from its right end: "024715" becomes "02:47:15" and "123"
        // becomes "1:23", while one or two characters stay a bare frame count. Everything before
        // the last four characters stays in the minutes field.
        for (size_t i = 0; i < n; ++i) {
            withColons += code[i];
            size_t after = n - i - 1;
            if (after == 4 || after == 2)
                withColons += ':';
        }
        code.swap(withColons);
    }
    // Fields from the end: frames, seconds, minutes, hours.
    double fields[4] = {0.0, 0.0, 0.0, 0.0};
    // Signed, because both positions run down to -1 at the start of the text.
    long pos = static_cast<long>(code.size()) - 1;
    for (int f = 0; f < 4 && pos >= 0; ++f) {
        long first = pos;
        // Any single non-digit ends a field, so not only colons separate. Two in a row give an
        // empty field of 0, and a minus sign is just skipped, so the result is never negative.
        while (first >= 0 && IsDigit(code[first]))
            --first;
        double value = 0.0;
        for (long k = first + 1; k <= pos; ++k) {
            if (value < kFieldCap)
                value = value * 10.0 + (code[k] - '0');
        }
        fields[f] = value;
        pos = first - 1;  // the separator in front of the field is skipped
    }
    double r = conversionRate();
    // The 0.5 rounds to the nearest frame, which matters at fractional rates: "1:00" at 29.97 is
    // 29.97 frames and becomes 30.
    return ClampToInt(std::trunc(fields[0] + fields[1] * r + fields[2] * 60.0 * r + fields[3] * 3600.0 * r + 0.5));
}

float AnimGlobals::timeCodeToSeconds(const char* text) const
{
    // The time code is rounded to a whole frame first, so the result is that frame's time: "00:15"
    // at rate 30 gives 0.5. The divisor is always positive.
    return static_cast<float>(parseTimeCode(text) / conversionRate());
}

int AnimGlobals::formatTimeCode(int frame, char* out, bool forceFull) const
{
    WriteTimeCode(frame, framesPerSecond_, out, forceFull);
    return 0;
}

int AnimGlobals::formatSecondsAsTimeCode(double seconds, char* out, bool forceFull) const
{
    // Rounds to the nearest frame before formatting: 2.5 seconds at rate 30 are 75 frames, shown
    // as "02:15". Clamping turns NaN into frame 0 and holds huge times at the int limits.
    return formatTimeCode(ClampToInt(std::trunc(conversionRate() * seconds + 0.5)), out, forceFull);
}
