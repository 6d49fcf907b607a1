/*
 * Builds the paths of the folders the plug-in works with, and copies bundled libraries and single
 * files from the plug-in folder into the user's documents sub-folder. The folder getters fill the
 * caller's FilePath and leave it empty on failure, and the install steps do nothing when given an
 * empty path. InstallLibraryFolders probes for write access, then runs InstallLibraryFolder for
 * each library, which settles source and target and hands them to CopyLibraryTree. GetPluginFolder
 * keeps its folder in a cache that lasts until ResetPluginFolderCache.
 */
#include "core/UserFolders.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/File.h"
#include "core/WholeFile.h"
#include "platform/hostsdk/hostsdk.h"

const char* const kProductFolder = "3D Dimensiator Kestrin";

namespace {

const char* const kMakerFolder = "Quorvane";
const char* const kProbeFile = "_test file";
const char* const kLibraryFolders[] = {"Quorvane Swatches", "Quorvane Environments", "Quorvane Maps",
                                       "Custom Edges"};
// The plug-in file's extension, where the folder of the plug-in file ends.
const char* const kPluginExtension = ".so";
// Paths of this file are built within 255 characters.
const size_t kPathLimit = 255;
// Library trees deeper than this are not followed.
const int kMaxInstallDepth = 32;

bool Fits(const std::string& path)
{
    return path.size() <= kPathLimit;
}

void SetBounded(FilePath& out, const std::string& path)
{
    out.set(Fits(path) ? path.c_str() : "");
}

std::string Join(const std::string& folder, const char* name)
{
    std::string path = folder;
    path += kPathSeparator;
    if (name)
        path += name;
    return path;
}

// Creates one folder; an existing folder is no error.
void CreateFolder(const std::string& path)
{
    if (!path.empty())
        mkdir(path.c_str(), 0777);
}

// The plug-in folder cache: filled at most once per process.
FilePath pluginFolder;
bool pluginFolderKnown = false;

}  // namespace

FilePath& GetDocumentsSubfolder(FilePath& out, const char* sub, const char* name, bool create)
{
    char documents[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, create ? TRUE : FALSE)) {
        out.set("");
        return out;
    }
    std::string maker = Join(documents, kMakerFolder);
    std::string folder = Join(maker, sub);
    std::string path = name ? Join(folder, name) : folder;
    // The length is checked before the folders are made, so a refused path leaves no maker folder
    // or sub-folder behind.
    if (!Fits(path)) {
        out.set("");
        return out;
    }
    if (create) {
        // mkdir makes one level at a time, so the parent has to come first.
        CreateFolder(maker);
        CreateFolder(folder);
    }
    out.set(path.c_str());
    return out;
}

FilePath& GetAppDataQuorvaneFolder(FilePath& out, const char* name)
{
    char appData[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE)) {
        out.set("");
        return out;
    }
    std::string parent = appData;
    // Cutting at the last separator gives the parent: /home/u/AppData becomes /home/u, and the
    // maker folder goes in there. A path whose sole separator is in front, such as /AppData,
    // leaves an empty parent and is refused.
    size_t slash = parent.rfind(kPathSeparator);
    parent = slash == std::string::npos ? std::string() : parent.substr(0, slash);
    if (parent.empty()) {
        out.set("");  // no parent folder to hold the maker folder
        return out;
    }
    std::string maker = Join(parent, kMakerFolder);
    std::string path = name ? Join(maker, name) : maker;
    if (!Fits(path)) {
        out.set("");
        return out;
    }
    CreateFolder(maker);
    out.set(path.c_str());
    return out;
}

