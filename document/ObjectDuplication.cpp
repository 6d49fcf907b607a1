// Duplication of objects and texts, and the object manager's doors to the
// text library's character objects.
#include <cstring>

#include "animation/DimenTrackManager.h"
#include "core/Vector.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextObjects.h"
#include "toolkit/Alerts.h"

namespace {

// Shown by duplicateForTrack when the copies do not match the sources one for one.
const char kTrackMismatchWarning[] =
    "Warning: This track seems to have had objects moved into it or out of it.\r\r"
    "The duplicated track may not exactly match the original.";

TextBlock* AsTextBlock(SceneItem* item)
{
    if (!item || std::strcmp(item->typeTag(), "TextBlock") != 0)
        return nullptr;
    return static_cast<TextBlock*>(item);
}

// The way from a character object to its text leads through its face profile. Null at any step
// means the object is not part of a text block and is copied as a plain object.
TextBlock* BlockOf(SceneItem* object)
{
    if (!isTextObject(object))
        return nullptr;
    SceneItem* face = object->profileItem();
    return face ? AsTextBlock(face->textBlockItem()) : nullptr;
}

bool Holds(const qrqrArray<TextBlock*>& list, TextBlock* block)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i) == block)
            return true;
    return false;
}

// An unchecked cast: the item must be known to be a node, as objects are.
SceneNode* Node(SceneItem* item)
{
    return static_cast<SceneNode*>(item);
}

// New text objects join the scene's track of the index (without a window the
// track itself, with one the lane's; a negative index makes a new track
// when the timeline is shown).
void JoinTrack(SceneX* scene, int trackIndex, const SceneItemList& objects)
{
    DimenTrackManager* tracks = CurrentTrackManager(scene);
    // An empty list stops here, so a text without objects cannot cause a new, empty track.
    if (tracks && objects.count() > 0)
        tracks->addObjectsToTrack(trackIndex, objects, nullptr, false);
}

// What a duplication made.
struct Duplicates {
    SceneItemList copies{0, 10};  // plain copies in source order, then the texts block by block
    SceneItemList blocks{0, 10};  // the new text blocks
    bool inexact = false;         // a text's copy has another number of objects than its source
};

// The copy behind both commands.  The sources are objects; other items are
// passed over.  With forTrack, a text copy without a source partner joins
// the last pair's style and set (the default set when there was none).
Duplicates CopyObjects(DimenObjectManager& manager, SceneX* scene, const SceneItemList& sources,
                       const Vector3& offset, bool forTrack, int defaultSet)
{
    // Plain objects are copied at once, while texts are gathered and copied whole afterwards. With
    // a box and two letters of a five-letter text as sources, the result is the box's copy
    // followed by the objects of one complete text copy.
    Duplicates made;
    qrqrArray<TextBlock*> texts(0, 10);
    for (int i = 0; i < sources.count(); ++i) {
        SceneItem* source = sources.item(i);
        if (!source || source->kind() != kItemObject)
            continue;
        if (TextBlock* block = BlockOf(source)) {
            // Several selected letters share one block; without this test the text would be
            // duplicated once per letter.
            if (!Holds(texts, block))
                texts.append(block);
            continue;
        }
        SceneNode* copy = nullptr;
        if (std::strcmp(source->typeTag(), "ObjectP") == 0)
            copy = new ObjectP(scene, static_cast<ObjectP*>(source), 3);
        else if (std::strcmp(source->typeTag(), "ObjectX") == 0)
            copy = new ObjectX(scene, static_cast<ObjectX*>(source), 3);
        if (!copy)
            continue;
        manager.putIntoObjectSet(DimenObjectManager::objectSetOf(source), static_cast<SceneObject*>(copy), false,
                                 false);
        // The whole transform is taken over before the translation is replaced, or the assignment
        // would undo the offset. A source at (10, 20, 0) with offset (50, -50, 0) gives a copy at
        // (60, -30, 0). The world matrix is refreshed last, from the final values.
        copy->transform() = Node(source)->transform();
        copy->transform().setTranslate(Node(source)->transform().translate() + offset);
        copy->updateWorldMatrix();
        made.copies.append(copy);
    }

    for (int b = 0; b < texts.count(); ++b) {
        TextBlock* block = texts.item(b);
        SceneItemList sourceObjects(0, 10);
        DimenObjectManager::charObjectsOf(block, sourceObjects);
        SceneItemList textCopies(0, 10);
        // The offset is handed to the text duplication, so the loop below does not add it again. A
        // block that yields no copy is passed over.
        TextBlock* copy = DuplicateTextBlock(block, offset, &textCopies);
        if (!copy)
            continue;
        // This names the scene's last track: index 2 of three. A scene without tracks gives -1,
        // the index that asks for a new one.
        JoinTrack(scene, scene->trackCount() - 1, textCopies);
        made.blocks.append(copy);
        if (textCopies.count() != sourceObjects.count())
            made.inexact = true;
        // Copies and sources are paired by position. With three source objects and four copies,
        // copies 0 to 2 take their partners' sets; for a track, copy 3 takes the set of source 2
        // and the style of copy 2. Outside a track command it keeps -1 and is put into no set
        // here.
        for (int k = 0; k < textCopies.count(); ++k) {
            SceneItem* object = textCopies.item(k);
            int set = -1;
            if (k < sourceObjects.count()) {
                set = DimenObjectManager::objectSetOf(sourceObjects.item(k));
            } else if (forTrack && sourceObjects.count() > 0) {
                int last = sourceObjects.count() - 1;
                set = DimenObjectManager::objectSetOf(sourceObjects.item(last));
                SceneItem* style = textCopies.item(last)->styleItem();
                if (style)
                    static_cast<ObjectX*>(object)->setStyle(style->name());
            } else if (forTrack) {
                set = defaultSet;
            }
            if (set >= 0)
                manager.putIntoObjectSet(set, static_cast<SceneObject*>(object), false, false);
            Node(object)->updateWorldMatrix();
            made.copies.append(object);
        }
    }
    return made;
}

