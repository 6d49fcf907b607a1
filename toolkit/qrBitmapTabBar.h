// A row of tabs drawn from skin bitmaps: each tab's bitmap shows the whole strip with that
// tab in front; a release reports the tab under the pointer to the parent.
#pragma once

#include "core/qrqrArray.h"
#include "toolkit/qrControl.h"

class qrBitmap;

class qrBitmapTabBar : public qrControl {
public:
    qrBitmapTabBar(const qrRect& frame, qrWindow* parent, int controlId);
    ~qrBitmapTabBar() override;

    bool onPaint(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    void resetFields() override;

    // Bitmap id 0 adds nothing.
    virtual void addTab(int bitmapId, int width);
    virtual void setSelectedTab(int index);

    int tabCount() const { return tabs_.count(); }
    int selectedTab() const { return selected_; }

private:
    struct Tab {
        qrBitmap* bitmap;
        int width;
    };
    qrqrArray<Tab*> tabs_;
    int selected_;
};
