// Missing fonts of a text block: substitution and the notice.
#include "editor/text_gradient/MissingFonts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "toolkit/Alerts.h"

namespace {

// Enough for the fullest notice with a one-digit count: 66 characters of heading, three rows of at
// most 53 and the closing 7 make 232.
const int kNoticeCapacity = 256;
// Longest name put in the notice; longer ones end in "...".
const int kNameWidth = 48;

std::string Shortened(const char* name)
{
    std::string s(name);
    // A name of 60 characters keeps its first 45 and gains three dots, 48 in all; one of exactly
    // 48 stays whole.
    if (static_cast<int>(s.size()) > kNameWidth)
        s = s.substr(0, kNameWidth - 3) + "...";
    return s;
}

}  // namespace

void FormatMissingFontsNotice(int count, const char* const* names, int stored, char* out, int capacity)
{
    std::string text;
    char head[128];
    std::snprintf(head, sizeof head, "Unable to find %d font%s. A substitute will be used.\rMissing fonts:\r",
                  count, count == 1 ? "" : "s");
    text = head;
    // Three rows at most, even when four names are stored; the fourth only shows up as the dots
    // below.
    for (int i = 0; i < stored && i < 3; ++i)
        text += "  - " + Shortened(names[i]) + "\r";
    if (count > 3)
        text += "    ...";
    std::snprintf(out, static_cast<size_t>(capacity), "%s", text.c_str());
}

bool CheckMissingFonts(TextBlock* block, qrWindow* owner, bool showMessage, bool substitute)
{
    bool missing = false;
    int distinct = 0;
    std::string names[4];
    qrqrArray<TextAttr*>& attrs = block->attrs();
    for (int i = 0; i < attrs.count(); ++i) {
        TextAttr* a = attrs.item(i);
        int found = 0;
        a->fontIndex = DimenTextManager::findFontByName(a->fontName, &found);
        if (found)
            continue;
        missing = true;
        bool met = false;
        for (int k = 0; k < distinct && k < 4; ++k) {
            if (names[k] == a->fontName)
                met = true;
        }
        if (!met) {
            // Copied before the substitution below overwrites the run's name, so the notice tells
            // the name that was missing.
            if (distinct < 4)
                names[distinct] = a->fontName;
            ++distinct;
        }
        // The substitution is done run by run before the alert, so Cancel there does not bring the
        // old names back. The index is looked up again because the first lookup was for the
        // missing name.
        if (substitute) {
            TextAttr standard;
            a->setName(standard.fontName);
            a->fontIndex = DimenTextManager::findFontByName(a->fontName, nullptr);
        }
    }
    if (showMessage && missing) {
        const char* list[4];
        int stored = distinct < 4 ? distinct : 4;
        for (int k = 0; k < stored; ++k)
            list[k] = names[k].c_str();
        char notice[kNoticeCapacity];
        FormatMissingFontsNotice(distinct, list, stored, notice, sizeof notice);
        if (AlertDialog(owner, notice, "OK", "Cancel", nullptr, 0, "") == 2)
            return false;
    }
    return true;
}
