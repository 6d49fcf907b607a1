// Our headless Win32 subset: the Win32 names and meanings the system's code is written against,
// implemented on Linux without a screen.  Include this header, never the parts.
#pragma once

#include "platform/win/win_types.h"
#include "platform/win/win_system.h"
#include "platform/win/win_cursor.h"
#include "platform/win/win_window.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_controls.h"
#include "platform/win/win_menus.h"
#include "platform/win/win_clipboard.h"
#include "platform/win/win_scrollbar.h"
#include "platform/win/win_resources.h"
#include "platform/win/win_dialogs.h"
#include "platform/win/win_files.h"
#include "platform/win/win_file_dialogs.h"
#include "platform/win/win_message_box.h"
#include "platform/win/special_folders.h"
#include "platform/win/scripted_user.h"
