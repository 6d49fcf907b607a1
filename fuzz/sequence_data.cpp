// Flat sequence data handed back by a host through Sequence Resetup, as a
// host reopening a saved project does: the handle holds "FLAT" and then the
// whole input (the stored size, little-endian, and the project text).  The
// instance is set down again after every input.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "platform/hostsdk/FakeHost.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"

namespace {

// A host that has run Global Setup and Params Setup (once per process).
FakeHost* StartedHost()
{
    static FakeHost* host = [] {
        FakeHost* made = fuzz::NewHost();
        made->call(PF_Cmd_GLOBAL_SETUP);
        made->call(PF_Cmd_PARAMS_SETUP);
        return made;
    }();
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    FakeHost* host = StartedHost();
    const int handlesBefore = HostLiveHandleCount();
    const std::string bytes = "FLAT" + std::string(reinterpret_cast<const char*>(data), size);
    PF_Handle flat = FakeHost::HandleFromBytes(bytes);
    host->setSequenceData(flat);
    host->call(PF_Cmd_SEQUENCE_RESETUP);
    host->call(PF_Cmd_SEQUENCE_SETDOWN);
    host->setSequenceData(nullptr);
    // A resetup that takes the flat data disposes of it; one that refuses it
    // leaves it to the host.  Any other handle still alive has leaked.
    const int left = HostLiveHandleCount() - handlesBefore;
    if (left == 1)
        HostDisposeHandle(flat);
    else if (left != 0) {
        std::fprintf(stderr, "sequence_data: %d handles left after setdown\n", left);
        std::abort();
    }
    dmxwin::ClearAnswers();
    dmxwin::ClearInputs();
    return 0;
}
