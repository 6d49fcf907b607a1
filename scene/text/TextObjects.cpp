// Character objects of text blocks: creation, renaming after edits, and the
// text branch of duplication.
#include "scene/text/TextObjects.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneItemClasses.h"
#include "scene/text/TextBlock.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlockFonts.h"

namespace {

SceneDefaultsHook gDefaults = nullptr;

// The glyph of character i in its run's font, scaled to the run.
InputProfile2 GlyphOutline(TextBlock* block, int i, bool* fromFile)
{
    InputProfile2 outline;
    *fromFile = false;
    TextChar* c = block->charAt(i);
    TextAttr* a = block->runOfChar(i);
    if (!c || !a || a->fontIndex < 0 || a->fontIndex >= block->fonts().count())
        return outline;
    Font* f = block->fonts().item(a->fontIndex);
    if (f->filePath()[0] == '\0' || f->failed())
        return outline;
    *fromFile = true;
    outline = f->outlineFor(c->code);
    double sx = a->size * a->widthScale / 100.0;
    double sy = a->size * a->heightScale / 100.0;
    outline.scale(sx, sy);
    return outline;
}

// Whether a character gets an object: every one normally; with the variant
// only those that stand on a line (codes 32 and up), so that line ends and
// markers make none, as in blocks whose objects were made without them.
bool MakesObject(const TextChar* c, bool variant)
{
    return !variant || c->code >= 32;
}

}  // namespace

void PlaceTextCharObject(SceneItem* object, TextChar* c)
{
    // The layout's y grows downwards, the scene's upwards: later lines lie
    // below and a base shift (already in CharPosY) raises the character.
    auto* x = static_cast<ObjectX*>(object);
    x->transform().setTranslate(Vector3(c->posX, -c->posY, 0.0));
}

void SetTextCharGlyph(SceneItem* face, TextBlock* block, int i)
{
    bool fromFile;
    static_cast<ProfileT*>(face)->setCharIndex(i);
    static_cast<ProfileT*>(face)->setCurves(GlyphOutline(block, i, &fromFile));
}

SceneItem* CreateTextCharObject(TextBlock* block, int i, SceneItem* style)
{
    SceneX* scene = block->owner();
    TextChar* c = block->charAt(i);
    char objectName[256] = "";
    block->charObjectName(c->code, objectName);
    char profileName[256];
    std::snprintf(profileName, sizeof profileName, "%.200s glyph", block->name());
    scene->makeUniqueName(profileName);
    ProfileT* face = new ProfileT(scene, profileName, block, i);
    SetTextCharGlyph(face, block, i);
    ObjectX* object = new ObjectX(scene, objectName);
    object->setFace(face->name());
    object->setStyle(style->name());
    PlaceTextCharObject(object, c);
    return object;
}

void SetSceneDefaultsHook(SceneDefaultsHook hook)
{
    gDefaults = hook;
}

bool SceneDefaultsHookInstalled()
{
    return gDefaults != nullptr;
}

int PrepareTextRebuild()
{
    return 0;
}

int CreateTextObjects(TextBlock* block, SceneItem* style, int, bool variant, int, int, SceneItemList* created)
{
    if (!block || !style)
        return -1;
    for (int i = 0; i < block->charCount(); ++i) {
        if (!MakesObject(block->charAt(i), variant))
            continue;
        SceneItem* object = CreateTextCharObject(block, i, style);
        if (created)
            created->append(object);
    }
    return 0;
}

namespace {

// The scene's "defaultObjXStyle", made first when the scene lacks its defaults; null when there is none.
SceneItem* DefaultObjectStyle(SceneX* scene)
{
    if (gDefaults)
        gDefaults(scene);
    SceneItem* style = scene->findItem("defaultObjXStyle");
    return style && std::strcmp(style->typeTag(), "ObjectXStyle") == 0 ? style : nullptr;
}

// A block read with its characters but no character objects (written by hand,
// or by a program that leaves the objects to the reader) gets them: its fonts
// are found among the installed ones and one object a character is made with
// the default object style.  What stops it goes into problem.
void BuildMissingObjects(TextBlock* block, std::string* problem)
{
    auto report = [&](const std::string& why) {
        if (problem)
            *problem += std::string(problem->empty() ? "" : "\r") + "The text block \"" + block->name() +
                        "\" has no character objects, and " + why + ": its text is not shown.";
    };
    BuildFontCatalogue();
    qrqrArray<TextAttr*>& attrs = block->attrs();
    for (int i = 0; i < attrs.count(); ++i) {
        int found = 0;
        DimenTextManager::findFontByName(attrs.item(i)->fontName, &found);
        if (!found) {
            report(std::string("its font \"") + attrs.item(i)->fontName + "\" is not installed");
            return;
        }
    }
    SceneItem* style = DefaultObjectStyle(block->owner());
    if (!style) {
        report("the scene has no \"defaultObjXStyle\"");
        return;
    }
    AssignCatalogueIndices(block);
    BuildTextBlockFonts(block, problem);
    NumberOrigIndices(block);
    CreateTextObjects(block, style, 1, false, -1, 0);
}

}  // namespace

