/*
 * Shows a picture on a button and lets the user replace it, either by a click that opens a file
 * dialog or by dropping another well on it. The well owns its path and its picture, and the two
 * are replaced together. A click builds them in onMouseUp while a drop goes through setImage; both
 * then tell the parent with notifyChanged, which setImage does not do by itself. onPaint chooses
 * its look from the disabled state, the picture and the selection.
 */
#include "toolkit/qrPictureWell.h"

#include <memory>

#include "core/FilePath.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrFileDialog.h"

const char kBackgroundLockedMessage[] =
    "The background is defined by the Editor Background menu.\r\rChange the Editor Background menu to None and try "
    "again.";

namespace {

qrRect Shrunk(const qrRect& r, int by)
{
    return qrRect(r.left() + by, r.top() + by, r.right() - by, r.bottom() - by);
}

}  // namespace

// Every well passes the same drag kind to the base class; dragEnter and drop compare it to
// recognise another well.
qrPictureWell::qrPictureWell(const qrRect& frame, qrWindow* parent, int controlId, bool acceptsMovies,
                             const char* titlePrefix)
    : qrButton(frame, parent, "", controlId, kPictureWellDragKind),
      acceptsMovies_(false),
      path_(nullptr),
      picture_(nullptr),
      selected_(false),
      backgroundLocked_(false)
{
    create();
    acceptsMovies_ = acceptsMovies;
    titlePrefix_ = titlePrefix ? titlePrefix : "";
}

qrPictureWell::~qrPictureWell()
{
    delete path_;
    delete picture_;
}

bool qrPictureWell::canDrag()
{
    return picture_ != nullptr;
}

void qrPictureWell::setSelected(bool on)
{
    // Selecting a well without a picture leaves the flag as it was; deselecting works with or
    // without one.
    if (!on || picture_)
        selected_ = on;
    redraw();
}

bool qrPictureWell::isSelected()
{
    return selected_;
}
qrBitmap* qrPictureWell::picture()
{
    return picture_;
}
const FilePath* qrPictureWell::path()
{
    return path_;
}
bool qrPictureWell::isBackgroundLocked()
{
    return backgroundLocked_;
}
void qrPictureWell::setBackgroundLocked(bool on)
{
    backgroundLocked_ = on;
}

void qrPictureWell::setImage(const char* path, const qrBitmap* source)
{
    // The arguments may be this well's own path and picture: copy them first.
    std::unique_ptr<FilePath> newPath(path ? new FilePath(path) : nullptr);
    std::unique_ptr<qrBitmap> newPicture(source ? new qrBitmap(source, -1, -1) : nullptr);
    delete path_;
    path_ = nullptr;
    delete picture_;
    picture_ = nullptr;
    path_ = newPath.release();
    // A given source picture wins; the path is used to make one only when there is none, and an
    // empty path leaves the well without a picture.
    if (!newPicture && path_ && !path_->isEmpty()) {
        // A path that begins with '|' is not opened as a file: a fixed bitmap is shown for it,
        // while path_ keeps the text.
        if (path_->cStr()[0] == '|') {
            newPicture.reset(new qrBitmap(kHostLayerBitmap));
        } else {
            qrRect client;
            getClientRect(client);
            newPicture.reset(new qrBitmap(path_->cStr(), client.width(), client.height()));
        }
    }
    picture_ = newPicture.release();
    redraw();
}

void qrPictureWell::notifyChanged()
{
    if (parent())
        parent()->sendEvent(kPictureWellChanged, childId(), kEventOther);
}

bool qrPictureWell::onMouseUp(qrEvent& event)
{
    qrButton::onMouseUp(event);
    // The base class has already had the event, so a release outside the well or on a disabled one
    // ends here without a dialog.
    if (isDisabled() || !containsPoint(event.point()))
        return true;
    if (backgroundLocked_) {
        ShowMessage(kBackgroundLockedMessage);
        return true;
    }
    std::string title = titlePrefix_;
    if (path_) {
        char name[260];
        path_->fileName(name, sizeof name);
        title += name;
    }
    // The first type is the preselected filter, so a well that accepts movies starts on 24 and any
    // other on 3.
    static const int kWithMovies[5] = {24, 3, 4, 21, 22};
    static const int kImages[2] = {3, 4};
    qrFileDialog file;
    const bool chosen = acceptsMovies_ ? file.openFile(5, kWithMovies, title.c_str())
                                       : file.openFile(2, kImages, title.c_str());
    // Nothing has been deleted yet, so after Cancel the old path and picture are still in place.
    if (!chosen)
        return false;
    delete path_;
    path_ = new FilePath(file.path());
    delete picture_;
    picture_ = nullptr;
    qrRect client;
    getClientRect(client);
    picture_ = new qrBitmap(file, client.width(), client.height());
    // A width below 1 means that the constructor got no image from the file reference; the same
    // object then tries again by path.
    if (picture_->width() < 1)
        picture_->loadImageFile(path_->cStr(), client.width(), client.height());
    notifyChanged();
    redraw();
    return true;
}

bool qrPictureWell::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect r;
    getClientRect(r);
    if (isDisabled()) {
        qrBrush grey(qrColor(8));
        // One pixel is left free on each side for the outline that is drawn last in every state.
        dc.fillRect(Shrunk(r, 1), grey);
    } else if (!picture_) {
        qrBrush empty(qrColor(18));
        dc.fillRect(Shrunk(r, 1), empty);
    } else if (picture_->drawAt(dc, 0, 0) && selected_) {
        qrColor red(14);
        qrPen pen(1, &red);
        pen.select(dc);
        dc.drawRect(Shrunk(r, 1));
        dc.drawRect(Shrunk(r, 2));
        pen.deselect();
    }
    dc.drawRect(r);
    return true;
}

bool qrPictureWell::dragEnter(qrButton* source, qrEvent&)
{
    if (!source || source->dragKind() != dragKind())
        return false;
    redraw();
    return true;
}

bool qrPictureWell::dragLeave(qrButton*, qrEvent&)
{
    redraw();
    return true;
}

bool qrPictureWell::drop(qrButton* source, qrEvent&)
{
    // The cast comes out null for a button that has the same drag kind but is no well, so it is
    // refused like a foreign kind.
    qrPictureWell* well = source && source->dragKind() == dragKind() ? dynamic_cast<qrPictureWell*>(source)
                                                                     : nullptr;
    if (!well) {
        redraw();
        return false;
    }
    // The source is copied, not emptied, so afterwards both wells show the picture. Dropping a
    // well on itself works too, because setImage copies its arguments before it deletes anything.
    setImage(well->path_ ? well->path_->cStr() : nullptr, well->picture_);
    well->redraw();
    redraw();
    // Sent after setImage, so a parent that asks for path() or picture() in its handler gets the
    // new ones.
    notifyChanged();
    return true;
}
