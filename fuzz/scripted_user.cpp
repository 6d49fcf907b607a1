// Scripts of the scripted user (dmxhost --script): the whole input is the
// script's text; whatever it queues is cleared again.
#include "fuzz/FuzzSupport.h"
#include "platform/win/scripted_user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    dmxwin::QueueScript(std::string(reinterpret_cast<const char*>(data), size), &error);
    dmxwin::ClearInputs();
    dmxwin::ClearAnswers();
    return 0;
}
