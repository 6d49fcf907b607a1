// SceneHandleStream: the keyword text stream over host memory handles, which
// carries the project text in the host's sequence data.
//
// Input is read line by line from the locked handle (empty lines skipped, a
// line of 49,999 bytes or more split there) and ends at the token
// "**EndOfStream**".  Output grows the handle as needed; endStream writes the
// end marker and trims the handle to the text plus one zero byte.
#pragma once

#include "platform/hostsdk/hostsdk.h"
#include "scene/SceneStream.h"

class SceneHandleStream : public SceneStream {
public:
    explicit SceneHandleStream(SceneRecord* root);
    ~SceneHandleStream() override;

    int writeLine() override;
    int writeBytes(const void* data, int n) override;
    bool hasInput() override;
    int position() override;
    int readToken(char* buffer, int capacity) override;
    // -3 when there is no input or fewer than n bytes remain.
    int readBytes(void* data, int n) override;
    bool hasOutput() override;

    // Locks the handle and reads the text from offset on, up to the zero byte
    // that closes it (when the handle ends with one); 0.  The positions the
    // stream gives count from offset: byte 0 is the text's first.
    int attachInput(PF_Handle handle, int offset);
    // Locks the handle and writes from offset on; the handle grows by at least
    // its size minus the offset (the growth step) and at least doubles.  0.
    int attachOutput(PF_Handle handle, int offset);
    // Writes the "**EndOfStream**" line and trims the handle to the bytes used
    // plus one, which holds a zero.  Without an output handle the writers
    // answer -1; a handle that cannot grow throws the out-of-memory failure.
    int endStream();

    // Bytes of the output handle in use (from its start).
    int bytesUsed() const { return static_cast<int>(writePtr_ - outData_); }

private:
    // Reads the next non-empty line into the line buffer; false at the end.
    bool readNextLine();
    // Makes room for n more bytes, growing the handle geometrically; throws the
    // out-of-memory failure when the handle cannot grow.
    void ensureRoom(int n);
    void put(const char* data, int n);

    PF_Handle inHandle_;
    const char* inData_;
    int inSize_;
    int inOffset_;
    int inStart_;  // where the text starts in the handle
    char readLine_[kSceneLineCapacity];
    char* readCursor_;

    PF_Handle outHandle_;
    char* outData_;
    char* writePtr_;
    int outFree_;
    int growStep_;
};
