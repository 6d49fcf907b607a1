/*
 * Shows a borderless window with a picture, the program's version and the credits. The constructor
 * does all the work: it reads the version from the executable's resource, creates the window, lays
 * nine captions on it and shows it. RunAboutBox runs it in a modal loop until a mouse button is
 * released over it, then deletes it; a splash ignores that release.
 */
#include "editor/DimenAboutDialog.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/errors.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/version_resource.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"

namespace {

const char kBuildTag[] = "145";
const char kNotice[] = "A 3D effect for compositing";
const char kRights[] = "ALL RIGHTS RESERVED BY ITS MAKERS";
const char* const kCredits[6] = {"Modelling", "Rendering", "Animation", "Text and type", "Interface", "Testing"};

// Major, minor and build of the file's version; all 0 when it has none.
void FileVersion(const char* path, int* major, int* minor, int* build)
{
    *major = *minor = *build = 0;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoA(path, handle, size, block.data()))
        return;
    void* info = nullptr;
    UINT length = 0;
    // The backslash asks for the root block. info points into block's memory, so the numbers must
    // be read before the vector goes.
    if (!VerQueryValueA(block.data(), "\\", &info, &length) || !info || length < sizeof(VS_FIXEDFILEINFO))
        return;
    // Each 32-bit word packs two numbers: 0x00020005 gives major 2 and minor 5. The low half of
    // the second word is left out.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(info);
    *major = static_cast<int>(fixed->dwFileVersionMS >> 16);
    *minor = static_cast<int>(fixed->dwFileVersionMS & 0xFFFF);
    *build = static_cast<int>(fixed->dwFileVersionLS >> 16);
}

}  // namespace

DimenAboutDialog::DimenAboutDialog(const qrRect& frame, const char* title, bool splash)
    : qrWindow(frame, nullptr, title, false, true, false, false), splash_(splash)
{
    int major = 0, minor = 0, build = 0;
    char path[260] = "";
    if (HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, path) != PF_Err_NONE)
        path[0] = 0;
    path[sizeof path - 1] = 0;
    FileVersion(path, &major, &minor, &build);
    char suffix[32] = "";
    // The build tag appears only if Shift is down while the dialog is being constructed.
    if (IsShiftKeyDown())
        std::snprintf(suffix, sizeof suffix, " (Build %s)", kBuildTag);
    std::snprintf(version_, sizeof version_, "%d.%d.%d %s", major, minor, build, suffix);
    // The window must exist before the captions, which take it as their parent.
    if (create() != 0)
        ThrowOutOfMemory();
    setBackgroundBitmap(354);
    // The captions sit on the picture's plain lower part, in its colour.
    const qrColor paper(0xF4F4, 0xF4F4, 0xF0F0, qrColor::RGBModel);
    auto add = [this, &paper](int k, const qrRect& r, const char* text) {
        texts_[k] = new (std::nothrow) qrCaption(r, this, text, 0, 0, &paper, true, 0, 0);
        if (!texts_[k])
            ThrowOutOfMemory();
    };
    add(0, qrRect(416, 206, 512, 218), "Credits");
    for (int k = 0; k < 6; ++k) {
        // Credits 0 to 2 fill the right column and 3 to 5 the left, in rows 12 apart: k = 4 lands
        // at x 368, y 230.
        const int x = k < 3 ? 443 : 368, y = 218 + 12 * (k % 3);
        add(1 + k, qrRect(x, y, x + 90, y + 12), kCredits[k]);
    }
    char line[160];
    std::snprintf(line, sizeof line, "v%s %s", version_, kNotice);
    add(7, qrRect(368, 171, 618, 183), line);
    add(8, qrRect(368, 183, 618, 195), kRights);
    // This replaces the whole style, dropping border and caption. SWP_FRAMECHANGED makes Windows
    // apply it, and the size is set again to match the frame.
    SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
    SetWindowPos(hwnd(), nullptr, 0, 0, frame.width(), frame.height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    placementHook();
    SetFocus(hwnd());
    show();
    redraw();
}

DimenAboutDialog::~DimenAboutDialog()
{
    // Slots 0 to 8 are the heading, six credits, version line and rights line, deleted last to
    // first.
    for (int k = 8; k >= 0; --k)
        delete texts_[k];
}

void DimenAboutDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenAboutDialog");
}

bool DimenAboutDialog::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return true;
}

bool DimenAboutDialog::onMouseUp(qrEvent&)
{
    if (!splash_)
        EndModalLoop();
    return false;
}

void RunAboutBox()
{
    DimenAboutDialog* about = new (std::nothrow) DimenAboutDialog(qrRect(0, 0, 620, 260), "", false);
    if (!about)
        ThrowOutOfMemory();
    // The click handler only ends the loop, so the window is deleted here, after the loop has
    // returned.
    RunModalLoop(about->hwnd());
    delete about;
}
