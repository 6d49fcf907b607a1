// The swatch libraries on disk: paths, the index, saving, loading with the
// merge rules, discovery of new swatch files, emptying the grids, the
// missing-texture prompt, and the set-up tabs' swatch views.
#include "document/SwatchLibraries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/BusyCursor.h"
#include "core/File.h"
#include "core/FilePath.h"
#include "core/UserFolders.h"
#include "core/WholeFile.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentTexts.h"
#include "document/ItemNames.h"
#include "document/Locator.h"
#include "document/Managers.h"
#include "document/SwatchLibraryViews.h"
#include "materials/ImageFile.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/win_files.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"

namespace {

const SwatchKindInfo kKinds[4] = {
    {"Material Swatches", ".qrm", "_Material Swatches.idx", "Unable to load Material swatch: %s",
     "- Materials (%d)\r", "Material"},
    {"Object Style Swatches", ".qrs", "_Object Style Swatches.idx", "Unable to load Object Style swatch: %s",
     "- Object Styles (%d)\r", "Object Style"},
    {"Light Swatches", ".qrl", "_Light Swatches.idx", "Unable to load Light swatch: %s", "- Lighting (%d)\r",
     "Light"},
    {"Lighting Style Swatches", ".qri", "_Lighting Style Swatches.idx", "Unable to load Lighting Style swatch: %s",
     "- Lighting Styles (%d)\r", "Lighting Style"}};

const char kSwatchesFolder[] = "Quorvane Swatches";
// The most of an index file that is read.
constexpr long kMaxIndexBytes = 1L << 20;
// Characters of a line taken as a name.
constexpr std::size_t kMaxIndexName = 255;
// Characters of the discovery message.
constexpr std::size_t kMaxDiscoveryText = 255;

// The kind folder below the documents sub-folder, "3D Dimensiator Kestrin/
// Quorvane Swatches/<folder>"; the two swatch folders are created.
std::string KindFolderSub(const SwatchKindInfo& info)
{
    const std::string swatches = std::string(kProductFolder) + "/" + kSwatchesFolder;
    const std::string folder = swatches + "/" + info.folder;
    FilePath made;
    // Most calls find the folders made already: one look then.
    GetDocumentsSubfolder(made, folder.c_str(), nullptr, false);
    const DWORD found = made.isEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(made.cStr());
    if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY))
        return folder;
    GetDocumentsSubfolder(made, kProductFolder, nullptr, true);
    GetDocumentsSubfolder(made, swatches.c_str(), nullptr, true);
    GetDocumentsSubfolder(made, folder.c_str(), nullptr, true);
    return folder;
}

// The file of the kind folder; false (empty) when the path does not fit.
bool KindFile(const SwatchKindInfo& info, const char* fileName, FilePath* out)
{
    GetDocumentsSubfolder(*out, KindFolderSub(info).c_str(), fileName, false);
    return !out->isEmpty();
}

void Tell(DimenSceneManager* manager, const char* text)
{
    if (!manager || !manager->isSilent())
        ShowMessage(text);
}

// "<name><extension>" for messages, cut to fit.
std::string FileNameOf(const SwatchKindInfo& info, const std::string& name)
{
    return name.substr(0, kMaxIndexName) + info.extension;
}

// Names the file by its whole path: the kind folder's, then the name.
void TellUnableToLoad(DimenSceneManager* manager, const SwatchKindInfo& info, const std::string& name)
{
    FilePath folder;
    GetDocumentsSubfolder(folder, KindFolderSub(info).c_str(), nullptr, false);
    std::string path = folder.cStr();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += FileNameOf(info, name);
    char text[FilePath::kCapacity + 600];
    std::snprintf(text, sizeof text, info.unableToLoad, path.c_str());
    Tell(manager, text);
}

