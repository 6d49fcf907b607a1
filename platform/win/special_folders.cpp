// Special folders from the XDG conventions, and the folder listing.
#include "platform/win/special_folders.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// An unset variable and an empty one both come back as "", so callers need only test empty().
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// $HOME, else the password database's home folder; "" when neither is known.
std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives result 0 with found left null, hence both tests. pw_dir points
    // into the local buffer; the returned string copies it before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// Stops at one character so that the root stays "/": "/home/a//" becomes "/home/a", and "//"
// becomes "/".
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
    return path;
}

std::string ConfigHome()
{
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative value is ignored as if unset, and the home folder decides instead.
    if (!config.empty() && config[0] == '/')
        return WithoutTrailingSeparators(config);
    std::string home = HomeFolder();
    return home.empty() ? std::string() : WithoutTrailingSeparators(home) + "/.config";
}

// The documents folder from the user-dirs.dirs file: a line
// XDG_DOCUMENTS_DIR="$HOME/..." or XDG_DOCUMENTS_DIR="/...".  "" when absent.
std::string DocumentsFromUserDirs(const std::string& configHome, const std::string& home)
{
    if (configHome.empty())
        return std::string();
    // If the file cannot be opened, the first getline fails and the result stays "".
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    std::string result;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        // Comparing at the first non-blank character accepts indented lines but passes over
        // commented ones, whose first character is '#'.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        // Trailing blanks and a carriage return go first; otherwise the closing quote would not be
        // the last character and the quotes would stay on.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The character after the 5 of "$HOME" must end the name: "$HOMEDIR/x" fails here and is
        // then skipped as not absolute. With home "/home/a/", "$HOME/Docs" becomes "/home/a/Docs".
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = WithoutTrailingSeparators(home) + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;  // only absolute or $HOME-relative values are allowed
        }
        result = value;  // the last valid line holds
    }
    return result;
}

// Tries the environment variable, then the user-dirs.dirs file, then Documents under the home
// folder; "" only when all three give nothing.
std::string DocumentsFolder()
{
    std::string documents = Environment("XDG_DOCUMENTS_DIR");
    if (!documents.empty() && documents[0] == '/')
        return WithoutTrailingSeparators(documents);
    std::string home = HomeFolder();
    documents = DocumentsFromUserDirs(ConfigHome(), home);
    if (!documents.empty())
        return WithoutTrailingSeparators(documents);
    return home.empty() ? std::string() : WithoutTrailingSeparators(home) + "/Documents";
}

// Creates the folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Makes each prefix that ends before a separator, then the whole path: "/a/b" gives "/a" at i
    // = 2 and "/a/b" at i = 4. Starting at 1 avoids an empty prefix for the leading separator.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != kPathSeparator)
            continue;
        std::string part = path.substr(0, i);
        // EEXIST may also mean a plain file of that name, so the last line checks that the path
        // really is a folder.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Puts "." first and ".." second, then compares bytes, so "Z" comes before "a" whatever the
// locale.
bool EntryBefore(const dmxwin::FolderEntry& a, const dmxwin::FolderEntry& b)
{
    auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    int ra = rank(a.name);
    int rb = rank(b.name);
    if (ra != rb)
        return ra < rb;
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
}

}  // namespace

namespace dmxwin {

std::string SpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_PERSONAL: return DocumentsFolder();
    case CSIDL_APPDATA: return ConfigHome();
    default: return std::string();
    }
}

bool ListFolder(const char* folder, std::vector<FolderEntry>* entries)
{
    // Cleared before any check, so a failed call leaves an empty list and no entries of an earlier
    // folder.
    if (entries)
        entries->clear();
    if (!folder || !folder[0] || !entries)
        return false;
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    std::string base = folder;
    if (base.back() != kPathSeparator)
        base += kPathSeparator;
    while (struct dirent* d = readdir(dir)) {
        FolderEntry entry;
        entry.name = d->d_name;
        struct stat info;
        // lstat describes a link itself rather than its target, which is what lets Link be told
        // apart. If it fails, the entry is still listed by name with its default fields.
        if (lstat((base + entry.name).c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode))
                entry.kind = FolderEntry::Link;
            else if (S_ISDIR(info.st_mode))
                entry.kind = FolderEntry::Folder;
            else if (S_ISREG(info.st_mode))
                entry.kind = FolderEntry::File;
            entry.size = static_cast<long long>(info.st_size);
            entry.modified = static_cast<long long>(info.st_mtime);
        }
        entries->push_back(entry);
    }
    closedir(dir);
    // readdir promises no order, so the list is sorted once complete.
    std::sort(entries->begin(), entries->end(), EntryBefore);
    return true;
}

}  // namespace dmxwin

// The caller's buffer must have room for MAX_PATH characters, terminator included. Once path is
// known to be non-null, every failure leaves it as an empty string.
BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL create)
{
    if (!path)
        return FALSE;
    path[0] = 0;
    std::string folder = dmxwin::SpecialFolderPath(csidl);
    // An unknown csidl arrives here as "". A folder of exactly MAX_PATH characters is refused too,
    // since its terminator would not fit.
    if (folder.empty() || folder.size() >= MAX_PATH)
        return FALSE;
    if (create && !MakeFolders(folder))
        return FALSE;
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return TRUE;
}
