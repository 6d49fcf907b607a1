// Sequence data and project flattening.
#include "host/SequenceData.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "host/Bridge.h"
#include "host/EffectServices.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "images/ImageCache.h"
#include "platform/win/win32.h"

namespace {

bool liveAllowed = false;
bool projectCorrupt = false;

// Each live handle that a flatten replaced, paired with the flat handle that
// replaced it: only that flat handle brings it back.
struct PendingPair {
    PF_Handle flat;
    PF_Handle live;
};
std::vector<PendingPair> pending;

// The editors this process made and has not deleted: a live record naming
// any other editor came from elsewhere (a saved project) and is not followed.
std::vector<EditorApp*> liveEditors;

bool KnownEditor(EditorApp* editor)
{
    for (EditorApp* e : liveEditors)
        if (e == editor)
            return true;
    return false;
}

void ForgetEditor(EditorApp* editor)
{
    for (size_t i = 0; i < liveEditors.size(); ++i)
        if (liveEditors[i] == editor) {
            liveEditors.erase(liveEditors.begin() + static_cast<long>(i));
            return;
        }
}

void DeleteEditor(EffectInstanceServices* s, EditorApp* editor)
{
    ForgetEditor(editor);
    if (s)
        s->deleteEditor(editor);
}

void ForgetPendingLive(PF_Handle live)
{
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].live == live)
            pending.erase(pending.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

int FindPendingFlat(PF_Handle flat)
{
    if (!flat)
        return -1;
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i].flat == flat)
            return static_cast<int>(i);
    return -1;
}

void FlushImages()
{
    FlushImageCache();
}

}  // namespace

void AllowLiveSequenceData(bool flag)
{
    liveAllowed = flag;
}

bool IsProjectCorrupt()
{
    return projectCorrupt;
}

int PendingLiveHandleCount()
{
    return static_cast<int>(pending.size());
}

void ResetSequenceStateForTests()
{
    liveAllowed = false;
    projectCorrupt = false;
    pending.clear();
    liveEditors.clear();
}

// ---- SequenceHandle -------------------------------------------------------------------

SequenceHandle::SequenceHandle(PF_InData* in)
{
    attach(in ? in->sequence_data : nullptr);
}

SequenceHandle::~SequenceHandle()
{
    if (handle_ && locked_)
        HostUnlockHandle(handle_);
}

bool SequenceHandle::startsWith(const char tag[4]) const
{
    return data_ && size_ >= 4 && std::memcmp(data_, tag, 4) == 0;
}

void SequenceHandle::attach(PF_Handle handle)
{
    live_ = false;
    locked_ = false;
    handle_ = handle;
    size_ = 0;
    data_ = nullptr;
    if (!handle)
        return;
    data_ = HostLockHandle(handle);
    if (!data_)
        return;
    locked_ = true;
    size_ = HostHandleSize(handle);
    if (!startsWith("LIVE"))
        return;
    if (!liveAllowed) {
        projectCorrupt = true;
        return;
    }
    // Too short to hold the record: no usable data.
    if (size_ < static_cast<int>(sizeof(LiveSequenceData)))
        return;
    LiveSequenceData* record = static_cast<LiveSequenceData*>(data_);
    if (!KnownEditor(record->editor)) {
        // Live data this process did not make: a saved project's, never followed.
        projectCorrupt = true;
        return;
    }
    // This process's own instances stay usable (and can be set down) after a
    // corrupt project was seen.
    live_ = true;
    if (EffectInstanceServices* s = Services()) {
        s->makeCurrent(record->editor);
        s->applyHardShadingAngle();
    }
    ForgetPendingLive(handle);
}

void SequenceHandle::reset(PF_Handle newHandle, bool dispose)
{
    FlushImages();
    if (handle_) {
        if (locked_) {
            if (live_ && dispose) {
                LiveSequenceData* record = static_cast<LiveSequenceData*>(data_);
                DeleteEditor(Services(), record->editor);
                record->editor = nullptr;
            }
            HostUnlockHandle(handle_);
            locked_ = false;
        }
        // The handle being attached again is not let go.
        if (dispose && handle_ != newHandle)
            HostDisposeHandle(handle_);
    }
    handle_ = nullptr;
    data_ = nullptr;
    live_ = false;
    attach(newHandle);
}

// ---- The commands -------------------------------------------------------------------------