bool ContainsName(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// Whether the swatch has what its file is written from.
bool HasItem(DimenSwatch* swatch)
{
    return swatch->item() != nullptr;
}
bool HasItem(DimenLightingStyle* swatch)
{
    return swatch->scene() != nullptr;
}

template <class Swatch>
int PlacedCount(SwatchGrid<Swatch>* grid)
{
    int n = 0;
    for (int i = 0; i < grid->count(); ++i)
        if (grid->at(i)->binRow() >= 0)
            ++n;
    return n;
}

// The swatch's block as the bytes of its file at the path: false with the reason in *error.
bool SwatchFileBytes(const FilePath& path, DimenSwatch* swatch, std::string* bytes, std::string* error)
{
    WholeFile file(path);
    file.openWrite();
    SceneFileStream stream(swatch);
    if (stream.attachOutput(&file) != 0 || swatch->write(&stream) != 0 || stream.flush() != 0) {
        *error = std::string("Unable to write ") + path.cStr() + ": the swatch could not be written";
        return false;
    }
    *bytes = file.bytes();
    return true;
}

// The file's bytes, at most max of them; false when it does not open.  *error (when given) is
// the errno of a failed opening or reading, else 0.
bool ReadFileBytes(const FilePath& path, long max, std::string* bytes, int* error = nullptr)
{
    bytes->clear();
    File file(path);
    errno = 0;
    const bool opened = file.openRead() == 0;
    char chunk[4096];
    int n = 0;
    while (opened && static_cast<long>(bytes->size()) < max && (n = file.read(chunk, sizeof chunk)) > 0)
        bytes->append(chunk, static_cast<size_t>(n));
    if (error)
        *error = errno;
    file.close();
    return opened;
}

// The most of a swatch file that a save keeps to put back when the save fails.
constexpr long kMaxKeptSwatchBytes = 64L << 20;

// A file's bytes kept before a save replaces it: Kept, Missing (no file of the name), or NotKept
// with the reason in *why.
enum class KeptBytes { Kept, Missing, NotKept };
KeptBytes KeepFileBytes(const FilePath& path, std::string* bytes, std::string* why)
{
    int error = 0;
    if (!ReadFileBytes(path, kMaxKeptSwatchBytes, bytes, &error)) {
        if (error == ENOENT)
            return KeptBytes::Missing;
        *why = error ? std::strerror(error) : "it is no file";
        return KeptBytes::NotKept;
    }
    if (static_cast<long>(bytes->size()) >= kMaxKeptSwatchBytes || error != 0) {
        *why = error ? std::strerror(error) : "it holds 64 MB or more";
        return KeptBytes::NotKept;
    }
    return KeptBytes::Kept;
}

// What a save changed in the kind folder: the files it made (by name), the files it replaced
// with their bytes before, and those it replaced whose bytes before it could not keep (the path
// and why), so that a save that fails leaves the folder as it was or says where it is not; and
// the swatches it was to file with new bytes, which a failure loses.
struct SwatchSaveChanges {
    std::vector<std::string> made;
    std::vector<std::pair<std::string, std::string>> replaced;
    std::vector<std::string> unkept;
    std::vector<std::string> filing;
};

// Writes the swatch's file: 0, or -1 with the reason in *error.  A swatch that still writes the
// bytes its file was read as is left alone.  A file of the name that the document read or wrote
// is replaced (left alone when it holds those bytes already); any other is never replaced, not
// even one another window saved a moment ago: a new swatch whose name a file has takes, before it
// is written, the next name that neither its scene nor the folder holds.  The caller holds the
// kind's folder lock, so that no other window's save takes that name meanwhile.  What the write
// changed is added to *changes.  Without write (a failed save's further swatches) nothing is
// written: the swatch joins changes->filing when it has new bytes to file.
int WriteSwatchFile(DimenSceneManager* manager, int kind, DimenSwatch* swatch, std::string* error,
                    SwatchSaveChanges* changes, bool write)
{
    std::string unused;
    if (!write)
        error = &unused;
    // A swatch that cannot be filed is lost with the save.
    auto unfiled = [&] {
        changes->filing.push_back(swatch->name());
        return -1;
    };
    bool known = manager->knowsSwatchFile(kind, swatch->name());
    if (write && !known && DimenSceneManager::swatchFileExists(kind, swatch->name())) {
        char next[256];
        SuggestUniqueName(swatch->ownerScene(), swatch->name(), next, nullptr,
                          [kind](const char* name) { return DimenSceneManager::swatchFileExists(kind, name); });
        if (!swatch->rename(next)) {
            *error = std::string("Unable to write the swatch \"") + swatch->name() + "\": no free name was found";
            return unfiled();
        }
        known = manager->knowsSwatchFile(kind, swatch->name());
    }
    FilePath path;
    if (!SwatchNamePath(kind, swatch->name(), &path))
        return unfiled();
    std::string bytes, old, why;
    if (!SwatchFileBytes(path, swatch, &bytes, error))
        return unfiled();
    if (known && manager->isSwatchAsRead(kind, swatch->name(), bytes))
        return 0;
    // A known file that is gone meanwhile is made anew, as a new swatch's is.
    const KeptBytes kept = known ? KeepFileBytes(path, &old, &why) : KeptBytes::Missing;
    if (kept == KeptBytes::Missing)
        known = false;
    else if (kept == KeptBytes::Kept && old == bytes)
        return 0;
    changes->filing.push_back(swatch->name());
    if (!write)
        return 0;
    const WholeFileResult result = known ? WriteFileWhole(path.cStr(), bytes, error)
                                         : WriteNewFileWhole(path.cStr(), bytes, error);
    if (result == WholeFileResult::Failed)
        return -1;
    if (result == WholeFileResult::Taken) {
        // A writer that does not take the lock made the file since the name was chosen.
        *error = std::string("Unable to write ") + path.cStr() + ": " + std::strerror(EEXIST);
        return -1;
    }
    if (!known)
        changes->made.push_back(swatch->name());
    else if (result == WholeFileResult::Written && kept == KeptBytes::Kept)
        changes->replaced.emplace_back(swatch->name(), old);
    else if (result == WholeFileResult::Written)
        changes->unkept.push_back(std::string(path.cStr()) + " (its bytes before could not be kept: " + why + ")");
    manager->noteSwatchFile(kind, swatch->name(), true);
    return 0;
}

// The reason of a WholeFile error about the path ("Unable to write PATH: REASON").
std::string ReasonOf(const std::string& error, const FilePath& path)
{
    const std::string head = std::string("Unable to write ") + path.cStr() + ": ";
    return error.compare(0, head.size(), head) == 0 ? error.substr(head.size()) : error;
}

// Undoes what a failed save changed: the files it made go again and those it replaced get their
// bytes back.  Each file that stays as the save left it is added to *left, with why.
void UndoSwatchSave(DimenSceneManager* manager, int kind, const SwatchSaveChanges& changes,
                    std::vector<std::string>* left)
{
    for (const std::string& name : changes.made) {
        FilePath path;
        if (!SwatchNamePath(kind, name.c_str(), &path))
            continue;
        errno = 0;
        if (path.deleteFile() == 0) {
            manager->noteSwatchFile(kind, name, false);
            continue;
        }
        left->push_back(std::string(path.cStr()) + " (made by this save; it could not be removed: " +
                        (errno ? std::strerror(errno) : "it is no file") + ")");
    }
    for (const auto& file : changes.replaced) {
        FilePath path;
        std::string error;
        if (SwatchNamePath(kind, file.first.c_str(), &path) &&
            WriteFileWhole(path.cStr(), file.second, &error) == WholeFileResult::Failed)
            left->push_back(std::string(path.cStr()) +
                            " (its bytes before could not be put back: " + ReasonOf(error, path) + ")");
    }
    left->insert(left->end(), changes.unkept.begin(), changes.unkept.end());
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

// The names of the swatches whose deletion or renaming a save's message says did not take place:
// a file that did not go, or one a failed save put back.
struct SwatchMovesNotDone {
    std::vector<std::string> deleted, renamed;
    void add(const DimenSceneManager::SwatchFileMove& move)
    {
        if (move.to.empty())
            deleted.push_back(move.from);
        else
            renamed.push_back(move.from + " (to " + move.to + ")");
    }
};

// Puts back, latest first, the files deleted or renamed since the kind's last save, which a
// failed save does not list as they are now.  Each file that stays as its deletion or renaming
// left it is added to *left, with why.
void UndoSwatchMoves(DimenSceneManager* manager, int kind,
                     const std::vector<DimenSceneManager::SwatchFileMove>& moves, SwatchMovesNotDone* notDone,
                     std::vector<std::string>* left)
{
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        FilePath from, to;
        if (!move->done || !SwatchNamePath(kind, move->from.c_str(), &from))
            continue;
        std::string why;
        if (move->to.empty() && !move->unkept.empty()) {
            why = "its bytes could not be kept: " + move->unkept;
        } else if (move->to.empty()) {
            std::string error;
            const WholeFileResult put = WriteNewFileWhole(from.cStr(), move->bytes, &error);
            if (put == WholeFileResult::Taken)
                why = std::strerror(EEXIST);
            else if (put == WholeFileResult::Failed)
                why = ReasonOf(error, from);
        } else {
            errno = 0;
            if (!SwatchNamePath(kind, move->to.c_str(), &to) || to.moveTo(from) != 0)
                why = errno ? std::strerror(errno) : "the name fits no file";
        }
        if (!why.empty()) {
            left->push_back(move->to.empty()
                                ? std::string(from.cStr()) + " (deleted; it could not be put back: " + why + ")"
                                : std::string(to.cStr()) + " (renamed from " + move->from +
                                      SwatchKind(kind)->extension + "; it could not be renamed back: " + why +
                                      ")");
            continue;
        }
        if (!move->to.empty())
            manager->noteSwatchFile(kind, move->to, false);
        manager->noteSwatchFile(kind, move->from, true);
        notDone->add(*move);
    }
}

// Appends the names the kind's index file lists, in file order; a missing
// index adds none.
void ReadIndexFile(const SwatchKindInfo& info, std::vector<std::string>* names)
{
    FilePath indexPath;
    std::string text;
    if (KindFile(info, info.indexName, &indexPath) && ReadFileBytes(indexPath, kMaxIndexBytes, &text))
        ParseSwatchIndex(text.data(), text.size(), names);
}

// The saver of a kind: the index (placed swatches with an item, then the
// names the index listed before whose files are still there), and the files
// of those swatches (only single's when given; none when indexOnly).  Windows
// of other processes save into the same folder: the folder is locked from the
// choice of a new swatch's name to the writing of the index, so that each
// reads the files and the index the one before wrote.  A save files its
// swatches whole or leaves the folder as it was: when a file or the index
// cannot be written, the files this save made are removed again and those it
// replaced get their bytes back; a file that could not be put back is named.
// So do the deletions and renamings of the kind's files since its last save:
// a failed save puts their files back and names their swatches as not deleted
// or not renamed, as it names those whose deletion or renaming itself failed.
template <class Swatch>
int SaveKind(DimenSceneManager* manager, int kind, SwatchGrid<Swatch>* grid, DimenSwatch* single, bool indexOnly)
{
    const SwatchKindInfo& info = *SwatchKind(kind);
    FilePath indexPath, folder;
    bool failed = !KindFile(info, info.indexName, &indexPath);
    GetDocumentsSubfolder(folder, KindFolderSub(info).c_str(), nullptr, false);
    std::string error;
    WholeFileResult indexResult = WholeFileResult::Unchanged;
    SwatchSaveChanges changes;
    std::vector<std::string> left;
    const std::vector<DimenSceneManager::SwatchFileMove> moves = manager->takeSwatchFileMoves(kind);
    SwatchMovesNotDone notDone;
    for (const auto& move : moves)
        if (!move.done)
            notDone.add(move);
    {
        FolderLock lock(folder.cStr());
        std::vector<std::string> listed, held;
        for (int i = 0; grid && i < grid->count(); ++i) {
            Swatch* s = grid->at(i);
            const bool placed = s->binRow() >= 0 && HasItem(s);
            // Written first: a new swatch may take another name.  Once the save failed, the rest
            // are only weighed: what they had to file is lost with it.
            if (placed && !indexOnly && (!single || single == s) &&
                WriteSwatchFile(manager, kind, s, &error, &changes, !failed) != 0)
                failed = true;
            held.push_back(s->name());
            if (!placed)
                continue;
            FilePath path;
            if (!SwatchNamePath(kind, s->name(), &path)) {
                failed = true;
                continue;
            }
            listed.push_back(s->name());
        }
        // A grid may hold less than its library: it is emptied with the document it belongs to and
        // read again afterwards. A listed swatch that the grid does not hold stays listed while its
        // file is there (deleting or renaming a swatch moves its file first); one the grid holds off
        // the bin is not listed.
        std::vector<std::string> before;
        if (!failed)
            ReadIndexFile(info, &before);
        for (const std::string& name : before)
            if (!ContainsName(held, name) && !ContainsName(listed, name) &&
                DimenSceneManager::swatchFileExists(kind, name.c_str()))
                listed.push_back(name);
        std::string index;
        for (const std::string& name : listed)
            index += name + '\n';
        if (!failed)
            indexResult = WriteFileWhole(indexPath.cStr(), index, &error);
        if (indexResult == WholeFileResult::Failed)
            failed = true;
        // A failed save leaves the folder as it was, the files deleted or renamed before it too.
        if (failed) {
            UndoSwatchSave(manager, kind, changes, &left);
            UndoSwatchMoves(manager, kind, moves, &notDone, &left);
        }
    }
    const std::string fileFailures = manager->takeSwatchFileFailures(kind);
    if (!failed && fileFailures.empty()) {
        // An index written anew shows the library can be saved again; one left as it was does not.
        if (indexResult == WholeFileResult::Written)
            manager->noteSwatchSaveFailure(kind, "", false);
        return 0;
    }
    std::string text = std::string("Unable to save the ") + info.title + " swatch library.";
    if (!fileFailures.empty())
        text += "\r\r" + fileFailures;
    if (failed && !error.empty())
        text += "\r\r" + error;
    if (!left.empty())
        text += "\r\rThe folder is not as it was: " + Joined(left, "; ") + ".";
    const bool loses = failed && !changes.filing.empty();
    // A deletion or renaming that did not take place is told as a lost save is.
    if (manager->noteSwatchSaveFailure(kind, text,
                                       loses || !notDone.deleted.empty() || !notDone.renamed.empty())) {
        if (loses)
            text += "\r\rNot saved: " + Joined(changes.filing, ", ") + ".";
        if (!notDone.deleted.empty())
            text += "\r\rNot deleted: " + Joined(notDone.deleted, ", ") + ".";
        if (!notDone.renamed.empty())
            text += "\r\rNot renamed: " + Joined(notDone.renamed, ", ") + ".";
        Tell(manager, text.c_str());
    }
    return -1;
}

// Reads a swatch file with the swatch as the stream's owner: commands until
// the swatch leaves the stack, the input ends or a command fails; each
// command's scene error is shown.  The last command's result.
int ReadSwatchFile(DimenSceneManager* manager, File* file, DimenSwatch* swatch)
{
    SceneFileStream stream(swatch);
    if (stream.attachInput(file) != 0 || stream.pushCommandStack(swatch) != kSceneOk)
        return kSceneBad;
    int result = kSceneOk;
    while (stream.depth() > 0 && stream.hasInput()) {
        SetSceneError("");
        result = stream.processNextCommand();
        char error[kSceneErrorCapacity];
        GetSceneError(error);
        if (error[0])
            Tell(manager, error);
        if (result == kSceneEnd) {
            result = kSceneOk;
            break;
        }
        if (result != kSceneOk)
            break;
    }
    return result;
}

// The steps every loader shares; for each name from the last to the first,
// the file is read into a temporary scene and swatch (made by makeTemp),
// loaded(temp scene, temp swatch) says whether it gave an item, and apply
// merges it into the grid, answering the swatch it made from the file (null
// when it made none), whose bytes as read the manager keeps.
template <class Swatch, class MakeTemp, class Loaded, class Apply>
void LoadKind(DimenSceneManager* manager, int kind, SwatchGrid<Swatch>* grid, int* newCount, MakeTemp makeTemp,
              Loaded loaded, Apply apply)
{
    const SwatchKindInfo& info = *SwatchKind(kind);
    struct MacOriginScope {
        MacOriginScope() { SetMacOriginFile(true); }
        ~MacOriginScope() { SetMacOriginFile(false); }
    } macOrigin;
    BusyCursor cursor(true);
    const int before = PlacedCount(grid);
    if (newCount)
        *newCount = 0;
    std::vector<std::string> names;
    ReadSwatchIndexNames(kind, &names);
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
        if (i % 5 == 0)
            cursor.step(1);
        const std::string& name = names[static_cast<size_t>(i)];
        FilePath path;
        if (!SwatchNamePath(kind, name.c_str(), &path)) {
            TellUnableToLoad(manager, info, name);
            continue;
        }
        File file(path);
        if (file.openRead() != 0)
            continue;
        // Noted once: noting it again would forget the bytes a swatch read from it writes.
        if (!manager->knowsSwatchFile(kind, name))
            manager->noteSwatchFile(kind, name, true);
        std::unique_ptr<SceneX> scene(new SceneX());
        std::unique_ptr<Swatch> temp(makeTemp(scene.get()));
        const int result = ReadSwatchFile(manager, &file, temp.get());
        file.close();
        if (!loaded(scene.get(), temp.get())) {
            TellUnableToLoad(manager, info, name);
        } else if (result == kSceneOk) {
            std::string bytes, error;
            if (DimenSwatch* made = apply(scene.get(), temp.get(), name.c_str()))
                if (SwatchFileBytes(path, made, &bytes, &error))
                    manager->noteSwatchAsRead(kind, made->name(), bytes);
        }
    }
    grid->pack();
    if (newCount)
        *newCount = PlacedCount(grid) - before;
}

