// The interface texts the document shows or builds names from (they live with
// the editor, which installs the lookup at start-up; tests install their own).
#pragma once

// The text of that number, or null when there is none.
typedef const char* (*DocumentTextLookup)(int number);
void SetDocumentTextLookup(DocumentTextLookup lookup);
bool DocumentTextLookupInstalled();
// The installed lookup's text, or null without a lookup or a text.
const char* DocumentText(int number);
