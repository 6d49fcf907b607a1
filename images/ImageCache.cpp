/*
 * Keeps image sources in three process-wide lists: images loaded from files, special images
 * registered by name, and a fallback. A lookup sends names starting with a bar to the special list
 * and then the fallback; other paths search the file list and load on a miss. Maps are reached
 * only through the installed access operations, and a source refers to its map by name reference,
 * which is dropped when the map's scene goes. The lists own the sources, so a returned pointer
 * lasts only until its source is dropped, flushed, replaced or evicted when memory runs out.
 */
#include "images/ImageCache.h"
#include "scene/SceneX.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/qrqrArray.h"
#include "images/AreaSampler.h"

namespace {

// Image sources would open movies through the platform only with this set;
// the platform has no movie support, so it stays off.
constexpr bool kSourcesUseMovies = false;

const char* const kNoMapName = "unnamed";

ImageMapAccess mapAccess;
bool mapAccessInstalled = false;

// The cache lists, alive for the whole process.
qrqrArray<ImageSource*>& fileImages()
{
    static qrqrArray<ImageSource*>* list = new qrqrArray<ImageSource*>(0, 10);
    return *list;
}

qrqrArray<ImageSource*>& specialImages()
{
    static qrqrArray<ImageSource*>* list = new qrqrArray<ImageSource*>(0, 10);
    return *list;
}

qrqrArray<ImageSource*>& fallbackImages()
{
    static qrqrArray<ImageSource*>* list = new qrqrArray<ImageSource*>(0, 10);
    return *list;
}

const char* samplerName(const ImageSource* source)
{
    // A source without a sampler yields an empty name, so the strcmp calls on this result never
    // receive null.
    AreaSampler* sampler = source->getSampler();
    return sampler ? sampler->name() : "";
}

// A scene is going: sources made for its maps keep their images but let go of
// the map names, which live in that scene's registry.
void forgetMapsIn(qrqrArray<ImageSource*>& list, Registry* names)
{
    for (int i = 0; i < list.count(); ++i) {
        ImageSource* source = list.item(i);
        // The placeholder name makes hasMap answer false again, so a later map asking for the same
        // file can adopt the source.
        if (source && source->mapRegistry() == names)
            source->setMapRef(NameRef(kNoMapName, nullptr));
    }
}

void forgetMapsOfScene(Registry* names)
{
    forgetMapsIn(fileImages(), names);
    forgetMapsIn(specialImages(), names);
    forgetMapsIn(fallbackImages(), names);
}

void deleteAll(qrqrArray<ImageSource*>& list)
{
    for (int i = 0; i < list.count(); ++i)
        delete list.item(i);
    // The list must be emptied after the deletes, or later lookups would walk over dangling
    // pointers.
    list.clear();
}

}  // namespace

void SetImageMapAccess(const ImageMapAccess* access)
{
    if (access) {
        mapAccess = *access;
        mapAccessInstalled = true;
        // Map references only arise through the access, so the cache needs to
        // hear of scenes going from now on.
        SetSceneNamesGoingHook(forgetMapsOfScene);
    } else {
        mapAccess = ImageMapAccess();
        mapAccessInstalled = false;
    }
}

bool ImageMapAccessInstalled()
{
    return mapAccessInstalled;
}

// Maps a scene time to a time within the movie, or -1 when no frame applies. With start 2 and
// duration 4, time 11 gives 9 after the shift; looping wraps that to 1, holding the last frame
// gives 4, and neither gives -1.
double MovieFrameTime(double t, double start, bool holdFirst, bool holdLast, bool loop, double duration)
{
    t -= start;
    // Snaps tiny differences to the start, so rounding just below it does not count as before the
    // first frame.
    if (std::fabs(t) < 0.001)
        t = 0.0;
    // Must precede the loop step, where fmod by a zero duration would give NaN; the hold flags
    // play no part here.
    if (duration == 0.0)
        return 0.0;
    // Wrapping comes before the end test, so a looping time past the end needs no holdLast. Times
    // before the start are not wrapped and depend on holdFirst.
    if (loop && t >= duration)
        t = std::fmod(t, duration);
    if (t < 0.0 && !holdFirst)
        return -1.0;
    if (t >= duration && !holdLast)
        return -1.0;
    if (t < 0.0)
        t = 0.0;
    if (t >= duration)
        t = duration;
    return t;
}

