// Script lines of dmxhost's scripted user shared by the timeline tests, and what they read back.
#pragma once

#include <cstdlib>
#include <string>

// The number after the keyword in the animation globals of flat data (-1 without it).
inline double AnimGlobalsValue(const std::string& flat, const std::string& keyword)
{
    const size_t at = flat.find("begin AnimGlobals");
    const size_t key = at == std::string::npos ? at : flat.find(keyword + " ", at);
    return key == std::string::npos ? -1 : std::atof(flat.c_str() + key + keyword.size());
}

// dmxhost's arguments for the set-up window of an empty scene worked by the script file, the scene
// then flattened into the flat file.
inline std::string EmptySceneDialogArgs(const std::string& script, const std::string& flat)
{
    return "--quiet --project '" DMX_TEST_DATA "/text_dialog_empty.qrp' --script " + script + " dialog flatten " +
           flat;
}

// In the set-up window of an empty scene (tests/data/text_dialog_empty.qrp): make a text
// "Hello" with the text dialog, select it, open the timeline (Ctrl+M), put the text on a new
// object track, select that track and add a pose at frame 0 from the "Object Animations" menu.
// Screen points: the set-up window's object mode and track tool buttons and its creation menu;
// the text dialog's font menu, text and OK; the timeline (client at 34, 143) with its Track
// Commands menu, its first track's header and its Object Animations menu.
inline constexpr char kTextOnANewTrackWithAPose[] =
    "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
    "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\n"
    "type \"Hello\"\nwait 300\nclick 818 137\nwait 500\n"
    "key down Control\nkey press A\nkey up Control\nwait 300\n"
    "click 257 423\n"
    "key down Control\nkey press M\nkey up Control\nwait 200\n"
    "answer 0 item \"Move Selected Objects To Track\" \"New Object Track\"\n"
    "click 100 190\nwait 200\n"
    "click 305 162\nchoose \"Add Object Pose\"\nwait 200\n";

// Ctrl+M in the set-up window: the timeline opens with its client area at 34, 143.
inline constexpr char kOpenTimeline[] = "key down Control\nkey press M\nkey up Control\n";

// The timeline's "go to end" button: at 380, 37 (36 x 22) in the client area.
inline constexpr char kGoToEnd[] = "click 432 191\n";

// The timeline's current-frame field (at 155, 223 on the screen) set to 2 s.
inline constexpr char kTimeMarkerAt2s[] =
    "click 155 223\nkey press End\nkey down Shift\nkey press Home\nkey up Shift\n"
    "type \"0:00:02:00\"\nkey press Enter\nwait 200\n";

// "Add Object Pose" from the timeline's Object Animations menu.
inline constexpr char kAddObjectPose[] = "click 305 162\nchoose \"Add Object Pose\"\nwait 200\n";

// The set-up window's OK button.
inline constexpr char kSetUpOK[] = "click 343 586\n";
