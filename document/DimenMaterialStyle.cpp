// The material swatch's values for the material editor, its map slots, its
// copy onto another swatch and its ball thumbnail.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/SceneMerge.h"
#include "document/SwatchKinds.h"
#include "document/UndoRecorder.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "render/DimenRenderView.h"
#include "render/GLTextures.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrColor.h"

namespace {

// How each slot reaches its map on a material (the slot is valid).
ImageMap* SlotMap(MaterialX* m, int slot)
{
    // Slots count 0 to 4 in the order colour, specular, reflection, transparency, bump; SetSlotMap
    // and kSlotBits must keep the same order. An out-of-range number would land on the bump map,
    // which is why the public methods check ValidSlot first.
    switch (slot) {
    case 0: return m->colorMap();
    case 1: return m->specularMap();
    case 2: return m->reflectionMap();
    case 3: return m->transparencyMap();
    default: return m->bumpMap();
    }
}

void SetSlotMap(MaterialX* m, int slot, const char* name)
{
    switch (slot) {
    case 0: m->setColorMap(name); break;
    case 1: m->setSpecularMap(name); break;
    case 2: m->setReflectionMap(name); break;
    case 3: m->setTransparencyMap(name); break;
    default: m->setBumpMap(name); break;
    }
}

const int kSlotBits[DimenMaterialStyle::kSlotCount] = {MaterialColorMapFlag, MaterialSpecularMapFlag,
                                                       MaterialReflectionMapFlag, MaterialTransparencyMapFlag,
                                                       MaterialBumpMapFlag};

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < DimenMaterialStyle::kSlotCount;
}

// Clears the slot's map reference, leaving the slot's bit as it was.
void ClearSlot(MaterialX* m, int slot)
{
    // Read before the setter runs, so that the bit can be put back whatever the setter does to it.
    const bool had = m->hasMapFlag(kSlotBits[slot]);
    SetSlotMap(m, slot, nullptr);
    m->setFlag(kSlotBits[slot], had);
}

// Fields a colour's channel (0..1) as a 16-bit value.
int Channel16(float value)
{
    // Scales by 65536 and cuts off at 65535: 0.5 gives 32768, 1.0 gives 65535. The negated test
    // sends NaN to 0 along with zero and negative values.
    const double v = static_cast<double>(value) * 65536.0;
    if (!(v > 0.0))
        return 0;
    return v >= 65535.0 ? 65535 : static_cast<int>(v);
}

}  // namespace

MaterialX* DimenMaterialStyle::material()
{
    // An unchecked cast: the swatch's item has to be a MaterialX or null.
    return static_cast<MaterialX*>(item());
}

int DimenMaterialStyle::mapBit(int slot)
{
    return ValidSlot(slot) ? kSlotBits[slot] : 0;
}

void DimenMaterialStyle::setStyle(int style)
{
    if (MaterialX* m = material()) {
        // The undo record is taken before the change, while the material still holds the old
        // state; the other setters that record undo keep this order.
        RecordUndoForItem(m);
        m->setStyle(style);
    }
    markThumbnailDirty();
}

int DimenMaterialStyle::style()
{
    MaterialX* m = material();
    return m ? m->style() : 0;
}

void DimenMaterialStyle::setDiffuseColor(const qrColor& colour)
{
    if (MaterialX* m = material()) {
        RecordUndoForItem(m);
        qrColor c(colour);
        // Starts from the present colour so that its alpha survives. The channels come as 0 to
        // 65535 and go in as 0 to 1, so 32768 is stored as about 0.5.
        ColorRGBA d = m->diffuse();
        d.r = static_cast<float>(c.red() / 65535.0);
        d.g = static_cast<float>(c.green() / 65535.0);
        d.b = static_cast<float>(c.blue() / 65535.0);
        m->setDiffuse(d);
    }
    markThumbnailDirty();
}

void DimenMaterialStyle::diffuseColor(qrColor& colour)
{
    MaterialX* m = material();
    if (!m) {
        colour = qrColor(18);
        return;
    }
    const ColorRGBA d = m->diffuse();
    colour = qrColor(Channel16(d.r), Channel16(d.g), Channel16(d.b), qrColor::RGBModel);
}

