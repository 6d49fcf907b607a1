// Typing into the 3D text dialog: a text of 100 and one of 1,000 characters
// typed key by key through the headless Win32 layer into the dialog's text
// field of a new text block, each key dispatched and the dialog repainted as a
// person's key would be.  Prints the time per character over each whole text
// and over its last tenth; typing stays level when the time per character at
// 1,000 is within twice that at 100.  Each figure is the median of three runs.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemClasses.h"
#include "document/Managers.h"
#include "document/NewScene.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/RichTextField.h"
#include "editor/text_gradient/TextDialog.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrStringTable.h"

namespace {

const char* Text(int n)
{
    static qrStringTable table;
    static bool filled = false;
    if (!filled) {
        fillUIStrings(table);
        filled = true;
    }
    return table.find(n);
}

void Pump()
{
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Timing {
    double whole = 0.0;  // ms per character over the whole text
    double last = 0.0;   // ms per character over its last tenth
};

// Types count characters of running prose into a new text's dialog.
Timing TypeText(SceneX* scene, int count)
{
    static int made = 0;
    TextBlock* block = new TextBlock(scene, ("TextBlock." + std::to_string(++made)).c_str());
    std::unique_ptr<DimenTextDialog> dialog(
        new DimenTextDialog(qrRect(100, 100, 850, 600), "Edit Text", block, 100, 100, "DejaVu Sans"));
    Pump();
    SetFocus(dialog->textField()->hwnd());
    const std::string prose = "The quick brown fox jumps over the lazy dog. ";
    const int tail = count / 10;
    Timing t;
    t.whole = bench::Ms([&] {
        for (int i = 0; i < count - tail; ++i) {
            dmxwin::PerformInput(dmxwin::CharEvent(static_cast<unsigned char>(prose[i % prose.size()])));
            Pump();
        }
        t.last = bench::Ms([&] {
            for (int i = count - tail; i < count; ++i) {
                dmxwin::PerformInput(dmxwin::CharEvent(static_cast<unsigned char>(prose[i % prose.size()])));
                Pump();
            }
        });
    });
    if (dialog->textField()->textLength() != count)
        std::fprintf(stderr, "typed %d characters, the field holds %d\n", count,
                     dialog->textField()->textLength());
    dialog.reset();
    Pump();
    t.whole /= count;
    t.last /= tail;
    return t;
}

}  // namespace

int main()
{
    dmxtest::TempHome home;
    HostSetPluginPath((home.root() + "/plugin/libdimensiator.so").c_str());
    dmxwin::ResetTestState();
    dmxwin::UseVirtualClock(true);
    RegisterDocumentItemClasses();
    if (!DefaultsLibrary())
        LoadDefaultsLibrary();
    DimenEditorPrefs prefs;
    DimenCameraViewList views;
    DimenObjectManager objects;
    DimenLightManager lights;
    DocumentContext context;
    context.prefs = &prefs;
    context.cameraViews = &views;
    context.objectManager = &objects;
    context.lightManager = &lights;
    std::unique_ptr<DimenSceneManager> manager(new DimenSceneManager());
    context.sceneManager = manager.get();
    SetCurrentDocument(&context);
    manager->setScene(NewDefaultScene("typing", 0));
    DimenTextManager::ClearCatalogue();
    BuildFontCatalogue();
    SetTextDialogTexts(Text);

    TypeText(manager->getScene(), 20);  // warms the fonts and the dialog's first opening
    Timing figures[2];
    const int counts[2] = {100, 1000};
    for (int k = 0; k < 2; ++k) {
        std::vector<double> whole, last;
        for (int run = 0; run < 3; ++run) {
            Timing t = TypeText(manager->getScene(), counts[k]);
            whole.push_back(t.whole);
            last.push_back(t.last);
        }
        figures[k].whole = bench::Median(whole);
        figures[k].last = bench::Median(last);
        std::printf("typing %4d characters: %.3f ms per character (last tenth %.3f ms per character)\n", counts[k],
                    figures[k].whole, figures[k].last);
    }
    std::printf("time per character at 1000 / at 100: %.2f (last tenths %.2f); level within 2: %s\n",
                figures[1].whole / figures[0].whole, figures[1].last / figures[0].last,
                figures[1].whole <= 2.0 * figures[0].whole ? "yes" : "no");

    manager.reset();
    SetCurrentDocument(nullptr);
    HostSetPluginPath(nullptr);
    return figures[1].whole <= 2.0 * figures[0].whole ? 0 : 1;
}
