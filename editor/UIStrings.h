// The editor's interface texts: an id-to-text list filled once per editor.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct UIStringEntry {
    int number;
    const char* text;
};

// Entries of a number and an owned copy of the text, in insertion order; a
// lookup answers the first entry with the number.
class UIStringList {
public:
    void add(int number, const char* text) { entries_.emplace_back(number, text ? text : ""); }
    const char* find(int number) const
    {
        for (const auto& e : entries_)
            if (e.first == number)
                return e.second.c_str();
        return nullptr;
    }
    int count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<std::pair<int, std::string>> entries_;
};

void fillUIStrings(UIStringList& list);
int UIStringTableSize();

// Text n of the current editor, or null (no current editor, no table yet, or no such number).
const char* getUIString(int n);