void DimenMaterialStyle::setHighlightSharpness(double value, bool undo)
{
    if (MaterialX* m = material()) {
        if (undo)
            RecordUndoForItem(m);
        double sharpness = 0, brightness = 0;
        // Sharpness and brightness are set together, so the present pair is read first and the
        // brightness handed back unchanged. With undo false no undo record is taken here.
        m->specular(&sharpness, &brightness);
        m->setSpecular(value, brightness);
    }
    markThumbnailDirty();
}

double DimenMaterialStyle::highlightSharpness()
{
    MaterialX* m = material();
    if (!m)
        return 20.0;
    double sharpness = 0, brightness = 0;
    m->specular(&sharpness, &brightness);
    return sharpness;
}

void DimenMaterialStyle::setHighlightBrightness(double value, bool undo)
{
    if (MaterialX* m = material()) {
        if (undo)
            RecordUndoForItem(m);
        double sharpness = 0, brightness = 0;
        m->specular(&sharpness, &brightness);
        m->setSpecular(sharpness, value);
    }
    markThumbnailDirty();
}

double DimenMaterialStyle::highlightBrightness()
{
    MaterialX* m = material();
    if (!m)
        return 0.5;
    double sharpness = 0, brightness = 0;
    m->specular(&sharpness, &brightness);
    return brightness;
}

// Callers work in percent and the material in fractions: 25 is stored as 0.25, and bumpiness()
// turns that back into 25. The value is not limited to a range here; transparency and reflectivity
// are handled alike.
void DimenMaterialStyle::setBumpiness(double percent, bool undo)
{
    if (MaterialX* m = material()) {
        if (undo)
            RecordUndoForItem(m);
        m->setBump(percent / 100.0);
    }
    markThumbnailDirty();
}

double DimenMaterialStyle::bumpiness()
{
    MaterialX* m = material();
    return m ? m->bumpAmount() * 100.0 : 0.0;
}

void DimenMaterialStyle::setTransparency(double percent, bool undo)
{
    if (MaterialX* m = material()) {
        if (undo)
            RecordUndoForItem(m);
        m->setTransparency(percent / 100.0);
    }
    markThumbnailDirty();
}

double DimenMaterialStyle::transparency()
{
    MaterialX* m = material();
    return m ? m->transparency() * 100.0 : 0.0;
}

void DimenMaterialStyle::setReflectivity(double percent, bool undo)
{
    if (MaterialX* m = material()) {
        if (undo)
            RecordUndoForItem(m);
        m->setReflectivity(percent / 100.0);
    }
    markThumbnailDirty();
}

double DimenMaterialStyle::reflectivity()
{
    MaterialX* m = material();
    return m ? m->reflectivity() * 100.0 : 0.0;
}

// Replaces the slot's map in three steps: drop the old map's texture, clear the slot, then attach
// a map for the path. A null path stops after the clearing, with the slot's bit unchanged;
// attaching a map turns the bit on.
void DimenMaterialStyle::setMap(int slot, const char* path, qrBitmap* thumbnail)
{
    MaterialX* m = material();
    if (!m || !ValidSlot(slot)) {
        markThumbnailDirty();
        return;
    }
    RecordUndoForItem(m);
    // Has to come before ClearSlot, after which the old map can no longer be reached through the
    // slot.
    if (ImageMap* old = SlotMap(m, slot))
        forgetMapTexture(old);
    ClearSlot(m, slot);
    if (!path) {
        markThumbnailDirty();
        return;
    }
    SceneX* owner = ownerScene();
    ImageMap* map = nullptr;
    // A path starting with '|' also serves as the map's name, so an existing map of that name in
    // the scene is used again. Any other path gets a new map under a unique name, even when
    // another map shows the same file.
    if (path[0] == '|') {
        map = static_cast<ImageMap*>(owner->findImageMap(path));
        if (!map)
            map = new (std::nothrow) ImageMap(owner, path);
    } else {
        char name[256];
        SuggestUniqueName(owner, "ImageMap", name, nullptr);
        map = new (std::nothrow) ImageMap(owner, name);
    }
    if (!map)
        ThrowOutOfMemory();
    map->setFileName(path);
    if (thumbnail)
        map->setThumbnail(thumbnail, true);
    SetSlotMap(m, slot, map->name());
    m->setFlag(kSlotBits[slot], true);
    markThumbnailDirty();
}

ImageMap* DimenMaterialStyle::map(int slot)
{
    MaterialX* m = material();
    return m && ValidSlot(slot) ? SlotMap(m, slot) : nullptr;
}

