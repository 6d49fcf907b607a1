// gradient-script: runs a person's script of the scripted user on the gradient editor in its
// window (a headless screen of 1024 x 768 on a virtual clock) and prints what a person checks
// after it: the editor's place on the screen, the notifications and every stop.
//
//   gradient-script SCRIPT [GRADIENT_IN [GRADIENT_OUT]]
//
// GRADIENT_IN (optional, "-" for none) is a file holding one gradient block to start from,
// GRADIENT_OUT (optional) where the edited gradient is written.  Exit 0 when everything asked
// was done, 1 with the reason on standard error when not, 2 on a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/scripted_user.h"
#include "tests/editor/text_gradient/GradientTestWindow.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: gradient-script SCRIPT [GRADIENT_IN|- [GRADIENT_OUT]]\n");
        return 2;
    }
    dmxwin::ResetTestState();
    dmxwin::SetScreenSize(1024, 768);
    dmxwin::UseVirtualClock(true);
    int status = 0;
    {
        GradientTestWindow window;
        std::string error;
        if (argc > 2 && std::strcmp(argv[2], "-") != 0 && !window.loadGradient(argv[2], &error)) {
            std::fprintf(stderr, "gradient-script: %s\n", error.c_str());
            status = 1;
        } else if (!window.runScript(argv[1], &error)) {
            std::fprintf(stderr, "gradient-script: %s\n", error.c_str());
            status = 1;
        } else {
            std::printf("%s", window.report().c_str());
            if (argc > 3 && !window.saveGradient(argv[3])) {
                std::fprintf(stderr, "gradient-script: cannot write %s\n", argv[3]);
                status = 1;
            }
        }
    }
    dmxwin::ResetTestState();
    return status;
}
