// The base of every page the set-up window shows in one of its areas: a
// focus-ring panel that owns the captions and colour fills it makes for its
// own dressing.  Every page answers the class name "DimenTabBase".
#pragma once

#include "core/qrqrArray.h"
#include "toolkit/qrPanel.h"

class qrCaption;
class qrFill;

class DimenTabBase : public qrPanel {
public:
    DimenTabBase(const qrRect* frame, qrWindow* parent);
    // Deletes the captions last-made first, then the fills, then the panel.
    ~DimenTabBase() override;

    void className(char* buffer) override;

    // The page keeps and deletes what these make; the settings after text go to qrCaption.
    virtual qrCaption* addCaption(const qrRect* frame, qrWindow* parent, const char* text, int fontStyle,
                                  int alignment, const qrColor* background, int filled, int dx, int dy);
    virtual qrFill* addFill(const qrRect* frame, qrWindow* parent, const qrColor* colour);

    int captionCount() const { return captions_.count(); }
    int captionCapacity() const { return captions_.capacity(); }
    int fillCount() const { return fills_.count(); }

private:
    qrqrArray<qrCaption*> captions_;
    qrqrArray<qrFill*> fills_;
};
