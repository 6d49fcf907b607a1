// Looking for image files that moved.
#include "document/Locator.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/UserFolders.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "materials/ImageFile.h"
#include "platform/win/win32.h"
#include "scene/SceneX.h"

namespace {

std::vector<FilePath> remembered;

// The file name and extension of a stored path, from this or another machine.
std::string NameOf(const char* missing)
{
    const char* cut = missing;
    for (const char* p = missing; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            cut = p + 1;
    return cut;
}

bool TryIn(const char* folderName, const std::string& name, FilePath* out, qrBitmap** thumbnail)
{
    FilePath folder;
    GetDocumentsSubfolder(folder, kProductFolder, folderName, true);
    if (folder.isEmpty() || name.empty())
        return false;
    std::string candidate = std::string(folder.cStr()) + "/" + name;
    return TryImageCandidate(candidate.c_str(), out, thumbnail);
}

class Maker : public ThumbnailMaker {
public:
    Maker(LocateCallback locate, bool ask) : locate_(locate), ask_(ask) {}
    int locate(const char* fileName, FilePath* path, qrBitmap** thumbnail) override
    {
        if (!ask_) {
            // Without asking: only the quiet candidates.
            return LocateQuietly(fileName, path, thumbnail);
        }
        return locate_(path && !path->isEmpty() ? path->cStr() : fileName, path, thumbnail);
    }
    static int LocateQuietly(const char* missing, FilePath* out, qrBitmap** thumbnail);

private:
    LocateCallback locate_;
    bool ask_;
};

// Steps 1-4 of the search: remembered folders, the two library folders, ".tga" guesses.
int Maker::LocateQuietly(const char* missing, FilePath* out, qrBitmap** thumbnail)
{
    if (!missing || !missing[0])
        return -1;
    std::string name = NameOf(missing);
    if (name.empty())
        return -1;
    for (FilePath& entry : remembered) {
        if (entry.isEmpty())
            continue;
        FilePath folder = entry;
        folder.stripFileName();
        std::string candidate = std::string(folder.cStr()) + "/" + name;
        if (candidate.size() > FilePath::kMaxLength)
            continue;
        if (TryImageCandidate(candidate.c_str(), out, thumbnail)) {
            entry.set(candidate.c_str());
            return 0;
        }
    }
    if (TryIn("Quorvane Environments", name, out, thumbnail) || TryIn("Quorvane Maps", name, out, thumbnail))
        return 0;
    if (std::strchr(name.c_str(), '.') == nullptr) {
        std::string tga = name + ".tga";
        if (TryIn("Quorvane Environments", tga, out, thumbnail) || TryIn("Quorvane Maps", tga, out, thumbnail))
            return 0;
    }
    return -1;
}

} // namespace

namespace {

// The 37 x 32 thumbnail of an image file, through the toolkit's bitmaps when installed.
qrBitmap* MakeThumbnail(const char* path)
{
    const ImageFileBitmapAccess* access = GetImageFileBitmapAccess();
    if (!access || !access->makeFromFile)
        return nullptr;
    return access->makeFromFile(path, 37, 32);
}

} // namespace

bool TryImageCandidate(const char* candidate, FilePath* out, qrBitmap** thumbnail)
{
    if (!candidate || !candidate[0] || std::strlen(candidate) > FilePath::kMaxLength)
        return false;
    FilePath path(candidate);
    File file(path);
    if (file.openRead() != 0)
        return false;
    file.close();
    if (out)
        out->set(candidate);
    if (thumbnail)
        *thumbnail = MakeThumbnail(candidate);
    return true;
}

int LocateMissingImage(const char* missingName, FilePath* out, qrBitmap** thumbnail)
{
    if (!missingName || !missingName[0])
        return -1;
    if (Maker::LocateQuietly(missingName, out, thumbnail) == 0)
        return 0;
    // Ask the user (the open dialog, answered by the scripted user).
    char prompt[600];
    std::snprintf(prompt, sizeof prompt, "Please locate image: %s", missingName);
    std::fprintf(stderr, "%s [Targa (*.tga), JPEG (*.jpg)]\n", prompt);
    dmxwin::DialogAnswer answer;
    if (!dmxwin::TakeAnswer(&answer) || answer.filePath.empty() || answer.button == IDCANCEL) {
        // A check on control 1 stands for the skip-all choice.
        for (const auto& check : answer.checks)
            if (check.second)
                return -3;
        return -1;
    }
    if (answer.filePath.size() > FilePath::kMaxLength)
        return -1;
    FilePath picked(answer.filePath.c_str());
    if (out)
        *out = picked;
    bool known = false;
    for (const FilePath& entry : remembered)
        if (entry.equals(picked))
            known = true;
    if (!known)
        remembered.push_back(picked);
    if (thumbnail)
        *thumbnail = MakeThumbnail(picked.cStr());
    return 0;
}

int ResolveSceneImageFiles(SceneX* scene, LocateCallback locate, bool ask)
{
    DocumentContext* c = CurrentDocument();
    if (!scene || !locate || (c && c->sceneManager && c->sceneManager->isSilent()))
        return 0;
    Maker maker(locate, ask);
    bool changed = false;
    return scene->refreshImageFiles(&maker, &changed, ask);
}

int RememberedImagePathCount()
{
    return static_cast<int>(remembered.size());
}

void ResetRememberedImagePaths()
{
    remembered.clear();
}