// Gives the item a name the scene does not hold, from its own.
void RenameUnique(SceneX* scene, SceneItem* item)
{
    char unique[256];
    std::snprintf(unique, sizeof unique, "%s", item->name());
    scene->makeUniqueName(unique);
    item->setName(unique);
}

// A swatch of the kind made in the target scene from the temporary swatch,
// whose item (renamed to the list name) is copied with the copy mode; it is
// moved to the front of the grid.  The swatch, or null.
template <class Swatch>
Swatch* CreateSwatch(SceneX* target, SwatchGrid<Swatch>* grid, DimenSwatch* temp, SceneItem* loaded,
                     const char* listName, int copyMode)
{
    loaded->setName(listName);
    temp->setNameRef(loaded->nameRef(), nullptr);
    std::unique_ptr<Swatch> swatch(new Swatch(target, temp, listName, copyMode));
    if (!swatch->item())
        return nullptr;
    grid->moveToFront(swatch.get());
    return swatch.release();
}

struct MaterialItems {
    static const char* tag() { return "MaterialX"; }
    static int count(SceneX* s) { return s->materialCount(); }
    static SceneItem* at(SceneX* s, int i) { return s->material(i); }
    static bool equal(SceneItem* a, SceneItem* b)
    {
        return static_cast<MaterialX*>(a)->equals(static_cast<MaterialX*>(b));
    }
};

