// Item names and object-set groups.
#include "document/ItemNames.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Registry.h"
#include "core/UserFolders.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/SlotCount.h"
#include "scene/SceneX.h"
#include "toolkit/qrTextEntryDialog.h"

// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file.
const char kObjectSetGroupPrefix[] = "|DIMEN_GROUP";

namespace {

// Must equal the length of kObjectSetGroupPrefix without its terminator, since the prefix test and
// the number parsing both rely on it.
const int kPrefixLength = 12;

void CopyName(char* out, const char* text)
{
    // At most 255 characters are taken, so the terminator still fits a 256-character buffer; null
    // text gives an empty name. The two buffers must not overlap.
    size_t n = text ? strnlen(text, 255) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

std::string Formatted(const char* format, const char* a, const char* b)
{
    // Names hold at most 255 characters each, so the message always fits.
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

bool SwatchNameFileExists(int kind, const char* name)
{
    return DimenSceneManager::swatchFileExists(kind, name);
}

bool SceneNameExists(SceneX* scene, const char* name, bool caseSensitive)
{
    if (!scene || !name)
        return false;
    return scene->nameRegistry()->contains(name, caseSensitive);
}

void SuggestUniqueName(SceneX* scene, const char* base, char* out, SceneX* second,
                       const std::function<bool(const char*)>& alsoTaken)
{
    // Without a scene the result is just the base name, cut to length, with no test for
    // uniqueness.
    CopyName(out, base);
    if (scene)
        scene->makeUniqueNameWhere(second, out, alsoTaken);
}

bool AskForNewName(const char* message, char* suggestion)
{
    char buffer[256];
    CopyName(buffer, suggestion);
    // The set-up window owns the prompt once the editor has one.
    qrTextEntryDialog dialog(1083, nullptr, message, 1004, 1003, buffer, "");
    char typed[256];
    typed[0] = 0;
    // A non-zero result or an empty entry leaves the suggestion as the caller passed it.
    if (dialog.runForText(typed) != 0 || !typed[0])
        return false;
    CopyName(suggestion, typed);
    return true;
}

// Alternates a legality loop and an existence loop until one name passes both in a row. Any newly
// entered name clears both flags, so a name typed because of a clash goes through the legality
// test again, and the other way round. On false the caller's buffer is unchanged.
bool ValidateNewItemName(char* name, int kind)
{
    char start[256], current[256], legal[256];
    CopyName(start, name);
    CopyName(current, name);
    CopyName(legal, name);
    MakeLegalFileName(legal);
    bool isLegal = false, isFree = false;
    SceneX* scene = CurrentScene();
    for (;;) {
        // Legality.
        for (;;) {
            CopyName(legal, current);
            MakeLegalFileName(legal);
            // The name is legal exactly when MakeLegalFileName left it as it was.
            if (std::strcmp(legal, current) == 0) {
                isLegal = true;
                break;
            }
            isLegal = isFree = false;
            std::string message = Formatted(
                "'%s' contains illegal characters.\r(\\ / : * ? \" < > |)\r\rPlease type a new name.\r\rSuggestion: %s",
                current, legal);
            char answer[256];
            CopyName(answer, legal);
            // The result is not needed: after a cancelled prompt the answer still holds the
            // suggestion, which becomes the next candidate.
            AskForNewName(message.c_str(), answer);
            CopyName(current, answer);
            if (std::strcmp(current, start) == 0)
                return false;
        }
        if (isLegal && isFree)
            break;
        // Existence.
        for (;;) {
            bool taken = SwatchNameFileExists(kind, current) || SceneNameExists(scene, current, true);
            if (!taken) {
                isFree = true;
                break;
            }
            char suggestion[256];
            SuggestUniqueName(scene, legal, suggestion, nullptr);
            isLegal = isFree = false;
            std::string message = Formatted("'%s' already exists.\r\rPlease type a new name.\r\rSuggestion: %s",
                                            current, suggestion);
            AskForNewName(message.c_str(), suggestion);
            CopyName(current, suggestion);
            if (std::strcmp(current, start) == 0)
                return false;
        }
        // False after a clash was renamed: the rename cleared isLegal, so the outer loop starts
        // over with the new name.
        if (isLegal && isFree)
            break;
    }
    // Here legal equals the current name, because the last legality pass found no difference.
    CopyName(name, legal);
    return true;
}

void ObjectSetGroupName(int set, char* out)
{
    // The prefix, the longest int (11 characters) and the terminator need 24 characters, within
    // the 32 required.
    std::snprintf(out, 32, "%s%d", kObjectSetGroupPrefix, set);
}

int ObjectSetNumber(const char* name)
{
    if (!name || strnlen(name, kPrefixLength) < static_cast<size_t>(kPrefixLength))
        return 0;
    int number = 0;
    // "|DIMEN_GROUP7" gives 7; the bare prefix leaves an empty string to parse and gives 0.
    if (std::sscanf(name + kPrefixLength, "%d", &number) != 1)
        return 0;
    return number;
}

bool IsObjectSetGroupName(const char* name)
{
    return name && std::strncmp(name, kObjectSetGroupPrefix, kPrefixLength) == 0;
}

int CenterGroupPivot(SceneX*, SceneItem* group, bool flatten)
{
    // The kind test must come before the cast to SceneNode.
    if (!group || group->kind() != kItemGroup)
        return -1;
    return static_cast<SceneNode*>(group)->centreOriginOnChildren(flatten ? 1 : 0);
}

int CenterPivotOnObjectSet(SceneX* scene, int set, bool flatten)
{
    if (!scene || set < 0 || set > SetSlotCount)
        return -1;
    char name[32];
    ObjectSetGroupName(set, name);
    // A missing group arrives as null and is answered with -1 by CenterGroupPivot.
    return CenterGroupPivot(scene, scene->findGroup(name), flatten);
}

int CenterPivotOnSelectedGroups(SceneX* scene, bool flatten)
{
    if (!scene)
        return 0;
    // Works on a copy of the selection, so the pivot changes do not depend on the live list.
    SceneItemList selected;
    for (int i = 0; i < scene->selectionCount(); ++i)
        selected.append(scene->selectedItem(i));
    for (int i = 0; i < selected.count(); ++i) {
        SceneItem* item = selected.item(i);
        // The first letter of the tag is a quick filter; CenterGroupPivot still checks the kind.
        if (item && item->typeTag()[0] == 'G')
            CenterGroupPivot(scene, item, flatten);
    }
    return 0;
}
