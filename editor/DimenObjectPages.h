// The object pages of the set-up window's palette area: the vector object
// page, and the imported object page showing its name and, at its top, the
// file sub-tab following the object manager's current object.
#pragma once

#include "editor/DimenNamedPage.h"
#include "editor/DimenVectorObjectTab.h"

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

class DimenImportedObjectTab : public DimenObjectNamedPage {
public:
    DimenImportedObjectTab(const qrRect& frame, qrWindow* parent)
        : DimenObjectNamedPage(frame, parent, "Imported Object")
    {
    }
};
