/*
 * Keeps a list of named, valued items, shows the current one on a drawn face and turns the list
 * into a Win32 pop-up menu on a press. The press builds the menu, waits for a choice, stores its
 * index, works out the submenu it came from, then repaints and notifies the parent; arrow keys
 * reach the same end through selectNext and selectPrevious. A choice is the pair currentSubmenu_
 * and currentIndex_: with -1 the index counts this menu's items, otherwise those of that submenu.
 * Names, values, styles and submenus are parallel vectors, so each item must enter all of them.
 */
#include "toolkit/qrPopupMenu.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "toolkit/qrDC.h"
#include "toolkit/qrPaletteColor.h"

namespace {

// With its terminator a name of this length takes 256 bytes, the size of caption_ and the room
// that itemName and nameOfValue need in their output buffers.
const std::size_t kMaxName = 255;
const DWORD kBlinkMs = 500;

std::string Cut(const char* text)
{
    // A null text becomes an empty name, and a longer one loses its tail: 300 characters come back
    // as 255. The plain copies into caption_ and the output buffers rely on this limit.
    std::string s = text ? text : "";
    if (s.size() > kMaxName)
        s.resize(kMaxName);
    return s;
}

bool SameName(const std::string& a, const char* b)
{
    return b && strcasecmp(a.c_str(), b) == 0;
}

// Everything up to and including the first ":" goes (the space after it stays).
std::string StripLabelPrefix(const std::string& name)
{
    const std::size_t colon = name.find(':');
    // Only the first colon counts: "Time: 10:30" gives " 10:30", and a name without a colon comes
    // back whole.
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// LineTo leaves out the end point, so a line from x 10 to x 14 colours 10 to 13. The arrow rows
// and frame edges depend on that.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Rounded(HDC dc, int l, int t, int r, int b, int corner, COLORREF outline, const COLORREF* fill)
{
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = fill ? CreateSolidBrush(*fill) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
    RoundRect(dc, l, t, r, b, corner, corner);
    SelectObject(dc, oldPen);
    if (brush) {
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    DeleteObject(pen);
}

}  // namespace

qrPopupMenu::qrPopupMenu(const qrRect& frame, qrWindow* parent, int controlId, bool largeFont, bool spare,
                         bool menuOnly, const qrColor* faceColor, bool anchorIsScreen)
    : qrBitmapButton(frame, parent, controlId, 0)
{
    // Runs before the font and the face colour are made: it sets both pointers to null without
    // freeing anything, so a later call would lose them. It also clears the flags, which is why
    // the arguments are stored after it.
    qrPopupMenu::resetFields();
    menuFont_ = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    if (faceColor) {
        qrColor given = *faceColor;
        face_ = new qrColor(given.red(), given.green(), given.blue(), 0);
    }
    largeFont_ = largeFont;
    spare_ = spare;
    menuOnly_ = menuOnly;
    anchorIsScreen_ = anchorIsScreen;
    if (menuOnly_)
        hide();
}

qrPopupMenu::~qrPopupMenu()
{
    // Styles belong to this menu and are deleted with it; the pointers in submenus_ are left
    // alone, here as in clear().
    for (ItemStyle* s : styles_)
        delete s;
    delete face_;
    if (menuFont_)
        DeleteObject(menuFont_);
}

void qrPopupMenu::resetFields()
{
    names_.clear();
    menuFont_ = nullptr;
    face_ = nullptr;
    currentIndex_ = 0;
    currentValue_ = 0;
    currentSubmenu_ = -1;
    count_ = 0;
    blinkDeadline_ = 0;
    focused_ = false;
    focusAfterChoice_ = false;
    blinkOn_ = false;
    largeFont_ = false;
    spare_ = false;
    values_.clear();
    markCurrent_ = true;
    caption_[0] = '\0';
    styles_.clear();
    submenus_.clear();
    spare2_ = false;
    menuOnly_ = false;
    captionOnlyAtFirst_ = false;
    markSubmenu_ = true;
    splitIndex_ = -1;
    secondIndex_ = 0;
    secondValue_ = 0;
    multiSelect_ = false;
    checks_.clear();
    anchorIsScreen_ = false;
}

// ---- Items -------------------------------------------------------------------------------

void qrPopupMenu::addItem(const char* name, int value)
{
    names_.push_back(Cut(name));
    ++count_;
    values_.push_back(value);
    // addSubmenu pushes the pointer itself right after this call, so the slot is left out here;
    // pushing null as well would shift every later submenu by one index. For the same reason the
    // submenu value must come in through addSubmenu only.
    if (value != kPopupSubmenuValue)
        submenus_.push_back(nullptr);
    addItemStyle(value);
    // checks_ follows the items only while multi-select is on, so setMultiSelect has to come
    // before the first item for the indexes to agree.
    if (multiSelect_)
        checks_.push_back(false);
}

void qrPopupMenu::addSeparator()
{
    addItem("---", kPopupSeparatorValue);
}

void qrPopupMenu::addSubmenu(const char* name, qrPopupMenu* submenu)
{
    addItem(name, kPopupSubmenuValue);
    submenus_.push_back(submenu);
}

void qrPopupMenu::clear()
{
    // The parallel lists are emptied together, because other methods test an index against count_
    // and then use it on the rest. Submenus are dropped but not deleted.
    count_ = 0;
    names_.clear();
    values_.clear();
    for (ItemStyle* s : styles_)
        delete s;
    styles_.clear();
    submenus_.clear();
    // The new items start unchecked.
    checks_.clear();
}

void qrPopupMenu::addItemStyle(int value)
{
    styles_.push_back(new ItemStyle{value, 0, 0, 0, 0});
}

ItemStyle* qrPopupMenu::itemStyleAt(int index)
{
    return index >= 0 && index < static_cast<int>(styles_.size()) ? styles_[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

// This menu's own items are searched before any submenu, so a value present at both levels finds
// the outer style. Submenu entries share one value, as do separators, and by value only the first
// of them is reached; style such entries by index.
ItemStyle* qrPopupMenu::findItemStyle(int value)
{
    for (ItemStyle* s : styles_)
        if (s->value == value)
            return s;
    for (qrPopupMenu* sub : submenus_) {
        ItemStyle* s = sub ? sub->findItemStyle(value) : nullptr;
        if (s)
            return s;
    }
    return nullptr;
}

void qrPopupMenu::setItemStyle(int index, bool bold, bool italic, bool checked)
{
    ItemStyle* s = itemStyleAt(index);
    if (!s)
        return;
    s->bold = bold;
    s->italic = italic;
    s->checked = checked;
}

void qrPopupMenu::setItemStyleByValue(int value, bool bold, bool italic, bool checked)
{
    ItemStyle* s = findItemStyle(value);
    if (!s)
        return;
    s->bold = bold;
    s->italic = italic;
    s->checked = checked;
}

void qrPopupMenu::clearItemStyles()
{
    for (ItemStyle* s : styles_)
        s->bold = s->italic = 0;
}

void qrPopupMenu::setItemEnabled(int index, bool enabled)
{
    ItemStyle* s = itemStyleAt(index);
    if (s)
        s->disabled = !enabled;
}

void qrPopupMenu::setItemEnabledByValue(int value, bool enabled)
{
    ItemStyle* s = findItemStyle(value);
    if (s)
        s->disabled = !enabled;
}

int qrPopupMenu::indexOfName(const char* name)
{
    for (int i = 0; i < count_; ++i)
        if (SameName(names_[static_cast<std::size_t>(i)], name))
            return i;
    return -1;
}

int qrPopupMenu::indexOfValue(int value)
{
    for (int i = 0; i < count_; ++i)
        if (values_[static_cast<std::size_t>(i)] == value)
            return i;
    return -1;
}

int qrPopupMenu::valueAt(int index)
{
    return index >= 0 && index < count_ ? values_[static_cast<std::size_t>(index)] : -1;
}

qrPopupMenu* qrPopupMenu::submenuAt(int index)
{
    return index >= 0 && index < static_cast<int>(submenus_.size()) ? submenus_[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

int qrPopupMenu::valueOfName(const char* name, bool* found)
{
    const int i = indexOfName(name);
    if (i >= 0) {
        if (found)
            *found = true;
        return valueAt(i);
    }
    for (qrPopupMenu* sub : submenus_) {
        // The flag, not the returned number, tells a hit from a miss, since -1 may be an item's
        // real value.
        bool inside = false;
        const int v = sub ? sub->valueOfName(name, &inside) : -1;
        if (inside) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return -1;
}

void qrPopupMenu::setItemName(int index, const char* name)
{
    if (index < 0 || index >= count_)
        return;
    names_[static_cast<std::size_t>(index)] = Cut(name);
}

bool qrPopupMenu::itemName(int index, char* out)
{
    if (index < 0 || index >= count_ || !out)
        return false;
    // The buffer needs room for 256 bytes, the longest name plus its terminator.
    std::strcpy(out, names_[static_cast<std::size_t>(index)].c_str());
    return true;
}

bool qrPopupMenu::nameOfValue(int value, char* out)
{
    // Enters a submenu where it stands in the list, so with duplicate values the first in menu
    // order wins. The menu messages carry only a value, and this is how onOtherMessage gets its
    // text, nested items included. A null buffer just asks whether the value exists.
    for (int i = 0; i < count_; ++i) {
        qrPopupMenu* sub = submenuAt(i);
        if (values_[static_cast<std::size_t>(i)] == kPopupSubmenuValue) {
            if (sub && sub->nameOfValue(value, out))
                return true;
        } else if (values_[static_cast<std::size_t>(i)] == value) {
            if (out)
                std::strcpy(out, names_[static_cast<std::size_t>(i)].c_str());
            return true;
        }
    }
    return false;
}

bool qrPopupMenu::holdsValue(int value)
{
    return indexOfValueDeep(value) >= 0;
}

// The result is an index within whichever menu holds the value, and does not say which. With items
// 1, 2 and a submenu of 10, 11, value 11 gives 1, the same as value 2; submenuOfCommand supplies
// the other half, 2 for value 11 and -1 for value 2.
int qrPopupMenu::indexOfValueDeep(int value)
{
    for (int i = 0; i < count_; ++i) {
        if (values_[static_cast<std::size_t>(i)] == kPopupSubmenuValue) {
            qrPopupMenu* sub = submenuAt(i);
            const int inside = sub ? sub->indexOfValueDeep(value) : -1;
            if (inside >= 0)
                return inside;
        } else if (values_[static_cast<std::size_t>(i)] == value) {
            return i;
        }
    }
    return -1;
}

int qrPopupMenu::submenuOfCommand(int command)
{
    // Walks in the same order as indexOfValueDeep, so with duplicate values both settle on the
    // same entry. -1 means that the item is in this menu itself or was not found.
    for (int i = 0; i < count_; ++i) {
        if (values_[static_cast<std::size_t>(i)] == kPopupSubmenuValue) {
            qrPopupMenu* sub = submenuAt(i);
            if (sub && sub->holdsValue(command))
                return i;
        } else if (values_[static_cast<std::size_t>(i)] == command) {
            return -1;
        }
    }
    return -1;
}

// ---- Selection ---------------------------------------------------------------------------

void qrPopupMenu::selectIndex(int index)
{
    // An index outside the items changes nothing.
    if (index < 0 || index >= count_)
        return;
    if (inFirstGroup(index)) {
        currentIndex_ = index;
        currentValue_ = valueAt(index);
    } else {
        secondIndex_ = index;
        secondValue_ = valueAt(index);
    }
    if (!menuOnly_)
        redraw();
}

int qrPopupMenu::value(int* secondValue)
{
    if (secondValue && splitIndex_ > 0)
        *secondValue = secondValue_;
    // The value is read by position, not from currentValue_, so currentSubmenu_ must be right
    // before this is called.
    if (currentSubmenu_ == -1)
        return valueAt(currentIndex_);
    qrPopupMenu* sub = submenuAt(currentSubmenu_);
    return sub ? sub->valueAt(currentIndex_) : -1;
}

bool qrPopupMenu::selectByValue(int value)
{
    // A submenu makes the selection in itself first, then its index and value are copied up, so
    // both menus agree. With no match nothing changes; on success nothing is repainted or
    // reported, which is left to the caller.
    for (int i = 0; i < count_; ++i) {
        if (values_[static_cast<std::size_t>(i)] == kPopupSubmenuValue) {
            qrPopupMenu* sub = submenuAt(i);
            if (sub && sub->selectByValue(value)) {
                currentSubmenu_ = i;
                if (inFirstGroup(i)) {
                    currentIndex_ = sub->currentIndex_;
                    currentValue_ = sub->currentValue_;
                } else {
                    secondIndex_ = sub->currentIndex_;
                    secondValue_ = sub->currentValue_;
                }
                return true;
            }
        } else if (values_[static_cast<std::size_t>(i)] == value) {
            if (inFirstGroup(i)) {
                currentSubmenu_ = -1;
                currentIndex_ = i;
                currentValue_ = value;
            } else {
                secondIndex_ = i;
                secondValue_ = value;
            }
            return true;
        }
    }
    return false;
}

void qrPopupMenu::selectItem(int value)
{
    if (!selectByValue(value)) {
        currentSubmenu_ = -1;
        currentIndex_ = 0;
        currentValue_ = valueAt(0);
    }
    redraw();
}

bool qrPopupMenu::selectByName(const char* name)
{
    for (int i = 0; i < count_; ++i) {
        if (values_[static_cast<std::size_t>(i)] == kPopupSubmenuValue) {
            qrPopupMenu* sub = submenuAt(i);
            if (sub && sub->selectByName(name)) {
                currentSubmenu_ = i;
                currentIndex_ = sub->currentIndex_;
                currentValue_ = sub->currentValue_;
                return true;
            }
        } else if (SameName(names_[static_cast<std::size_t>(i)], name)) {
            currentSubmenu_ = -1;
            currentIndex_ = i;
            currentValue_ = values_[static_cast<std::size_t>(i)];
            return true;
        }
    }
    return false;
}

void qrPopupMenu::selectName(const char* name)
{
    selectByName(name);
    redraw();
}

void qrPopupMenu::selectByCommand(int command)
{
    // Sets only the index half of the choice: currentSubmenu_ becomes -1 even when the value lies
    // in a submenu, with the index counted there. onMouseDown completes the pair straight after
    // with submenuOfCommand, and another caller has to do the same.
    const int i = indexOfValueDeep(command);
    if (i < 0)
        return;
    if (inFirstGroup(i)) {
        currentSubmenu_ = -1;
        currentIndex_ = i;
        currentValue_ = command;
    } else {
        secondIndex_ = i;
        secondValue_ = command;
    }
    if (multiSelect_ && i < static_cast<int>(checks_.size()))
        checks_[static_cast<std::size_t>(i)] = !checks_[static_cast<std::size_t>(i)];
}

// Treats the menu and its submenus as one flat list. With items 1, 2 and a submenu of 10, 11,
// repeated calls from item 1 give 2, 10, 11 and then false, with the selection left on 11.
bool qrPopupMenu::selectNext()
{
    auto enter = [this](int j) {
        qrPopupMenu* sub = submenuAt(j);
        if (values_[static_cast<std::size_t>(j)] == kPopupSubmenuValue && sub) {
            sub->selectIndex(0);
            currentSubmenu_ = j;
            currentIndex_ = 0;
            currentValue_ = sub->valueAt(0);
        } else {
            currentSubmenu_ = -1;
            currentIndex_ = j;
            currentValue_ = valueAt(j);
        }
    };
    if (currentSubmenu_ == -1) {
        if (currentIndex_ + 1 >= count_)
            return false;
        enter(currentIndex_ + 1);
        return true;
    }
    qrPopupMenu* sub = submenuAt(currentSubmenu_);
    if (!sub)
        return false;
    if (sub->selectNext()) {
        currentIndex_ = sub->currentIndex_;
        currentValue_ = sub->valueAt(currentIndex_);
        return true;
    }
    if (currentSubmenu_ + 1 >= count_)
        return false;
    enter(currentSubmenu_ + 1);
    return true;
}

bool qrPopupMenu::selectPrevious()
{
    // Stepping back enters a submenu at its last item. The count test keeps an empty one from
    // giving the index -1; its own entry is selected instead.
    auto enter = [this](int j) {
        qrPopupMenu* sub = submenuAt(j);
        if (values_[static_cast<std::size_t>(j)] == kPopupSubmenuValue && sub && sub->count_ > 0) {
            const int last = sub->count_ - 1;
            sub->selectIndex(last);
            currentSubmenu_ = j;
            currentIndex_ = last;
            currentValue_ = sub->valueAt(last);
        } else {
            currentSubmenu_ = -1;
            currentIndex_ = j;
            currentValue_ = valueAt(j);
        }
    };
    if (currentSubmenu_ == -1) {
        if (currentIndex_ <= 0)
            return false;
        enter(currentIndex_ - 1);
        return true;
    }
    qrPopupMenu* sub = submenuAt(currentSubmenu_);
    if (!sub)
        return false;
    if (sub->selectPrevious()) {
        currentIndex_ = sub->currentIndex_;
        currentValue_ = sub->valueAt(currentIndex_);
        return true;
    }
    if (currentSubmenu_ <= 0)
        return false;
    enter(currentSubmenu_ - 1);
    return true;
}

// ---- Options -----------------------------------------------------------------------------

void qrPopupMenu::setSplitIndex(int index)
{
    // With 3, items 0 to 2 form the first group and later ones the second, each with its own
    // choice; zero or less leaves one group.
    splitIndex_ = index;
}
void qrPopupMenu::setFocusAfterChoice(bool on)
{
    focusAfterChoice_ = on;
}

void qrPopupMenu::setCaption(const char* text, bool markCurrent, bool captionOnlyAtFirst)
{
    // Null or empty text removes the caption, and displayText goes back to the current item. The
    // copy takes the terminator too and fits, since Cut keeps at most 255 characters.
    const std::string s = Cut(text);
    std::memcpy(caption_, s.c_str(), s.size() + 1);
    markCurrent_ = markCurrent;
    captionOnlyAtFirst_ = captionOnlyAtFirst;
    redraw();
}

void qrPopupMenu::hideCurrentMark()
{
    markCurrent_ = false;
}
void qrPopupMenu::setSpareFlag()
{
    spare2_ = true;
}
bool qrPopupMenu::marksSubmenu()
{
    return markSubmenu_;
}
void qrPopupMenu::setMarkSubmenu(bool on)
{
    markSubmenu_ = on;
}
void qrPopupMenu::setMultiSelect(bool on)
{
    multiSelect_ = on;
}

void qrPopupMenu::setChecked(int index, bool on)
{
    if (index >= 0 && index < static_cast<int>(checks_.size()))
        checks_[static_cast<std::size_t>(index)] = on;
}

bool qrPopupMenu::isChecked(int index)
{
    return index >= 0 && index < static_cast<int>(checks_.size()) && checks_[static_cast<std::size_t>(index)];
}

// ---- The Win32 menu ----------------------------------------------------------------------

HMENU qrPopupMenu::buildMenu(bool plain, int currentValue, int currentSubmenu, bool mark)
{
    // Submenus build their own part by recursion, and destroying the returned menu frees these
    // parts as well. Only the submenu on the path to the current item gets the value and the mark;
    // the others get -1 and false.
    HMENU menu = CreatePopupMenu();
    bool hasSubmenus = false;
    if (!menuOnly_)
        for (int j = 0; j < count_; ++j)
            hasSubmenus = hasSubmenus || values_[static_cast<std::size_t>(j)] == kPopupSubmenuValue;
    for (int j = 0; j < count_; ++j) {
        const std::string& name = names_[static_cast<std::size_t>(j)];
        const int v = values_[static_cast<std::size_t>(j)];
        if (v == kPopupSubmenuValue) {
            qrPopupMenu* sub = submenuAt(j);
            const std::string title = (j == currentSubmenu && markSubmenu_ ? ">" : "   ") + name;
            HMENU inner = sub ? (j == currentSubmenu ? sub->buildMenu(plain, currentValue, -1, mark)
                                                     : sub->buildMenu(plain, -1, -1, false))
                              : CreatePopupMenu();
            // A checked submenu entry shows the check mark beside its title.
            ItemStyle* entry = itemStyleAt(j);
            const UINT entryFlags = MF_POPUP | (entry && entry->checked ? MF_CHECKED : 0);
            AppendMenuA(menu, entryFlags, reinterpret_cast<UINT_PTR>(inner), title.c_str());
        } else if (name == "---") {
            AppendMenuA(menu, MF_SEPARATOR, static_cast<UINT_PTR>(j + 1), nullptr);
        } else {
            const std::string text = (hasSubmenus ? "  " : "") + name;
            ItemStyle* style = itemStyleAt(j);
            UINT flags = plain ? MF_STRING : MF_OWNERDRAW;
            if (style && style->disabled)
                flags |= MF_GRAYED;
            if (style) {
                // The check is stored in the style because WM_DRAWITEM reads it there when the
                // items are owner-drawn. When the current item lies in a submenu, the flags at
                // this level are left as they are and the marking happens in that submenu's own
                // call.
                if (multiSelect_) {
                    style->checked = isChecked(j);
                } else if (currentSubmenu == -1 && mark) {
                    style->checked = v == currentValue || (splitIndex_ > 0 && v == secondValue_);
                }
                if (style->checked)
                    flags |= MF_CHECKED;
            }
            // The item's value is its command id: TrackPopupMenu returns it, and the measure and
            // draw messages carry it back.
            AppendMenuA(menu, flags, static_cast<UINT_PTR>(v), plain ? text.c_str() : nullptr);
            if (!plain) {
                // The owner draws the item; its text still names it (to scripted menu choices).
                MENUITEMINFOA info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_STRING;
                info.dwTypeData = const_cast<char*>(name.c_str());
                SetMenuItemInfoA(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), TRUE, &info);
            }
        }
    }
    return menu;
}

void qrPopupMenu::notifyValue()
{
    notifyParent(value(), kEventOther);
}

bool qrPopupMenu::onMouseDown(qrEvent& event)
{
    setOn();
    if (isDisabled()) {
        setOff();
        return false;
    }
    qrControl::onMouseDown(event);
    POINT anchor{0, 0};
    // The pressed face is brought up to date here, since TrackPopupMenu does not return until the
    // menu closes.
    update();
    if (!isWindowless()) {
        qrRect client;
        getClientRect(client);
        anchor = POINT{client.left() + 1, client.bottom()};
        ClientToScreen(hwnd(), &anchor);
    } else {
        qrRect r;
        getRectInRoot(r);
        anchor.x = r.left() + 1;
        qrWindow* root = rootWindow();
        // With anchorIsScreen_ the rectangle counts as screen coordinates already. Otherwise the
        // window origin of the root's DC is taken off, which allows for scrolling: bottom 120 with
        // origin 40 gives client y 80, and ClientToScreen does the rest.
        if (anchorIsScreen_) {
            anchor.y = r.top() + r.height();
        } else {
            POINT origin{0, 0};
            if (root && root->drawingContext())
                GetWindowOrgEx(root->drawingContext(), &origin);
            anchor.y = r.bottom() - origin.y;
            if (root)
                ClientToScreen(root->hwnd(), &anchor);
        }
    }
    // A windowless control gets a plain menu, drawn by Windows itself; one with its own window
    // receives the measure and draw messages and paints the items in onOtherMessage.
    HMENU menu = buildMenu(isWindowless(), currentValue_, currentSubmenu_, markCurrent_);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "");
    const int command = TrackPopupMenu(GetSubMenu(bar, 0), TPM_RETURNCMD, anchor.x, anchor.y, 0, hwnd(), nullptr);
    // Detaches the pop-up so that destroying the bar does not destroy it too; it then goes with
    // its own call, which takes its submenus along.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    DestroyMenu(bar);
    DestroyMenu(menu);
    // TPM_RETURNCMD gives 0 when the menu closes without a choice, so an item needs a value other
    // than 0 for its choice to be noticed.
    if (command != 0)
        selectByCommand(command);
    // This mouse-up pairs with the base class's mouse-down above. The click is suppressed around
    // it, because the choice is reported by notifyValue instead.
    setSuppressClick(true);
    qrControl::onMouseUp(event);
    setSuppressClick(false);
    releaseCapture();
    if (command != 0) {
        // Adds the menu to the index that selectByCommand stored. Choosing 11 from items 1, 2 and
        // a submenu of 10, 11 leaves currentIndex_ 1 and currentSubmenu_ 2, so value() returns 11;
        // notifyValue has to wait for this. The submenu's own index follows, because later arrow
        // steps start from it.
        currentSubmenu_ = submenuOfCommand(command);
        qrPopupMenu* sub = submenuAt(currentSubmenu_);
        if (sub)
            sub->selectIndex(currentIndex_);
        redraw();
        notifyValue();
    } else {
        redraw();
    }
    // Applies whether or not something was chosen. The focused_ flag also lets idle() blink the
    // arrows.
    if (focusAfterChoice_) {
        focused_ = true;
        SetFocus(hwnd());
        redraw();
    } else if (commandMenu_ && parent()) {
        setFocus(parent());
    }
    setOff();
    return false;
}

bool qrPopupMenu::onKeyDown(qrEvent& event)
{
    const int key = event.key();
    const bool back = key == kNavigationKeyBase + VK_LEFT || key == kNavigationKeyBase + VK_UP;
    const bool forward = key == kNavigationKeyBase + VK_RIGHT || key == kNavigationKeyBase + VK_DOWN;
    // Only plain arrows step the menu: with Ctrl they are the window's keys (the timeline steps
    // its current frame), never a choice of the next item; a menu of commands never runs the next
    // command.
    if ((!back && !forward) || event.ctrl() || commandMenu_) {
        if (parent()) {
            setFocus(parent());
            parent()->onKeyDown(event);
        }
        return true;
    }
    // Steps on past disabled items. The style is looked up in the menu that holds the new item,
    // since the index counts there. The bound grows with the item count and ends the loop even if
    // neither an enabled item nor the end of the list does.
    for (int guard = 0; guard <= count_ * 4 + 4; ++guard) {
        if (!(forward ? selectNext() : selectPrevious()))
            return true;
        qrPopupMenu* owner = currentSubmenu_ == -1 ? this : submenuAt(currentSubmenu_);
        ItemStyle* style = owner ? owner->itemStyleAt(currentIndex_) : nullptr;
        if (!style || !style->disabled) {
            redraw();
            notifyValue();
            return true;
        }
    }
    return true;
}

bool qrPopupMenu::onKillFocus()
{
    focused_ = false;
    redraw();
    return true;
}

void qrPopupMenu::idle()
{
    if (!focused_)
        return;
    const DWORD now = GetTickCount();
    // A deadline already past flips the colour at once; a flip at tick 10000 sets the next for
    // 10500. Rarer idle calls only slow the blink.
    if (now >= blinkDeadline_) {
        blinkOn_ = !blinkOn_;
        blinkDeadline_ = now + kBlinkMs;
        redraw();
    }
}

bool qrPopupMenu::onOtherMessage(qrEvent& event)
{
    if (event.message() == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(event.lParam());
        if (!m)
            return true;
        // Messages for nested items arrive here too, so the name is looked up through the
        // submenus. The buffer is larger than the 256 bytes a name can take, and stays empty for
        // an unknown value.
        char name[260] = "";
        nameOfValue(static_cast<int>(m->itemID), name);
        char text[300];
        // WM_DRAWITEM puts the same five blanks in front, which leave room for the mark; the 10
        // added to the width below matches its shift of the text by 10. Change both places
        // together.
        std::snprintf(text, sizeof text, "     %s", name);
        HDC screen = GetDC(nullptr);
        HGDIOBJ old = SelectObject(screen, menuFont_);
        SIZE size{0, 0};
        GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &size);
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
        m->itemHeight = static_cast<UINT>(size.cy);
        m->itemWidth = static_cast<UINT>(size.cx + 10);
        event.setResult(1);
        return true;
    }
    if (event.message() == WM_DRAWITEM) {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(event.lParam());
        if (!d)
            return true;
        const int v = static_cast<int>(d->itemID);
        char name[260] = "";
        nameOfValue(v, name);
        qrDC dc(d->hDC);
        const qrRect r = qrRect::fromRECT(d->rcItem);
        const bool dash = name[0] == '-';
        // A full draw paints the item and then inverts it if selected. A mere change of selection
        // inverts the pixels already there, so coming and going cancel out; doing both for one
        // message would undo the highlight.
        if (d->itemAction & ODA_DRAWENTIRE) {
            ItemStyle* style = findItemStyle(v);
            qrFont font("Arial", 14, style && style->bold, style && style->italic);
            font.select(dc);
            if (dash) {
                const int y = r.centerY();
                dc.moveTo(r.left(), y);
                dc.lineTo(r.right(), y);
            } else {
                const bool checked = style && style->checked;
                if (markCurrent_ && (checked || (!multiSelect_ && v == currentValue_)))
                    dc.drawText(" \x95", r, 0);
                char text[300];
                std::snprintf(text, sizeof text, "     %s", name);
                dc.drawText(text, qrRect(r.left() + 10, r.top(), r.right(), r.bottom()), 0);
                if (d->itemState & ODS_SELECTED)
                    dc.invertRect(r);
            }
            font.deselect();
        } else if ((d->itemAction & ODA_SELECT) && !dash) {
            dc.invertRect(r);
        }
        event.setResult(1);
        return true;
    }
    return qrBitmapButton::onOtherMessage(event);
}

// ---- Painting ----------------------------------------------------------------------------

std::string qrPopupMenu::displayText()
{
    if (count_ == 0)
        return std::string();
    if (caption_[0] && (!captionOnlyAtFirst_ || currentIndex_ == 0))
        return caption_;
    // The index belongs to the chosen submenu when there is one, so it is checked against that
    // menu's count and used on its names.
    qrPopupMenu* owner = currentSubmenu_ == -1 ? this : submenuAt(currentSubmenu_);
    if (!owner || currentIndex_ < 0 || currentIndex_ >= owner->count_)
        return std::string();
    return StripLabelPrefix(owner->names_[static_cast<std::size_t>(currentIndex_)]);
}

void qrPopupMenu::drawArrows(qrDC& dc, COLORREF colour)
{
    qrRect client;
    getClientRect(client);
    const bool low = client.height() < 18;
    const int w = low ? 19 : 22, n = low ? 2 : 3, a = w - 7, c = low ? w - 11 : w - 13;
    const int y0 = (client.height() - 2 * n - 4) / 2, t = client.top(), r = client.right();
    HDC h = dc.getHDC();
    // At height 20, top 0 and right edge 100, n is 3 and y0 is 5. The upper rows run from 88 to
    // 88, 87 to 89, 86 to 90 and 85 to 91 at y 5 to 8, an arrow pointing up; the lower ones shrink
    // in reverse at y 11 to 14. Below height 18 each half has one row fewer.
    for (int i = 0; i <= n; ++i) {
        Line(h, r + n - a - i, t + y0 + i, r + i - c - n, t + y0 + i, colour);
        const int y = t + y0 + (low ? 5 : 6) + i;
        Line(h, r + i - a, y, r - c - i, y, colour);
    }
}

void qrPopupMenu::drawFrame(qrDC& dc, int look)
{
    qrRect client;
    getClientRect(client);
    const int l = client.left(), t = client.top(), r = client.right(), b = client.bottom();
    // These are the widths that drawArrows uses for w; they keep the divider to the left of the
    // glyph, so change them together.
    const int w = client.height() < 18 ? 19 : 22;
    HDC h = dc.getHDC();
    if (look == 2) {
        // Disabled: an outline in palette 7, the inside a lighter rounded face.
        Rounded(h, l, t, r, b, 8, qrPaletteColor(7), nullptr);
        const COLORREF face = qrPaletteColor(2);
        Rounded(h, l + 1, t + 1, r - 1, b - 1, 4, face, &face);
        Line(h, r - w, t + 2, r - w, b - 2, qrPaletteColor(5));
        drawArrows(dc, qrPaletteColor(7));
        return;
    }
    const bool pressed = look == 1;
    const COLORREF fill = qrPaletteColor(pressed ? 9 : 2);
    Rounded(h, l, t, r, b, 8, RGB(0, 0, 0), &fill);
    const COLORREF topLeft = pressed ? qrPaletteColor(8) : RGB(255, 255, 255);
    const COLORREF bottomRight = pressed ? qrPaletteColor(7) : qrPaletteColor(8);
    Line(h, l + 1, b - 4, l + 1, t + 2, topLeft);
    Line(h, l + 3, t + 1, r - 3, t + 1, topLeft);
    Line(h, l + 3, b - 2, r - 3, b - 2, bottomRight);
    Line(h, r - 2, b - 4, r - 2, t + 2, bottomRight);
    COLORREF arrows = RGB(0, 0, 0);
    if (pressed)
        arrows = RGB(255, 255, 255);
    else if (focused_ && blinkOn_)
        arrows = RGB(102, 102, 204);
    drawArrows(dc, arrows);
    Line(h, r - w, t + 2, r - w, b - 2, qrPaletteColor(pressed ? 7 : 1));
    Line(h, r - w - 1, t + 2, r - w - 1, b - 2, qrPaletteColor(pressed ? 8 : 5));
}

bool qrPopupMenu::onPaint(qrEvent& event)
{
    if (menuOnly_)
        return true;
    if (normalBitmap())
        return qrBitmapButton::onPaint(event);
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    if (face_) {
        qrBrush brush(*face_);
        dc.fillRect(client, brush);
    } else {
        paintBackground(dc);
    }
    drawFrame(dc, isPressedInside() ? 1 : isDisabled() ? 2 : 0);
    const std::string text = displayText();
    if (text.empty())
        return true;
    qrFont font("MS Sans Serif", largeFont_ ? 11 : 8, false, false);
    font.select(dc);
    // The height comes from one fixed letter, so the line does not shift with the name: a cell 13
    // high in a control 20 high starts at 3.
    SIZE x{0, 0};
    GetTextExtentPoint32A(dc.getHDC(), "X", 1, &x);
    const int top = client.top() + (client.height() - x.cy) / 2;
    const qrRect textRect(client.left() + 8, top, client.right() - 19, top + x.cy);
    const COLORREF ink = isDisabled() ? qrPaletteColor(6) : RGB(0, 0, 0);
    // Without a window of its own, the control draws the text on a grey patch off screen and
    // copies it over in one step. The patch replaces the face inside textRect, so its grey shows
    // around the letters.
    if (isWindowless()) {
        qrOffscreenDC off(this);
        qrBrush face{qrColor(0xDDDD, 0xDDDD, 0xDDDD, 0)};
        off.fillRect(textRect, face);
        qrFont offFont("MS Sans Serif", largeFont_ ? 11 : 8, false, false);
        offFont.select(off);
        const COLORREF old = SetTextColor(off.getHDC(), ink);
        off.drawTextTransparent(text.c_str(), textRect, 1, true);
        SetTextColor(off.getHDC(), old);
        offFont.deselect();
        off.blitRect(&dc, qrPoint(textRect.left(), textRect.top()), textRect);
    } else {
        const COLORREF old = SetTextColor(dc.getHDC(), ink);
        dc.drawTextTransparent(text.c_str(), textRect, 1, true);
        SetTextColor(dc.getHDC(), old);
    }
    font.deselect();
    return true;
}
