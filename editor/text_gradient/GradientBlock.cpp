// The gradient block of the keyword text format:
//
//   begin Gradient
//    name "..."
//    Type "Linear"                  Linear Radial MirrorWrap Circle Square Triangle
//    InterpType "Special RGB"       RGB HSV "Special RGB" "Color Wheel"
//    InterpSmoothness 1.000000
//    begin ColorStop                one block a colour stop, its lines one level deeper
//     RGBColor r g b                or HSVColor h s v ("Color" is read as RGBColor)
//     Position p
//     MidPoint m
//    end ColorStop
//    begin OpacityStop              one block an opacity stop, its lines at the same depth
//    RGBColor o o o
//    Position p
//    MidPoint m
//    end OpacityStop
//   end Gradient
//
// Channels read are held to 0..65535 and midpoints to 0..1; positions are kept as read.
#include <cmath>
#include <cstring>

#include "core/Registry.h"
#include "editor/text_gradient/Gradient.h"
#include "scene/SceneStream.h"

namespace {

const char* const kTypeNames[] = {"Linear", "Radial", "MirrorWrap", "Circle", "Square", "Triangle"};
const char* const kInterpNames[] = {"RGB", "HSV", "Special RGB", "Color Wheel"};
const int kTypeCount = 6;
const int kInterpCount = 4;

// Capacities of the tokens read: names of types and models, block tags.
const int kNameTokenCapacity = 256;
const int kTagTokenCapacity = 65;

int IndexOfName(const char* const* names, int count, const char* token)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(names[i], token) == 0)
            return i;
    }
    return -1;
}

// A channel read as a double, truncated and held to 0..65535 (not-a-number gives 0).
int ChannelFrom(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 65535.0)
        return 65535;
    return static_cast<int>(v);
}

ColorStop* Stop(SceneRecord* record)
{
    return static_cast<ColorStop*>(record);
}

Gradient* Grad(SceneRecord* record)
{
    return static_cast<Gradient*>(record);
}

template <int Model>
int StopColor(SceneStream* stream, SceneRecord* record)
{
    double v[3];
    if (stream->readDouble3(v) != kSceneOk)
        return kSceneBad;
    Stop(record)->setColor(qrColor(ChannelFrom(v[0]), ChannelFrom(v[1]), ChannelFrom(v[2]), Model));
    return kSceneOk;
}

int StopPosition(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (stream->readDouble(&v) != kSceneOk)
        return kSceneBad;
    Stop(record)->setPosition(v);
    return kSceneOk;
}

