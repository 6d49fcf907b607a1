// The catalogue of installed TrueType fonts and the per-editor text manager
// that reaches it.  The catalogue is one process-wide array filled the first
// time it is needed; its order never changes afterwards, so an entry's index
// is what a text attribute stores as its font index.
#pragma once

#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

struct FontCatalogEntry {
    int kind = 1;    // 1 TrueType, 0 Type 1
    int number = 0;  // 1-based registration number
    char path[260] = "";
    char faceName[256] = "";
    int weight = 400;
    unsigned char italic = 0;
    char fullName[256] = "";
    char displayName[259] = "";
    int groupCount = 0;
    unsigned char groupMark = 0;
    int menuId = 0;
};

// What the font menu needs of a pop-up menu: items with values and submenus.
class FontMenu {
public:
    virtual ~FontMenu() {}
    virtual void addItem(const char* text, int value) = 0;
    // A new menu, child of this one, with the given rectangle; owned by this menu.
    virtual FontMenu* newSubmenu(int x, int y, int width, int height) = 0;
    virtual void addSubmenu(const char* text, FontMenu* submenu) = 0;
};

class DimenTextManager : public SceneRecord {
public:
    DimenTextManager();
    ~DimenTextManager() override;

    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenTextManager"; }

    static qrqrArray<FontCatalogEntry*>& fontCatalog();
    // Index of the first entry whose full name equals name; 0 (found 0) when none.
    static int findFontByName(const char* name, int* found);
    static int findFontByMenuId(int id);
    static int findFontByNumber(int n);
    // Fills the catalogue when it is empty, then the menu when given.
    static void buildFontMenu(FontMenu* menu);

    // Pieces of the catalogue build, reachable for tests.
    static void FontDisplayName(FontCatalogEntry* entry);
    static void FontFamilyPrefix(const FontCatalogEntry* entry, char* out);
    static void FontStyleName(const FontCatalogEntry* entry, char* out);
    // Deletes every entry (tests build the catalogue again from other lists).
    static void ClearCatalogue();

    void setDialogPosition(int x, int y)
    {
        dialogX_ = x;
        dialogY_ = y;
    }
    void setDialogSize(int w, int h)
    {
        dialogW_ = w;
        dialogH_ = h;
    }
    void dialogPosition(int* x, int* y) const
    {
        *x = dialogX_;
        *y = dialogY_;
    }
    void dialogSize(int* w, int* h) const
    {
        *w = dialogW_;
        *h = dialogH_;
    }
    // The font of the text dialog's current attributes at its last OK; empty at first.
    const char* lastFont() const { return lastFont_; }
    void setLastFont(const char* name);

private:
    int dialogX_ = 100, dialogY_ = 100;
    int dialogW_ = 750, dialogH_ = 500;
    char lastFont_[256] = "";
};

// Fills the process-wide catalogue when it is empty (the text block reader
// calls it before its fonts are looked up).
void BuildFontCatalogue();
