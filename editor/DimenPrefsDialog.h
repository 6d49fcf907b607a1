// The "User Preferences" window of the set-up window: the editor preferences, written control by
// control as they change (there is no cancel), and "Restore", which puts them, the render view's
// background and anti-aliasing, the default material and the default object style back to their
// factory state.
#pragma once

#include "toolkit/qrPanel.h"

class qrCaption;
class qrCheckBox;
class qrEditField;
class qrFill;
class qrLabel;
class qrPopupMenu;

class DimenPrefsDialog : public qrPanel {
public:
    // The window's height is the frame's less 34 pixels.
    DimenPrefsDialog(const qrRect& frame, const char* title);
    ~DimenPrefsDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    virtual void restoreFactorySettings();
    virtual void resetSetUpWindowFrame();

    qrWindow* control(int id);
    qrPopupMenu* shadowQualityMenu() { return shadowQualityMenu_; }
    qrPopupMenu* saveModeMenu() { return saveModeMenu_; }
    qrPopupMenu* defaultSetMenu() { return defaultSetMenu_; }

private:
    template <class T>
    T* keep(T* made);
    template <class T>
    T* keepControl(int id, T* made);
    void caption(int x, int y, int w, int h, const char* text, int fontStyle = 0);
    qrEditField* field(int x, int y, int id, const char* text);
    qrCheckBox* box(int x, int y, int w, int id, const char* text, bool checked);
    void rule(int y);
    void setSaveModeTitle(bool text);
    void setField(int id, const char* format, double value);

    qrPopupMenu* defaultSetMenu_ = nullptr;
    qrPopupMenu* shadowQualityMenu_ = nullptr;
    qrPopupMenu* saveModeMenu_ = nullptr;
    // Every control and caption, in the order made; deleted last-made first.
    qrqrArray<qrWindow*> made_;
    // The controls by id, as made.
    qrqrArray<int> ids_;
    qrqrArray<qrWindow*> controls_;
};
