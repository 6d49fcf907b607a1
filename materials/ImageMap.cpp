/*
 * Ties an image file to a mapping: a domain, a transform, a start time and the frame flags. The
 * map holds its file by name in imageFile_, and imageFile() resolves that name on each call, so
 * users of the file must expect null. Copying and assigning a map also decide whether the file is
 * shared, overwritten or duplicated in the target scene. The keyword handlers and write carry the
 * block to and from a scene, while the lookups at the end get a sampler for a given time and read
 * colours from it.
 */
#include "materials/ImageMap.h"

#include <cmath>
#include <cstring>

#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "materials/ImageFile.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

// The time at which imageSize looks up the picture, since its callers pass none.
double currentPreviewTime = 0.0;

namespace {

// Capacity of the name tokens of the block (256 characters and the terminator).
constexpr int kNameCapacity = 257;
// Capacity of an "image" path token.
constexpr int kPathCapacity = 260;

ImageFile* AsImageFile(SceneItem* item)
{
    // A name can belong to any kind of item, so kind and tag are tested before the cast; other
    // items count as no file.
    if (!item || item->kind() != kItemImageFile || std::strcmp(item->typeTag(), "ImageFile") != 0)
        return nullptr;
    return static_cast<ImageFile*>(item);
}

SceneItem* BoundItem(RegistryEntry* entry)
{
    // The cast from void pointer is right only if the registry entry was given a SceneItem
    // pointer; a pointer to another base would be misread. An entry may also exist with no object,
    // which gives null.
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

ImageMap* AsMap(SceneRecord* record)
{
    return static_cast<ImageMap*>(record);
}

// A name made unique in the scene from "ImageFile".
void UniqueImageFileName(SceneX* scene, char* name)
{
    std::strcpy(name, "ImageFile");
    scene->makeUniqueName(name);
}

int HandleImageFile(SceneStream* stream, SceneRecord* record)
{
    char token[kNameCapacity];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    // Only the name is stored here; whether it leads to an image file is tested in HandleEnd.
    AsMap(record)->setImageFile(token);
    return 0;
}

int HandleDomain(SceneStream* stream, SceneRecord* record)
{
    double v[4];
    for (double& d : v) {
        if (stream->readDouble(&d) != 0)
            return -1;
    }
    // The line holds both minimums before both maximums, as write puts them: "domain 0 0 2 1"
    // means x from 0 to 2 and y from 0 to 1.
    Box2 box;
    box.x.set(v[0], v[2]);
    box.y.set(v[1], v[3]);
    AsMap(record)->setDomain(box);
    return 0;
}

// The setter is a template argument, so translate, rotate and scale share one reader and each
// still gives a plain function for the keyword table.
template <void (Transform::*Setter)(const Vector3&)>
int HandleVector(SceneStream* stream, SceneRecord* record)
{
    double v[3];
    if (stream->readDouble3(v) != 0)
        return -1;
    (AsMap(record)->transform().*Setter)(Vector3(v[0], v[1], v[2]));
    return 0;
}

int HandleStartTime(SceneStream* stream, SceneRecord* record)
{
    double value;
    if (stream->readDouble(&value) != 0)
        return -1;
    AsMap(record)->setStartTime(value);
    return 0;
}

// Shares one reader among the on/off keywords; a nonzero number counts as on.
template <void (ImageMap::*Setter)(bool)>
int HandleFlag(SceneStream* stream, SceneRecord* record)
{
    int value;
    if (stream->readInt(&value) != 0)
        return -1;
    (AsMap(record)->*Setter)(value != 0);
    return 0;
}

// Blocks of older scenes kept the picture in the map itself.
int HandleImage(SceneStream* stream, SceneRecord* record)
{
    char token[kPathCapacity];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    FilePath path(token, true);
    // Goes through setFileName, so the picture becomes an ImageFile item, shared with other maps
    // that name the same path.
    AsMap(record)->setFileName(path.cStr());
    return 0;
}

int HandleEnd(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, "ImageMap") != 0)
        return -1;
    stream->popCommandStack();
    ImageMap* map = AsMap(record);
    // A name that leads to no image file by now is dropped for "unnamed". The image files of a
    // scene therefore have to be read before the maps that use them.
    if (!map->imageFile())
        map->setImageFile(nullptr);
    return 0;
}

}  // namespace

// Defined with the image-file thumbnails.
int ReadMapThumbnailSize(SceneStream* stream, ImageMap* map);
// These declarations stand outside the unnamed namespace because inside it they would name
// different functions, local to this source, and not link to the real ones.
int ReadMapThumbnailRows(SceneStream* stream, ImageMap* map);