int RebuildTextObjects(TextBlock* block, int flag, std::string* problem)
{
    if (!block)
        return 0;
    SceneItemList objects(0, 10);
    block->findCharObjects(objects);
    if (objects.count() == 0 && block->charCount() > 0) {
        BuildMissingObjects(block, problem);
        return 0;
    }
    (void)flag;
    for (int k = 0; k < objects.count(); ++k) {
        SceneItem* object = objects.item(k);
        SceneItem* face = object->profileItem();
        int i = face ? face->charIndex() : -1;
        TextChar* c = block->charAt(i);
        if (!c)
            continue;
        char name[256];
        std::snprintf(name, sizeof name, "%s", object->name());
        if (block->charObjectName(c->code, name))
            object->setName(name);
        ProfileT* glyph = static_cast<ProfileT*>(face);
        if (glyph->curves()->loops.count() == 0) {
            bool fromFile;
            InputProfile2 outline = GlyphOutline(block, i, &fromFile);
            if (fromFile && outline.loops.count() > 0) {
                glyph->setCurves(outline);
                glyph->invalidateProfile();
            }
        }
    }
    return 0;
}

int RebuildAllTextObjects(SceneX* scene, int flag, std::string* problems)
{
    if (!scene)
        return 0;
    for (int i = 0; i < scene->textBlockCount(); ++i) {
        SceneItem* item = scene->textBlock(i);
        if (item && std::strcmp(item->typeTag(), "TextBlock") == 0)
            RebuildTextObjects(static_cast<TextBlock*>(item), flag, problems);
    }
    return 0;
}

TextBlock* DuplicateTextBlock(TextBlock* source, const Vector3& offset, SceneItemList* copies)
{
    SceneX* scene = source->owner();
    SceneItem* style = DefaultObjectStyle(scene);
    if (!style) {
        std::fprintf(stderr, "The scene has no \"defaultObjXStyle\"; the text is not duplicated.\n");
        return nullptr;
    }
    SceneItemList sourceObjects(0, 10);
    source->findCharObjects(sourceObjects);

    SceneItemList made(0, 10);
    TextBlock* copy = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        char name[256] = "TextBlock";
        scene->makeUniqueName(name);
        copy = new TextBlock(scene, name, source);
        copy->clearOrigIndices();
        BuildTextBlockFonts(copy);
        made.clear();
        CreateTextObjects(copy, style, 1, attempt == 1, scene->trackCount() - 1, 0, &made);
        if (made.count() == sourceObjects.count() || attempt == 1)
            break;
        // A different count: take it back and make it again the other way.
        scene->clearSelection();
        for (int k = made.count() - 1; k >= 0; --k) {
            SceneItem* face = made.item(k)->profileItem();
            DeleteSceneItem(made.item(k));
            if (face)
                DeleteSceneItem(face);
        }
        DeleteSceneItem(copy);
    }
    for (int k = 0; k < made.count(); ++k) {
        ObjectX* object = static_cast<ObjectX*>(made.item(k));
        if (k < sourceObjects.count()) {
            ObjectX* from = static_cast<ObjectX*>(sourceObjects.item(k));
            SceneItem* fromStyle = from->styleItem();
            if (fromStyle && std::strcmp(fromStyle->typeTag(), "ObjectXStyle") == 0) {
                char styleName[256];
                std::snprintf(styleName, sizeof styleName, "%s", fromStyle->name());
                scene->makeUniqueName(styleName);
                new ObjectXStyle(scene, styleName, static_cast<ObjectXStyle*>(fromStyle));
                object->setStyle(styleName);
            }
            object->transform() = from->transform();
            object->transform().setTranslate(from->transform().translate() + offset);
        }
        if (copies)
            copies->append(object);
    }
    return copy;
}
