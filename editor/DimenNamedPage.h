// The plain page of the set-up window's areas that a page without its own
// controls yet is shown as: its background and its name.
#pragma once

#include "editor/DimenTabBase.h"

// A page that paints its background and its name.
class DimenNamedPage : public DimenTabBase {
public:
    DimenNamedPage(const qrRect& frame, qrWindow* parent, const char* name);
    bool onPaint(qrEvent& event) override;
    const char* pageName() const { return name_; }

private:
    const char* name_;
};
