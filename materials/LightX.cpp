/*
 * Reads and writes the settings of a scene light and computes the distance, cone and shadow terms
 * its shading uses. Keyword handlers parse values from a stream and pass them to the setters;
 * write() emits the same keywords in a form those handlers accept. Cone angles are held as
 * cosines, so the shading compares dot products without calling acos. The world direction is a
 * cached value: updateDirection() has to run after a directional or spot light moves and before it
 * shades. Shadow terms come from a map attached from outside, and without one each point counts as
 * lit.
 */
#include "materials/LightX.h"

#include <cmath>
#include <cstring>

#include "core/Registry.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"

// The order is tied to the enums: entry i is LightType i, and entry 4 + i is LightFalloff i. Both
// the parser and write() index by these numbers, so INVERSE_SQUARE, falloff 2, has to stay at
// entry 6.
const char* const kLightWords[8] = {"POINT",  "DIRECTIONAL", "SPOT",           "AMBIENT",
                                    "ABRUPT", "LINEAR",      "INVERSE_SQUARE", "NONE"};

namespace {

// The cast is unchecked. It holds because these handlers are registered only by
// LightX::registerLightKeywords, so the record they receive is a LightX.
LightX* AsLight(SceneRecord* record)
{
    return static_cast<LightX*>(record);
}

// Compares only four entries, so a falloff word is not accepted as a type. The result is relative
// to first: "NONE" with first 4 matches entry 7 and gives 3, or FalloffNone. The match is
// case-sensitive.
int WordIndex(const char* word, int first)
{
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(word, kLightWords[first + i]) == 0)
            return i;
    return -1;
}

// A word of the four from kLightWords[First] on, given to Setter as its index.
template <auto Setter, int First>
int HandleWord(SceneStream* stream, SceneRecord* record)
{
    char word[257];
    if (stream->readToken(word, sizeof word) != 0)
        return -1;
    int code = WordIndex(word, First);
    // An unknown word fails the read before the setter runs, leaving the light's earlier setting
    // in place.
    if (code < 0)
        return -1;
    (AsLight(record)->*Setter)(code);
    return 0;
}

int HandleColor(SceneStream* stream, SceneRecord* record)
{
    float v[4];
    if (stream->readFloats(v, 4) != 0)
        return -1;
    AsLight(record)->setColor(ColorRGBA(v[0], v[1], v[2], v[3]));
    return 0;
}

// The setter is a template argument, so each instantiation is a plain function that can be
// registered as a keyword handler without carrying any state.
template <auto Setter>
int HandleDouble(SceneStream* stream, SceneRecord* record)
{
    double v;
    if (stream->readDouble(&v) != 0)
        return -1;
    (AsLight(record)->*Setter)(v);
    return 0;
}

int HandleAngles(SceneStream* stream, SceneRecord* record)
{
    double v[2];
    if (stream->readDouble2(v) != 0)
        return -1;
    AsLight(record)->setConeAngles(v[0], v[1]);
    return 0;
}

// Only the value 1 turns shadows on; any other integer, 2 or -1 included, turns them off.
int HandleShadow(SceneStream* stream, SceneRecord* record)
{
    int v;
    if (stream->readInt(&v) != 0)
        return -1;
    AsLight(record)->setFlags(kLightCastsShadow, v == 1 ? 1 : 0);
    return 0;
}

template <LightX* (LightX::*Setter)(int)>
int HandleIntSetting(SceneStream* stream, SceneRecord* record)
{
    int v;
    if (stream->readInt(&v) != 0)
        return -1;
    (AsLight(record)->*Setter)(v);
    return 0;
}

