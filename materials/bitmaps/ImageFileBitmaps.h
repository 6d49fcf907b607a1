// Installs the toolkit's bitmaps as the thumbnails of image files.  The
// application calls it once at start-up, after the toolkit is ready.
#pragma once

void InstallImageFileBitmaps();
