// ImageMap: a scene item (kind 5, tag "ImageMap") that places an image file on
// surfaces: it names its ImageFile, the domain of texture space that maps onto
// the whole image, a placement transform and the timing of a movie.  Pixels are
// never kept here: every lookup asks the image cache for the sampler of the
// file at a time.
#pragma once

#include "core/Color.h"
#include "core/Transform.h"
#include "geometry2d/Planar2.h"
#include "scene/SceneItem.h"

class AreaSampler;
class FilePath;
class ImageFile;
class ImageMap;
class qrBitmap;
class SceneX;

// The process-wide time, in seconds, at which maps are sampled when no other
// time is given; -2.0 asks for a still picture (a movie shows its middle).
extern double currentPreviewTime;

// Installs the operations through which the image cache reads image maps
// (RegisterMaterialClasses does it).
void InstallImageMapAccess();

class ImageMap : public SceneItem {
public:
    ImageMap(SceneX* owner, const char* name);
    // Every field; the image-file reference names the same file.
    ImageMap(SceneX* owner, const char* name, ImageMap* source);
    // Every field; the image file is re-linked in the owner by the copy mode.
    ImageMap(SceneX* owner, ImageMap* source, int copyMode);
    ~ImageMap() override;

    // Domain, transform and timing (not the premultiply flag); the image file is
    // re-linked in this map's scene (copy mode 0), or linked by name (mode 4).
    ImageMap& operator=(const ImageMap& source);
    void assignLinked(ImageMap* source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ImageMap"; }
    int kind() override { return kItemImageMap; }
    void markUsed() override;
    SceneItem* imageFileItem() override;
    void setFileName(const char* path) override;
    void setImageFileName(const char* name) override { setImageFile(name); }

    // The image file item of the scene, or null; the scene owns it.
    ImageFile* imageFile();
    // The image file's path, or null without an image file.
    FilePath* fileName();
    const char* filePathText();
    // The name in the owner's registry; null gives "unnamed".
    void setImageFile(const char* name);
    NameRef& imageFileRef() { return imageFile_; }

    // The image file's thumbnail, kept by the image file; null without one.
    qrBitmap* thumbnail();
    void setThumbnail(qrBitmap* bitmap, bool copy);

    // Stores the box and the reciprocals of its width and height (1 for a
    // width or height of 0).
    void setDomain(const Box2& box);
    void getDomain(Box2* out) const { *out = domain_; }
    void setDomainScale(double value) { invDomainWidth_ = invDomainHeight_ = value; }
    double invDomainWidth() const { return invDomainWidth_; }
    double invDomainHeight() const { return invDomainHeight_; }
    Transform& transform() { return transform_; }

    double startTime() const { return startTime_; }
    bool holdFirstFrame() const { return holdFirstFrame_ != 0; }
    bool holdLastFrame() const { return holdLastFrame_ != 0; }
    bool loop() const { return loop_ != 0; }
    bool premultiply() const { return premultiply_ != 0; }
    void setStartTime(double seconds) { startTime_ = seconds; }
    void setHoldFirstFrame(bool flag) { holdFirstFrame_ = flag ? 1 : 0; }
    void setHoldLastFrame(bool flag) { holdLastFrame_ = flag ? 1 : 0; }
    void setLoop(bool flag) { loop_ = flag ? 1 : 0; }
    void setPremultiply(bool flag) { premultiply_ = flag ? 1 : 0; }

    // Lookups: 0, or -1 (found 0) without an image file, source or sampler.
    // The sampler's size at the current preview time (0 x 0 without a source).
    int imageSize(int* width, int* height);
    // The texel at pixel (x, y), row 0 the bottom line.
    int texel(double x, double y, double time, int* found, ColorRGBA* color);
    // The average over a rectangle of texture space.
    int areaColor(double umin, double vmin, double umax, double vmax, double time, int* found, ColorRGBA* color);
    // One channel of the average: 0 red, 1 green, 2 blue, 3 alpha (luminance
    // without alpha).
    int areaChannel(double umin, double vmin, double umax, double vmax, int channel, double time, int* found,
                    float* value);

private:
    void registerImageMapKeywords();
    void setDefaults();
    void copyFields(const ImageMap& source);
    // The sampler for the map's file at a time, or null.
    AreaSampler* sampler(double time);
    int areaColorFrom(AreaSampler* sampler, double umin, double vmin, double umax, double vmax, int* found,
                      ColorRGBA* color);
    // Binds the reference to the file in this map's scene that a copy or an
    // assignment from source asks for.
    void relinkFile(ImageMap* source, int copyMode);
    // Which file of the same name, already in this map's scene, is taken over
    // (given source's settings) rather than copied under a name of its own.
    enum class FileReuse { Never, SamePath, Always };
    void relinkAssigned(ImageMap* source, FileReuse reuse);

    NameRef imageFile_;
    Box2 domain_;
    double invDomainWidth_;
    double invDomainHeight_;
    Transform transform_;
    double startTime_;
    unsigned char holdFirstFrame_;
    unsigned char holdLastFrame_;
    unsigned char loop_;
    unsigned char premultiply_;
};