struct ObjectStyleItems {
    static const char* tag() { return "ObjectXStyle"; }
    static int count(SceneX* s) { return s->objectStyleCount(); }
    static SceneItem* at(SceneX* s, int i) { return s->objectStyle(i); }
    static bool equal(SceneItem* a, SceneItem* b)
    {
        return static_cast<ObjectXStyle*>(a)->equals(static_cast<ObjectXStyle*>(b));
    }
};

// The scene's first item of the kind equal to the item whose name, cut at
// its last '.', is the item's name cut the same way.
template <class Items>
SceneItem* FindEqualItem(SceneX* scene, SceneItem* item)
{
    char wanted[256];
    std::snprintf(wanted, sizeof wanted, "%s", item->name());
    StripDotSuffix(wanted);
    for (int i = 0; i < Items::count(scene); ++i) {
        SceneItem* candidate = Items::at(scene, i);
        char name[256];
        std::snprintf(name, sizeof name, "%s", candidate->name());
        StripDotSuffix(name);
        if (std::strcmp(name, wanted) == 0 && Items::equal(item, candidate))
            return candidate;
    }
    return nullptr;
}

// The merge rules of materials and object styles; the swatch made, or null.
template <class Items, class Swatch>
Swatch* ApplyItemRules(SceneX* scene, SwatchGrid<Swatch>* grid, bool merge, DimenSwatch* temp, SceneItem* loaded,
                       const char* listName)
{
    SceneItem* e = merge ? scene->findItem(listName) : nullptr;
    SceneItem* ek = e && std::strcmp(e->typeTag(), Items::tag()) == 0 ? e : nullptr;
    Swatch* se = ek ? grid->findByName(ek->nameRef()) : nullptr;
    SceneItem* q = merge ? FindEqualItem<Items>(scene, loaded) : nullptr;
    Swatch* sq = q ? grid->findByName(q->nameRef()) : nullptr;
    const int copyMode = merge ? 2 : 1;
    Swatch* moved = nullptr;
    if (sq && sq->binRow() >= 0)
        moved = sq;
    else if (ek && Items::equal(loaded, ek) && !se)
        return CreateSwatch(scene, grid, temp, loaded, listName, 1);
    else if (ek && Items::equal(loaded, ek))
        moved = se;
    else if (ek && sq)
        moved = sq;
    if (moved) {
        grid->moveToFront(moved);
        return nullptr;
    }
    if (e)
        RenameUnique(scene, e);
    return CreateSwatch(scene, grid, temp, loaded, listName, copyMode);
}

