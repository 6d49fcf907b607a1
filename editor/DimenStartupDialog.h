// The start-up dialog: asks how to begin when the editor has no scene worth showing (a new
// scene, a scene file, Illustrator artwork, a layer-cycling object, a 3D model or a primitive)
// and carries out the choice.
#pragma once

#include "toolkit/qrWindow.h"

class qrLabel;

class DimenStartupDialog : public qrWindow {
public:
    // Choices: 1 new scene, 2 open a scene, 3 Illustrator file, 4 layer-cycling object, 5 3D
    // model, 6 3D text (never taken), 7 primitive, 8 Cancel.
    DimenStartupDialog(const qrRect* frame, const char* title);
    ~DimenStartupDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    bool onKillFocus() override;

    int choice() const { return choice_; }
    // Carries out the choice: 0 on success, else a non-zero code (-1 for Cancel).  A failed
    // start of choices 3, 4, 5 and 7 is thrown as an int.
    int result();

private:
    qrLabel* newSceneButton_ = nullptr;
    qrLabel* illustratorButton_ = nullptr;
    qrLabel* primitiveButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
    int choice_ = 8;
};
