// Shared set-up of the timeline tests: the toolkit's headless screen on the
// virtual clock, and PNGs of windows that ImageMagick reads back at their size.
#pragma once

#include <string>

#include "tests/toolkit/ToolkitTestSupport.h"

// Saves the top-level window holding a window as a PNG for people to look at
// and checks that ImageMagick reads it at that window's size.
inline void SaveAndCheckPNG(HWND window, const std::string& file)
{
    std::string error;
    ASSERT_TRUE(dmxwin::SaveWindowPNG(window, file, &error)) << error;
    // The top-level window: a child's parents up to the first that is no
    // child (an owned window's parent is its owner).
    HWND top = window;
    while (GetParent(top) && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_EQ(Shell("identify -format '%w %h' '" + file + "'"),
              std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top))
        << file;
}
