/*
 * Stubs without state: calls may come in any order or be repeated.
 */
#include "platform/media/quicktime.h"

OSErr InitializeQTML(long)
{
    return kMovieLibraryNotInstalled;
}

OSErr EnterMovies()
{
    return kMovieLibraryNotInstalled;
}

void ExitMovies()
{
}

void TerminateQTML()
{
}

bool MovieLibraryAvailable()
{
    return false;
}