DocumentContext* Context()
{
    return CurrentDocument();
}

SwatchGrid<DimenMaterialStyle>* MaterialGrid()
{
    DocumentContext* c = Context();
    return c && c->materialManager ? &c->materialManager->swatches() : nullptr;
}

SwatchGrid<DimenObjectStyle>* ObjectStyleGrid()
{
    DocumentContext* c = Context();
    return c && c->objectStyleManager ? &c->objectStyleManager->swatches() : nullptr;
}

SwatchGrid<DimenLightStyle>* LightGrid()
{
    DocumentContext* c = Context();
    return c && c->lightManager ? &c->lightManager->swatches() : nullptr;
}

SwatchGrid<DimenLightingStyle>* LightingStyleGrid()
{
    DocumentContext* c = Context();
    return c && c->lightingStyleManager ? &c->lightingStyleManager->swatches() : nullptr;
}

template <class Swatch>
bool HasPlacedSwatch(SwatchGrid<Swatch>* grid)
{
    return grid && PlacedCount(grid) > 0;
}

}  // namespace

// ---- Names and paths ------------------------------------------------------------------

const SwatchKindInfo* SwatchKind(int kind)
{
    return kind >= 1 && kind <= 4 ? &kKinds[kind - 1] : nullptr;
}

bool IsSwatchFileName(const char* name)
{
    if (!name || !name[0])
        return false;
    size_t length = strnlen(name, kMaxIndexName + 1);
    if (length > kMaxIndexName)
        return false;
    char legal[kMaxIndexName + 1];
    std::memcpy(legal, name, length + 1);
    MakeLegalFileName(legal);
    return std::strcmp(legal, name) == 0;
}

bool SwatchNamePath(int kind, const char* name, FilePath* out)
{
    out->set("");
    const SwatchKindInfo* info = SwatchKind(kind);
    if (!info || !IsSwatchFileName(name))
        return false;
    const std::string file = std::string(name) + info->extension;
    return KindFile(*info, file.c_str(), out);
}

bool SwatchKindFolderPath(int kind, FilePath* out)
{
    out->set("");
    const SwatchKindInfo* info = SwatchKind(kind);
    if (info)
        GetDocumentsSubfolder(*out, KindFolderSub(*info).c_str(), nullptr, false);
    return !out->isEmpty();
}

void FormatSwatchText(char* out, std::size_t capacity, int number, const char* name)
{
    if (!out || capacity == 0)
        return;
    const char* format = DocumentText(number);
    out[0] = 0;
    if (!format)
        return;
    // The text is one of ours with a single %s; the name fills it.
    const char* slot = std::strstr(format, "%s");
    if (!slot) {
        std::snprintf(out, capacity, "%s", format);
        return;
    }
    std::snprintf(out, capacity, "%.*s%s%s", static_cast<int>(slot - format), format, name ? name : "", slot + 2);
}

void ParseSwatchIndex(const char* text, std::size_t size, std::vector<std::string>* names)
{
    std::string line;
    bool cut = false;
    for (std::size_t i = 0; i <= size; ++i) {
        const char c = i < size ? text[i] : '\n';
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                names->push_back(line);
            line.clear();
            cut = false;
            continue;
        }
        if (line.size() >= kMaxIndexName) {
            cut = true;
            continue;
        }
        if (!cut)
            // A NUL byte would end the name early; as a control character it
            // makes the name illegal instead.
            line += c == 0 ? '\x01' : c;
    }
}

void ReadSwatchIndexNames(int kind, std::vector<std::string>* names)
{
    names->clear();
    const SwatchKindInfo* info = SwatchKind(kind);
    if (!info)
        return;
    ReadIndexFile(*info, names);
    FilePath folder;
    if (!SwatchKindFolderPath(kind, &folder))
        return;
    const size_t extension = std::strlen(info->extension);
    for (const FilePath& entry : FolderEntries(folder)) {
        if (entry.isEmpty())
            continue;
        char name[FilePath::kCapacity];
        entry.fileName(name, FilePath::kMaxLength);
        const size_t length = std::strlen(name);
        if (name[0] == '.' || std::strcmp(name, info->indexName) == 0 || length <= 4 ||
            std::strcmp(name + length - extension, info->extension) != 0)
            continue;
        std::string stem(name, length - extension);
        if (!ContainsName(*names, stem))
            names->push_back(stem);
    }
}

// ---- Savers, files -----------------------------------------------------------------------

int DimenSceneManager::saveMaterialSwatches(DimenSwatch* single, bool indexOnly)
{
    return SaveKind(this, kNameLibraryMaterials, MaterialGrid(), single, indexOnly);
}

int DimenSceneManager::saveObjectStyleSwatches(DimenSwatch* single, bool indexOnly)
{
    return SaveKind(this, kNameLibraryObjectStyles, ObjectStyleGrid(), single, indexOnly);
}

int DimenSceneManager::saveLightSwatches(DimenSwatch* single, bool indexOnly)
{
    return SaveKind(this, kNameLibraryLights, LightGrid(), single, indexOnly);
}

