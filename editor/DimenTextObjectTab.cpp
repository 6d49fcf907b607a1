/*
 * Previews the wording of a 3D text character and hands its text block to the text dialog for
 * editing. setProfile only turns the tab on or off; setActive then looks up the current face
 * profile itself and copies its block's text into the caption. The edit button's command runs the
 * dialog, after which reselectCharacter puts a selection back into the scene and the preview is
 * asked to redraw. The three controls are made in the constructor and owned here, and setActive
 * relies on all of them being present.
 */
#include "editor/DimenTextObjectTab.h"

#include <new>

#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "editor/EditorApp.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"

namespace {

// The text block of the current text character, or null.
TextBlock* CurrentBlock(ProfileT* face)
{
    return face ? static_cast<TextBlock*>(face->textBlock()) : nullptr;
}

}  // namespace

DimenTextObjectTab::DimenTextObjectTab(const qrRect* frame, qrWindow* parent) : DimenObjectSubTab(frame, parent)
{
    try {
        editTextButton_ = made(new (std::nothrow) qrLabel(qrRect(11, 5, 154, 22), this, "Edit Text",
                                                          kTextTabEditText, false, nullptr));
        const qrColor grey(50629, 50629, 50629, qrColor::RGBModel);
        previewCaption_ = made(new (std::nothrow)
                                   qrCaption(qrRect(16, 32, 149, 92), this, "", 0, 0, &grey, true, 5, 5));
        // One pixel larger than the caption on each side, 15 to 150 across against 16 to 149, so a
        // thin rim is left around it.
        previewFrame_ = made(new (std::nothrow)
                                 qrFill(qrRect(15, 31, 150, 93), this, qrColor(0, 0, 0, qrColor::RGBModel), true));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the controls made so far are
        // deleted here; those not yet made are still null.
        deleteControls();
        throw;
    }
}

DimenTextObjectTab::~DimenTextObjectTab()
{
    deleteControls();
}

void DimenTextObjectTab::deleteControls()
{
    delete editTextButton_;
    delete previewFrame_;
    delete previewCaption_;
    editTextButton_ = nullptr;
    previewFrame_ = nullptr;
    previewCaption_ = nullptr;
}

void DimenTextObjectTab::setProfile(Profile* profile)
{
    setActive(profile != nullptr);
}

void DimenTextObjectTab::setActive(bool on)
{
    qrWindow* controls[] = {editTextButton_, previewFrame_, previewCaption_};
    if (!on) {
        for (qrWindow* w : controls)
            w->hide();
        return;
    }
    char text[kTextPreviewLength + 1] = "";
    if (TextBlock* block = CurrentBlock(static_cast<ProfileT*>(currentFaceProfile("ProfileT"))))
        block->plainText(text, sizeof text);
    previewCaption_->setText(text);
    for (qrWindow* w : controls)
        w->show();
    previewCaption_->redraw();
}

bool DimenTextObjectTab::onCommand(qrEvent& event)
{
    passToPage(event);
    ProfileT* face = static_cast<ProfileT*>(currentFaceProfile("ProfileT"));
    if (!face)
        return false;
    DimenObjectManager* objects = AppObjectManager();
    TextBlock* block = CurrentBlock(face);
    if (event.id() == kTextTabEditText && block && objects) {
        // Read before the dialog runs, because afterwards no selection is left to tell which
        // character was current.
        SceneObject* current = objects->currentObject();
        objects->editTextBlock(block, true);
        reselectCharacter(block, current);
    }
    // Reached for every command while a face profile is current, not just for the edit button.
    requestPreviewRedraw();
    return false;
}

void DimenTextObjectTab::reselectCharacter(TextBlock* block, SceneObject* before)
{
    // The dialog clears the selection and may have deleted the block (a text left empty) or
    // some of its characters: the block and objects are looked up before they are used.
    DimenObjectManager* objects = AppObjectManager();
    SceneX* scene = CurrentScene();
    if (!objects || !scene)
        return;
    bool blockKept = false;
    for (int i = 0; i < scene->textBlockCount() && !blockKept; ++i)
        blockKept = scene->textBlock(i) == block;
    if (blockKept) {
        SceneItemList characters(0, 10);
        DimenObjectManager::charObjectsOf(block, characters);
        SceneItem* chosen = characters.count() > 0 ? characters.item(0) : nullptr;
        // before may point to a deleted character, so only its address is compared, and it is
        // chosen only if the block still lists it.
        for (int i = 0; i < characters.count(); ++i)
            if (characters.item(i) == before)
                chosen = before;
        if (chosen)
            scene->select(chosen);
    }
    objects->updateCurrentObject();
}