namespace {

// The handlers only convert the record; both lines end up on the map's image file.
int HandleThumbnailSize(SceneStream* stream, SceneRecord* record)
{
    return ReadMapThumbnailSize(stream, AsMap(record));
}

int HandleThumbnail(SceneStream* stream, SceneRecord* record)
{
    return ReadMapThumbnailRows(stream, AsMap(record));
}

}  // namespace

namespace {

ImageMap* Mutable(const ImageMap* map)
{
    // imageFile() and nameRef() are not const, though the access functions below receive const
    // maps. The cast is there to call those two, not to change the map.
    return const_cast<ImageMap*>(map);
}

bool MapHasUsableFile(const ImageMap* map)
{
    ImageFile* file = Mutable(map)->imageFile();
    // Relies on the flag set by the last file check and does not look at the disk.
    return file && !file->isMissing();
}

double MapStartTime(const ImageMap* map)
{
    return map->startTime();
}

bool MapHoldFirstFrame(const ImageMap* map)
{
    return map->holdFirstFrame();
}

bool MapHoldLastFrame(const ImageMap* map)
{
    return map->holdLastFrame();
}

bool MapLoop(const ImageMap* map)
{
    return map->loop();
}

bool MapPremultiply(const ImageMap* map)
{
    return map->premultiply();
}

NameRef MapNameRef(const ImageMap* map)
{
    return Mutable(map)->nameRef();
}

ImageMap* MapFromObject(void* object)
{
    // As in BoundItem, the object must have been stored as a SceneItem pointer. Other kinds answer
    // null.
    SceneItem* item = static_cast<SceneItem*>(object);
    if (!item || item->kind() != kItemImageMap || std::strcmp(item->typeTag(), "ImageMap") != 0)
        return nullptr;
    return static_cast<ImageMap*>(item);
}

}  // namespace

// Collects the small functions above in a table, so that code outside this library layer can query
// a map without knowing the ImageMap class.
void InstallImageMapAccess()
{
    ImageMapAccess access;
    access.hasUsableFile = MapHasUsableFile;
    access.startTime = MapStartTime;
    access.holdFirstFrame = MapHoldFirstFrame;
    access.holdLastFrame = MapHoldLastFrame;
    access.loop = MapLoop;
    access.premultiply = MapPremultiply;
    access.nameRef = MapNameRef;
    access.fromObject = MapFromObject;
    SetImageMapAccess(&access);
}

// ---- Construction and copying -------------------------------------------------------------------

ImageMap::ImageMap(SceneX* owner, const char* name)
    : SceneItem(owner, kItemImageMap, name),
      imageFile_(owner->nameRegistry(), "unnamed", nullptr),
      transform_("trs", "xyz")
{
    registerImageMapKeywords();
    setDefaults();
}

ImageMap::ImageMap(SceneX* owner, const char* name, ImageMap* source)
    : SceneItem(owner, kItemImageMap, name), imageFile_(source->imageFile_), transform_("trs", "xyz")
{
    registerImageMapKeywords();
    setDefaults();
    copyFields(*source);
    // copyFields leaves this flag out, so the copying constructors take it over themselves,
    // whereas assignment keeps the target's own value.
    premultiply_ = source->premultiply_;
    // A copy into another scene (a whole-scene copy) names the file of its own scene.
    if (source->owner() != owner)
        setImageFile(source->imageFile_.name());
}

ImageMap::ImageMap(SceneX* owner, ImageMap* source, int copyMode)
    : SceneItem(owner, kItemImageMap, source, copyMode),
      imageFile_(owner->nameRegistry(), "unnamed", nullptr),
      transform_("trs", "xyz")
{
    registerImageMapKeywords();
    setDefaults();
    copyFields(*source);
    premultiply_ = source->premultiply_;
    // Starts from "unnamed" and finds the file afterwards, because the new map may live in another
    // scene than its source.
    relinkFile(source, copyMode);
}

ImageMap::~ImageMap()
{
}

void ImageMap::setDefaults()
{
    domain_.x.set(0.0, 1.0);
    domain_.y.set(0.0, 1.0);
    // The inverses have to match the domain just set: width 1 and height 1.
    invDomainWidth_ = 1.0;
    invDomainHeight_ = 1.0;
    transform_.reset();
    transform_.setTransformOrder("trs");
    transform_.setRotationOrder("xyz");
    startTime_ = 0.0;
    holdFirstFrame_ = 1;
    holdLastFrame_ = 0;
    loop_ = 1;
    premultiply_ = 0;
}