int DimenSceneManager::saveLightingStyleSwatches(DimenSwatch* single, bool indexOnly)
{
    return SaveKind(this, kNameLibraryLightingStyles, LightingStyleGrid(), single, indexOnly);
}

// The deletions and renamings of swatch files take the kind's folder lock, as its saves do.
int DimenSceneManager::deleteSwatchFile(int kind, DimenSwatch* swatch)
{
    FilePath path, folder;
    if (!swatch || !SwatchNamePath(kind, swatch->name(), &path) || !SwatchKindFolderPath(kind, &folder))
        return -1;
    int result = 0, error = 0;
    SwatchFileMove move;
    move.from = swatch->name();
    {
        FolderLock lock(folder.cStr());
        // Kept so that a save that cannot list the library without the file puts it back.
        const KeptBytes kept = KeepFileBytes(path, &move.bytes, &move.unkept);
        errno = 0;
        result = path.deleteFile();
        error = errno;
        move.done = result == 0 && kept != KeptBytes::Missing;
    }
    if (result != 0) {
        noteSwatchFileFailure(kind, std::string("Unable to delete ") + path.cStr() + ": " +
                                        (error ? std::strerror(error) : "it is no file"));
        noteSwatchFileMove(kind, std::move(move));
        return -1;
    }
    if (move.done)
        noteSwatchFileMove(kind, std::move(move));
    noteSwatchFile(kind, swatch->name(), false);
    return 0;
}

int DimenSceneManager::renameSwatchFile(int kind, const char* oldName, const char* newName)
{
    FilePath from, to, folder;
    if (!SwatchNamePath(kind, oldName, &from) || !SwatchNamePath(kind, newName, &to) ||
        !SwatchKindFolderPath(kind, &folder))
        return -1;
    int result = 0, error = 0;
    {
        FolderLock lock(folder.cStr());
        errno = 0;
        result = from.moveTo(to);
        error = errno;
    }
    if (result == 0) {
        noteSwatchFile(kind, oldName, false);
        noteSwatchFile(kind, newName, true);
    } else if (error != ENOENT) {
        // A swatch that has no file yet (its save failed) has nothing to move.
        if (swatchFileExists(kind, newName))
            error = EEXIST;
        noteSwatchFileFailure(kind, std::string("Unable to rename ") + from.cStr() + " to " + newName +
                                        SwatchKind(kind)->extension + ": " + std::strerror(error));
    }
    if (result == 0 || error != ENOENT) {
        SwatchFileMove move;
        move.from = oldName;
        move.to = newName;
        move.done = result == 0;
        noteSwatchFileMove(kind, std::move(move));
    }
    return result;
}

void DimenSceneManager::noteSwatchFileMove(int kind, SwatchFileMove move)
{
    swatchFileMoves_[kind].push_back(std::move(move));
}

std::vector<DimenSceneManager::SwatchFileMove> DimenSceneManager::takeSwatchFileMoves(int kind)
{
    std::vector<SwatchFileMove> moves;
    auto kept = swatchFileMoves_.find(kind);
    if (kept != swatchFileMoves_.end()) {
        moves = std::move(kept->second);
        swatchFileMoves_.erase(kept);
    }
    return moves;
}

bool DimenSceneManager::noteSwatchSaveFailure(int kind, const std::string& text, bool losesWork)
{
    if (text.empty()) {
        swatchSaveFailures_.erase(kind);
        return false;
    }
    auto told = swatchSaveFailures_.find(kind);
    const bool tell = ownSwatchSaves_ == kPersons || losesWork || told == swatchSaveFailures_.end() ||
                      (ownSwatchSaves_ == kOwn && told->second != text);
    if (tell)
        swatchSaveFailures_[kind] = text;
    return tell;
}

void DimenSceneManager::noteSwatchFileFailure(int kind, const std::string& text)
{
    std::string& kept = swatchFileFailures_[kind];
    kept += (kept.empty() ? "" : "\r") + text;
}

std::string DimenSceneManager::takeSwatchFileFailures(int kind)
{
    auto kept = swatchFileFailures_.find(kind);
    if (kept == swatchFileFailures_.end())
        return "";
    std::string text = std::move(kept->second);
    swatchFileFailures_.erase(kept);
    return text;
}

void DimenSceneManager::noteSwatchAsRead(int kind, const std::string& name, const std::string& bytes)
{
    swatchesAsRead_[kind][name] = bytes;
}

bool DimenSceneManager::isSwatchAsRead(int kind, const std::string& name, const std::string& bytes) const
{
    auto files = swatchesAsRead_.find(kind);
    if (files == swatchesAsRead_.end())
        return false;
    auto file = files->second.find(name);
    return file != files->second.end() && file->second == bytes;
}

bool DimenSceneManager::knowsSwatchFile(int kind, const std::string& name) const
{
    auto files = knownSwatchFiles_.find(kind);
    return files != knownSwatchFiles_.end() && files->second.count(name) > 0;
}

void DimenSceneManager::noteSwatchFile(int kind, const std::string& name, bool known)
{
    // The file is written, renamed or deleted: it no longer holds what was read.
    if (swatchesAsRead_.count(kind))
        swatchesAsRead_[kind].erase(name);
    if (known)
        knownSwatchFiles_[kind].insert(name);
    else if (knownSwatchFiles_.count(kind))
        knownSwatchFiles_[kind].erase(name);
}

bool DimenSceneManager::swatchFileExists(int kind, const char* name)
{
    FilePath path;
    if (!SwatchNamePath(kind, name, &path))
        return false;
    File file(path);
    if (file.openRead() != 0)
        return false;
    file.close();
    return true;
}

int DimenSceneManager::saveMaterialAndStyleLibraries()
{
    OwnSwatchSaves own(this);
    BusyCursor cursor(true);
    int result = saveMaterialSwatches(nullptr, false);
    cursor.step(1);
    if (saveObjectStyleSwatches(nullptr, false) != 0)
        result = -1;
    return result;
}

