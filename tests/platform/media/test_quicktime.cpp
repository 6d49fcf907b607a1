/*
 * Checks that starting the movie library reports it as not installed, and that shutdown can still
 * be called.
 */
#include <gtest/gtest.h>

#include "platform/media/quicktime.h"

TEST(MovieLibrary, ReportsNotInstalled)
{
    EXPECT_NE(InitializeQTML(0), noErr);
    EXPECT_EQ(InitializeQTML(0), kMovieLibraryNotInstalled);
    EXPECT_NE(EnterMovies(), noErr);
    EXPECT_FALSE(MovieLibraryAvailable());
    ExitMovies();
    TerminateQTML();
}