namespace {

void InitLiveRecord(LiveSequenceData* record, EditorApp* editor)
{
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->tag, "LIVE", 4);
    record->renderPrepared = 0;
    record->editor = editor;
}

void FinishLiveRecord(LiveSequenceData* record)
{
    record->changedParam = 0;
    record->reserved2 = 0;
    record->panelPrepared = 0;
    record->savedHostWindow = nullptr;
    record->savedCapturedControl = nullptr;
    record->savedLastClickTime = 0;
    for (int32_t& v : record->savedToolkit)
        v = -1;
    record->savedLastClickPoint[0] = -1;
    record->savedLastClickPoint[1] = -1;
}

}  // namespace

PF_Err SequenceSetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef*, bool fullStart)
{
    EffectInstanceServices* s = Services();
    if (!s)
        throw eDimenErrorNoEditorServices;
    PF_Err result = 0;
    PF_Handle handle = HostNewHandle(kLiveHandleSize);
    if (!handle)
        ThrowOutOfMemory();
    out->sequence_data = handle;
    LiveSequenceData* record = static_cast<LiveSequenceData*>(HostLockHandle(handle));
    if (!record) {
        out->sequence_data = nullptr;
        HostDisposeHandle(handle);
        ThrowOutOfMemory();
    }
    std::memset(record, 0, static_cast<size_t>(kLiveHandleSize));
    InitLiveRecord(record, nullptr);

    EditorApp* editor = nullptr;
    try {
        editor = s->createEditor();
        liveEditors.push_back(editor);
        record->editor = editor;
        s->makeCurrent(editor);
        if (!s->initEditor(editor))
            result = PF_Err_INTERNAL_STRUCT_DAMAGED;
        if (result == 0) {
            s->makeCurrent(editor);
            FinishLiveRecord(record);
            // This instance's live handle is not anybody's pending one.
            ForgetPendingLive(handle);
            Bridge().setUpShown = false;
            s->setSetUpShown(false);
            s->applyHardShadingAngle();
            if (fullStart) {
                s->startSession();
                // The frame's size and pixel aspect are known before the artwork comes in, so that
                // the start-up view frames the artwork in the frame's shape.
                double aspect = in->pixel_aspect_ratio.den != 0
                                    ? static_cast<double>(in->pixel_aspect_ratio.num) /
                                          static_cast<double>(in->pixel_aspect_ratio.den)
                                    : 1.0;
                s->setRenderSize(static_cast<double>(in->width), static_cast<double>(in->height));
                s->setPixelAspect(static_cast<float>(aspect));
                if (s->importStartupArtwork(HostMainWindow()) != 0) {
                    result = PF_Err_INTERNAL_STRUCT_DAMAGED;
                } else {
                    s->clearSelection();
                    s->installLayerMapPlaceholder();
                    s->pushCameraAndLightsToBoth();
                    // A frame is rendered through the camera parameters: they take the start-up
                    // view, as the panel's update-camera button gives them the set-up window's.
                    if (HostParamsReachable(params, kParamCameraOrthoSize))
                        UpdateParamsWithDimen(in, params, 0);
                }
            }
        }
    } catch (...) {
        // The half-made instance goes with the failure.
        if (editor)
            DeleteEditor(s, editor);
        HostUnlockHandle(handle);
        HostDisposeHandle(handle);
        out->sequence_data = nullptr;
        throw;
    }
    HostUnlockHandle(handle);
    if (result != 0) {
        // A failed start leaves no instance behind.
        if (editor)
            DeleteEditor(s, editor);
        HostDisposeHandle(handle);
        out->sequence_data = nullptr;
    }
    return result;
}

