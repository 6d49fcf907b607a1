/*
 * Shows the formatted memory report in a modal Windows message box.
 */
#include "core/MemoryLog.h"
#include "core/qrqrArray.h"
#include "platform/win/win32.h"

void ShowMemoryLog()
{
    std::string text = FormatMemoryLog();
    MessageBoxA(NULL, text.c_str(), "Memory Log", MB_OK);
}
