// A fake host around the effect's entry point, with HOME and the XDG folders
// in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/UserFolders.h"
#include "document/ItemClasses.h"
#include "document/ThumbnailBackgrounds.h"
#include "editor/EditorApp.h"
#include "host/Bridge.h"
#include "host/LayerMaps.h"
#include "import_export/AIParserArtwork.h"
#include "platform/hostsdk/FakeHost.h"
#include "platform/win/win32.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallEditorServices();
        InstallArtworkReader();
        ResetBridgeForTests();
        dmxwin::ResetTestState();
        // The layer-map placeholder (the image cache's fallback) and the
        // thumbnail backgrounds are kept for the whole process: make them
        // before counting, so that a test run alone in its own process counts
        // the same handles as one run after others.
        InstallLayerMapPlaceholder();
        RegisterDocumentItemClasses();
        CreateBuiltInImages();
        liveHandles = HostLiveHandleCount();
        host.reset(new FakeHost(&DimensiatorEntry));
        host->setPluginPath(home.root() + "/plugin/libdimensiator.so");
        HostSetPluginPath((home.root() + "/plugin/libdimensiator.so").c_str());
    }
    void TearDown() override
    {
        host.reset();
        currentInData = HostDefaultInData();
        HostSetPluginPath(nullptr);
        ResetBridgeForTests();
        UninstallLayerMapPlaceholder();
        UninstallArtworkReader();
        UninstallEditorServices();
    }

    // Global Setup and Params Setup, as a host starts.
    void Start()
    {
        ASSERT_EQ(host->call(PF_Cmd_GLOBAL_SETUP), 0);
        ASSERT_EQ(host->call(PF_Cmd_PARAMS_SETUP), 0);
    }
    // Artwork that answers the start-up offer.
    static std::string ArtworkFixture() { return dmxtest::TestDataPath("artwork/three-paths.ai"); }
    // Sequence Setup with the start-up artwork offer answered.
    PF_Err SequenceSetupCall()
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.filePath = ArtworkFixture();
        dmxwin::QueueAnswer(answer);
        return host->call(PF_Cmd_SEQUENCE_SETUP);
    }

    // The text of a project of the test data's host folder.
    static std::string HostProject(const char* name)
    {
        return dmxtest::ReadFileText(dmxtest::TestDataPath(std::string("host/") + name));
    }
    // Sequence Resetup from project text kept as a host keeps it: "FLAT", the
    // whole size (little-endian), the text and a zero byte.
    void ResetupFromText(const std::string& text)
    {
        std::string bytes = std::string("FLAT", 4) + std::string(4, '\0') + text + std::string(1, '\0');
        uint32_t n = static_cast<uint32_t>(bytes.size());
        for (int k = 0; k < 4; ++k)
            bytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
        host->setSequenceData(FakeHost::HandleFromBytes(bytes));
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    }

    // Counts the render passes into *passes through the progress callback: a
    // pass starts at a (0, 0) report that does not follow another.
    void CountPasses(int* passes)
    {
        std::shared_ptr<bool> atStart = std::make_shared<bool>(false);
        host->onProgress = [passes, atStart](int32_t done, int32_t total) -> PF_Err {
            if (done == 0 && total == 0 && !*atStart)
                ++*passes;
            *atStart = done == 0 && total == 0;
            return 0;
        };
    }

    dmxtest::TempHome home;
    std::unique_ptr<FakeHost> host;
    int liveHandles = 0;
};
