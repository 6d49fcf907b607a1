// Project files read as a host-set-up instance with a live editor reads them: the instance's
// scene manager reads the file as the Open command does, the timeline's track list (a stand-in
// of the animation window's lanes) is rebuilt from the tracks read, as the window does when a
// scene comes, and the file is then imported into that scene as the import command does (camera,
// objects and their tracks, the track manager rebuilt again).  The whole input is the file.
//
// One instance (a host that ran Global and Params Setup and set the instance up from a small
// project's flat data) serves the whole run; each
// input's scene is closed after it, so that the input frees what it made.  The library folders
// are not searched for new swatches: they are the same for every input, and the swatch targets
// fuzz that search.
#include <cstdlib>
#include <new>
#include <string>

#include "animation/DimenTrackManager.h"
#include "core/File.h"
#include "document/DimenSceneManager.h"
#include "editor/EditorApp.h"
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/TrackManagerFakes.h"

namespace {

// The editor of an instance that a host has set up (once per process).
EditorApp* StartedInstance()
{
    static EditorApp* app = [] {
        FakeHost* host = fuzz::NewHost();
        host->call(PF_Cmd_GLOBAL_SETUP);
        host->call(PF_Cmd_PARAMS_SETUP);
        host->setSequenceData(fuzz::SmallProjectFlatData());
        host->call(PF_Cmd_SEQUENCE_RESETUP);
        return theApp();
    }();
    return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EditorApp* app = StartedInstance();
    if (!app || !app->sceneManager || !app->trackManager)
        std::abort();
    DimenSceneManager* manager = app->sceneManager;
    DimenTrackManager* tracks = app->trackManager;
    const std::string path = fuzz::WriteInput("project.qrp", data, size);
    FilePath place(path.c_str());
    File file(place);
    if (file.openRead() != 0)
        return 0;
    trackfakes::FakeTrackList lanes;
    try {
        manager->setSwatchDiscovery(false);
        manager->readSceneFile(&file, false, true, false, true);
        if (manager->getScene()) {
            tracks->setTrackList(&lanes);
            tracks->rebuildAfterSceneChange(true);
            File again(place);
            if (again.openRead() == 0)
                manager->importProjectFile(&again, true, true);
        }
    } catch (const std::bad_alloc&) {
    }
    tracks->setTrackList(nullptr);
    manager->closeScene(true);
    dmxwin::ClearAnswers();
    dmxwin::ClearInputs();
    return 0;
}
