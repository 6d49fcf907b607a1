// The captions and fills a pane or a tab page makes for its dressing, kept in
// two arrays and deleted together: captions last-made first, then fills.
#pragma once

#include "core/qrqrArray.h"

class qrCaption;
class qrColor;
class qrFill;
class qrRect;
class qrWindow;

qrCaption* AddDressingCaption(qrqrArray<qrCaption*>& captions, const qrRect& frame, qrWindow* parent,
                              const char* text, int fontStyle, int alignment, const qrColor* background,
                              bool filled, int dx, int dy);
qrFill* AddDressingFill(qrqrArray<qrFill*>& fills, const qrRect& frame, qrWindow* parent, const qrColor& colour,
                        bool frameOnly);
void DeleteDressing(qrqrArray<qrCaption*>& captions, qrqrArray<qrFill*>& fills);

// Tests: called with each caption (true) or fill (false) just before DeleteDressing deletes it;
// null stops it.
void SetDressingDeletionObserver(void (*observer)(bool caption, const void* window));

class qrDC;

// The outline of a tab page in the client rectangle, its top moved down by 3: the left, bottom
// and right edges with the current pen, the top edge from the right to the tab's notch, which
// rises 4 pixels between notchLeft and notchRight (offsets from the left), and the top edge from
// the notch back to the left; then the shadow edge inside the right and bottom in stock colour 7.
void DrawTabPageOutline(qrDC& dc, const qrRect& client, int notchLeft, int notchRight);