// Set 1 stands in when there is no document or it has no preferences.
int DefaultSet()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->defaultGroup : 1;
}

}  // namespace

// Nothing happens without a current object, even if a scene is open. Otherwise the selection moves
// from the sources to the copies.
void DimenObjectManager::duplicateSelection()
{
    SceneX* scene = CurrentScene();
    if (!scene || !currentObject_)
        return;
    DocumentContext* c = CurrentDocument();
    Vector3 offset = c && c->prefs ? c->prefs->duplicationOffset : Vector3(50, -50, 0);

    // The sources are collected before copying starts, so the walk over the selection is finished
    // by the time the scene changes.
    SceneItemList sources(0, 10);
    int index = 0;
    while (SceneObject* object = nextSelectedObject(index))
        sources.append(object);
    Duplicates made = CopyObjects(*this, scene, sources, offset, false, DefaultSet());

    scene->clearSelection();
    // The selection was just cleared, so toggling adds each further copy to the first instead of
    // replacing it.
    for (int i = 0; i < made.copies.count(); ++i) {
        if (i == 0)
            scene->select(made.copies.item(i));
        else
            scene->toggleSelect(made.copies.item(i));
    }
    updateCurrentObject();
    if (made.copies.count() > 0) {
        // The new blocks go into the step after their objects, so that a redo
        // brings the texts back whole.
        SceneItemList created(0, 10);
        created.appendAll(made.copies);
        created.appendAll(made.blocks);
        RecordUndoForNewItems(created);
    }
}

// Copies are made in place, with no offset, and appended to what the caller's list already holds.
// Unlike duplicateSelection, this records no undo step itself and leaves the copies unselected.
void DimenObjectManager::duplicateForTrack(const SceneItemList& sources, SceneItemList& copies)
{
    SceneX* scene = CurrentScene();
    if (!scene || sources.count() == 0)
        return;
    Duplicates made = CopyObjects(*this, scene, sources, Vector3(0, 0, 0), true, DefaultSet());
    copies.appendAll(made.copies);
    // Both tests are needed. Two letters of a five-letter text bring five copies for two sources,
    // which the count reveals; but one text gaining an object while another loses one leaves the
    // total equal, and only the per-text flag shows it.
    if (made.inexact || made.copies.count() != sources.count())
        ShowMessage(kTrackMismatchWarning);
    scene->clearSelection();
    updateCurrentObject();
    if (DimenTrackManager* tracks = CurrentTrackManager(scene))
        tracks->refreshSegmentControls(nullptr, true, false, true);
}

// The answer is 0 in every case, also when the item is no text block, so it does not tell whether
// objects were made.
int DimenObjectManager::createTextObjects(SceneItem* block, SceneItem* style, int placement, bool variant,
                                          int trackIndex, int reserved)
{
    TextBlock* text = AsTextBlock(block);
    if (!text)
        return 0;
    SceneItemList made(0, 10);
    CreateTextObjects(text, style, placement, variant, trackIndex, reserved, &made);
    // The track is looked up in the text's own scene, not in the current one.
    JoinTrack(text->owner(), trackIndex, made);
    return 0;
}

// An item that is no text block is ignored, and the answer is 0 either way.
int DimenObjectManager::rebuildTextObjects(SceneItem* block, int flag)
{
    if (TextBlock* text = AsTextBlock(block))
        RebuildTextObjects(text, flag);
    return 0;
}

// Works on the current scene and, unlike rebuildTextObjects, passes the library's result on.
int DimenObjectManager::rebuildAllTextObjects(int flag)
{
    return RebuildAllTextObjects(CurrentScene(), flag);
}

int DimenObjectManager::prepareTextRebuild()
{
    return PrepareTextRebuild();
}