FilePath& GetPluginFolder(FilePath& out, const char* name)
{
    // The cache is marked as known only after a folder was found and the length check passed, so
    // after a failed call the next one asks the host again.
    if (!pluginFolderKnown) {
        char buffer[MAX_PATH];
        buffer[0] = 0;
        if (HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, buffer) != PF_Err_NONE)
            buffer[0] = 0;
        buffer[MAX_PATH - 1] = 0;
        // Whatever follows the plug-in file's extension is not part of the path.
        const size_t extension = std::strlen(kPluginExtension);
        int length = static_cast<int>(std::strlen(buffer));
        int i = 0;
        bool found = false;
        for (; i < 256 && buffer[i]; ++i) {
            if (std::strncmp(buffer + i, kPluginExtension, extension) == 0) {
                // In /x/my.sound/Kes.so the first match is followed by 'u' and passed over; the
                // second ends the path and is taken.
                unsigned char after = static_cast<unsigned char>(buffer[i + extension]);
                if (!std::isalnum(after) && after != '_') {  // not a longer name that begins like it
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            // Cutting behind the extension leaves i on its last character. For /opt/p/Kes.so the
            // match is at 10, the terminator goes to 13 and i becomes 12; the walk back then stops
            // at the separator at 6, which leaves /opt/p.
            buffer[i + extension] = 0;
            i += static_cast<int>(extension) - 1;
        } else {
            i = length - 1;
        }
        while (i > 0 && buffer[i] != kPathSeparator)
            --i;
        if (i <= 0) {
            out.set("");
            return out;
        }
        buffer[i] = 0;
        size_t needed = static_cast<size_t>(i) + (name ? std::strlen(name) : 0) + 1;
        if (needed > kPathLimit) {
            out.set("");
            return out;
        }
        pluginFolder.set(buffer);
        pluginFolderKnown = true;
    }
    // The length is checked again here, since a cached folder skips the test above and a later
    // name may be longer.
    SetBounded(out, name ? Join(pluginFolder.cStr(), name) : std::string(pluginFolder.cStr()));
    return out;
}

void ResetPluginFolderCache()
{
    pluginFolder.set("");
    pluginFolderKnown = false;
}

int PluginFilePath(FilePath& out, const char* name)
{
    char buffer[MAX_PATH];
    buffer[0] = 0;
    if (HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, buffer) != PF_Err_NONE)
        return -1;
    buffer[MAX_PATH - 1] = 0;
    // Unlike GetPluginFolder, this does not look for the extension, and the limit is
    // FilePath::kMaxLength, not kPathLimit. A path such as /Kes.so would leave no folder and gives
    // -1.
    char* slash = std::strrchr(buffer, kPathSeparator);
    if (!slash || slash == buffer)
        return -1;
    *slash = 0;
    std::string path = Join(buffer, name);
    if (path.size() > FilePath::kMaxLength)
        return -1;
    out.set(path.c_str());
    return 0;
}

std::vector<FilePath> FolderEntries(const FilePath& folder)
{
    std::vector<FilePath> paths;
    std::vector<dmxwin::FolderEntry> entries;
    if (!dmxwin::ListFolder(folder.cStr(), &entries))
        return paths;
    paths.reserve(entries.size());
    for (const dmxwin::FolderEntry& e : entries) {
        const std::string path = Join(folder.cStr(), e.name.c_str());
        paths.emplace_back();
        // An entry that does not fit still takes its place as an empty path, so positions keep
        // matching the listing for FindFolderEntry.
        paths.back().set(path.size() <= FilePath::kMaxLength ? path.c_str() : "");
    }
    return paths;
}

FilePath* FindFolderEntry(const FilePath& folder, int n)
{
    if (n < 1)
        n = 1;
    std::vector<FilePath> entries = FolderEntries(folder);
    if (static_cast<size_t>(n) > entries.size())
        return nullptr;
    return new (std::nothrow) FilePath(entries[static_cast<size_t>(n) - 1]);
}

int MakeLegalFileName(char* name)
{
    if (!name)
        return 0;
    for (char* p = name; *p; ++p) {
        // As signed char, bytes from 128 up are negative and fall under the c < 32 test, so each
        // byte of a non-ASCII character turns into '_'. A dot is replaced just at the start: .a.b
        // becomes _a.b.
        signed char c = static_cast<signed char>(*p);
        if ((p == name && c == '.') || c < 32 || std::strchr("\"*/:<>?\\|", c) != nullptr)
            *p = '_';
    }
    // These three names are replaced whole. The replacement takes 22 bytes with its terminator, so
    // name must point to a buffer with that much room.
    if (std::strcmp(name, "defaultMtl") == 0 || std::strcmp(name, "defaultObjXStyle") == 0 ||
        std::strcmp(name, "defaultProfileI") == 0)
        std::strcpy(name, "Pick_A_Different_Name");
    return 0;
}

