// The AVIFile services as the program uses them, writing RIFF AVI 1.0 files
// with uncompressed video frames and PCM sound.
//
// A file opened for writing gets streams in the order they are created; each
// stream takes its format once and then samples at increasing positions.
// Video frames go through a compressed stream made over a file stream, whose
// only compressor stores full frames ("DIB "); frames are stored bottom-up
// with a positive height whatever the bitmap's row order.  The file is
// complete (headers, index) when its last reference, or the last stream's,
// is released.  A write that would take the file past 2 GiB - 1 is refused
// and leaves the file valid.
#pragma once

#include "platform/win/win_types.h"

typedef DWORD FOURCC;
#define mmioFOURCC(a, b, c, d)                                                                      \
    (static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) | \
     (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24))
#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define streamtypeAUDIO mmioFOURCC('a', 'u', 'd', 's')
#define comptypeDIB mmioFOURCC('D', 'I', 'B', ' ')

// Open modes.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_CREATE 0x1000

#define AVIIF_KEYFRAME 0x00000010L

// Compression option flags.
#define AVICOMPRESSF_INTERLEAVE 0x00000001
#define AVICOMPRESSF_DATARATE 0x00000002
#define AVICOMPRESSF_KEYFRAMES 0x00000004
#define AVICOMPRESSF_VALID 0x00000008
// What AVISaveOptions offers.
#define ICMF_CHOOSE_KEYFRAME 0x0001
#define ICMF_CHOOSE_DATARATE 0x0002

// Result codes.
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED static_cast<HRESULT>(0x80044065)
#define AVIERR_BADFORMAT static_cast<HRESULT>(0x80044066)
#define AVIERR_MEMORY static_cast<HRESULT>(0x80044067)
#define AVIERR_INTERNAL static_cast<HRESULT>(0x80044068)
#define AVIERR_BADFLAGS static_cast<HRESULT>(0x80044069)
#define AVIERR_BADPARAM static_cast<HRESULT>(0x8004406A)
#define AVIERR_BADSIZE static_cast<HRESULT>(0x8004406B)
#define AVIERR_BADHANDLE static_cast<HRESULT>(0x8004406C)
#define AVIERR_FILEREAD static_cast<HRESULT>(0x8004406D)
#define AVIERR_FILEWRITE static_cast<HRESULT>(0x8004406E)
#define AVIERR_FILEOPEN static_cast<HRESULT>(0x8004406F)
#define AVIERR_COMPRESSOR static_cast<HRESULT>(0x80044070)
#define AVIERR_NOCOMPRESSOR static_cast<HRESULT>(0x80044071)
#define AVIERR_READONLY static_cast<HRESULT>(0x80044072)
#define AVIERR_BUFFERTOOSMALL static_cast<HRESULT>(0x80044074)
#define AVIERR_CANTCOMPRESS static_cast<HRESULT>(0x80044075)
#define AVIERR_USERABORT static_cast<HRESULT>(0x800440C6)
#define AVIERR_ERROR static_cast<HRESULT>(0x800440C7)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154)

#define WAVE_FORMAT_PCM 1

// The 18-byte wave format record.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format record is 18 bytes");

struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;  // rate / scale = samples per second
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};

struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
typedef AVICOMPRESSOPTIONS* LPAVICOMPRESSOPTIONS;

typedef struct DmxAviFile_* PAVIFILE;
typedef struct DmxAviStream_* PAVISTREAM;

// Balanced calls around the use of the services.
void AVIFileInit();
void AVIFileExit();
// Creates (or empties) the file at path for writing; mode must hold OF_CREATE
// and OF_WRITE (reading is not supported).  The handler is not read.
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, LPVOID handler);
// A new stream of the file, numbered in creation order.  Video and audio
// streams need a non-zero scale and rate.
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
// A stream that compresses into source (a video stream); the handler must be
// 0 or "DIB " (full frames), else AVIERR_NOCOMPRESSOR.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                LPVOID handler);
// The stream's format, set once before its first sample: a bitmap
// information header (with its colour table) for video, a wave format for
// audio.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
// Appends samples at start.  Through a compressed stream each sample is one
// frame of exactly the format's image size (else AVIERR_BADSIZE).
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileRelease(PAVIFILE file);

// The codec dialog: the compressor "Full Frames (Uncompressed)" and, as flags
// ask, a key-frame interval and a data rate.  OK fills options[0] (handler
// "DIB ") and answers TRUE; Cancel answers FALSE.
BOOL AVISaveOptions(HWND parent, UINT flags, int streams, PAVISTREAM* streamList, LPAVICOMPRESSOPTIONS* options);
// Frees what AVISaveOptions attached to the options (formats and parameters).
HRESULT AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options);

// Dialog template and control ids of the codec dialog.
enum : int {
    kAviOptionsDialog = 30200,
    kAviOptionsCompressor = 30201,
    kAviOptionsKeyFrames = 30202,
    kAviOptionsKeyFrameEvery = 30203,
    kAviOptionsDataRate = 30204,
    kAviOptionsBytesPerSecond = 30205
};
