// The movie library as the program sees it: on this platform it is never
// installed.  Start-up asks for it once and carries on without it; image
// sources then read every file as a still image.
#pragma once

// Result of the movie library's calls: 0 for success.
typedef short OSErr;
enum : short {
    noErr = 0,
    kMovieLibraryNotInstalled = -1  // the library is not present on this system
};

// Starts the movie library for the process (flags are not read); answers
// kMovieLibraryNotInstalled.
OSErr InitializeQTML(long flags);
// Opens the movie toolbox; answers kMovieLibraryNotInstalled.
OSErr EnterMovies();
// Close what was started; they do nothing here.
void ExitMovies();
void TerminateQTML();

// True when movies can be opened; false on this platform.
bool MovieLibraryAvailable();
