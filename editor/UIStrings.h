// The editor's interface texts: an id-to-text list filled once per editor.
#pragma once

class qrStringTable;

struct UIStringEntry {
    int number;
    const char* text;
};

// Adds every interface text to the table, in increasing number order.
void fillUIStrings(qrStringTable& list);
int UIStringTableSize();

// Text n of the current editor, or null (no current editor, no table yet, or no such number).
const char* getUIString(int n);
