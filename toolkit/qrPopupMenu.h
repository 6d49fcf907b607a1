// The drop-down choice control: a rounded face showing the current item (or a caption) with an
// up-and-down arrow glyph; a press opens a pop-up menu of the items (nested submenus,
// separators, greyed items, a mark on the current item), and arrow keys step through them.
// A menu of commands (its caption names the menu, never a choice) does not step: after its menu
// closes the keyboard goes back to its window, whose keys the arrows are.
#pragma once

#include <string>
#include <vector>

#include "toolkit/qrBitmapButton.h"

// Reserved item values.
const int kPopupSeparatorValue = 9999;
const int kPopupSubmenuValue = -12345;

struct ItemStyle {
    int value;
    unsigned char bold;
    unsigned char italic;
    unsigned char checked;
    unsigned char disabled;
};

class qrPopupMenu : public qrBitmapButton {
public:
    // menuOnly: a hidden submenu that never paints (made with control id -1).
    qrPopupMenu(const qrRect& frame, qrWindow* parent, int controlId, bool largeFont, bool spare, bool menuOnly,
                const qrColor* faceColor, bool anchorIsScreen);
    ~qrPopupMenu() override;

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    // A second press soon after the one that opened the menu (its choice run, a dialog
    // answered) opens the menu again: a pop-up has no double click of its own.
    bool onDoubleClick(qrEvent& event) override { return onMouseDown(event); }
    bool onKeyDown(qrEvent& event) override;
    bool onKillFocus() override;
    bool onOtherMessage(qrEvent& event) override;
    void idle() override;

    virtual void setSplitIndex(int index);
    virtual void addSeparator();
    virtual void addItem(const char* name, int value);
    virtual void addSubmenu(const char* name, qrPopupMenu* submenu);
    virtual void clear();
    virtual void setItemStyleByValue(int value, bool bold, bool italic, bool checked);
    virtual void setItemStyle(int index, bool bold, bool italic, bool checked);
    virtual void clearItemStyles();
    virtual void setItemEnabledByValue(int value, bool enabled);
    virtual int indexOfName(const char* name);
    virtual int valueOfName(const char* name, bool* found);
    virtual void setItemName(int index, const char* name);
    virtual bool nameOfValue(int value, char* out);
    virtual void selectIndex(int index);
    virtual int value(int* secondValue = nullptr);
    virtual void setFocusAfterChoice(bool on);
    void setCommandMenu(bool on) { commandMenu_ = on; }
    virtual void setCaption(const char* text, bool markCurrent, bool captionOnlyAtFirst);
    virtual void hideCurrentMark();
    virtual void setSpareFlag();
    virtual bool marksSubmenu();
    virtual void setMarkSubmenu(bool on);
    virtual void setMultiSelect(bool on);
    virtual void setChecked(int index, bool on);
    virtual bool isChecked(int index);
    virtual ItemStyle* findItemStyle(int value);
    virtual ItemStyle* itemStyleAt(int index);
    virtual void addItemStyle(int value);
    virtual int indexOfValue(int value);
    virtual bool itemName(int index, char* out);
    virtual void setItemEnabled(int index, bool enabled);

    int valueAt(int index);
    void selectItem(int value);
    bool selectByValue(int value);
    void selectName(const char* name);
    bool selectByName(const char* name);
    int selectedIndex() const { return currentIndex_; }
    int count() const { return count_; }
    int currentSubmenu() const { return currentSubmenu_; }
    bool isFocused() const { return focused_; }
    bool blinkOn() const { return blinkOn_; }
    bool selectNext();
    bool selectPrevious();
    void selectByCommand(int command);
    int indexOfValueDeep(int value);
    int submenuOfCommand(int command);
    // The Win32 menu of the items (owner-drawn unless plain); the caller destroys it.
    HMENU buildMenu(bool plain, int currentValue, int currentSubmenu, bool mark);
    // The text the control shows now.
    std::string displayText();

private:
    qrPopupMenu* submenuAt(int index);
    bool holdsValue(int value);
    void drawFrame(qrDC& dc, int look);
    void drawArrows(qrDC& dc, COLORREF colour);
    void notifyValue();
    bool inFirstGroup(int index) const { return splitIndex_ <= 0 || index < splitIndex_; }

    std::vector<std::string> names_;
    HFONT menuFont_;
    qrColor* face_;
    int currentIndex_;
    int currentValue_;
    int currentSubmenu_;
    int count_;
    DWORD blinkDeadline_;
    bool focused_;
    bool focusAfterChoice_;
    bool blinkOn_;
    bool largeFont_;
    bool spare_;
    std::vector<int> values_;
    bool markCurrent_;
    char caption_[256];
    std::vector<ItemStyle*> styles_;
    std::vector<qrPopupMenu*> submenus_;
    bool spare2_;
    bool menuOnly_;
    bool captionOnlyAtFirst_;
    bool markSubmenu_;
    int splitIndex_;
    int secondIndex_, secondValue_;
    bool multiSelect_;
    std::vector<bool> checks_;
    bool anchorIsScreen_;
    bool commandMenu_ = false;
};