// Copies the mapping values only. The file reference is left to the caller, since what is right
// for it depends on the two scenes.
void ImageMap::copyFields(const ImageMap& source)
{
    domain_ = source.domain_;
    invDomainWidth_ = source.invDomainWidth_;
    invDomainHeight_ = source.invDomainHeight_;
    transform_ = source.transform_;
    startTime_ = source.startTime_;
    holdFirstFrame_ = source.holdFirstFrame_;
    holdLastFrame_ = source.holdLastFrame_;
    loop_ = source.loop_;
}

void ImageMap::relinkFile(ImageMap* source, int copyMode)
{
    // Mode 5 takes the reference exactly as it is. Mode 2 does not reuse a file item of another
    // scene, and the remaining modes reuse one only if its path is the same.
    if (copyMode == 5) {
        imageFile_ = source->imageFile_;
        return;
    }
    relinkAssigned(source, copyMode == 2 ? FileReuse::Never : FileReuse::SamePath);
}

void ImageMap::relinkAssigned(ImageMap* source, FileReuse reuse)
{
    SceneX* scene = owner();
    ImageFile* file = source->imageFile();
    if (!file) {
        setImageFile(nullptr);
        return;
    }
    // The file's name in the target scene decides the rest. If it is unknown there, the file is
    // copied under its own name.
    RegistryEntry* entry = scene->nameRegistry()->find(file->name());
    if (!entry) {
        ImageFile* copy = new ImageFile(scene, file, 0);
        setImageFile(copy->name());
        return;
    }
    // Within one scene the name already means the right file, so the map shares it and nothing is
    // copied.
    if (scene == source->owner()) {
        imageFile_ = source->imageFile_;
        return;
    }
    SceneItem* item = BoundItem(entry);
    // The name is registered but no item stands behind it, so a copy of the file can still take
    // it.
    if (!item) {
        ImageFile* copy = new ImageFile(scene, file, 0);
        setImageFile(copy->name());
        return;
    }
    ImageFile* same = AsImageFile(item);
    if (same && (reuse == FileReuse::Always ||
                 (reuse == FileReuse::SamePath && std::strcmp(same->filePath(), file->filePath()) == 0))) {
        // Reuse overwrites the item found, including its thumbnail and missing flag, and under
        // Always its path too. Other maps naming this item see the change.
        same->assign(file);
        setImageFile(same->name());
        return;
    }
    // The name belongs to an item of another kind, or to a file not taken
    // over: the file gets a name of its own.
    char name[256];
    // Example: the target scene has its own "ImageFile" with another path. Under SamePath that one
    // stays untouched and the copy gets a fresh name.
    UniqueImageFileName(scene, name);
    ImageFile* copy = new ImageFile(scene, name, file);
    setImageFile(copy->name());
}

ImageMap& ImageMap::operator=(const ImageMap& source)
{
    if (this == &source)
        return *this;
    copyFields(source);
    // Assignment always takes over an image file of the same name in the target scene, so repeated
    // assignments do not pile up copies.
    relinkAssigned(const_cast<ImageMap*>(&source), FileReuse::Always);
    return *this;
}

void ImageMap::assignLinked(ImageMap* source)
{
    if (source == this)
        return;
    copyFields(*source);
    ImageFile* file = source->imageFile();
    if (!file) {
        setImageFile(nullptr);
        return;
    }
    // Linked assignment goes by name alone: an entry that exists is used as it stands, and its
    // contents are not updated from the source.
    if (owner()->nameRegistry()->find(file->name())) {
        setImageFile(file->name());
        return;
    }
    ImageFile* copy = new ImageFile(owner(), file, 1);
    setImageFile(copy->name());
}

// ---- References -------------------------------------------------------------------------------

ImageFile* ImageMap::imageFile()
{
    // Looked up anew on each call, so a renamed, removed or replaced item is noticed only here;
    // results should not be kept for long.
    return AsImageFile(BoundItem(imageFile_.resolve()));
}

SceneItem* ImageMap::imageFileItem()
{
    return imageFile();
}

FilePath* ImageMap::fileName()
{
    ImageFile* file = imageFile();
    return file ? file->path() : nullptr;
}

const char* ImageMap::filePathText()
{
    ImageFile* file = imageFile();
    return file ? file->filePath() : nullptr;
}

