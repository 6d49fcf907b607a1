// The AVI writer: a movie file from device-independent bitmaps, optionally
// through a codec the user picks, with a sound track from sample data or a
// WAV file.  Every call answers an AVIFile result code and never throws;
// after an AVIFile failure the writer refuses everything but closing with
// AVIERR_ERROR.
#pragma once

#include "platform/media/avifile.h"
#include "platform/win/win_types.h"

// Sources of addAviWav: a WAV file image in memory, or a file name.
#define SND_MEMORY 0x0004
#define SND_FILENAME 0x00020000L

struct AviWriter {
    PAVIFILE file = nullptr;
    WAVEFORMATEX audioFormat{};  // all 0 until known
    DWORD framePeriod = 0;       // milliseconds per video frame
    PAVISTREAM audio = nullptr;
    PAVISTREAM video = nullptr;
    PAVISTREAM compressed = nullptr;
    DWORD frameCount = 0;   // the next frame's index
    DWORD sampleCount = 0;  // the next sound block's index
    bool failed = false;
};

// Opens path for writing (creating it); null when it cannot be opened or the
// writer cannot be allocated.  The audio format (18 bytes) is copied when given.
AviWriter* createAviWriter(const char* path, DWORD framePeriod, const WAVEFORMATEX* audioFormat);
// Releases the streams and the file (which completes it) and deletes the
// writer; AVIERR_BADHANDLE for null.
HRESULT closeAviWriter(AviWriter* writer);
// Makes the compressed video stream with the options (or zeroed ones), asking
// the user first when askUser is set; the stream's rate is frameRate.
HRESULT setAviVideoCompression(AviWriter* writer, HBITMAP bitmap, AVICOMPRESSOPTIONS* options, DWORD frameRate,
                               bool askUser, HWND parent);
// Writes the DIB section's pixels as the next frame (a key frame).
HRESULT addAviFrame(AviWriter* writer, HBITMAP bitmap);
// Writes bytes of sample data in the writer's audio format (whole blocks).
HRESULT addAviAudio(AviWriter* writer, const void* data, DWORD bytes);
// Writes the sound of a RIFF WAVE file: flags SND_FILENAME (source is a path)
// or SND_MEMORY (source is a file image of memoryBytes bytes).
HRESULT addAviWav(AviWriter* writer, const void* source, DWORD flags, DWORD memoryBytes = 0);
// The text of a result code copied into text (at most length - 1 characters
// and a terminator); answers the full text's length.
int formatAviMessage(HRESULT code, char* text, int length);
