/*
 * Forwards font items to a pop-up menu control and makes a control and an adapter for each
 * submenu. The two vectors keep them alive in step, so a submenu must come from newSubmenu before
 * addSubmenu can attach it.
 */
#include "editor/text_gradient/PopupFontMenu.h"

#include "toolkit/qrPopupMenu.h"

PopupFontMenu::PopupFontMenu(qrPopupMenu* menu) : menu_(menu)
{
}

PopupFontMenu::~PopupFontMenu()
{
    // Adapters first, then the controls they spoke for.
    submenus_.clear();
    controls_.clear();
}

void PopupFontMenu::addItem(const char* text, int value)
{
    if (menu_)
        menu_->addItem(text, value);
}

FontMenu* PopupFontMenu::newSubmenu(int x, int y, int width, int height)
{
    controls_.emplace_back(new qrPopupMenu(qrRect(x, y, x + width, y + height), menu_ ? menu_->parent() : nullptr,
                                           -1, false, false, true, nullptr, false));
    submenus_.emplace_back(new PopupFontMenu(controls_.back().get()));
    return submenus_.back().get();
}

void PopupFontMenu::addSubmenu(const char* text, FontMenu* submenu)
{
    if (!menu_)
        return;
    // Matched by address; a submenu made elsewhere is ignored.
    for (const auto& s : submenus_) {
        if (s.get() == submenu) {
            menu_->addSubmenu(text, s->menu_);
            return;
        }
    }
}