void ImageMap::setImageFile(const char* name)
{
    // The name is bound in the registry of this map's own scene, even when it was taken from a map
    // of another one. Null stands for no file.
    imageFile_ = NameRef(owner()->nameRegistry(), name ? name : "unnamed", nullptr);
}

void ImageMap::setFileName(const char* text)
{
    FilePath path(text ? text : "");
    // Tries three things in turn: keep the current file if its path is the same, take another file
    // of the scene with that path, or create a new one. A null text counts as an empty path.
    ImageFile* current = imageFile();
    if (current && std::strcmp(current->filePath(), path.cStr()) == 0)
        return;
    SceneX* scene = owner();
    for (int i = 0; i < scene->imageFileCount(); ++i) {
        ImageFile* file = AsImageFile(scene->imageFile(i));
        if (file && std::strcmp(file->filePath(), path.cStr()) == 0) {
            // Makes the shared file usable again for every map that names it; the next file check
            // may set the flag back.
            file->setMissing(false);
            setImageFile(file->name());
            return;
        }
    }
    char name[256];
    UniqueImageFileName(scene, name);
    ImageFile* file = new ImageFile(scene, name);
    file->setPath(path.cStr());
    setImageFile(file->name());
}

void ImageMap::markUsed()
{
    setMarked(true);
    // Marks the file as well, or a file needed only through this map would look unused.
    if (ImageFile* file = imageFile())
        file->markUsed();
}

qrBitmap* ImageMap::thumbnail()
{
    ImageFile* file = imageFile();
    return file ? file->thumbnailBitmap() : nullptr;
}

void ImageMap::setThumbnail(qrBitmap* bitmap, bool copy)
{
    // The thumbnail belongs to the file, so all maps sharing it show the new one. Without a file
    // the call does nothing, and a bitmap handed over is not taken.
    if (ImageFile* file = imageFile())
        file->setThumbnail(bitmap, copy);
}

void ImageMap::setDomain(const Box2& box)
{
    domain_ = box;
    double w = box.x.max - box.x.min;
    double h = box.y.max - box.y.min;
    // An empty side uses 1 in place of an infinite factor. A tiny side such as 1e-310 is not 0 but
    // its inverse overflows, hence the finite test below. A width of 4 gives 0.25.
    double iw = w != 0.0 ? 1.0 / w : 1.0;
    double ih = h != 0.0 ? 1.0 / h : 1.0;
    invDomainWidth_ = std::isfinite(iw) ? iw : 1.0;
    invDomainHeight_ = std::isfinite(ih) ? ih : 1.0;
}

// ---- Block ------------------------------------------------------------------------------------

