// The window that hosts the gradient editor for the tests and for scripted runs: a top-level
// panel owning one gradient (the BlueBand preset, or the block of a gradient file) and one
// GradientEditor of 300 x 110 at (10, 10), so that the ramp is 276 x 46.  It records every
// notification of the editor and runs the editor's commands from keys:
//
//   Tab, Shift+Tab   next, previous stop        Delete        delete the selected stops
//   Left, Right      nudge by 0.01 (Shift 0.1)  Ctrl+A        select all     Ctrl+R  reverse
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/text_gradient/Gradient.h"
#include "editor/text_gradient/GradientEditor.h"
#include "scene/SceneX.h"
#include "toolkit/qrPanel.h"

class GradientTestWindow : public qrPanel {
public:
    static const int kEditorId = 51;

    // frame: the panel's place on the screen.
    explicit GradientTestWindow(const qrRect& frame = qrRect(100, 100, 420, 240));
    ~GradientTestWindow() override;

    // Reads the gradient from a file holding one gradient block; false (the gradient as it
    // was, the error in *error) when the file cannot be read.
    bool loadGradient(const std::string& path, std::string* error);
    // Writes the gradient's block to the file; false when it cannot be written.
    bool saveGradient(const std::string& path);

    // Queues the script of the scripted user (platform/win/README.md; screen points, the
    // editor's client area starting at editorScreenOrigin) and runs the window until the
    // script's input has run out; false with the reason when the script cannot be read.
    bool runScript(const std::string& path, std::string* error);
    POINT editorScreenOrigin();
    // What a person checks after a run: the editor's place on the screen, the notifications,
    // the current stops and every stop, one line each.
    std::string report();

    bool onCommand(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;

    Gradient& gradient() { return *gradient_; }
    GradientEditor& editor() { return *editor_; }
    // The (id, value) of every notification of the editor, in order.
    std::vector<std::pair<int, int>> notes;
    std::vector<int> values() const;

private:
    SceneX scene_;
    std::unique_ptr<Gradient> gradient_;
    std::unique_ptr<GradientEditor> editor_;
};
