// The square that shows a texture image: a click chooses an image file, and a well with a
// picture can be dragged onto another well, which takes the image over.
#pragma once

#include <string>

#include "toolkit/qrButton.h"

class FilePath;
class qrBitmap;

// The control id under which a well reports a new image (the value is the well's own id).
const int kPictureWellChanged = 9000;
// The drag kind of picture wells.
const int kPictureWellDragKind = 7;
// Skin bitmap standing for a host layer (paths beginning with "|").
const int kHostLayerBitmap = 358;
extern const char kBackgroundLockedMessage[];

class qrPictureWell : public qrButton {
public:
    qrPictureWell(const qrRect& frame, qrWindow* parent, int controlId, bool acceptsMovies,
                  const char* titlePrefix);
    ~qrPictureWell() override;

    bool canDrag() override;
    bool onPaint(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool dragEnter(qrButton* source, qrEvent& event) override;
    bool dragLeave(qrButton* source, qrEvent& event) override;
    bool drop(qrButton* source, qrEvent& event) override;

    virtual void setSelected(bool on);
    virtual bool isSelected();
    virtual qrBitmap* picture();
    // Replaces path and picture: a copy of source when given, else the image the path names.
    virtual void setImage(const char* path, const qrBitmap* source);
    virtual const FilePath* path();
    virtual bool isBackgroundLocked();
    virtual void setBackgroundLocked(bool on);

private:
    void notifyChanged();

    bool acceptsMovies_;
    FilePath* path_;
    qrBitmap* picture_;
    bool selected_;
    bool backgroundLocked_;
    std::string titlePrefix_;
};
