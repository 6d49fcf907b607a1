/*
 * Hosts one gradient and its editor in a panel, so that tests and scripts can drive the editor
 * through window input. Key presses become editor commands in onKeyDown, and what the editor sends
 * back lands in notes through onCommand. Loading replaces the contents of the owned Gradient but
 * keeps the object itself, so references handed out earlier still refer to it. After a script has
 * run, report() turns the notes and the stop lists into text.
 */
#include "GradientTestWindow.h"

#include <cstdio>

#include "platform/win/scripted_user.h"
#include "scene/SceneFileStream.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrEvent.h"

namespace {

// Ctrl+R reaches the window as its control character (the toolkit names only some letters).
const int kCtrlR = 18;

}  // namespace

GradientTestWindow::GradientTestWindow(const qrRect& frame)
    : qrPanel(frame, nullptr, "Gradient", true, true, 0, false, false), scene_("gradient window")
{
    gradient_.reset(new Gradient(&scene_, "gradient"));
    gradient_->setPresetBlueBand();
    // The panel's window comes first because the editor is built as its child.
    create();
    editor_.reset(new GradientEditor(qrRect(10, 10, 310, 120), this, kEditorId, gradient_.get()));
}

GradientTestWindow::~GradientTestWindow()
{
    // The editor goes before the gradient because it was given a plain pointer to it.
    editor_.reset();
    gradient_.reset();
}

bool GradientTestWindow::loadGradient(const std::string& path, std::string* error)
{
    // The block is read into a temporary, so a file that fails halfway leaves gradient_ untouched.
    Gradient read(&scene_, "read");
    SceneFileStream in(nullptr);
    if (in.openInput(path.c_str()) != 0) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    if (ReadGradientBlock(&in, &read) != kSceneOk) {
        if (error)
            *error = SceneErrorText();
        return false;
    }
    *gradient_ = read;
    // The editor is handed the same pointer again so that it takes up the new contents.
    editor_->setGradient(gradient_.get());
    return true;
}

bool GradientTestWindow::saveGradient(const std::string& path)
{
    SceneFileStream out(nullptr);
    if (out.openOutput(path.c_str()) != 0)
        return false;
    gradient_->writeBlock(&out);
    // The result rests on the flush, which is where a failed write shows up.
    return out.flush() == 0;
}

bool GradientTestWindow::onCommand(qrEvent& event)
{
    if (event.kind() == kEventCommand && event.id() == kEditorId) {
        notes.emplace_back(event.id(), event.value());
        return true;
    }
    return qrPanel::onCommand(event);
}

bool GradientTestWindow::onKeyDown(qrEvent& event)
{
    const int key = event.key();
    const bool shift = event.shift();
    // Tab, Delete and the arrows arrive as kNavigationKeyBase plus their virtual key code, which
    // keeps them apart from character keys.
    if (key == kNavigationKeyBase + VK_TAB) {
        if (shift)
            editor_->selectPreviousStop();
        else
            editor_->selectNextStop();
    } else if (key == kNavigationKeyBase + VK_DELETE) {
        editor_->deleteSelectedStops();
    } else if (key == kNavigationKeyBase + VK_LEFT) {
        editor_->nudgeSelectedLeft(0.01, shift);
    } else if (key == kNavigationKeyBase + VK_RIGHT) {
        editor_->nudgeSelectedRight(0.01, shift);
    } else if (key == 'a' && event.ctrl()) {
        editor_->selectAllStops();
    } else if (key == kCtrlR || (key == 'r' && event.ctrl())) {
        editor_->reverseStops();
    } else {
        // Keys without a command here go on to the panel, whose answer decides whether they count
        // as handled.
        return qrPanel::onKeyDown(event);
    }
    return true;
}

std::vector<int> GradientTestWindow::values() const
{
    std::vector<int> out;
    for (const auto& n : notes)
        out.push_back(n.second);
    return out;
}

bool GradientTestWindow::runScript(const std::string& path, std::string* error)
{
    std::string reason;
    if (!dmxwin::QueueScriptFile(path, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // Blocks until the modal loop ends, so the queued input has to be in place before this call.
    RunModalLoop(hwnd());
    return true;
}

POINT GradientTestWindow::editorScreenOrigin()
{
    POINT p{0, 0};
    ClientToScreen(editor_->hwnd(), &p);
    return p;
}

namespace {

std::string StopLine(const char* what, const ColorStop& stop)
{
    const qrColor& c = stop.color();
    const bool hsv = c.model() == qrColor::HSVModel;
    char line[200];
    // The three numbers are hue, saturation and value or red, green and blue, depending on the
    // stop's model. %g keeps six significant digits, so 228/276 prints as 0.826087.
    std::snprintf(line, sizeof line, "%s %s %d %d %d position %g midpoint %g%s\n", what, hsv ? "HSV" : "RGB",
                  hsv ? c.rawHue() : c.rawRed(), hsv ? c.rawSaturation() : c.rawGreen(),
                  hsv ? c.rawValue() : c.rawBlue(), stop.position(), stop.midPoint(),
                  stop.isSelected() ? " selected" : "");
    return line;
}

}  // namespace

std::string GradientTestWindow::report()
{
    std::string out;
    const POINT origin = editorScreenOrigin();
    out += "editor at " + std::to_string(origin.x) + " " + std::to_string(origin.y) + "\n";
    out += "notifications";
    for (const auto& n : notes)
        out += " " + std::to_string(n.second);
    out += "\n";
    bool hasColor = false, hasOpacity = false;
    ColorStop color, opacity;
    editor_->getCurrentStops(&hasColor, &color, &hasOpacity, &opacity);
    if (hasColor)
        out += StopLine("current colour", color);
    if (hasOpacity)
        out += StopLine("current opacity", opacity);
    for (int i = 0; i < gradient_->colorStops().count(); ++i)
        out += StopLine("colour", gradient_->colorStops().item(i));
    for (int i = 0; i < gradient_->opacityStops().count(); ++i)
        out += StopLine("opacity", gradient_->opacityStops().item(i));
    return out;
}
