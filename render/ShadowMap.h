// Shadow maps: depth images seen from a light, with a square kernel of
// Gaussian-like weights that softens the lookups.  Pixel (column, row) holds
// the occluder depth (0 = none) and its opacity; row 0 is the bottom line.
#pragma once

#include <vector>

#include "core/Matrix4.h"
#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"
#include "materials/LightX.h"

// The softness the kernel and the valid-box growth use: 1 to 64.
int ClampedShadowSoftness(int softness);

class ShadowMap : public RasterImage, public LightShadowMap {
public:
    ShadowMap(bool directional, const Matrix4& lightWorldMatrix, int width, int height, int softness);
    ~ShadowMap() override;

    // Starts the map afresh for a light, as a new map of its size would be,
    // keeping its pixels' and its index's memory.
    void reset(bool directional, const Matrix4& lightWorldMatrix, int softness);

    void setBounds(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
    void bounds(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) const override;
    void setConeAngle(double degrees) { coneAngle_ = degrees; }
    double coneAngle() const { return coneAngle_; }
    void setProjectionScale(double s) { projectionScale_ = s; }
    double projectionScale() const override { return projectionScale_; }
    bool isDirectional() const { return directional_ != 0; }
    int kernelSize() const { return kernelSize_; }
    const float* kernel() const { return kernel_.data(); }
    Box2& validBox() { return validBox_; }
    const Matrix4& worldToLight() const override { return worldToLight_; }
    void copyWorldToLight(Matrix4* out) const { *out = worldToLight_; }
    void toLightSpace(Vector3* out, const Vector3& world) const { *out = worldToLight_.transformPoint(world); }
    int mapWidth() const override { return width_; }
    int mapHeight() const override { return height_; }
    double litFraction(int column, int row, double depth) override;
    double litFractionOnPlane(int column, int row, const ShadowReceiver& receiver) override;
    // Indexes the occluders (cells deeper than 0.00001): their count in each
    // row and the nearest and farthest in each cell's kernel window, so that
    // a lookup whose window lies inside the map passes over rows without
    // occluders and, when the point lies before every occluder of the
    // window or behind every one, answers at once; the lookups' results stay
    // the same.  Records set later are not seen until this is called again.
    void indexOccluders();

private:
    // Everything but the pixels, as a new map has it.
    void start(bool directional, const Matrix4& lightWorldMatrix, int softness);

    int directional_ = 0;
    double coneAngle_ = 0.0;
    double projectionScale_ = 1.0;
    Box2 validBox_;
    Matrix4 worldToLight_;
    double bounds_[6] = {0, 0, 0, 0, 0, 0};
    int kernelSize_ = 1;
    std::vector<float> kernel_;
    int width_;
    int height_;
    // The window sum of cell (column, row) inside the map, with every
    // occluder shading the point or only those the bias test lets through
    // (each against the receiver over its cell).
    double insideSum(int column, int row, const ShadowReceiver& receiver, bool everyOccluder) const;

    // Per row, the occluders left of each column (width + 1 entries a row);
    // empty until indexed.
    std::vector<int> rowOccluders_;
    // Per cell, its window's nearest and farthest occluder depth (infinite
    // when there is none) and the window's sum over every occluder (not a
    // number until a lookup needs it).
    std::vector<double> windowNearest_, windowFarthest_, fullSums_;
    // The working memory of indexing, kept with the map: the nearest and
    // farthest occluder of each cell's window along its row, a row's depths
    // and the running extremes of a row.
    std::vector<double> rowNearest_, rowFarthest_, rowDepths_, work_;
};