int DimenSceneManager::saveAllSwatchLibraries()
{
    OwnSwatchSaves own(this);
    BusyCursor cursor(true);
    int result = 0;
    int (DimenSceneManager::*savers[])(DimenSwatch*, bool) = {
        &DimenSceneManager::saveMaterialSwatches, &DimenSceneManager::saveObjectStyleSwatches,
        &DimenSceneManager::saveLightSwatches, &DimenSceneManager::saveLightingStyleSwatches};
    for (auto saver : savers) {
        if ((this->*saver)(nullptr, false) != 0)
            result = -1;
        cursor.step(1);
    }
    return result;
}

// ---- Loaders -----------------------------------------------------------------------------

int DimenSceneManager::loadMaterialSwatches(int* newCount, bool clearFirst, bool merge)
{
    DocumentContext* c = Context();
    SwatchGrid<DimenMaterialStyle>* grid = MaterialGrid();
    if (!grid || !scene_)
        return 0;
    if (clearFirst)
        c->materialManager->removeSwatches(false, false);
    SceneX* scene = scene_;
    LoadKind(
        this, kNameLibraryMaterials, grid, newCount, [](SceneX* s) { return new DimenMaterialStyle(s); },
        [](SceneX* s, DimenMaterialStyle*) { return s->materialCount() > 0; },
        [&](SceneX* s, DimenMaterialStyle* temp, const char* name) {
            return ApplyItemRules<MaterialItems>(scene, grid, merge, temp, s->material(0), name);
        });
    if (SwatchTabViews* views = SwatchViews())
        views->refreshMaterialBin(true, true);
    scene_->deleteUnusedItems(1);
    return 0;
}

int DimenSceneManager::loadObjectStyleSwatches(int* newCount, bool clearFirst, bool merge)
{
    DocumentContext* c = Context();
    SwatchGrid<DimenObjectStyle>* grid = ObjectStyleGrid();
    if (!grid || !scene_)
        return 0;
    if (clearFirst) {
        c->objectStyleManager->removeSwatches(false, false);
        c->objectStyleManager->deleteAllSwatches();
    }
    SceneX* scene = scene_;
    LoadKind(
        this, kNameLibraryObjectStyles, grid, newCount, [](SceneX* s) { return new DimenObjectStyle(s); },
        [](SceneX* s, DimenObjectStyle*) { return s->objectStyleCount() > 0; },
        [&](SceneX* s, DimenObjectStyle* temp, const char* name) {
            return ApplyItemRules<ObjectStyleItems>(scene, grid, merge, temp, s->objectStyle(0), name);
        });
    if (SwatchTabViews* views = SwatchViews())
        views->refreshStyleBin(true);
    return 0;
}

int DimenSceneManager::loadLightSwatches(int* newCount, bool clearFirst, bool merge)
{
    DocumentContext* c = Context();
    SwatchGrid<DimenLightStyle>* grid = LightGrid();
    if (!grid || !lightBinScene_)
        return 0;
    // The swatches go with their lights: a light left in the light-bin scene would make the
    // reloaded swatch of the same name a renamed copy.
    if (clearFirst)
        c->lightManager->removeSwatches(false, false);
    SceneX* bin = lightBinScene_;
    LoadKind(
        this, kNameLibraryLights, grid, newCount, [](SceneX* s) { return new DimenLightStyle(s); },
        [](SceneX* s, DimenLightStyle*) { return s->lightCount() > 0; },
        [&](SceneX* s, DimenLightStyle* temp, const char* name) -> DimenLightStyle* {
            SceneItem* loaded = s->light(0);
            SceneItem* e = merge ? bin->findItem(name) : nullptr;
            SceneItem* ek = e && std::strcmp(e->typeTag(), "LightX") == 0 ? e : nullptr;
            DimenLightStyle* se = ek ? grid->findByName(ek->nameRef()) : nullptr;
            if (ek && static_cast<LightX*>(loaded)->equals(static_cast<LightX*>(ek))) {
                if (!se)
                    return CreateSwatch(bin, grid, temp, loaded, name, 1);
                grid->moveToFront(se);
                return nullptr;
            }
            if (e)
                RenameUnique(bin, e);
            return CreateSwatch(bin, grid, temp, loaded, name, 2);
        });
    if (SwatchTabViews* views = SwatchViews())
        views->refreshLightBin(true);
    return 0;
}

int DimenSceneManager::loadLightingStyleSwatches(int* newCount, bool clearFirst, bool merge)
{
    SwatchGrid<DimenLightingStyle>* grid = LightingStyleGrid();
    if (!grid || !scene_)
        return 0;
    if (clearFirst)
        EmptySwatchGrid(*grid);
    SceneX* scene = scene_;
    LoadKind(
        this, kNameLibraryLightingStyles, grid, newCount,
        [](SceneX* s) { return new DimenLightingStyle(s, nullptr); },
        [](SceneX*, DimenLightingStyle* temp) { return temp->scene() != nullptr; },
        [&](SceneX*, DimenLightingStyle* temp, const char* name) -> DimenLightingStyle* {
            SceneItem* e = merge ? scene->findItem(name) : nullptr;
            DimenLightingStyle* s = nullptr;
            for (int i = 0; i < grid->count() && !s; ++i)
                if (std::strcmp(grid->at(i)->name(), name) == 0)
                    s = grid->at(i);
            if (e)
                RenameUnique(scene, e);
            if (s) {
                grid->moveToFront(s);
                return nullptr;
            }
            std::unique_ptr<DimenLightingStyle> style(new DimenLightingStyle(scene, temp, name, 1));
            grid->moveToFront(style.get());
            return style.release();
        });
    if (SwatchTabViews* views = SwatchViews())
        views->refreshLightingStyleBin(true);
    return 0;
}

int DimenSceneManager::loadSwatchLibraries(bool clearFirst)
{
    loadObjectStyleSwatches(nullptr, clearFirst, false);
    loadMaterialSwatches(nullptr, clearFirst, false);
    loadLightSwatches(nullptr, clearFirst, false);
    loadLightingStyleSwatches(nullptr, clearFirst, false);
    if (scene_ && ResolveSceneImageFiles(scene_, &LocateMissingImage, !setUpShown_) > 0)
        saveMaterialAndStyleLibraries();
    return 0;
}