bool TestFolderWritable(const char* sub)
{
    FilePath probe;
    // Create is false so that the test does not make the very folder it asks about.
    GetDocumentsSubfolder(probe, sub, kProbeFile, false);
    if (probe.isEmpty())
        return false;
    File file(&probe);
    if (file.openWrite(0, 0, 0) != 0)
        return false;
    file.close();
    probe.deleteFile();
    return true;
}

void CreateDocumentsSubfolder(const char* sub)
{
    FilePath folder;
    GetDocumentsSubfolder(folder, sub, nullptr, true);
}

void InstallLibraryFolders(const char* sub)
{
    // A writable sub-folder counts as already installed, so libraries the user has since changed
    // or removed are not copied again.
    if (TestFolderWritable(sub))
        return;
    CreateDocumentsSubfolder(sub);
    for (const char* name : kLibraryFolders)
        InstallLibraryFolder(sub, name, nullptr, nullptr);
}

namespace {

void CopyLibraryTree(const FilePath& source, const FilePath& target, int depth)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    CreateFolder(target.cStr());
    std::vector<dmxwin::FolderEntry> entries;
    if (!dmxwin::ListFolder(source.cStr(), &entries))
        return;
    std::vector<std::string> folders;
    for (const dmxwin::FolderEntry& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.' || entry.name.size() > 255)
            continue;
        std::string from = Join(source.cStr(), entry.name.c_str());
        std::string to = Join(target.cStr(), entry.name.c_str());
        if (!Fits(from) || !Fits(to))
            continue;
        // Only regular files are copied and only real folders followed: a symbolic
        // link (perhaps to a folder above) is skipped.
        struct stat info;
        if (lstat(from.c_str(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            CopyFileContents(FilePath(from.c_str()), FilePath(to.c_str()));
        else if (S_ISDIR(info.st_mode))
            folders.push_back(entry.name);
    }
    // The top folder has depth 0, so files at depths 0 to 31 are copied and deeper folders are not
    // entered.
    if (depth + 1 >= kMaxInstallDepth)
        return;
    for (const std::string& name : folders) {
        FilePath from;
        FilePath to;
        SetBounded(from, Join(source.cStr(), name.c_str()));
        SetBounded(to, Join(target.cStr(), name.c_str()));
        CopyLibraryTree(from, to, depth + 1);
    }
}

}  // namespace

void InstallLibraryFolder(const char* sub, const char* name, const FilePath* source, const FilePath* target)
{
    FilePath defaultSource;
    FilePath defaultTarget;
    if (!source)
        source = &GetPluginFolder(defaultSource, name);
    if (!target)
        target = &GetDocumentsSubfolder(defaultTarget, sub, name, true);
    CopyLibraryTree(*source, *target, 0);
}

void InstallLibraryFile(const char* sub, const char* name)
{
    FilePath source;
    FilePath target;
    GetPluginFolder(source, name);
    GetDocumentsSubfolder(target, sub, name, true);
    if (!source.isEmpty() && !target.isEmpty())
        CopyFileContents(source, target);
}

int CopyFileContents(const FilePath& source, const FilePath& target)
{
    File in(&source);
    if (in.openRead(0) != 0)
        return -1;
    // The source is gathered in memory and closed before the target is written, so the two files
    // are not open here together.
    std::string bytes;
    std::vector<char> block(1 << 16);
    int got = 0;
    while ((got = in.read(block.data(), static_cast<int>(block.size()))) > 0)
        bytes.append(block.data(), static_cast<std::size_t>(got));
    in.close();
    if (bytes.empty())
        return 0;  // nothing to copy: the target is left alone
    return WriteFileWhole(target.cStr(), bytes) == WholeFileResult::Failed ? -1 : 0;
}
