// The installed swatch tab views and the swatch of the drag in progress.
#include "document/SwatchLibraryViews.h"

namespace {

SwatchTabViews* installedViews = nullptr;
DimenSwatch* draggedSwatch = nullptr;

}  // namespace

SwatchTabViews* SwatchViews()
{
    return installedViews;
}

void SetSwatchViews(SwatchTabViews* views)
{
    installedViews = views;
}

DimenSwatch* DraggedSwatch()
{
    return draggedSwatch;
}

void SetDraggedSwatch(DimenSwatch* swatch)
{
    draggedSwatch = swatch;
}