void DimenSceneManager::reloadSwatchLibrariesForSetUp()
{
    struct Quiet {
        DimenSceneManager* manager;
        bool shown;
        ~Quiet() { manager->setSetUpShown(shown); }
    } quiet{this, setUpShown_};
    setUpShown_ = true;
    swatchSaveFailures_.clear();
    loadSwatchLibraries(true);
    restoreSwatchViews();
}

int DimenSceneManager::discoverNewSwatches()
{
    if (IsShiftKeyDown())
        return 0;
    std::string text = "New swatches have been found and added:\r";
    OwnSwatchSaves own(this);
    BusyCursor cursor(true);
    bool anyLibrary = false, anyNew = false;
    // The found files are filed in the index only where a person edits the libraries: with the
    // set-up window open.  A render reads the libraries and writes nothing to them.
    const bool file = SwatchViews() != nullptr;
    for (int kind = kNameLibraryMaterials; kind <= kNameLibraryLightingStyles; ++kind) {
        int added = 0;
        switch (kind) {
        case kNameLibraryMaterials:
            anyLibrary = anyLibrary || HasPlacedSwatch(MaterialGrid());
            loadMaterialSwatches(&added, false, true);
            cursor.step(1);
            if (file)
                saveMaterialSwatches(nullptr, false);
            break;
        case kNameLibraryObjectStyles:
            anyLibrary = anyLibrary || HasPlacedSwatch(ObjectStyleGrid());
            loadObjectStyleSwatches(&added, false, true);
            cursor.step(1);
            if (file)
                saveObjectStyleSwatches(nullptr, false);
            break;
        case kNameLibraryLights:
            anyLibrary = anyLibrary || HasPlacedSwatch(LightGrid());
            loadLightSwatches(&added, false, true);
            cursor.step(1);
            if (file)
                saveLightSwatches(nullptr, false);
            break;
        default:
            anyLibrary = anyLibrary || HasPlacedSwatch(LightingStyleGrid());
            loadLightingStyleSwatches(&added, false, true);
            cursor.step(1);
            if (file)
                saveLightingStyleSwatches(nullptr, false);
            break;
        }
        cursor.step(1);
        if (added > 0) {
            anyNew = true;
            char line[64];
            std::snprintf(line, sizeof line, SwatchKind(kind)->discoveryLine, added);
            if (text.size() + std::strlen(line) <= kMaxDiscoveryText)
                text += line;
        }
    }
    if (anyLibrary && anyNew)
        Tell(this, text.c_str());
    return 0;
}

int DimenSceneManager::clearSwatchLibraries()
{
    DocumentContext* c = Context();
    if (!c)
        return 0;
    if (c->materialManager)
        c->materialManager->removeSwatches(false, false);
    if (c->objectStyleManager) {
        c->objectStyleManager->removeSwatches(false, false);
        c->objectStyleManager->deleteAllSwatches();
    }
    if (c->lightManager)
        c->lightManager->removeSwatches(false, false);
    if (c->lightingStyleManager)
        c->lightingStyleManager->deleteAllSwatches();
    return 0;
}

int DimenSceneManager::askRepairMissingMaps(const char* kindWord)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "This %s is missing one or more texture maps.\r\rDo you want to Repair the problem, Delete the "
                  "swatch, or deal with it later?",
                  kindWord ? kindWord : "");
    int button = AlertDialog(nullptr, text, "Repair", "Delete", "Cancel", 0, "");
    if (button == 1 && scene_) {
        for (int i = 0; i < scene_->imageFileCount(); ++i)
            static_cast<ImageFile*>(scene_->imageFile(i))->setMissing(false);
        ResolveSceneImageFiles(scene_, &LocateMissingImage, true);
    }
    return button;
}

// ---- The set-up tabs' swatch views ---------------------------------------------------------

void DimenSceneManager::captureSwatchViews()
{
    SwatchTabViews* views = SwatchViews();
    if (!views)
        return;
    showStyleNamesAndNotes_ = views->styleListMode();
    objectStyleSwatchScroll_ = views->binScroll(0);
    materialSwatchScroll_ = views->binScroll(1);
    lightSwatchScroll_ = views->binScroll(2);
    lightingStyleSwatchScroll_ = views->binScroll(3);
}

void DimenSceneManager::restoreSwatchViews()
{
    SwatchTabViews* views = SwatchViews();
    if (!views)
        return;
    if (showStyleNamesAndNotes_ != views->styleListMode())
        views->sendCommand(10308, 10310, 19);
    views->setBinScroll(0, objectStyleSwatchScroll_);
    views->setBinScroll(1, materialSwatchScroll_);
    views->setBinScroll(2, lightSwatchScroll_);
    views->setBinScroll(3, lightingStyleSwatchScroll_);
    views->refreshMaterialBin(true, false);
    views->refreshLightBin(true);
    views->refreshLightingStyleBin(true);
    views->refreshStyleBin(true);
}

void DimenSceneManager::closeSwatchGrids(DocumentContext* c, bool clear)
{
    SwatchTabViews* views = SwatchViews();
    SceneX* going[2] = {scene_, lightBinScene_};
    if (c && c->materialManager) {
        for (SceneX* scene : going)
            c->materialManager->forgetScene(scene);
        if (clear)
            c->materialManager->deleteAllSwatches();
    }
    if (views) {
        views->refreshMaterialBin(false, false);
        views->clearMaterialEditor();
    }
    if (c && c->objectStyleManager) {
        for (SceneX* scene : going)
            c->objectStyleManager->forgetScene(scene);
        if (clear)
            c->objectStyleManager->deleteAllSwatches();
    }
    if (views)
        views->refreshStyleBin(false);
    if (c && c->lightManager) {
        for (SceneX* scene : going)
            DeleteSwatchesOf(c->lightManager->swatches(), scene);
        if (clear)
            c->lightManager->clearSwatches();
    }
    if (views) {
        views->refreshLightBin(false);
        views->dropEditedLight();
    }
    if (SwatchGrid<DimenLightingStyle>* grid = c ? LightingStyleGrid() : nullptr) {
        for (SceneX* scene : going)
            DeleteSwatchesOf(*grid, scene);
        if (clear)
            c->lightingStyleManager->deleteAllSwatches();
    }
    if (views) {
        views->refreshLightingStyleBin(false);
        views->refreshRenderSettings();
    }
}
