// Event records as a host sends them to the effect-controls panel: the input is a run of records
// (kind, the area's frame, the point, modifiers, the last-drag byte), each sent as one Event
// command to a live instance whose panel sits in a host window.  Points anywhere, frames with
// right before left and kinds the effect does not know must end quietly.
//
// One instance serves the whole run (making an instance, its panel and their GL contexts took
// nearly all of an input's time): each input starts from the same small project read again, the
// mouse state and the click memory cleared and the clock well past the last click.  What a click
// leaves in the panel's own pages (the mode shown) carries on to the next input.  The read does not
// look through the libraries' folders for new swatches (the swatch targets fuzz that), which took
// a quarter of an input's time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/DimenSceneManager.h"
#include "editor/EditorApp.h"
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "host/EffectServices.h"
#include "host/SequenceData.h"
#include "platform/hostsdk/FakeHost.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "toolkit/qrMouseState.h"
#include "toolkit/qrWindow.h"

namespace {

struct Started {
    FakeHost* host = nullptr;
    qrWindow* window = nullptr;
    HDC dc = nullptr;
    PF_Handle project = nullptr;  // flat data of the small project
};

// A host that has run Global Setup and Params Setup, owns an effect-controls window and holds one
// instance set up from the small project (once).
Started& Start()
{
    static Started s = [] {
        Started made;
        made.host = fuzz::NewHost();
        dmxwin::UseVirtualClock(true);
        dmxwin::SetIdleLimit(200);
        made.window = new qrWindow(qrRect(0, 0, 440, 340), nullptr, "Effect Controls", true, true, false, false);
        made.window->create();
        made.dc = GetDC(made.window->hwnd());
        made.host->setHostWindow(made.window->hwnd(), made.dc);
        made.host->call(PF_Cmd_GLOBAL_SETUP);
        made.host->call(PF_Cmd_PARAMS_SETUP);
        made.project = fuzz::SmallProjectFlatData();
        made.host->setSequenceData(fuzz::SmallProjectFlatData());
        made.host->call(PF_Cmd_SEQUENCE_RESETUP);
        return made;
    }();
    return s;
}

int16_t Word(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t kRecord = 16;
    if (size > 64 * kRecord)
        return 0;
    Started& s = Start();
    // The instance reads the project again, as a reset from flat data does.
    EffectInstanceServices* services = Services();
    if (!services)
        std::abort();
    if (EditorApp* app = theApp())
        if (app->sceneManager)
            app->sceneManager->setSwatchDiscovery(false);
    services->readFromMemory(s.project, kFlatTextOffset, false);
    services->selectObjectSet(0);
    services->pushCameraAndLightsToBoth();
    PF_Handle sequence = s.host->sequenceData();
    if (LiveSequenceData* live = static_cast<LiveSequenceData*>(HostLockHandle(sequence))) {
        live->savedHostWindow = nullptr;
        live->savedCapturedControl = nullptr;
        live->savedLastClickTime = 0;
        live->savedLastClickPoint[0] = live->savedLastClickPoint[1] = 0;
    }
    HostUnlockHandle(sequence);
    SetMouseState(qrMouseState());
    dmxwin::AdvanceClock(10000);
    for (size_t at = 0; at + kRecord <= size; at += kRecord) {
        const uint8_t* r = data + at;
        PF_EventExtra e = s.host->makeEvent(r[0] % 6, 0, 0, (r[1] & 1) != 0, (r[1] & 2) != 0);
        e.frame_top = Word(r + 2);
        e.frame_left = Word(r + 4);
        e.frame_bottom = Word(r + 6);
        e.frame_right = Word(r + 8);
        e.point_v = Word(r + 10);
        e.point_h = Word(r + 12);
        if (r[1] & 4)
            e.window_ref = nullptr;
        dmxwin::AdvanceClock(r[14] * 10u);
        s.host->call(PF_Cmd_EVENT, &e);
        dmxwin::ClearAnswers();
        dmxwin::ClearInputs();
    }
    return 0;
}
