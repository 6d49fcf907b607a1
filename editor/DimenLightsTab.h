// The lights page of the set-up window: a menu of the scene's lights (a light
// casting shadows shows bold, one switched off italic), the switch of the
// chosen light, the switch that turns shadows off for the whole render, and
// the lighting viewer in which the chosen light is aimed.  The light
// properties page shows the chosen light.
#pragma once

#include "editor/DimenTabBase.h"

class DimenLightingViewer;
class LightX;
class qrCheckBox;
class qrPopupMenu;

class DimenLightsTab : public DimenTabBase {
public:
    static constexpr int kPresetView = 10601;
    static constexpr int kLightSwitch = 10602;
    static constexpr int kShadowsOff = 10603;
    static constexpr int kLightMenu = 10604;
    // The menu item of light i has the value kFirstLightItem + i.
    static constexpr int kFirstLightItem = 10605;

    DimenLightsTab(const qrRect& frame, qrWindow* parent);
    ~DimenLightsTab() override;

    bool onPaint(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    // Shown pages repaint their controls at once.
    void show() override;

    // The menu lists the current scene's lights again, the shadows switch shows the render
    // view's setting, the light bin is refilled, the viewer reset and light 1 chosen (light 0
    // in a scene of one light; with no light nothing is chosen and the light controls are
    // disabled).
    void refreshLightList();
    // Chooses light i of the current scene; an index the scene lacks changes nothing.
    void selectLight(int index);
    // The chosen light again (after an undo or a new opening of the window); a scene whose
    // lights changed in number gets its list rebuilt.
    void reselectLight();
    // The viewer and the light properties page's light swatch are drawn again.
    void redrawLightViews();
    // Bold for lights casting shadows, italic for lights switched off.
    void refreshLightMarks();
    // The chosen item shows the text.
    void setLightName(const char* text);
    LightX* currentLight();
    int currentIndex() const { return index_; }
    // The shadows switch enabled and unchecked, the render's shadows on.
    void resetShadowSwitch();
    // A drag in the viewer ended: the preview and the light's swatch follow.
    void lightAimed();

    // The names the pane uses.
    void rebuildLightList() { refreshLightList(); }

    qrPopupMenu* lightMenu() { return menu_; }
    qrCheckBox* lightSwitch() { return switch_; }
    qrCheckBox* shadowsOffSwitch() { return shadowsOff_; }
    DimenLightingViewer* viewer() { return viewer_; }

private:
    // The light controls disabled and no light chosen.
    void chooseNoLight();

    LightX* current_ = nullptr;
    int index_ = -1;
    qrPopupMenu* menu_ = nullptr;
    qrCheckBox* switch_ = nullptr;
    qrCheckBox* shadowsOff_ = nullptr;
    DimenLightingViewer* viewer_ = nullptr;
};