// The word after "end" has to name this class. The command stack is popped only on a match, so a
// mismatched block end is reported as an error with the stack untouched.
int HandleEnd(SceneStream* stream, SceneRecord*)
{
    char word[65];
    if (stream->readToken(word, sizeof word) != 0)
        return -1;
    if (std::strcmp(word, "LightX") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

}  // namespace

// ---- Light ----------------------------------------------------------------------------------------

Light::Light(SceneX* owner, const char* name) : Camera(owner, kItemLight, name)
{
    // The qualified name makes this a direct call to this class's version. The copying
    // constructors skip it, since defaults would overwrite what Camera took from the source.
    Light::setDefaults();
}

Light::Light(SceneX* owner, const char* name, Light* source) : Camera(owner, kItemLight, name, source)
{
}

Light::Light(SceneX* owner, Light* source, int copyMode) : Camera(owner, kItemLight, source, copyMode)
{
}

Light::~Light()
{
}

void Light::setDefaults()
{
    // The camera defaults come first so that the rotation order and mode set below have the last
    // word.
    Camera::setDefaults();
    transform_.setRotationOrder("zyx");
    mode_ = CameraTransform;
}

// ---- LightX -----------------------------------------------------------------------------------------

LightX::LightX(SceneX* owner, const char* name) : Light(owner, name)
{
    RegisterKeywordsOnce(this, &LightX::registerLightKeywords);
    setLightDefaults();
}

LightX::LightX(SceneX* owner, const char* name, LightX* source) : Light(owner, name, source)
{
    RegisterKeywordsOnce(this, &LightX::registerLightKeywords);
    // Defaults are still needed before the copy: copyLightFields leaves direction_ alone, and
    // without this call it would keep no defined starting value.
    setLightDefaults();
    copyLightFields(*source);
}

LightX::LightX(SceneX* owner, LightX* source, int copyMode) : Light(owner, source, copyMode)
{
    RegisterKeywordsOnce(this, &LightX::registerLightKeywords);
    setLightDefaults();
    copyLightFields(*source);
}

LightX::~LightX()
{
}

void LightX::setLightDefaults()
{
    flags_ = 0;
    type_ = LightPoint;
    color_ = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    intensity_ = 1.0;
    falloff_ = FalloffNone;
    falloffDistance_ = 5000.0;
    // Half-angles of 15 and 30 degrees, stored as about 0.966 and 0.866. The inner cosine is the
    // larger one.
    spotCosInner_ = std::cos(15.0 * kLightDegToRad);
    spotCosOuter_ = std::cos(30.0 * kLightDegToRad);
    // A zero vector until updateDirection() fills it in; point and ambient lights keep it.
    direction_ = Vector3(0.0, 0.0, 0.0);
    shadowMap_ = nullptr;
    shadowSoftness_ = 6;
    shadowDarkness_ = 0.8;
    shadowMapXRes_ = 512;
    shadowMapYRes_ = 512;
}

// Copies the settings but not the per-frame state. The shadow map is dropped because it was made
// for the source light, and direction_ is not taken over, so updateDirection() has to run before
// the copy is shaded.
void LightX::copyLightFields(const LightX& source)
{
    flags_ = source.flags_;
    type_ = source.type_;
    color_ = source.color_;
    intensity_ = source.intensity_;
    falloff_ = source.falloff_;
    falloffDistance_ = source.falloffDistance_;
    spotCosInner_ = source.spotCosInner_;
    spotCosOuter_ = source.spotCosOuter_;
    shadowMap_ = nullptr;
    shadowSoftness_ = source.shadowSoftness_;
    shadowDarkness_ = source.shadowDarkness_;
    shadowMapXRes_ = source.shadowMapXRes_;
    shadowMapYRes_ = source.shadowMapYRes_;
}

LightX& LightX::operator=(LightX& source)
{
    if (&source != this)
        copyFrom(&source);
    return *this;
}

// A null source or the light itself is ignored. Camera's part is copied first, then the light's
// own fields; any shadow map attached to this light is detached.
void LightX::copyFrom(LightX* source)
{
    if (!source || source == this)
        return;
    Camera::copyFrom(source);
    copyLightFields(*source);
}

// Compares light settings only: placement, direction and shadow map resolution do not count. Cones
// are compared as cosines, so near the axis the tolerance is wide in degrees: 0 and 2 degrees give
// 1 and 0.9994 and count as equal.
bool LightX::equals(LightX* other)
{
    if (!other)
        return false;
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.001; };
    return flags_ == other->flags_ && type_ == other->type_ && falloff_ == other->falloff_ &&
           near(color_.r, other->color_.r) && near(color_.g, other->color_.g) && near(color_.b, other->color_.b) &&
           near(color_.a, other->color_.a) && near(intensity_, other->intensity_) &&
           near(falloffDistance_, other->falloffDistance_) && near(spotCosInner_, other->spotCosInner_) &&
           near(spotCosOuter_, other->spotCosOuter_) && near(shadowSoftness_, other->shadowSoftness_) &&
           near(shadowDarkness_, other->shadowDarkness_);
}

