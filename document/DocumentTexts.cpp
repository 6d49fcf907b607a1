/*
 * Holds one lookup function for the whole process and forwards text requests to it, null without
 * one.
 */
#include "document/DocumentTexts.h"

namespace {
DocumentTextLookup gLookup = nullptr;
}  // namespace

void SetDocumentTextLookup(DocumentTextLookup lookup)
{
    gLookup = lookup;
}

bool DocumentTextLookupInstalled()
{
    return gLookup != nullptr;
}

const char* DocumentText(int number)
{
    return gLookup ? gLookup(number) : nullptr;
}
