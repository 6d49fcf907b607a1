// Lights: scene nodes (kind 2, tag "LightX") placed and aimed like cameras,
// with a type, colour, intensity, falloff, spot cone and shadow settings, and
// the lighting terms the software shading asks of them for every light.
#pragma once

#include <cmath>
#include <limits>

#include "core/Color.h"
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "materials/Camera.h"
#include "materials/UnitVectorMemo.h"

enum LightType { LightPoint = 0, LightDirectional = 1, LightSpot = 2, LightAmbient = 3 };
enum LightFalloff { FalloffAbrupt = 0, FalloffLinear = 1, FalloffInverseSquare = 2, FalloffNone = 3 };

// Bit of LightX::flags: the light casts shadows.
constexpr unsigned kLightCastsShadow = 0x1;

// Degree / radian factors of the light settings.
constexpr double kLightDegToRad = 0.01745329278;
constexpr double kLightRadToDeg = 57.2957786667;

// The word table: types 0..3, then falloffs 0..3.
extern const char* const kLightWords[8];

// The plane of the surface a shadow-map lookup is made for, so that a lookup
// whose kernel reaches past the point compares each cell with that surface's
// own depth over the cell, not with the point's: a lit face then never
// shadows itself where an edge thins the object under the kernel.  Over the
// cell di columns and dj rows from the lookup's own the plane lies at
// level + stepX * di + stepY * dj: the depth for a directional map, the
// inverse depth for a perspective one (across which the inverse is linear).
// The default is a flat receiver at depth 0.
struct ShadowReceiver {
    double level = 0.0;
    double stepX = 0.0, stepY = 0.0;
    bool inverse = false;

    // The plane's depth over that cell; infinite where a perspective plane
    // has gone past its horizon.
    double depthAt(double di, double dj) const { return depthOf(level + stepX * di + stepY * dj); }
    // The nearest and the farthest depth of the plane over the cells at most
    // reach columns and rows from the lookup's own.
    void depthRange(int reach, double* nearest, double* farthest) const
    {
        const double spread = (std::abs(stepX) + std::abs(stepY)) * reach;
        const double low = depthOf(level - spread), high = depthOf(level + spread);
        *nearest = inverse ? high : low;
        *farthest = inverse ? low : high;
    }

private:
    double depthOf(double value) const
    {
        if (!inverse)
            return value;
        return value > 0.0 ? 1.0 / value : std::numeric_limits<double>::infinity();
    }
};

// What a light needs of the shadow map the software renderer attaches to it
// for one frame.  The renderer's ShadowMap implements it; the light never
// deletes it.
class LightShadowMap {
public:
    virtual const Matrix4& worldToLight() const = 0;
    // Light-space box of a directional map: min x, y, z, max x, y, z.
    virtual void bounds(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax,
                        double* zmax) const = 0;
    virtual double projectionScale() const = 0;
    virtual int mapWidth() const = 0;
    virtual int mapHeight() const = 0;
    // 0 (fully shadowed) to 1 (fully lit).
    virtual double litFraction(int column, int row, double depth) = 0;
    // The same with every cell of the kernel tested against the receiver's
    // plane over it.
    virtual double litFractionOnPlane(int column, int row, const ShadowReceiver& receiver)
    {
        return litFraction(column, row, receiver.depthAt(0.0, 0.0));
    }

protected:
    virtual ~LightShadowMap() {}
};

class Light : public Camera {
public:
    Light(SceneX* owner, const char* name);
    Light(SceneX* owner, const char* name, Light* source);
    Light(SceneX* owner, Light* source, int copyMode);

    int kind() override { return kItemLight; }
    // The camera defaults, rotation order "zyx" and mode TRANSFORM.
    void setDefaults() override;

    virtual double shadowFactor(const Vector3& point) = 0;
    // The shadow factor of a point of a surface with that normal.
    virtual double shadowFactor(const Vector3& point, const Vector3& normal) = 0;
    virtual float diffuseFactor(const Vector3& point, const Vector3& normal) = 0;
    virtual ColorRGBA specularColor(const Vector3& eye, const Vector3& point, const Vector3& normal,
                                    double shininess, const ColorRGBA* color) = 0;
    virtual int lightType() = 0;

protected:
    ~Light() override;
};

class LightX : public Light {
public:
    LightX(SceneX* owner, const char* name);
    LightX(SceneX* owner, const char* name, LightX* source);
    LightX(SceneX* owner, LightX* source, int copyMode);
    ~LightX() override;