// One table shared by all LightX objects, built on the first call; RegisterKeywordsOnce in the
// constructors goes with this sharing.
Registry* LightX::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void LightX::registerLightKeywords()
{
    registerKeywords();
    registerKeyword("type", HandleWord<&LightX::setType, 0>);
    registerKeyword("color", HandleColor);
    registerKeyword("intensity", HandleDouble<&LightX::setIntensity>);
    registerKeyword("falloff", HandleWord<&LightX::setFalloff, 4>);
    registerKeyword("distance", HandleDouble<&LightX::setDistance>);
    registerKeyword("angles", HandleAngles);
    registerKeyword("shadow", HandleShadow);
    registerKeyword("shadow-softness", HandleIntSetting<&LightX::setShadowSoftness>);
    registerKeyword("shadow-darkness", HandleDouble<&LightX::setShadowDarkness>);
    registerKeyword("shadowmap-xres", HandleIntSetting<&LightX::setShadowMapXRes>);
    registerKeyword("shadowmap-yres", HandleIntSetting<&LightX::setShadowMapYRes>);
    registerKeyword("end", HandleEnd);
}

// Writes the camera part, then the light's keywords. An ambient light gets only type, color and
// intensity, so its distance, falloff and shadow settings are not kept in the stream. A failure of
// the camera part is passed on unchanged.
int LightX::write(SceneStream* stream)
{
    int result = Camera::write(stream);
    if (result != 0)
        return result;
    // Guards the index into kLightWords. The camera part has already been written when this
    // returns -1.
    if (type_ < 0 || type_ > 3)
        return -1;
    stream->formatLine("type %s\n", kLightWords[type_]);
    stream->writeLine();
    if (type_ != LightAmbient) {
        stream->formatLine("distance %f\n", falloffDistance_);
        stream->writeLine();
        if (type_ == LightSpot) {
            double inner, outer;
            // Unit 0 asks for degrees, which is what the "angles" handler hands to setConeAngles.
            coneAngles(0, &inner, &outer);
            stream->formatLine("angles %f %f\n", inner, outer);
            stream->writeLine();
        }
        int f = falloff_ >= 0 && falloff_ <= 3 ? falloff_ : FalloffNone;
        stream->formatLine("falloff %s\n", kLightWords[4 + f]);
        stream->writeLine();
    }
    stream->formatLine("color %f %f %f %f\n", color_.r, color_.g, color_.b, color_.a);
    stream->writeLine();
    stream->formatLine("intensity %f\n", intensity_);
    stream->writeLine();
    if (type_ != LightAmbient) {
        stream->formatLine("shadow %d\n", hasShadow() ? 1 : 0);
        stream->writeLine();
        stream->formatLine("shadow-softness %d\n", shadowSoftness_);
        stream->writeLine();
        stream->formatLine("shadow-darkness %f\n", shadowDarkness_);
        stream->writeLine();
        stream->formatLine("shadowmap-xres %d\n", shadowMapXRes_);
        stream->writeLine();
        stream->formatLine("shadowmap-yres %d\n", shadowMapYRes_);
        stream->writeLine();
    }
    return 0;
}

// An out-of-range code is ignored silently: the old type stays, and the returned pointer gives no
// sign of it.
LightX* LightX::setType(int code)
{
    if (code >= 0 && code <= 3)
        type_ = code;
    return this;
}

LightX* LightX::setFalloff(int code)
{
    if (code >= 0 && code <= 3)
        falloff_ = code;
    return this;
}

LightX* LightX::setConeAngles(double inner, double outer)
{
    if (inner > 90.0)
        inner = 90.0;
    if (outer > 90.0)
        outer = 90.0;
    spotCosInner_ = std::cos(inner * kLightDegToRad);
    spotCosOuter_ = std::cos(outer * kLightDegToRad);
    // A wider angle has a smaller cosine, so an outer cosine above the inner one means the outer
    // cone is narrower. Angles 40 and 20 give 0.766 and 0.940; the outer becomes 0.766, making
    // both cones 40 degrees. spotCone relies on this order.
    if (spotCosOuter_ > spotCosInner_)
        spotCosOuter_ = spotCosInner_;
    return this;
}

void LightX::coneAngles(int unit, double* inner, double* outer)
{
    // acos gives NaN outside -1 to 1, so both cosines are clamped first. Either output pointer may
    // be null.
    double ci = spotCosInner_ < -1.0 ? -1.0 : (spotCosInner_ > 1.0 ? 1.0 : spotCosInner_);
    double co = spotCosOuter_ < -1.0 ? -1.0 : (spotCosOuter_ > 1.0 ? 1.0 : spotCosOuter_);
    double a = std::acos(ci), b = std::acos(co);
    if (unit != 1) {
        a *= kLightRadToDeg;
        b *= kLightRadToDeg;
    }
    if (inner)
        *inner = a;
    if (outer)
        *outer = b;
}