int ImageMap::write(SceneStream* stream)
{
    int result = SceneItem::write(stream);
    if (result != 0)
        return result;
    // Left out when the name leads to no file; reading the block back then gives an "unnamed" map
    // again.
    if (ImageFile* file = imageFile())
        writeQuotedLine(stream, "imageFile", file->name());
    stream->formatLine("domain %f %f %f %f\n", domain_.x.min, domain_.y.min, domain_.x.max, domain_.y.max);
    stream->writeLine();
    Vector3 v = transform_.translate();
    stream->formatLine("translate %lf %lf %lf\n", v.x, v.y, v.z);
    stream->writeLine();
    v = transform_.rotate();
    stream->formatLine("rotate %lf %lf %lf\n", v.x, v.y, v.z);
    stream->writeLine();
    v = transform_.scale();
    stream->formatLine("scale %lf %lf %lf\n", v.x, v.y, v.z);
    stream->writeLine();
    stream->formatLine("startTime %lf\n", startTime_);
    stream->writeLine();
    stream->formatLine("holdFirstFrame %d\n", holdFirstFrame_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("holdLastFrame %d\n", holdLastFrame_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("loop %d\n", loop_ ? 1 : 0);
    stream->writeLine();
    return 0;
}

Registry* ImageMap::keywordTable()
{
    // Shared by all ImageMap objects and separate from the table of ImageFile, so "image" and
    // "end" can have other handlers there.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ImageMap::registerImageMapKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("imageFile", HandleImageFile);
    registerKeyword("domain", HandleDomain);
    registerKeyword("translate", HandleVector<&Transform::setTranslate>);
    registerKeyword("rotate", HandleVector<&Transform::setRotate>);
    registerKeyword("scale", HandleVector<&Transform::setScale>);
    registerKeyword("startTime", HandleStartTime);
    registerKeyword("holdFirstFrame", HandleFlag<&ImageMap::setHoldFirstFrame>);
    registerKeyword("holdLastFrame", HandleFlag<&ImageMap::setHoldLastFrame>);
    registerKeyword("loop", HandleFlag<&ImageMap::setLoop>);
    // This keyword and the two thumbnail ones exist for reading only; write puts out an
    // "imageFile" line instead.
    registerKeyword("image", HandleImage);
    registerKeyword("ThumbnailSize", HandleThumbnailSize);
    registerKeyword("Thumbnail", HandleThumbnail);
    registerKeyword("end", HandleEnd);
}

// ---- Lookups ----------------------------------------------------------------------------------

AreaSampler* ImageMap::sampler(double time)
{
    ImageFile* file = imageFile();
    // A file without a path has nothing to load, so the cache is not asked.
    if (!file || file->filePath()[0] == 0)
        return nullptr;
    // The map itself is passed along with the time, as the cache needs more than the path to pick
    // a frame.
    ImageSource* source = FindOrLoadCachedImage(file->filePath(), this, time, false);
    AreaSampler* found = source ? source->getSampler() : nullptr;
    if (!found)
        return nullptr;
    int w, h;
    // A sampler of an empty image counts as none.
    if (found->getSize(&w, &h) == -1)
        return nullptr;
    return found;
}

int ImageMap::imageSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    // Width and height are already 0 at this point, so a caller that ignores the -1 sees an empty
    // image.
    AreaSampler* s = sampler(currentPreviewTime);
    if (!s)
        return -1;
    s->getSize(width, height);
    return 0;
}

int ImageMap::texel(double x, double y, double time, int* found, ColorRGBA* color)
{
    *found = 0;
    AreaSampler* s = sampler(time);
    if (!s)
        return -1;
    RasterImage* image = s->getImage(ColorRGBA(0, 0, 0, 0), true);
    if (!image)
        return areaColorFrom(s, x, y, x, y, found, color);
    int w = image->getWidth();
    int h = image->getHeight();
    // Written as a negated test so that NaN is refused too. In an image 640 wide, x = 639.9 reads
    // column 639 and x = 640 is outside.
    if (!(x >= 0.0 && x < w && y >= 0.0 && y < h))
        return -1;
    int ix = static_cast<int>(x);
    int iy = static_cast<int>(y);
    ColorRGBA pixel(0, 0, 0, 1);
    if (image->getPixelColor(ix, iy, &pixel) != 0)
        return -1;
    // Without an alpha channel the pixel counts as opaque, whatever getPixelColor left in the
    // field.
    if (!image->hasAlpha())
        pixel.a = 1.0f;
    *color = pixel;
    *found = 1;
    return 0;
}

int ImageMap::areaColorFrom(AreaSampler* s, double umin, double vmin, double umax, double vmax, int* found,
                            ColorRGBA* color)
{
    int w = 0, h = 0;
    s->getSize(&w, &h);
    // Maps the domain onto pixel positions 0 to w - 1. With w = 101 and a domain from 0 to 2, sx
    // is 100 * 0.5 = 50, so u = 1 falls on pixel 50 and u = 2 on pixel 100.
    double sx = (w - 1) * invDomainWidth_;
    double sy = (h - 1) * invDomainHeight_;
    double x0 = (umin - domain_.x.min) * sx;
    double y0 = (vmin - domain_.y.min) * sy;
    double x1 = (umax - domain_.x.min) * sx;
    double y1 = (vmax - domain_.y.min) * sy;
    *found = 1;
    // By now found only says that there was a sampler; the returned code tells whether the average
    // itself succeeded.
    return s->areaAverage(x0, y0, x1, y1, color);
}

int ImageMap::areaColor(double umin, double vmin, double umax, double vmax, double time, int* found,
                        ColorRGBA* color)
{
    *found = 0;
    AreaSampler* s = sampler(time);
    if (!s)
        return -1;
    return areaColorFrom(s, umin, vmin, umax, vmax, found, color);
}

int ImageMap::areaChannel(double umin, double vmin, double umax, double vmax, int channel, double time, int* found,
                          float* value)
{
    *found = 0;
    AreaSampler* s = sampler(time);
    if (!s)
        return -1;
    ColorRGBA color;
    int result = areaColorFrom(s, umin, vmin, umax, vmax, found, &color);
    // On failure value is left untouched, so callers must test the result before using it.
    if (result != 0)
        return result;
    // The whole colour is averaged first and the sampler then picks the channel from it.
    return s->channel(color, channel, value);
}
