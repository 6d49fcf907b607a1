// DimenObjectStyleManager: the user's object style swatches of an editor.
// One DimenObjectStyle per bevel style the object style tab lists, in a grid
// of one column whose rows are the list (-1 off the list).  It mirrors the
// material manager in its library files (".qrs": the scene "ObjectStyleLib"
// with the style of every swatch, then a "DimenObjectStyle" block per listed
// swatch), removal and drags, applies a swatch's style to the selection or to
// an object in the 3D view, and marks the swatch of a changed style.
#pragma once

#include <string>
#include <vector>

#include "document/SwatchKinds.h"
#include "document/SwatchLibraryManager.h"

class DimenSwatchBin;
class File;

class DimenObjectStyleManager : public SwatchLibraryManager<DimenObjectStyle> {
public:
    DimenObjectStyleManager();
    ~DimenObjectStyleManager() override;

    const char* typeTag() override { return "DimenObjectStyleManager"; }

    // The swatch of that name (if any) needs a new thumbnail; the tab shows
    // the mark on its row when the row is visible.  The name is noted.
    void markStyleChanged(const char* styleName);
    // The names given to markStyleChanged, oldest first.
    const std::vector<std::string>& changedStyles() const { return changed_; }
    void clearChangedStyles() { changed_.clear(); }

    // The swatch's style goes to the selected objects (shared, or a copy
    // each); false without a swatch or style, else whether it was applied.
    bool applySwatch(DimenObjectStyle* swatch, bool share);
    DimenObjectStyle* findSwatchByName(const char* name);
    // Deletes swatches (the selected ones, or all), with their files when
    // deleteFiles; the undo history is emptied and unused items go.
    void removeSwatches(bool onlySelected, bool deleteFiles);
    // A drag of the dragged swatch within the list, or out of it (no target)
    // to apply it.
    bool dropSwatch(DimenSwatchBin* source, DimenSwatchBin* target, bool share);
    // A drop at (x, y) of a view of that size: an extruded object picked
    // through "dflt_cam" (rows counted from the bottom) takes the style, with
    // one undo step.  True when it did.
    bool dropOnViewer(DimenObjectStyle* swatch, int x, int y, int viewWidth, int viewHeight);
    // Reads a library file into the list and the current scene.
    int loadLibrary(File* file, bool replace);
    // Writes the library file.  0, or -1.
    int saveLibrary(File* file);


    // The bin's column count as the object style tab shows it: 4 in its grid of cells, 1 in its
    // list of names and notes.  The list stays one column of rows; a scroll step of the tab
    // moves the first shown row by this many rows.
    void setBinColumns(int columns) { binColumns_ = columns > 0 ? columns : 1; }
    int binColumns() const { return binColumns_; }

    // Rows per scroll step of the list.
    static constexpr int kScrollStep = 1;

private:
    // The merge decision of a library load (two answers kept per load).
    static int askClash(SceneItem* existing, SceneItem* incoming);
    void saveFiles(DimenSwatch* single, bool indexOnly);

    std::vector<std::string> changed_;
    int binColumns_ = 4;
    static RememberedClashAnswer styleClash_;
    static RememberedClashAnswer materialClash_;
};