LightX* LightX::setShadow(bool on)
{
    return setFlags(kLightCastsShadow, on ? 1 : 0);
}

// Only on == 1 sets the bits of mask; any other value clears them. Bits outside the mask are kept.
LightX* LightX::setFlags(unsigned mask, int on)
{
    if (on == 1)
        flags_ |= mask;
    else
        flags_ &= ~mask;
    return this;
}

// Caches the normalized third column of the inverse world matrix. The vector points from the scene
// toward the light: diffuseFactor dots it with the normal as it stands, and spotCone negates it to
// get the beam's axis. Other light types leave direction_ as it was.
int LightX::updateDirection()
{
    if (type_ == LightSpot || type_ == LightDirectional) {
        Matrix4 m = worldMatrix().inverse();
        direction_ = NormalizeVector3(Vector3(m.m[0][2], m.m[1][2], m.m[2][2]));
    }
    return 0;
}

Vector3 LightX::position()
{
    return worldMatrix().translation();
}

double LightX::falloffAttenuated(const Vector3& point)
{
    double i = intensity_;
    double d = (point - position()).length();
    switch (falloff_) {
    // Abrupt falloff keeps full intensity up to and including the distance, then drops to nothing.
    case FalloffAbrupt: return d <= falloffDistance_ ? i : 0.0;
    case FalloffLinear:
        // A distance of 0 or below reaches nothing.
        if (falloffDistance_ <= 0.0)
            return 0.0;
        // With intensity 2 and distance 10, a point 2.5 away gets 2 * (1 - 0.25) = 1.5, and a
        // point at 10 gets 0.
        return d <= falloffDistance_ ? i * (1.0 - d / falloffDistance_) : 0.0;
    case FalloffInverseSquare:
        // Keeps the division finite for a point at the light's own position. This falloff ignores
        // falloffDistance_: intensity 8 at 2 units gives 2.
        if (d < 1e-6)
            d = 1e-6;
        return (1.0 / d) * i * (1.0 / d);
    default: return i;
    }
}

bool LightX::spotCone(const Vector3& point, double* i)
{
    Vector3 s = NormalizeVector3(point - position());
    // Cosine of the angle between the beam's axis and the line from the light to the point; larger
    // means nearer the axis.
    double c = s.dot(-direction_);
    if (c < spotCosOuter_)
        return false;
    // Between the cones t runs from 0 at the outer edge to 1 at the inner, and the cubic smooths
    // both ends: t = 0.25 scales the intensity by about 0.156. With equal cones this branch cannot
    // be reached, so the divisor is never zero.
    if (c < spotCosInner_) {
        double t = 1.0 - (c - spotCosInner_) / (spotCosOuter_ - spotCosInner_);
        *i *= 3.0 * t * t - 2.0 * t * t * t;
    }
    return true;
}

double LightX::shadowFactor(const Vector3& point)
{
    return shadowLookup(point, nullptr);
}

double LightX::shadowFactor(const Vector3& point, const Vector3& normal)
{
    return shadowLookup(point, &normal);
}

namespace {

// The plane through the light-space point q with the light-space normal n,
// as the map's cells see it around the lookup's cell, whose centre lies
// (offsetX, offsetY) cells from the point.  A directional map's cells are
// cellX by cellY in light space; a perspective map has its projection scale
// and its width and height in cells.  False, for a flat test, where the
// plane is edge-on to the light.
bool ReceiverPlane(const Vector3& q, const Vector3& n, double depth, bool directional, double cellX, double cellY,
                   double scale, int width, int height, double offsetX, double offsetY, ShadowReceiver* out)
{
    if (directional) {
        // Orthographic: the depth is linear across the map.
        if (!(std::abs(n.z) > 1e-9 * n.length()))
            return false;
        // Depth is -z, so on the plane it changes by n.x / n.z per unit of x. A normal (1, 0, 1)
        // with cells 0.5 wide gives 0.5 per column.
        out->stepX = n.x * cellX / n.z;
        out->stepY = n.y * cellY / n.z;
        out->level = depth;
        out->inverse = false;
    } else {
        // Perspective: over the plane n . p = c the inverse depth is
        // (n.x u + n.y v) / (scale c) - n.z / c, u and v the projected point.
        const double c = n.dot(q);
        // Rejects points at or behind the light and planes that pass practically through it. The
        // negated comparisons also turn away NaN.
        if (!(depth > 0.001) || !(std::abs(c) > 1e-9 * n.length() * depth))
            return false;
        // One column is 1 / width in u, hence the division by the map's size.
        out->stepX = n.x / (scale * c * width);
        out->stepY = n.y / (scale * c * height);
        out->level = 1.0 / depth;
        out->inverse = true;
    }
    // Moves the level from the point itself to the centre of the lookup's cell, the origin that
    // ShadowReceiver's offsets count from.
    out->level += out->stepX * offsetX + out->stepY * offsetY;
    return std::isfinite(out->level) && std::isfinite(out->stepX) && std::isfinite(out->stepY);
}

}  // namespace

