// Building a text block's character objects after its text was edited: the
// objects of characters that stay keep their names' base, style, rotation and
// scale; new characters get new objects; objects of characters gone are
// deleted; every object moves to its character's new place.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "document/ObjectManager.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"
#include "scene/text/TextObjects.h"

namespace {

// Deletes a character object and its face.
void DeleteCharObject(SceneX* scene, SceneItem* object)
{
    SceneItem* face = object->profileItem();
    scene->deleteItem(object);
    if (face)
        scene->deleteItem(face);
}

}  // namespace

int DimenObjectManager::buildTextObjects(SceneItem* item, SceneItem* style, bool, bool, int, bool)
{
    if (!item || item->kind() != kItemTextBlock || std::strcmp(item->typeTag(), "TextBlock") != 0 || !style)
        return 0;
    TextBlock* block = static_cast<TextBlock*>(item);
    SceneX* scene = block->owner();
    SceneItemList objects(0, 10);
    charObjectsOf(block, objects);
    if (block->charCount() == 0) {
        for (int k = objects.count() - 1; k >= 0; --k)
            DeleteCharObject(scene, objects.item(k));
        scene->deleteItem(block);
        return 1;
    }

    // The object that showed each earlier character.
    std::map<int, SceneItem*> earlier;
    for (int k = 0; k < objects.count(); ++k) {
        SceneItem* face = objects.item(k)->profileItem();
        const int index = face ? face->charIndex() : -1;
        if (index >= 0 && !earlier.count(index))
            earlier[index] = objects.item(k);
    }
    std::set<SceneItem*> kept;
    SceneItemList placed(0, 10);
    for (int i = 0; i < block->charCount(); ++i) {
        TextChar* c = block->charAt(i);
        if (c->isBreak())
            continue;
        auto found = c->origIndex >= 0 ? earlier.find(c->origIndex) : earlier.end();
        SceneItem* object = nullptr;
        if (found != earlier.end() && !kept.count(found->second)) {
            object = found->second;
            kept.insert(object);
            char name[256];
            std::snprintf(name, sizeof name, "%s", object->name());
            if (block->charObjectName(c->code, name))
                object->setName(name);
            SetTextCharGlyph(object->profileItem(), block, i);
            PlaceTextCharObject(object, c);
        } else {
            object = CreateTextCharObject(block, i, style);
        }
        placed.append(object);
    }
    for (int k = objects.count() - 1; k >= 0; --k) {
        if (!kept.count(objects.item(k)))
            DeleteCharObject(scene, objects.item(k));
    }

    // A centred text: the middle of the characters' em boxes goes to the origin.
    if (block->centerTextBlock() && placed.count() > 0) {
        double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
        for (int i = 0; i < block->charCount(); ++i) {
            TextChar* c = block->charAt(i);
            TextAttr* a = block->charAttr(i);
            if (c->isBreak() || !a)
                continue;
            left = std::min(left, c->posX);
            right = std::max(right, c->posX + c->width);
            bottom = std::min(bottom, -c->posY);
            top = std::max(top, -c->posY + a->size * a->heightScale / 100.0);
        }
        if (left <= right && bottom <= top) {
            const Vector3 shift(-(left + right) / 2, -(bottom + top) / 2, 0.0);
            for (int k = 0; k < placed.count(); ++k) {
                Transform& t = static_cast<SceneNode*>(placed.item(k))->transform();
                t.setTranslate(t.translate() + shift);
            }
        }
    }
    NumberOrigIndices(block);
    return 0;
}
