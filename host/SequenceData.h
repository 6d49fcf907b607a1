// An instance's sequence data: the "LIVE" record while the instance runs, the
// "FLAT" project text when the host saves, the per-call holder of the handle
// and the four sequence commands.
#pragma once

#include <cstdint>

#include "platform/hostsdk/hostsdk.h"

class EditorApp;
class qrWindow;

// The record at the start of a live handle.
struct LiveSequenceData {
    char tag[4];                   // "LIVE"
    unsigned char renderPrepared;  // written as the tag's terminating NUL
    EditorApp* editor;
    int32_t changedParam;
    int32_t reserved1;
    int32_t reserved2;
    unsigned char panelPrepared;
    void* savedHostWindow;
    qrWindow* savedCapturedControl;
    int32_t savedToolkit[4];
    int32_t savedLastClickTime;
    int16_t savedLastClickPoint[2];  // vertical, horizontal
};

// Bytes of a live handle: 60 where pointers take four bytes; the record's own
// size where they take more.
constexpr int kLiveHandleSize = sizeof(LiveSequenceData) > 60 ? static_cast<int>(sizeof(LiveSequenceData)) : 60;
// Bytes of a flat handle: 'KeyG' hosts get the large one (then trimmed).
constexpr int kFlatSizeKeyG = 5000000;
constexpr int kFlatSize = 50000;
// The project text starts here in a flat handle.
constexpr int kFlatTextOffset = 8;

class SequenceHandle {
public:
    explicit SequenceHandle(PF_InData* in);
    ~SequenceHandle();

    SequenceHandle(const SequenceHandle&) = delete;
    SequenceHandle& operator=(const SequenceHandle&) = delete;

    void attach(PF_Handle handle);
    // Releases the held handle (deleting a live instance's editor and
    // disposing the handle with the dispose flag), then attaches the new one.
    void reset(PF_Handle newHandle, bool dispose);

    bool isLive() const { return live_; }
    void* data() const { return data_; }
    PF_Handle handle() const { return handle_; }
    LiveSequenceData* liveRecord() const { return live_ ? static_cast<LiveSequenceData*>(data_) : nullptr; }
    // The handle's size when it was attached.
    int size() const { return size_; }
    // True when the held data starts with the four characters (within its size).
    bool startsWith(const char tag[4]) const;

private:
    void* data_ = nullptr;
    PF_Handle handle_ = nullptr;
    bool live_ = false;
    bool locked_ = false;
    int size_ = 0;
};

void AllowLiveSequenceData(bool flag);
bool IsProjectCorrupt();

PF_Err SequenceSetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, bool fullStart);
PF_Err SequenceResetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                       SequenceHandle* holder);
PF_Err SequenceFlatten(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                       SequenceHandle* holder);
// Sequence Setdown's release: the held handle is let go with the dispose flag;
// a flat handle that replaced a live one also takes the pending editor and
// live handle with it.
void SequenceSetdown(SequenceHandle* holder);

// Test hooks: pending live handles not yet taken back, and a reset of this
// part's process-wide state.
int PendingLiveHandleCount();
void ResetSequenceStateForTests();
