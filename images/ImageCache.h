// The process-wide image cache: one ImageSource (an AreaSampler with its
// timing) per image file, map and time, shared by every effect instance;
// host images by name ("|" names); and one fallback for unknown host names.
//
// Image maps belong to a higher library; the cache reads them through the
// ImageMapAccess operations that library installs at start-up.  Movies are
// not available on this platform: every file is read as a still image.
#pragma once

#include "core/FilePath.h"
#include "core/Registry.h"

class AreaSampler;
class ImageMap;

// What the cache reads of an image map.
struct ImageMapAccess {
    // True when the map names an ImageFile that is not marked missing.
    bool (*hasUsableFile)(const ImageMap* map);
    double (*startTime)(const ImageMap* map);
    bool (*holdFirstFrame)(const ImageMap* map);
    bool (*holdLastFrame)(const ImageMap* map);
    bool (*loop)(const ImageMap* map);
    bool (*premultiply)(const ImageMap* map);
    // A reference to the map's name (in its scene's registry).
    NameRef (*nameRef)(const ImageMap* map);
    // The map bound to a name entry's object, or null.
    ImageMap* (*fromObject)(void* object);
};

// Installs the operations (copied); null removes them.  Without them a
// request that names a map is answered with null.
void SetImageMapAccess(const ImageMapAccess* access);
bool ImageMapAccessInstalled();

// Movie time for composition time t (seconds) of a clip of the given
// duration that starts at start: -1 when there is no frame for that time.
// Times within 0.001 of the start give 0; a clip of duration 0 always 0.
double MovieFrameTime(double t, double start, bool holdFirst, bool holdLast, bool loop, double duration);

class ImageSource {
public:
    // A still image read from the file (an empty sampler when it cannot be
    // decoded).  Throws the out-of-memory failure.
    ImageSource(const char* path, ImageMap* map, double time, bool premultiply);
    // A host image: no path, map "unnamed".
    ImageSource(AreaSampler* sampler, bool ownsSampler);
    ~ImageSource();

    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    AreaSampler* getSampler() const { return sampler_; }
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double t) { currentTime_ = t; }
    void setFixed(bool fixed) { fixed_ = fixed; }
    bool isFixed() const { return fixed_; }
    const FilePath& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double duration() const { return duration_; }
    // The map its reference names, or null.
    ImageMap* mapItem() const;
    const char* mapName() const { return map_.name(); }
    void setMapRef(const NameRef& map) { map_ = map; }
    // The registry that holds the map reference (a scene's, or the program's).
    Registry* mapRegistry() const { return map_.registry(); }
    bool hasMap() const;

    // True when fixed or the clip has a duration.
    bool needsFrame() const { return fixed_ || duration_ > 0.0; }
    // Movie time for a composition time: the current time when fixed, the
    // middle of the clip for -2.0, else MovieFrameTime.
    double frameTime(double time, double start, bool holdFirst, bool holdLast, bool loop) const;
    // The sampler for a movie time (a still image keeps its one sampler).
    AreaSampler* frameAt(double t);

private:
    FilePath path_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    int timeScale_ = 0;
    double duration_ = 0.0;
    bool fixed_ = false;
    bool ownsSampler_ = true;
    AreaSampler* sampler_ = nullptr;
    double currentTime_ = -10000.0;
    NameRef map_;
};

// The source for a file (or a "|" host name), loading it when not cached;
// null for a map without a usable file, an unknown host name without
// fallback, or a request with the drop flag that removed its source.
ImageSource* FindOrLoadCachedImage(const char* path, ImageMap* map, double time, bool drop);
// Deletes every file image.
void FlushImageCache();
// Deletes every host image.
void ClearSpecialImageCache();
// Wraps a host image's sampler (named "|...") and appends it.
void AddSpecialImage(AreaSampler* sampler, double fixedTime, bool fixed, bool ownsSampler);
// Deletes the last-added host image of that sampler name.
void RemoveSpecialImage(const char* name);
// The first host image of that sampler name, or null.
ImageSource* FindSpecialImage(const char* name);
// Replaces the fallback (null: none).
void SetFallbackImage(AreaSampler* sampler);
// The fallback's sampler name, or null when there is no fallback.
const char* FallbackImageName();

int FileImageCount();
int SpecialImageCount();
