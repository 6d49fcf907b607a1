// The clipboard: one process-wide set of global memory blocks by format.
#pragma once

#include "platform/win/win_types.h"

#define CF_TEXT 1
#define CF_UNICODETEXT 13

// Opening fails while another window holds it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees the blocks; only while open.
BOOL EmptyClipboard();
// Takes ownership of the block (only while open); answers it, or null.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block of that format (owned by the clipboard), converting CF_TEXT and CF_UNICODETEXT
// into each other on request; null when there is none or the clipboard is not open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
