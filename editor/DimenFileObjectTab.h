// The sub-tab at the top of both object pages: the current object's name
// (editable), its source file's name, and the Stats, Reload and Replace
// commands.
#pragma once

#include "editor/DimenObjectSubTab.h"

class qrCaption;
class qrEditField;
class qrFill;
class qrLabel;

// onCommand tells the controls apart by these numbers, so they must stay distinct.
enum { kFileTabStats = 11150, kFileTabReload = 11151, kFileTabReplace = 11152, kFileTabName = 11153 };

// Create it with its parent window and feed it through setObject. The accessors hand out pointers
// that the tab keeps owning, so they must not be deleted or used after it is gone.
class DimenFileObjectTab : public DimenObjectSubTab {
public:
    DimenFileObjectTab(const qrRect* frame, qrWindow* parent);
    ~DimenFileObjectTab() override;

    bool onCommand(qrEvent& event) override;
    void setObject(SceneObject* object) override;
    // Empty because setActive reads the face profile from the current object itself.
    void setProfile(Profile*) override {}
    void setActive(bool on) override;

    qrEditField* nameField() { return nameField_; }
    qrLabel* statsButton() { return statsButton_; }
    qrLabel* reloadButton() { return reloadButton_; }
    qrLabel* replaceButton() { return replaceButton_; }
    qrCaption* fileNameCaption() { return fileNameCaption_; }
    qrCaption* fileLabel() { return fileLabel_; }
    qrFill* fileUnderline() { return fileUnderline_; }

private:
    void deleteControls();
    void openStats();
    void reload();
    void replace();
    void rename();

    // The null defaults let deleteControls run after a constructor that failed halfway.
    qrEditField* nameField_ = nullptr;
    qrLabel* statsButton_ = nullptr;
    qrLabel* reloadButton_ = nullptr;
    qrLabel* replaceButton_ = nullptr;
    qrCaption* fileNameCaption_ = nullptr;
    qrCaption* fileLabel_ = nullptr;
    qrFill* fileUnderline_ = nullptr;
};
