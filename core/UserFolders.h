// The user's folders and the first-run installation of the libraries.
//
// The system keeps its files in three places: the plug-in's own folder (the
// start-up scene and the factory libraries), the maker folder "Quorvane" in the
// user's documents folder (swatch libraries, environments, maps and edge styles,
// in the product's sub-folder), and the maker folder "Quorvane" beside the
// Application Data folder (the preferences file).
//
// Every path here stays within 255 characters: a path that would be longer comes
// back empty, and the operation that needed it does nothing.
#pragma once

#include <vector>

#include "core/FilePath.h"

// The product's sub-folder of the maker folder, "3D Dimensiator Kestrin"; every
// caller passes it as sub.
extern const char* const kProductFolder;

// <documents>/Quorvane/<sub>[/<name>].  With create set, the maker folder and
// the sub-folder are created (never the name part).
FilePath& GetDocumentsSubfolder(FilePath& out, const char* sub, const char* name, bool create);
// <parent of Application Data>/Quorvane[/<name>]; the Quorvane folder is created.
FilePath& GetAppDataQuorvaneFolder(FilePath& out, const char* name);
// The folder of the plug-in file [+ /<name>].  The host is asked once per process.
FilePath& GetPluginFolder(FilePath& out, const char* name);
// The host's plug-in path cut at its last separator, + /<name>.  -1 when the path
// has no separator after its first character or the result would not fit, else 0.
// Nothing is cached.
int PluginFilePath(FilePath& out, const char* name);
// Empties the plug-in folder cache (as at the end of the process; for tests).
void ResetPluginFolderCache();

// The paths of folder + / + each of its entries, in the order of the folder listing, "." and ".."
// included (an entry whose path would not fit gives the empty path); none when the folder cannot
// be listed.  One listing for a walk over the whole folder.
std::vector<FilePath> FolderEntries(const FilePath& folder);

// A new heap path of folder + / + its n-th entry (n from 1; n <= 0 counts as 1),
// in the order of the folder listing, "." and ".." included; null when the folder
// cannot be listed or has fewer entries.  An entry whose path would not fit gives
// the empty path.  The caller deletes the result.
FilePath* FindFolderEntry(const FilePath& folder, int n);

// Turns the name (in place) into a legal file name; answers 0.
int MakeLegalFileName(char* name);

// True when the probe file "_test file" can be created in the sub-folder (it is
// deleted again).
bool TestFolderWritable(const char* sub);
void CreateDocumentsSubfolder(const char* sub);
// The first-run installation: unless the sub-folder is writable, creates it and
// copies the four library folders from the plug-in folder into it.
void InstallLibraryFolders(const char* sub);
// Copies a library folder with its sub-folders (regular files only; entries whose
// names begin with '.' and symbolic links are skipped).  Null source and target
// default to the plug-in folder's and the documents sub-folder's folder of name.
void InstallLibraryFolder(const char* sub, const char* name, const FilePath* source, const FilePath* target);
// Copies the single file name from the plug-in folder into the documents sub-folder.
void InstallLibraryFile(const char* sub, const char* name);
// Copies the whole file, replacing the target.  0 on success (an empty source
// copies nothing and leaves the target untouched); -1 when the source cannot be
// read or the target cannot be written completely.
int CopyFileContents(const FilePath& source, const FilePath& target);