// Projects the point into the map, picks a cell, asks the map for the lit fraction and softens it
// by the darkness setting. A point the map does not cover counts as lit. The map's presence alone
// decides here; the shadow flag is not consulted.
double LightX::shadowLookup(const Vector3& point, const Vector3* normal)
{
    if (!shadowMap_)
        return 1.0;
    const Matrix4& toLight = shadowMap_->worldToLight();
    Vector3 q = toLight.transformPoint(point);
    // The light looks down its negative z axis, so depth grows away from it.
    double depth = -q.z;
    int width = shadowMap_->mapWidth(), height = shadowMap_->mapHeight();
    double u, v, cu, cv;
    double cellX = 0.0, cellY = 0.0, scale = 0.0;
    if (type_ == LightDirectional) {
        double x0, y0, z0, x1, y1, z1;
        shadowMap_->bounds(&x0, &y0, &z0, &x1, &y1, &z1);
        // A map without width or height covers nothing.
        if (!(x1 - x0 != 0.0) || !(y1 - y0 != 0.0))
            return 1.0;
        u = (q.x - x0) / (x1 - x0);
        v = (q.y - y0) / (y1 - y0);
        cu = width * u + 0.5;
        cv = height * v + 0.5;
        cellX = (x1 - x0) / width;
        cellY = (y1 - y0) / height;
    } else {
        double f = shadowMap_->projectionScale();
        scale = f;
        // The perspective divide. Points nearer than 0.001 or behind the light skip it, and
        // ReceiverPlane refuses them, so they get the flat test.
        if (depth > 0.001)
            f = f / depth;
        u = q.x * f;
        v = q.y * f;
        // Here u and v are centred on 0, unlike the directional case where they run from 0 to 1.
        // Width 512 and u = 0.25 give 384.5, or column 384.
        cu = width * 0.5 + width * u + 0.5;
        cv = height * 0.5 + height * v + 0.5;
    }
    // Checked before the casts, because converting a NaN or an out-of-range double to int is
    // undefined. Values between -1 and 0 pass and truncate to cell 0.
    if (!std::isfinite(cu) || !std::isfinite(cv) || cu <= -1.0 || cv <= -1.0 || cu >= width || cv >= height)
        return 1.0;
    int column = static_cast<int>(cu), row = static_cast<int>(cv);
    if (column < 0 || column > width - 1 || row < 0 || row > height - 1)
        return 1.0;
    // The point lies at cu - 0.5 across the map, the centre of the cell
    // chosen at column + 0.5.
    ShadowReceiver plane;
    double s;
    // Subtracting the transformed point cancels the translation and leaves the normal in light
    // space. The offsets run from the point to the cell's centre: cu = 128.5 gives column 128 and
    // 128 + 1 - 128.5 = 0.5.
    if (normal && ReceiverPlane(q, toLight.transformPoint(point + *normal) - q, depth, type_ == LightDirectional,
                                cellX, cellY, scale, width, height, column + 1.0 - cu, row + 1.0 - cv, &plane))
        s = shadowMap_->litFractionOnPlane(column, row, plane);
    else
        s = shadowMap_->litFraction(column, row, depth);
    // A kernel reaching past a perspective map's edge counts each cell there at an even share,
    // more than a corner cell's own weight, which can take the sum a little past a whole shadow:
    // no point is darker than fully shadowed.
    if (s < 0.0)
        s = 0.0;
    // Darkness sets how much light a shadow removes: at 0.8 a fully shadowed point keeps 0.2, and
    // a half-lit one gets 1 - 0.5 * 0.8 = 0.6.
    if (s < 1.0)
        s = 1.0 - (1.0 - s) * shadowDarkness_;
    return s;
}

int LightX::registerClass()
{
    return RegisterSceneItemClassOf<LightX>("LightX");
}
