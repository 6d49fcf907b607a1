// The editor link's defaults and the installed link.
#include "document/DocumentEditorLink.h"

#include "document/ModelExchange.h"

namespace {

const char kReplaceDockMaterialQuestion[] = "Replace the material in dock number %d for all selected objects?";

DocumentEditorLink gDefaultLink;
DocumentEditorLink* gLink = nullptr;

}  // namespace

const char* DocumentEditorLink::uiString(int n)
{
    switch (n) {
    case 236: return kReplaceDockMaterialQuestion;
    case 246: return kNoValidObjectsMessage;
    case 247: return kImportFailedMessage;
    default: return nullptr;
    }
}

void SetDocumentEditorLink(DocumentEditorLink* link)
{
    gLink = link;
}

bool DocumentEditorLinkInstalled()
{
    return gLink != nullptr;
}

DocumentEditorLink& EditorLink()
{
    // Chosen on each call, so installing null brings the defaults back and callers need no null
    // check. A reference kept across SetDocumentEditorLink() still means the former link.
    return gLink ? *gLink : gDefaultLink;
}
