// The font menu of the text dialog as a pop-up menu control: the catalogue's fonts as items,
// each family as a submenu of its styles.
#pragma once

#include <memory>
#include <vector>

#include "scene/text/DimenTextManager.h"

class qrPopupMenu;

class PopupFontMenu : public FontMenu {
public:
    // The menu is not owned; submenus made through newSubmenu are, with their controls.
    explicit PopupFontMenu(qrPopupMenu* menu);
    ~PopupFontMenu() override;

    void addItem(const char* text, int value) override;
    // A hidden submenu control (id -1, menu only) beside the menu, owned by this adapter.
    FontMenu* newSubmenu(int x, int y, int width, int height) override;
    void addSubmenu(const char* text, FontMenu* submenu) override;

    qrPopupMenu* menu() const { return menu_; }

private:
    qrPopupMenu* menu_;
    std::vector<std::unique_ptr<qrPopupMenu>> controls_;
    std::vector<std::unique_ptr<PopupFontMenu>> submenus_;
};