const char* DimenMaterialStyle::mapFileName(int slot)
{
    ImageMap* m = map(slot);
    ImageFile* file = m ? m->imageFile() : nullptr;
    return file ? file->filePath() : nullptr;
}

qrBitmap* DimenMaterialStyle::mapThumbnail(int slot)
{
    ImageMap* m = map(slot);
    ImageFile* file = m ? m->imageFile() : nullptr;
    return file ? file->thumbnailBitmap() : nullptr;
}

void DimenMaterialStyle::setMapEnabled(int slot, bool on)
{
    MaterialX* m = material();
    // Only the bit changes; the map reference stays, so the map can be switched on again without
    // its path.
    if (m && ValidSlot(slot))
        m->setFlag(kSlotBits[slot], on);
    markThumbnailDirty();
}

bool DimenMaterialStyle::mapEnabled(int slot)
{
    MaterialX* m = material();
    return m && ValidSlot(slot) && m->hasMapFlag(kSlotBits[slot]);
}

void DimenMaterialStyle::applyTo(DimenMaterialStyle* target)
{
    MaterialX* to = target ? target->material() : nullptr;
    if (!to)
        return;
    RecordUndoForItem(to);
    if (MaterialX* from = material()) {
        to->setAmbient(from->ambient());
        // Each flag is copied after its value, so the target ends with the source's flag even
        // where the value's setter touches it.
        to->setFlag(MaterialAmbientFlag, from->hasMapFlag(MaterialAmbientFlag));
        to->setDiffuse(from->diffuse());
        to->setFlag(MaterialDiffuseFlag, from->hasMapFlag(MaterialDiffuseFlag));
        double sharpness = 0, brightness = 0;
        from->specular(&sharpness, &brightness);
        to->setSpecular(sharpness, brightness);
        to->setFlag(MaterialSpecularFlag, from->hasMapFlag(MaterialSpecularFlag));
        to->setTransparency(from->transparency());
        to->setFlag(MaterialTransparencyFlag, from->hasMapFlag(MaterialTransparencyFlag));
        to->setReflectivity(from->reflectivity());
        to->setBump(from->bumpAmount());
        static const int order[] = {kColourSlot, kSpecularSlot, kBumpSlot, kTransparencySlot, kReflectionSlot};
        for (int slot : order) {
            ImageMap* source = SlotMap(from, slot);
            // The map is copied into the target's scene, as the two materials may belong to
            // different scenes, and then attached by name. Where there is no map or no copy, the
            // target's slot is cleared with its bit unchanged, so no former map remains.
            SceneItem* copy = source ? CopyItemToScene(target->ownerScene(), source, 0) : nullptr;
            if (copy) {
                SetSlotMap(to, slot, copy->name());
                to->setFlag(kSlotBits[slot], from->hasMapFlag(kSlotBits[slot]));
            } else {
                ClearSlot(to, slot);
            }
        }
    }
    copyThumbnailTo(target);
}

qrBitmap* DimenMaterialStyle::renderThumbnail(int width, int height)
{
    // The old thumbnail goes first, so a failure below leaves the swatch without one rather than
    // with an outdated picture.
    setThumbnail(nullptr);
    MaterialX* m = material();
    DocumentContext* c = CurrentDocument();
    DimenEditorPrefs* prefs = c ? c->prefs : nullptr;
    SceneX* balls = prefs ? prefs->ballsScene() : nullptr;
    DimenRenderView* view = prefs ? prefs->ballsView() : nullptr;
    if (!m || !balls || !view || width <= 0 || height <= 0)
        return nullptr;
    qrBitmap* picture = new (std::nothrow) qrBitmap(width, height, 24);
    if (!picture)
        ThrowOutOfMemory();
    balls->deleteUnusedItems(1);
    // The values are assigned into the existing material, so what refers to "ballMtl" in the balls
    // scene needs no change. Without that material the scene is rendered as it stands.
    if (MaterialX* ball = static_cast<MaterialX*>(balls->findMaterial("ballMtl")))
        *ball = *m;
    view->renderImage(false, false, false, false, false);
    // The pixels are copied out before freeImage gives up the view's picture. The dirty mark is
    // cleared only after the new thumbnail is in place.
    CopyRenderedPicture(view, picture, CopyThumbnailPixel, ColorRGBA());
    view->freeImage();
    setThumbnail(picture);
    setThumbnailDirty(false);
    return picture;
}
