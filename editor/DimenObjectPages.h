// The vector and imported object pages of the set-up window's palette area:
// each shows its name and, at its top, the file sub-tab following the object
// manager's current object.
#pragma once

#include "editor/DimenNamedPage.h"

class DimenFileObjectTab;

// An object page showing its name and the file sub-tab at its top, which follows the object
// manager's current object.
class DimenObjectNamedPage : public DimenNamedPage {
public:
    DimenObjectNamedPage(const qrRect& frame, qrWindow* parent, const char* name);
    ~DimenObjectNamedPage() override;
    void updateFromSelection();
    DimenFileObjectTab* fileTab() { return fileTab_; }

private:
    DimenFileObjectTab* fileTab_ = nullptr;
};

class DimenVectorObjectTab : public DimenObjectNamedPage {
public:
    DimenVectorObjectTab(const qrRect& frame, qrWindow* parent)
        : DimenObjectNamedPage(frame, parent, "Vector Object")
    {
    }
};

class DimenImportedObjectTab : public DimenObjectNamedPage {
public:
    DimenImportedObjectTab(const qrRect& frame, qrWindow* parent)
        : DimenObjectNamedPage(frame, parent, "Imported Object")
    {
    }
};