int StopMidPoint(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (stream->readDouble(&v) != kSceneOk)
        return kSceneBad;
    if (!(v == v))
        v = 0.5;
    Stop(record)->setMidPoint(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
    return kSceneOk;
}

// "end ColorStop" and "end OpacityStop" both close a stop of either list.
int StopEnd(SceneStream* stream, SceneRecord*)
{
    char tag[kTagTokenCapacity];
    if (stream->readToken(tag, sizeof tag) != kSceneOk)
        return kSceneBad;
    if (std::strcmp(tag, "ColorStop") != 0 && std::strcmp(tag, "OpacityStop") != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

int GradientTypeKeyword(SceneStream* stream, SceneRecord* record)
{
    char token[kNameTokenCapacity];
    if (stream->readToken(token, sizeof token) != kSceneOk)
        return kSceneBad;
    const int type = IndexOfName(kTypeNames, kTypeCount, token);
    if (type >= 0)
        Grad(record)->setType(type);
    return kSceneOk;
}

int GradientInterpKeyword(SceneStream* stream, SceneRecord* record)
{
    char token[kNameTokenCapacity];
    if (stream->readToken(token, sizeof token) != kSceneOk)
        return kSceneBad;
    const int interp = IndexOfName(kInterpNames, kInterpCount, token);
    Grad(record)->setInterpType(interp >= 0 ? interp : kInterpSpecialRGB);
    return kSceneOk;
}

int GradientSmoothness(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (stream->readDouble(&v) != kSceneOk)
        return kSceneBad;
    Grad(record)->setInterpSmoothness(v);
    return kSceneOk;
}

// A new default stop at the end of the list the tag names, pushed so that the following
// keywords go to it.  Nothing else can grow the list while the stop is on the stack.
int GradientBegin(SceneStream* stream, SceneRecord* record)
{
    char tag[kTagTokenCapacity];
    if (stream->readToken(tag, sizeof tag) != kSceneOk || stream->commandStackFull())
        return kSceneBad;
    StopList* list;
    if (std::strcmp(tag, "ColorStop") == 0)
        list = &Grad(record)->colorStops();
    else if (std::strcmp(tag, "OpacityStop") == 0)
        list = &Grad(record)->opacityStops();
    else
        return kSceneBad;
    const int i = list->append(ColorStop());
    return stream->pushCommandStack(&list->item(i)) == kSceneOk ? kSceneOk : kSceneBad;
}

int GradientEnd(SceneStream* stream, SceneRecord*)
{
    char tag[kTagTokenCapacity];
    if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "Gradient") != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

// Notes whether the block's own "end" line took it off the stack.
class BlockEndWatcher : public SceneReadWatcher {
public:
    BlockEndWatcher(SceneStream* stream, int outerDepth) : stream_(stream), outer_(outerDepth) {}
    void afterCommand(int) override
    {
        if (stream_->depth() <= outer_)
            closed = true;
    }
    bool closed = false;

private:
    SceneStream* stream_;
    int outer_;
};

}  // namespace

// ---- ColorStop ----------------------------------------------------------------------------------

int ColorStop::write(SceneStream* stream)
{
    if (color_.model() == qrColor::HSVModel)
        stream->formatLine("HSVColor %d %d %d\n", color_.rawHue(), color_.rawSaturation(), color_.rawValue());
    else
        stream->formatLine("RGBColor %d %d %d\n", color_.rawRed(), color_.rawGreen(), color_.rawBlue());
    stream->writeLine();
    stream->formatLine("Position %f\n", position_);
    stream->writeLine();
    stream->formatLine("MidPoint %f\n", midPoint_);
    stream->writeLine();
    return 0;
}

Registry* ColorStop::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ColorStop::registerKeywords()
{
    registerKeyword("Color", StopColor<qrColor::RGBModel>);
    registerKeyword("RGBColor", StopColor<qrColor::RGBModel>);
    registerKeyword("HSVColor", StopColor<qrColor::HSVModel>);
    registerKeyword("Position", StopPosition);
    registerKeyword("MidPoint", StopMidPoint);
    registerKeyword("end", StopEnd);
}

// ---- Gradient -------------------------------------------------------------------------------------

int Gradient::write(SceneStream* stream)
{
    SceneItem::write(stream);
    if (type_ >= 0 && type_ < kTypeCount)
        writeQuotedLine(stream, "Type", kTypeNames[type_]);
    if (interpType_ >= 0 && interpType_ < kInterpCount)
        writeQuotedLine(stream, "InterpType", kInterpNames[interpType_]);
    stream->formatLine("InterpSmoothness %f\n", interpSmoothness_);
    stream->writeLine();
    for (int i = 0; i < colorStops_.count(); ++i)
        colorStops_.item(i).writeBlock(stream);
    for (int i = 0; i < opacityStops_.count(); ++i) {
        stream->formatLine("begin OpacityStop\n");
        stream->writeLine();
        opacityStops_.item(i).write(stream);
        stream->formatLine("end OpacityStop\n");
        stream->writeLine();
    }
    return 0;
}

Registry* Gradient::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void Gradient::registerKeywords()
{
    registerKeyword("Type", GradientTypeKeyword);
    registerKeyword("InterpType", GradientInterpKeyword);
    registerKeyword("InterpSmoothness", GradientSmoothness);
    registerKeyword("begin", GradientBegin);
    registerKeyword("end", GradientEnd);
    SceneItem::registerKeywords();
}

int ReadGradientBlock(SceneStream* stream, Gradient* gradient)
{
    char word[kTagTokenCapacity];
    char tag[kTagTokenCapacity];
    if (stream->readToken(word, sizeof word) != kSceneOk || std::strcmp(word, "begin") != 0 ||
        stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "Gradient") != 0) {
        SetSceneError("Gradient error: the text does not begin with \"begin Gradient\".");
        return kSceneBad;
    }
    BlockEndWatcher watcher(stream, stream->depth());
    const int result = stream->readBlock(gradient, &watcher);
    if (result != kSceneOk)
        return kSceneBad;
    if (!watcher.closed) {
        FormatSceneError("Gradient error: the block ends before its \"end Gradient\" line at byte %d.",
                         stream->position());
        return kSceneBad;
    }
    return kSceneOk;
}