    LightX& operator=(LightX& source);
    using Camera::copyFrom;
    void copyFrom(LightX* source);
    bool equals(LightX* other);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "LightX"; }
    void markUsed() override { setMarked(true); }
    void setDistance(double distance) override { falloffDistance_ = distance; }
    double distance() override { return falloffDistance_; }

    double shadowFactor(const Vector3& point) override;
    double shadowFactor(const Vector3& point, const Vector3& normal) override;
    // Inline below, for the shading of every pixel; calls through a LightX
    // (which no class refines) reach them directly.
    float diffuseFactor(const Vector3& point, const Vector3& normal) final;
    ColorRGBA specularColor(const Vector3& eye, const Vector3& point, const Vector3& normal, double shininess,
                            const ColorRGBA* color) final;
    int lightType() override { return type_; }

    // ---- Settings -----------------------------------------------------------------------
    LightX* setType(int code);
    LightX* setFalloff(int code);
    int falloff() const { return falloff_; }
    ColorRGBA* color() { return &color_; }
    LightX* setColor(const ColorRGBA& color)
    {
        color_ = color;
        return this;
    }
    double intensity() const { return intensity_; }
    LightX* setIntensity(double value)
    {
        intensity_ = value;
        return this;
    }
    // Degrees; each above 90 becomes 90, the outer cone never narrower than the inner.
    LightX* setConeAngles(double inner, double outer);
    // Radians when unit is 1, else degrees.
    void coneAngles(int unit, double* inner, double* outer);
    double spotCosInner() const { return spotCosInner_; }
    double spotCosOuter() const { return spotCosOuter_; }
    LightX* setShadow(bool on);
    bool hasShadow() const { return (flags_ & kLightCastsShadow) != 0; }
    LightX* setFlags(unsigned mask, int on);
    unsigned flags() const { return flags_; }
    int shadowSoftness() const { return shadowSoftness_; }
    LightX* setShadowSoftness(int value)
    {
        shadowSoftness_ = value;
        return this;
    }
    double shadowDarkness() const { return shadowDarkness_; }
    LightX* setShadowDarkness(double value)
    {
        shadowDarkness_ = value;
        return this;
    }
    int shadowMapXRes() const { return shadowMapXRes_; }
    int shadowMapYRes() const { return shadowMapYRes_; }
    LightX* setShadowMapXRes(int value)
    {
        shadowMapXRes_ = value;
        return this;
    }
    LightX* setShadowMapYRes(int value)
    {
        shadowMapYRes_ = value;
        return this;
    }
    LightShadowMap* shadowMap() const { return shadowMap_; }
    LightX* setShadowMap(LightShadowMap* map)
    {
        shadowMap_ = map;
        return this;
    }
    // Refreshes the world direction of directional and spot lights; 0.
    int updateDirection();
    int prepareForRender() { return updateDirection(); }
    const Vector3& direction() const { return direction_; }
    // The world position (translation of the world matrix).
    Vector3 position();

    // Registers "LightX" in the item class table.
    static int registerClass();

private:
    void registerLightKeywords();
    void setLightDefaults();
    void copyLightFields(const LightX& source);
    // The shadow factor of the point, its surface's plane from the normal
    // when one is given.
    double shadowLookup(const Vector3& point, const Vector3* normal);
    // The attenuated intensity at the point (falloff only).
    double attenuated(const Vector3& point)
    {
        return falloff_ == FalloffNone ? intensity_ : falloffAttenuated(point);
    }
    double falloffAttenuated(const Vector3& point);
    // Applies the spot cone to i; false when the point lies outside it.
    bool spotCone(const Vector3& point, double* i);

    unsigned flags_;
    int type_;
    ColorRGBA color_;
    double intensity_;
    int falloff_;
    double falloffDistance_;
    double spotCosInner_;
    double spotCosOuter_;
    Vector3 direction_;
    LightShadowMap* shadowMap_;
    int shadowSoftness_;
    double shadowDarkness_;
    int shadowMapXRes_;
    int shadowMapYRes_;
    // The unit normal of the last highlight.
    UnitVectorMemo highlightNormal_;
};

inline float LightX::diffuseFactor(const Vector3& point, const Vector3& normal)
{
    double i = attenuated(point);
    if (!(i > 0.0))
        return 0.0f;
    Vector3 l;
    if (type_ == LightDirectional) {
        l = direction_;
    } else {
        if (type_ == LightSpot && !spotCone(point, &i))
            return 0.0f;
        l = NormalizeVector3(position() - point);
    }
    float result = static_cast<float>(l.dot(normal) * i);
    return result > 0.0f ? result : 0.0f;
}

// Always inline: the shading of a pixel keeps its values in registers across it.
__attribute__((always_inline)) inline ColorRGBA LightX::specularColor(const Vector3& eye, const Vector3& point,
                                                                      const Vector3& normal, double k,
                                                                      const ColorRGBA* color)
{
    ColorRGBA zero(0.0f, 0.0f, 0.0f, 0.0f);
    double i = attenuated(point);
    if (!(i > 0.0))
        return zero;
    Vector3 v = NormalizeVector3(eye - point);
    Vector3 l;
    if (type_ == LightPoint) {
        l = NormalizeVector3(position() - point);
    } else if (type_ == LightSpot) {
        if (!spotCone(point, &i))
            return zero;
        l = direction_;
    } else {
        l = direction_;
    }
    Vector3 h = NormalizeVector3(v + l);
    double hn = h.dot(highlightNormal_.normalize(normal));
    if (!(hn > 0.0))
        return zero;
    double denominator = k - k * hn + hn;
    // A negative shininess can make the denominator vanish: no highlight then.
    if (!(denominator > 0.0))
        return zero;
    float s = static_cast<float>(hn / denominator * i);
    ColorRGBA base = color ? *color : color_;
    return ColorRGBA(base.r * s, base.g * s, base.b * s, base.a * s);
}
