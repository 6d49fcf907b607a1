// The guards around host commands and editor commands.
//
// Each runs a command and catches everything it throws: the allocation failure,
// eBaseError, eDimenError, host error codes (thrown as long integers), texts
// (char* and std::string), the array range failure and anything else.  A failure
// becomes an error result and a message; nothing escapes to the host.
// The editor guard also shows the message in a message box.
#pragma once

#include "core/errors.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/win32.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <type_traits>

// What a guard caught.
enum class GuardCatch {
    None,         // the command returned
    OutOfMemory,  // std::bad_alloc
    BaseError,    // eBaseError
    DimenError,   // eDimenError (the number is in code)
    HostError,    // a host error code thrown as a long (the code is in code)
    Text,         // a char* or std::string (the message is its text)
    RangeError,   // ArrayRangeError (the index is in code)
    Other         // anything else
};

struct GuardResult {
    int result = 0;              // the command's result, or the error result
    GuardCatch caught = GuardCatch::None;
    long code = 0;
    std::string message;         // empty when nothing was caught
};

namespace guard_detail {

inline GuardResult Failure(GuardCatch caught, int result, long code, std::string message)
{
    GuardResult r;
    r.result = result;
    r.caught = caught;
    r.code = code;
    r.message = std::move(message);
    return r;
}

inline std::string Format(const char* pattern, long value)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

template <class Command>
GuardResult Run(Command&& command)
{
    try {
        GuardResult r;
        if constexpr (std::is_void_v<decltype(command())>)
            command();
        else
            r.result = static_cast<int>(command());
        return r;
    } catch (const std::bad_alloc&) {
        return Failure(GuardCatch::OutOfMemory, PF_Err_OUT_OF_MEMORY, 0,
                       "Not enough memory to complete the operation.");
    } catch (eBaseError e) {
        return Failure(GuardCatch::BaseError, PF_Err_OUT_OF_MEMORY, static_cast<long>(e),
                       "Unable to complete the operation. (*1)");
    } catch (eDimenError e) {
        return Failure(GuardCatch::DimenError, 512, static_cast<long>(e),
                       Format("Fatal Dimensiator error (%ld) occurred during operation.", static_cast<long>(e)));
    } catch (long code) {
        return Failure(GuardCatch::HostError, code != 0 ? static_cast<int>(code) : PF_Err_OUT_OF_MEMORY, code,
                       "After Effects Plugin error occurred during operation.");
    } catch (int code) {
        return Failure(GuardCatch::HostError, code != 0 ? code : PF_Err_OUT_OF_MEMORY, code,
                       "After Effects Plugin error occurred during operation.");
    } catch (const char* text) {
        return Failure(GuardCatch::Text, PF_Err_OUT_OF_MEMORY, 0, text ? text : "");
    } catch (char* text) {
        return Failure(GuardCatch::Text, PF_Err_OUT_OF_MEMORY, 0, text ? text : "");
    } catch (const std::string& text) {
        return Failure(GuardCatch::Text, PF_Err_OUT_OF_MEMORY, 0, text);
    } catch (const ArrayRangeError& e) {
        return Failure(GuardCatch::RangeError, PF_Err_OUT_OF_MEMORY, e.index(),
                       "Unable to complete the operation. (*2)");
    } catch (...) {
        return Failure(GuardCatch::Other, PF_Err_OUT_OF_MEMORY, 0, "Unable to complete the operation. (*2)");
    }
}

} // namespace guard_detail

// Runs a host command (returning its result code, or nothing) inside the host-call
// guard.  The caller writes the message into the host's return message.
template <class Command>
GuardResult GuardHostCall(Command&& command)
{
    return guard_detail::Run(command);
}

// Runs an editor command inside the editor's guard: a failure is shown in a
// message box titled "3D Dimensiator" and answered as the result.
template <class Command>
GuardResult GuardEditorCommand(Command&& command)
{
    GuardResult r = guard_detail::Run(command);
    if (r.caught != GuardCatch::None)
        MessageBoxA(nullptr, r.message.c_str(), "3D Dimensiator", MB_OK | MB_ICONEXCLAMATION);
    return r;
}
