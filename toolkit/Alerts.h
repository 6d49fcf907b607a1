// The program-wide message box and the alert dialog with up to three buttons.
#pragma once

class qrWindow;

// A message box titled "Attention !" with an OK button, owned by the foreground window.
int ShowMessage(const char* text);
// The modal alert of dialog template 1000: 1, 2 or 3 for the button pressed (2 also for Escape
// and the close box); a null button text hides that button.  A null title counts as empty
// (the template's caption stays).  -1 when the dialog cannot be made.
int AlertDialog(qrWindow* owner, const char* message, const char* button1, const char* button2,
                const char* button3, int reserved, const char* title);