// ---- ImageSource ---------------------------------------------------------------------

ImageSource::ImageSource(const char* path, ImageMap* map, double time, bool premultiply)
    : path_(path ? path : ""), map_(kNoMapName, nullptr)
{
    // A map given while no access is installed is treated as no map at all.
    const bool withMap = map && mapAccessInstalled;
    if (withMap)
        map_ = mapAccess.nameRef(map);
    if (kSourcesUseMovies) {
        // Movies would be opened here through the platform's media layer.
    }
    sampler_ = new AreaSampler(path_.cStr(), true, premultiply);
    int w = 0, h = 0;
    if (sampler_->getSize(&w, &h) == 0) {
        width_ = w;
        height_ = h;
        hasAlpha_ = sampler_->hasAlpha();
    } else {
        // The file is there (a missing one is never loaded) but gives no picture.
        std::printf("The image file \"%s\" cannot be read: it is damaged, cut short, or not an image "
                    "of a kind the effect reads (JPEG, Targa, uncompressed SGI). Its map is left out of the "
                    "render.\n",
                    path_.cStr());
    }
    // A constructor that throws never runs its destructor, so the sampler has to be deleted here.
    try {
        if (withMap)
            frameAt(frameTime(time, mapAccess.startTime(map), mapAccess.holdFirstFrame(map),
                              mapAccess.holdLastFrame(map), mapAccess.loop(map)));
        else
            frameAt(duration_ * 0.5);
    } catch (...) {
        delete sampler_;
        throw;
    }
}

// Wraps an existing sampler without loading anything; the destructor deletes it only when
// ownsSampler is set.
ImageSource::ImageSource(AreaSampler* sampler, bool ownsSampler)
    : ownsSampler_(ownsSampler), sampler_(sampler), map_(kNoMapName, nullptr)
{
    if (sampler_) {
        width_ = sampler_->width();
        height_ = sampler_->height();
        hasAlpha_ = sampler_->hasAlpha();
    }
}

ImageSource::~ImageSource()
{
    if (ownsSampler_)
        delete sampler_;
}

ImageMap* ImageSource::mapItem() const
{
    void* object = map_.object();
    if (!object || !mapAccessInstalled)
        return nullptr;
    return mapAccess.fromObject(object);
}

bool ImageSource::hasMap() const
{
    const char* name = map_.name();
    return name && *name && std::strcmp(name, kNoMapName) != 0;
}

// A fixed source ignores the requested time and keeps its current one. Otherwise -2 selects the
// middle, so a duration of 10 gives 5, and other times go through MovieFrameTime, which may answer
// -1.
double ImageSource::frameTime(double time, double start, bool holdFirst, bool holdLast, bool loop) const
{
    if (fixed_)
        return currentTime_;
    if (time == -2.0)
        return duration_ * 0.5;
    return MovieFrameTime(time, start, holdFirst, holdLast, loop, duration_);
}

// The time is recorded before any return, because the lookup compares it with the wanted time to
// decide whether a new frame is needed.
AreaSampler* ImageSource::frameAt(double t)
{
    currentTime_ = t;
    if (sampler_ && !needsFrame())
        return sampler_;
    if (width_ < 1 || height_ < 1)
        return nullptr;
    // Without a movie there is no other frame to draw: the sampler stands.
    return sampler_;
}

// ---- The cache ------------------------------------------------------------------------

