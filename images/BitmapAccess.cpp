/*
 * Keeps one process-wide copy of the bitmap operations; a separate flag, not the table's contents,
 * decides whether callers get it or null.
 */
#include "images/BitmapAccess.h"

namespace {
BitmapAccess installedAccess;
bool accessInstalled = false;
}  // namespace

void SetBitmapAccess(const BitmapAccess* access)
{
    if (access) {
        installedAccess = *access;
        accessInstalled = true;
    } else {
        installedAccess = BitmapAccess();
        accessInstalled = false;
    }
}

const BitmapAccess* GetBitmapAccess()
{
    return accessInstalled ? &installedAccess : nullptr;
}
