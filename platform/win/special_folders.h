// Special folders, the path separator and folder listing of our Win32 subset.
//
// My Documents is the XDG documents folder (XDG_DOCUMENTS_DIR from the
// environment, else from the user-dirs.dirs file of the configuration home,
// else $HOME/Documents).  Application Data is the XDG configuration home
// (XDG_CONFIG_HOME, else $HOME/.config).  Tests point HOME and the XDG
// variables at temporary folders.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"

// The one separator of paths that our code builds.
constexpr char kPathSeparator = '/';
constexpr const char* kPathSeparatorText = "/";

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a

// Copies the special folder's path (no trailing separator, at most MAX_PATH - 1
// characters) into path, which holds MAX_PATH characters.  With create set, a
// missing folder is created (with its parents).  FALSE for an unknown folder id,
// when there is no home folder to start from, when the path does not fit, or
// when a folder that should be created cannot be; path is then empty.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);

namespace dmxwin {

// The special folder's path ("" when it cannot be found), without creating it.
std::string SpecialFolderPath(int csidl);

// One entry of a folder listing.
struct FolderEntry {
    enum Kind { File, Folder, Link, Other };
    std::string name;
    Kind kind = Other;       // from lstat: a symbolic link is a Link, whatever it points at
    long long size = 0;      // bytes, for files
    long long modified = 0;  // seconds since 1970
};

// Lists the folder: "." and ".." first, then the other entries in byte order of
// their names.  False (and no entries) when the folder cannot be read.  This is
// the listing behind both the folder scans of the core and FindFirstFileA.
bool ListFolder(const char* folder, std::vector<FolderEntry>* entries);

}  // namespace dmxwin