ImageSource* FindOrLoadCachedImage(const char* path, ImageMap* map, double time, bool drop)
{
    if (!path)
        return nullptr;
    // Samplers keep the last 259 characters of their path; compare those.
    const std::size_t length = std::strlen(path);
    if (length > 259)
        path += length - 259;
    // Refuses the map before any list is touched; past this point a non-null map implies installed
    // access, so the mapAccess calls below can be made.
    if (map && (!mapAccessInstalled || !mapAccess.hasUsableFile(map)))
        return nullptr;

    // Names with this prefix are never loaded from disk: the answer is a matching special image,
    // else the fallback, else null.
    if (path[0] == '|') {
        qrqrArray<ImageSource*>& special = specialImages();
        for (int i = 0; i < special.count(); ++i)
            if (std::strcmp(samplerName(special.item(i)), path) == 0)
                return special.item(i);
        qrqrArray<ImageSource*>& fallback = fallbackImages();
        return fallback.count() > 0 ? fallback.item(0) : nullptr;
    }

    qrqrArray<ImageSource*>& files = fileImages();
    NameRef mapRef;
    if (map)
        mapRef = mapAccess.nameRef(map);
    // Searches from the newest source to the oldest.
    for (int i = files.count() - 1; i >= 0; --i) {
        ImageSource* source = files.item(i);
        if (!source->getSampler())
            continue;
        const bool samePath = std::strcmp(samplerName(source), path) == 0;
        // A source made without a map takes the first map that asks for its file.
        if (map && samePath && !source->hasMap())
            source->setMapRef(mapRef);
        // A lookup without a map accepts any source of the path. With one, the source must belong
        // to the same map object or a map of the same name, so differently named maps sharing a
        // file get separate sources, each with its own current time.
        bool serves = !map || source->mapItem() == map || std::strcmp(source->mapName(), mapRef.name()) == 0;
        if (!serves || !samePath)
            continue;
        double t = map ? source->frameTime(time, mapAccess.startTime(map), mapAccess.holdFirstFrame(map),
                                           mapAccess.holdLastFrame(map), mapAccess.loop(map))
                       : time;
        // Returns right after the removal, since the loop index and the source are no longer
        // valid.
        if (drop) {
            delete source;
            files.removeRange(i, 1, false);
            return nullptr;
        }
        if (source->needsFrame() && source->currentTime() != t)
            source->frameAt(t);
        return source;
    }

    const bool premultiply = map ? mapAccess.premultiply(map) : false;
    // Ends because each failed pass shrinks the file list by one, and an empty list throws. A
    // failed append also deletes the new source and reaches the outer handler, so the retry builds
    // it afresh.
    for (;;) {
        try {
            ImageSource* source = new ImageSource(path, map, time, premultiply);
            try {
                files.append(source);
            } catch (...) {
                delete source;
                throw;
            }
            return source;
        } catch (const std::bad_alloc&) {
            // Make room by dropping the oldest file image, then try again.
            if (files.count() == 0)
                ThrowOutOfMemory();
            delete files.item(0);
            files.removeRange(0, 1, false);
        }
    }
}

void FlushImageCache()
{
    deleteAll(fileImages());
}

void ClearSpecialImageCache()
{
    deleteAll(specialImages());
}

// With fixed set, frameTime answers fixedTime for this source whatever time is asked. The caller
// keeps the sampler unless ownsSampler is set.
void AddSpecialImage(AreaSampler* sampler, double fixedTime, bool fixed, bool ownsSampler)
{
    ImageSource* source = nullptr;
    try {
        source = new ImageSource(sampler, ownsSampler);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    source->setCurrentTime(fixedTime);
    source->setFixed(fixed);
    specialImages().append(source);
}

void RemoveSpecialImage(const char* name)
{
    qrqrArray<ImageSource*>& special = specialImages();
    // Runs backwards and stops at the first match, so among equal names the latest added goes;
    // FindSpecialImage returns the earliest.
    for (int i = special.count() - 1; i >= 0; --i) {
        if (std::strcmp(samplerName(special.item(i)), name ? name : "") == 0) {
            delete special.item(i);
            special.removeRange(i, 1, false);
            return;
        }
    }
}

ImageSource* FindSpecialImage(const char* name)
{
    qrqrArray<ImageSource*>& special = specialImages();
    for (int i = 0; i < special.count(); ++i)
        if (std::strcmp(samplerName(special.item(i)), name ? name : "") == 0)
            return special.item(i);
    return nullptr;
}

// Takes ownership of the sampler, deleting it even when the source cannot be allocated. The old
// fallback goes first, so the list holds at most one entry and null simply clears it.
void SetFallbackImage(AreaSampler* sampler)
{
    deleteAll(fallbackImages());
    if (!sampler)
        return;
    ImageSource* source = nullptr;
    try {
        source = new ImageSource(sampler, true);
    } catch (const std::bad_alloc&) {
        delete sampler;
        ThrowOutOfMemory();
    }
    fallbackImages().append(source);
}

const char* FallbackImageName()
{
    qrqrArray<ImageSource*>& fallback = fallbackImages();
    // Null tells the caller that no fallback is set.
    return fallback.count() > 0 ? samplerName(fallback.item(0)) : nullptr;
}

int FileImageCount()
{
    return fileImages().count();
}

int SpecialImageCount()
{
    return specialImages().count();
}