PF_Err SequenceResetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                       SequenceHandle* holder)
{
    if (!holder || !in->sequence_data)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    FlushImages();
    EffectInstanceServices* s = Services();

    // The host resets the instance it just flattened: the live handle that
    // this flat handle replaced comes back as it was.
    int pair = FindPendingFlat(holder->handle());
    if (pair >= 0) {
        PF_Handle live = pending[static_cast<size_t>(pair)].live;
        pending.erase(pending.begin() + pair);
        holder->reset(live, true);
        out->sequence_data = live;
        in->sequence_data = live;
        return PF_Err_NONE;
    }
    out->sequence_data = nullptr;
    if (holder->isLive()) {
        out->sequence_data = in->sequence_data;
        return PF_Err_NONE;
    }
    // Flat data holds at least its tag and stored size.
    if (holder->startsWith("FLAT") && holder->size() >= kFlatTextOffset && s) {
        PF_Handle flat = holder->handle();
        const unsigned char* bytes = static_cast<const unsigned char*>(holder->data());
        // The stored size, read only when the handle holds it.
        uint32_t stored = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
                          (static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
        PF_Err err = SequenceSetup(in, out, params, output, false);
        if (err != 0)
            return err;
        HostUnlockHandle(flat);
        int result = 0;
        bool read = false;
        if (flat && stored != 0 && holder->size() > kFlatTextOffset) {
            read = true;
            result = s->readFromMemory(flat, kFlatTextOffset, !s->isSetUpShown());
            if (result != 0)
                result = s->startSession();
        } else {
            // Flat data without text (stored size 0): the instance starts a new document.
            s->startSession();
        }
        HostLockHandle(flat);
        holder->reset(out->sequence_data, true);
        if (read && result != 0)
            return PF_Err_INTERNAL_STRUCT_DAMAGED;
        s->selectObjectSet(0);
        s->pushCameraAndLightsToBoth();
        s->installLayerMapPlaceholder();
        return PF_Err_NONE;
    }
    holder->reset(nullptr, false);
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
}

PF_Err SequenceFlatten(PF_InData* in, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*, SequenceHandle* holder)
{
    EffectInstanceServices* s = Services();
    static const char kSaveError[] =
        "An Dimensiator save error has occurred.\rThis file is now corrupt. Do NOT save this file over an "
        "existing file.";
    auto fail = [&](PF_Err code) {
        if (s && !s->isSilent())
            MessageBoxA(nullptr, kSaveError, "Attention !", MB_OK);
        out->sequence_data = nullptr;
        return code;
    };
    if (!holder || !holder->isLive() || !s)
        return fail(PF_Err_INTERNAL_STRUCT_DAMAGED);
    PF_Handle live = in->sequence_data;
    try {
        const bool keyG = HostIs(in, "KeyG");
        const int size = keyG ? kFlatSizeKeyG : kFlatSize;
        PF_Handle flat = HostNewHandle(size);
        if (!flat) {
            out->sequence_data = nullptr;
            return PF_Err_GENERAL;
        }
        s->pushForWriting();
        int written = 0;
        int err = 0;
        try {
            err = s->writeToMemory(flat, kFlatTextOffset, size, &written);
        } catch (...) {
            s->restoreAfterWriting();
            HostDisposeHandle(flat);
            throw;
        }
        s->restoreAfterWriting();
        if (err != 0) {
            HostDisposeHandle(flat);
            return PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        if (keyG && written > 0 && written < HostHandleSize(flat))
            HostResizeHandle(written, &flat);
        unsigned char* bytes = static_cast<unsigned char*>(HostLockHandle(flat));
        int hostSize = HostHandleSize(flat);
        if (!bytes || hostSize < kFlatTextOffset) {
            if (bytes)
                HostUnlockHandle(flat);
            HostDisposeHandle(flat);
            return fail(PF_Err_INTERNAL_STRUCT_DAMAGED);
        }
        std::memcpy(bytes, "FLAT", 4);
        uint32_t n = static_cast<uint32_t>(hostSize);
        bytes[4] = static_cast<unsigned char>(n & 0xff);
        bytes[5] = static_cast<unsigned char>((n >> 8) & 0xff);
        bytes[6] = static_cast<unsigned char>((n >> 16) & 0xff);
        bytes[7] = static_cast<unsigned char>((n >> 24) & 0xff);
        HostUnlockHandle(flat);
        holder->reset(flat, false);
        ForgetPendingLive(live);
        pending.push_back(PendingPair{flat, live});
        out->sequence_data = flat;
        return PF_Err_NONE;
    } catch (...) {
        return fail(PF_Err_INTERNAL_STRUCT_DAMAGED);
    }
}

void SequenceSetdown(SequenceHandle* holder)
{
    PF_Handle held = holder->handle();
    int pair = FindPendingFlat(held);
    if (pair >= 0) {
        PF_Handle live = pending[static_cast<size_t>(pair)].live;
        pending.erase(pending.begin() + pair);
        // The instance that was flattened and never reset goes with its flat data.
        SequenceHandle pendingHolder(nullptr);
        pendingHolder.attach(live);
        pendingHolder.reset(nullptr, true);
    }
    holder->reset(nullptr, true);
}
