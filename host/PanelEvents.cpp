#include "host/PanelEvents.h"

#include <cstdlib>

#include "host/Bridge.h"
#include "host/EffectServices.h"
#include "host/ParamExchange.h"
#include "host/SequenceData.h"
#include "platform/win/win32.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrMouseState.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

namespace {

const int kDoubleClickSeconds = 2;
const int kDoubleClickPixels = 5;

// The host's device context of the event's drawing context, or null.
HDC HostDC(PF_InData* in, const PF_EventExtra* event)
{
    if (!in || !in->utils || !in->utils->get_drawing_dc)
        return nullptr;
    void* dc = nullptr;
    if (in->utils->get_drawing_dc(in->effect_ref, event->window_ref, &dc) != PF_Err_NONE)
        return nullptr;
    return static_cast<HDC>(dc);
}

// Version above 12.11: the new-style panel.
bool NewStyleHost(const PF_InData* in)
{
    return in->version.major > 12 || (in->version.major == 12 && in->version.minor >= 12);
}

}  // namespace

uint32_t PackPanelPoint(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

PF_Err GetHostBackgroundColor(PF_InData* in, PF_App_Color* colour)
{
    if (!in || !in->pica_basicP || !in->pica_basicP->AcquireSuite)
        return PF_Err_MISSING_SUITE;
    const void* table = nullptr;
    const PF_Err err = in->pica_basicP->AcquireSuite("PF AE App Suite", 1, &table);
    if (err != PF_Err_NONE || !table)
        return err != PF_Err_NONE ? err : PF_Err_MISSING_SUITE;
    const PF_AppSuite1* suite = static_cast<const PF_AppSuite1*>(table);
    PF_App_Color got{0, 0, 0};
    if (suite->PF_AppGetBgColor && suite->PF_AppGetBgColor(&got) == PF_Err_NONE)
        *colour = got;
    return in->pica_basicP->ReleaseSuite ? in->pica_basicP->ReleaseSuite("PF AE App Suite", 1) : PF_Err_NONE;
}

PF_Err HandleDrawEvent(PF_InData* in, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, PF_EventExtra* event)
{
    EffectInstanceServices* services = Services();
    const qrRect panelRect(0, 0, kPanelWidth, kPanelHeight);
    qrMouseState state = GetMouseState();
    const HWND previous = state.hostWindow;
    HDC dc = HostDC(in, event);
    if (!dc)
        return PF_Err_NONE;
    state.hostWindow = WindowFromDC(dc);
    SetMouseState(state);
    qrWindow* panel = services ? services->effectControlsPanel() : nullptr;
    if (!previous && !panel && services) {
        const bool newStyle = NewStyleHost(in);
        const qrColor background(newStyle ? 17 : 8);
        panel = services->showEffectControlsPanel(state.hostWindow, &panelRect, newStyle, &background);
    }
    if (!panel)
        return PF_Err_NONE;
    // The part of the custom area right of the panel takes the host's background colour (the
    // panel's own when the host does not tell it).
    qrColor fallback(NewStyleHost(in) ? 17 : 8);
    PF_App_Color colour{static_cast<uint16_t>(fallback.red()), static_cast<uint16_t>(fallback.green()),
                        static_cast<uint16_t>(fallback.blue())};
    GetHostBackgroundColor(in, &colour);
    RECT rest{event->frame_left + kPanelWidth, event->frame_top, event->frame_right, event->frame_bottom};
    if (rest.right > rest.left && rest.bottom > rest.top) {
        HBRUSH brush = CreateSolidBrush(RGB(colour.red / 257, colour.green / 257, colour.blue / 257));
        FillRect(dc, &rest, brush);
        DeleteObject(brush);
    }
    panel->attach(state.hostWindow, event->frame_left, event->frame_top);
    panel->setDrawingContext(dc);
    if (!previous)
        panel->show();
    panel->paintNow(true);
    return PF_Err_NONE;
}

PF_Err HandleMouseEvent(PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, PF_EventExtra* event)
{
    EffectInstanceServices* services = Services();
    qrWindow* panel = services ? services->effectControlsPanel() : nullptr;
    if (!panel)
        return PF_Err_NONE;
    HDC dc = HostDC(in, event);
    if (!dc)
        return PF_Err_NONE;
    qrMouseState state = GetMouseState();
    const bool click = event->e_type == PF_Event_DO_CLICK;
    const UINT message = click ? WM_LBUTTONDOWN : event->last_time ? WM_LBUTTONUP : WM_MOUSEMOVE;
    if (!click && !state.captured)
        return PF_Err_NONE;
    state.hostWindow = WindowFromDC(dc);
    if (!state.hostWindow)
        state.hostWindow = static_cast<HWND>(HostMainWindow());
    SetMouseState(state);
    panel->attach(state.hostWindow, event->frame_left, event->frame_top);
    panel->setDrawingContext(dc);
    const int x = event->point_h;
    const int y = event->point_v;
    qrWindow* target = state.captured;
    if (click) {
        target = qrWindow::deepestChildAt(panel, x, y);
        // A point off the panel's controls (the panel itself answers then) hits no control.
        if (!target || target == panel)
            return PF_Err_NONE;
    }
    qrEvent toolkitEvent(target, message, static_cast<WPARAM>(0), static_cast<LPARAM>(PackPanelPoint(x, y)));
    toolkitEvent.setShift((event->modifiers & PF_Mod_SHIFT_KEY) != 0);
    if (message == WM_LBUTTONDOWN) {
        const int32_t now = static_cast<int32_t>(GetTickCount() / 1000);
        if (now - state.lastClickTime < kDoubleClickSeconds &&
            std::abs(x - state.lastClickH) < kDoubleClickPixels &&
            std::abs(y - state.lastClickV) < kDoubleClickPixels) {
            target->onDoubleClick(toolkitEvent);
        } else {
            // The handler may run a modal window; the state it leaves is taken up again after it.
            state.captured = target;
            state.lastClickTime = now;
            state.lastClickV = static_cast<int16_t>(y);
            state.lastClickH = static_cast<int16_t>(x);
            SetMouseState(state);
            event->send_drag = 1;
            target->onMouseDown(toolkitEvent);
        }
    } else if (message == WM_MOUSEMOVE) {
        target->onMouseMove(toolkitEvent);
        event->send_drag = 1;
    } else {
        state = GetMouseState();
        state.captured = nullptr;
        SetMouseState(state);
        target->onMouseUp(toolkitEvent);
    }
    event->evt_out_flags = PF_EO_HANDLED_EVENT;
    if (services->takePreviewRedrawRequest()) {
        if (message == WM_MOUSEMOVE) {
            if (qrWindow* viewer = services->previewViewer())
                viewer->paintNow(false);
        } else {
            UpdateParamsWithDimen(in, params, 3);
        }
    }
    if (message == WM_MOUSEMOVE)
        panel->paintNow(true);
    return PF_Err_NONE;
}

PF_Err HandleEvent(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                   PF_EventExtra* event, LiveSequenceData* live)
{
    if (!event)
        return PF_Err_NONE;
    if (live) {
        qrMouseState state;
        state.hostWindow = static_cast<HWND>(live->savedHostWindow);
        state.captured = live->savedCapturedControl;
        state.lastClickTime = live->savedLastClickTime;
        state.lastClickV = live->savedLastClickPoint[0];
        state.lastClickH = live->savedLastClickPoint[1];
        SetMouseState(state);
    }
    PF_Err result = PF_Err_NONE;
    struct StoreBack {
        LiveSequenceData* live;
        ~StoreBack()
        {
            if (!live)
                return;
            const qrMouseState state = GetMouseState();
            live->savedHostWindow = state.hostWindow;
            live->savedCapturedControl = state.captured;
            live->savedLastClickTime = state.lastClickTime;
            live->savedLastClickPoint[0] = state.lastClickV;
            live->savedLastClickPoint[1] = state.lastClickH;
        }
    } storeBack{live};
    if (event->e_type == PF_Event_DO_CLICK || event->e_type == PF_Event_DRAG)
        result = HandleMouseEvent(in, out, params, output, event);
    else if (event->e_type == PF_Event_DRAW)
        result = HandleDrawEvent(in, out, params, output, event);
    return result;
}
