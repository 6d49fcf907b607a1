// The opener of the animation timeline window: installs the editor's
// operations that open, close and refresh the one window of the running
// editor (Ctrl+M in the set-up window).
#pragma once

class DimenAnimWindow;

// The window's size and its place when the scene manager keeps none.
const int kAnimWindowWidth = 951;
const int kAnimWindowHeight = 410;
const int kAnimWindowDefaultX = 30;
const int kAnimWindowDefaultY = 120;

// Called once at start-up.
void InstallAnimationWindow();
// Closes the window when it is open and takes the opener back (the editor's hooks answer
// nothing again).
void UninstallAnimationWindow();
// The open window, or null.
DimenAnimWindow* OpenedAnimationWindow();
// Gives the window's place and mode to the running editor's scene manager.
void KeepAnimationWindowPlace(DimenAnimWindow* window);
