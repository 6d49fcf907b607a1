#include "editor/DimenObjectPages.h"

#include <new>

#include "core/errors.h"
#include "document/ObjectManager.h"
#include "editor/DimenFileObjectTab.h"
#include "editor/EditorApp.h"

DimenObjectNamedPage::DimenObjectNamedPage(const qrRect& frame, qrWindow* parent, const char* name)
    : DimenNamedPage(frame, parent, name)
{
    const qrRect top(1, 30, 157, 90);
    fileTab_ = new (std::nothrow) DimenFileObjectTab(&top, this);
    if (!fileTab_)
        ThrowOutOfMemory();
}

DimenObjectNamedPage::~DimenObjectNamedPage()
{
    delete fileTab_;
}

void DimenObjectNamedPage::updateFromSelection()
{
    EditorApp* app = theApp();
    fileTab_->setObject(app && app->objectManager ? app->objectManager->currentObject() : nullptr);
}
