/*
 * Gives the animation records their shared value readers, version check and node lookup. The
 * readers parse into a local and store it only on success, so a handler can pass a field directly
 * and keep its old value on failure. The node makers look a name up first and create an item only
 * when none is found.
 */
#include "animation/AnimKeywords.h"

#include <cmath>
#include <cstring>

#include "core/Registry.h"
#include "core/qrString.h"
#include "objects/ObjectP.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

// One pointer for the whole program; null until a hook is set.
AnimTextHook textHook = nullptr;

const char kIncompatibleText[] =
    "The animation information in this file is incompatible with this version of the software.";

// The name a new node takes: the given one, unless it is empty or held by
// another item, in which case a unique one made from it.
void NewNodeName(SceneX* scene, const char* name, const char* fallback, char out[256])
{
    CopyTextBounded(out, name && name[0] ? name : fallback, 256);
    RegistryEntry* entry = scene->nameRegistry()->find(out);
    // A name that is registered but has no object is still free, so the new node takes exactly the
    // name that references may already use.
    if (entry && entry->object)
        scene->makeUniqueName(out);
}

}  // namespace

void SetAnimTextHook(AnimTextHook hook)
{
    textHook = hook;
}

bool AnimTextHookInstalled()
{
    return textHook != nullptr;
}

const char* IncompatibleAnimationText()
{
    const char* text = textHook ? textHook(kIncompatibleAnimationText) : nullptr;
    return text ? text : kIncompatibleText;
}

bool AcceptAnimVersion(double value, int* major, int* minor)
{
    if (!std::isfinite(value))
        return true;
    // Compares whole tenths, so binary remainders do not matter: 4.37 becomes 44 and passes as 4
    // and 4, while 4.46 becomes 45 and is refused.
    double tenths = std::round(value * 10.0);
    if (tenths > 44.0) {
        ShowMessage(IncompatibleAnimationText());
        return false;
    }
    int whole = TruncToInt(tenths / 10.0);
    *major = whole;
    *minor = TruncToInt(tenths - whole * 10.0);
    return true;
}

int SeedPlus(int seed, int k)
{
    // Unsigned addition wraps, where signed overflow would be undefined: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<int>(static_cast<unsigned>(seed) + static_cast<unsigned>(k));
}

double SafeDivide(double a, double b)
{
    if (b == 0.0)
        return 0.0;
    double q = a / b;
    // A tiny divisor can still overflow: 1e300 / 1e-300 is infinite and gives 0.
    return std::isfinite(q) ? q : 0.0;
}

namespace animkw {

bool ReadNumber(SceneStream* stream, double* value)
{
    double v = 0.0;
    if (stream->readDouble(&v) != kSceneOk || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ReadVector(SceneStream* stream, Vector3* v)
{
    double a[3];
    bool ok = true;
    // ReadNumber stands before ok, so all three reads are attempted even after one fails, and the
    // stream does not stay on the vector's remaining numbers.
    for (double& x : a)
        ok = ReadNumber(stream, &x) && ok;
    if (ok)
        *v = Vector3(a[0], a[1], a[2]);
    return ok;
}

bool ReadInt(SceneStream* stream, int* value)
{
    int v = 0;
    if (stream->readInt(&v) != kSceneOk)
        return false;
    *value = v;
    return true;
}

int ReadFlagToken(SceneStream* stream, bool* flag)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != kSceneOk)
        return kSceneBad;
    *flag = strcmp(token, "false") != 0;
    return kSceneOk;
}

int ReadTokenOrFail(SceneStream* stream, char* buffer, int capacity)
{
    return stream->readToken(buffer, capacity) == kSceneOk ? kSceneOk : kSceneBad;
}

int ReadEndTag(SceneStream* stream, const char* tag)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != kSceneOk || strcmp(token, tag) != 0)
        return kSceneBad;
    // Popped only after the tag matched; a wrong tag leaves the command stack as it was.
    stream->popCommandStack();
    return kSceneOk;
}

int IgnoreNumber(SceneStream* stream, SceneRecord*)
{
    double v;
    ReadNumber(stream, &v);
    return kSceneOk;
}

void WriteFlagToken(SceneStream* stream, const char* keyword, bool flag)
{
    stream->formatLine("%s \"%s\"\n", keyword, flag ? "true" : "false");
    stream->writeLine();
}

void WriteVector(SceneStream* stream, const char* keyword, const Vector3& v)
{
    stream->formatLine("%s %f %f %f\n", keyword, v.x, v.y, v.z);
    stream->writeLine();
}

}  // namespace animkw

Group* FindOrMakeGroupNode(SceneX* scene, const char* name)
{
    if (Group* g = scene->findGroup(name ? name : ""))
        return g;
    char fresh[256];
    NewNodeName(scene, name, "__grp", fresh);
    // The final name may differ from the one asked for, so callers should take the reference from
    // the returned node.
    return new Group(scene, fresh);
}

SceneNode* FindOrMakeObject(SceneX* scene, const char* name)
{
    if (SceneNode* o = scene->findObject(name ? name : ""))
        return o;
    char fresh[256];
    NewNodeName(scene, name, "object", fresh);
    return new ObjectP(scene, fresh);
}
