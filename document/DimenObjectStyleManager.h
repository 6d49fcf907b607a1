// The object style manager of an editor: the keeper of the object style
// swatches.  Style edits tell it which styles changed so that their swatch
// thumbnails are made again; with no swatch of a style nothing else happens.
#pragma once

#include <string>
#include <vector>

class DimenObjectStyleManager {
public:
    // Notes that the named style changed (its swatch needs a new thumbnail).
    void markStyleChanged(const char* styleName);
    // The names given to markStyleChanged, oldest first.
    const std::vector<std::string>& changedStyles() const { return changed_; }
    void clearChangedStyles() { changed_.clear(); }

private:
    std::vector<std::string> changed_;
};
