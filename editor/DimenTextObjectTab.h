// The sub-tab of the vector object page for a 3D text character: a preview of the text of
// the character's text block and "Edit Text", which opens the text dialog on that block.
#pragma once

#include "editor/DimenObjectSubTab.h"

class TextBlock;
class qrCaption;
class qrFill;
class qrLabel;

enum { kTextTabEditText = 11181 };

// The preview shows at most this many characters of the text.
const int kTextPreviewLength = 127;

class DimenTextObjectTab : public DimenObjectSubTab {
public:
    DimenTextObjectTab(const qrRect* frame, qrWindow* parent);
    ~DimenTextObjectTab() override;

    bool onCommand(qrEvent& event) override;
    void setObject(SceneObject*) override {}
    // Shows the controls with the current character's text when there is a profile.
    void setProfile(Profile* profile) override;
    // On: the preview takes the text of the current character's block (empty when the current
    // object is no text character) and the controls show; off hides them.
    void setActive(bool on) override;

    qrLabel* editTextButton() { return editTextButton_; }
    qrCaption* previewCaption() { return previewCaption_; }
    qrFill* previewFrame() { return previewFrame_; }

private:
    void deleteControls();
    // After the text dialog: selects the character that was current when the block still has
    // it, else the block's first character, and brings the pages up to date with it.
    void reselectCharacter(TextBlock* block, SceneObject* before);

    qrLabel* editTextButton_ = nullptr;
    qrFill* previewFrame_ = nullptr;
    qrCaption* previewCaption_ = nullptr;
};
