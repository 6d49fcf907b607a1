// The installed text dialog opener.
#include "document/TextDialogAccess.h"

namespace {

TextDialogOpener gOpener = nullptr;

}  // namespace

void SetTextDialogOpener(TextDialogOpener opener)
{
    gOpener = opener;
}

TextDialogOpener InstalledTextDialogOpener()
{
    return gOpener;
}
