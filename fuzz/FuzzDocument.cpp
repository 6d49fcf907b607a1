/*
 * Builds the single document the readers work on: the first Instance() call prepares the process,
 * points one context at the member managers and makes that context current.
 */
#include "fuzz/FuzzDocument.h"

#include "document/DefaultsLibrary.h"
#include "document/ItemClasses.h"
#include "fuzz/FuzzSupport.h"
#include "materials/bitmaps/ImageFileBitmaps.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"

namespace {

// Everything the document needs before its members are made.
std::string PrepareProcess()
{
    fuzz::UseScratchHome();
    const std::string plugin = fuzz::ScratchFolder() + "/plugin";
    HostSetPluginPath((plugin + "/libdimensiator.so").c_str());
    dmxwin::ResetTestState();
    fuzz::AnswerBoxesUndrawn();
    RegisterDocumentItemClasses();
    InstallImageFileBitmaps();
    // A defaults library that is already loaded is kept.
    if (!DefaultsLibrary())
        LoadDefaultsLibrary();
    return plugin;
}

}  // namespace

FuzzDocument& FuzzDocument::Instance()
{
    // Never deleted: the document lives as long as the process.
    static FuzzDocument* document = new FuzzDocument();
    return *document;
}

// plugin_ is declared first in the class, so PrepareProcess runs before the preferences and
// managers are constructed; declared lower, it would let them be made before HOME points into the
// scratch folder.
FuzzDocument::FuzzDocument() : plugin_(PrepareProcess())
{
    context_.prefs = &prefs_;
    context_.cameraViews = &views_;
    context_.objectManager = &objects_;
    context_.lightManager = &lights_;
    context_.objectStyleManager = &styles_;
    context_.materialManager = &materials_;
    context_.lightingStyleManager = &lightingStyles_;
    context_.sceneManager = &manager_;
    SetCurrentDocument(&context_);
    manager_.setSilent(true);
}

std::string FuzzDocument::pluginFile(const char* name) const
{
    return plugin_ + "/" + name;
}
