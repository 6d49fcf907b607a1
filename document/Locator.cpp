// Looking for image files that moved.
#include "document/Locator.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/FilePath.h"
#include "core/UserFolders.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "materials/ImageFile.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrFileDialog.h"

namespace {

// Full paths of files, not bare folders: the search strips the file name to get each folder. The
// list lasts for the whole process until it is reset.
std::vector<FilePath> remembered;

// The file name and extension of a stored path, from this or another machine.
std::string NameOf(const char* missing)
{
    // Cuts after the last separator of either style, so "C:\maps\wood.tga" and "/maps/wood.tga"
    // both give "wood.tga"; a path ending in a separator gives an empty name.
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

// Adapts a LocateCallback to the ThumbnailMaker interface that the scene calls while it refreshes
// its image files.
class Maker : public ThumbnailMaker {
public:
    Maker(LocateCallback locate, bool ask) : locate_(locate), ask_(ask) {}
    int locate(const char* fileName, FilePath* path, qrBitmap** thumbnail) override
    {
        if (!ask_) {
            // Without asking: only the quiet candidates.
            return LocateQuietly(fileName, path, thumbnail);
        }
        // The path is input and output at once: a stored path, when there is one, is searched for
        // in place of the bare file name, and the answer is written over it.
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
    // The name is copied before anything is written, because missing may point into the text of
    // *out.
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
            // The entry moves on to the file just found. Its folder stays the same, so the list
            // does not grow with each hit.
            entry.set(candidate.c_str());
            return 0;
        }
    }
    if (TryIn("Quorvane Environments", name, out, thumbnail) || TryIn("Quorvane Maps", name, out, thumbnail))
        return 0;
    // Only a name without any dot gets the guess: "wood" is tried as "wood.tga", "wood.v2" is not.
    if (std::strchr(name.c_str(), '.') == nullptr) {
        std::string tga = name + ".tga";
        if (TryIn("Quorvane Environments", tga, out, thumbnail) || TryIn("Quorvane Maps", tga, out, thumbnail))
            return 0;
    }
    return -1;
}

}  // namespace

namespace {

// The open dialog's file types: "Targa (*.tga)" and "JPEG (*.jpg)".
const int kImageTypes[] = {3, 4};

// The 37 x 32 thumbnail of an image file (black when the file holds no
// image the readers know); null when the toolkit cannot make its pixels.  A
// failing allocation throws on.
qrBitmap* MakeThumbnail(const char* path)
{
    // Running out of memory must reach the caller and not pass for an unreadable picture; other
    // exceptions only cost the thumbnail.
    try {
        return new qrBitmap(path, kLocatorThumbnailWidth, kLocatorThumbnailHeight);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// A candidate counts as found when it opens for reading; its contents are not judged. On failure
// neither output is touched, so callers can try one candidate after another with the same
// pointers.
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
    // The quiet search runs first, so the user is asked only when the remembered and library
    // folders fail.
    if (Maker::LocateQuietly(missingName, out, thumbnail) == 0)
        return 0;
    // Ask the user, who may also skip every remaining missing file.
    char prompt[600];
    std::snprintf(prompt, sizeof prompt, "Please locate image: %s", missingName);
    qrFileDialog dialog;
    bool skipAll = false;
    // Skipping the rest is reported as -3 so that the caller can stop asking; a plain cancel or an
    // empty path gives -1.
    if (!dialog.locateFile(2, kImageTypes, prompt, &skipAll) || !dialog.path()[0])
        return skipAll ? -3 : -1;
    FilePath picked(dialog.path());
    if (out)
        *out = picked;
    // Only the same full path counts as known, so two files picked from one folder make two
    // entries.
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
    // A silent document suppresses the whole check, while having no current document does not.
    if (!scene || !locate || (c && c->sceneManager && c->sceneManager->isSilent()))
        return 0;
    // With ask false the maker does not use the callback and tries the quiet candidates alone.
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
