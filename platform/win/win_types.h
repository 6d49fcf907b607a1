// Basic types, handles and helper macros of the Win32 subset our code is written against.
#pragma once

#include <cstddef>
#include <cstdint>

// Declares fixed-width integer names, opaque handles, small geometry structs and the packing
// macros that the windowing code builds on. Message parameters carry two 16-bit halves or a
// pointer, so WPARAM, LPARAM and LRESULT are as wide as a pointer, and the MAKE, LOWORD and
// GET_X_LPARAM families convert between both readings. Failures travel beside return values
// through SetLastError and GetLastError.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
// The 32-bit types rest on fixed-width integers because long is 64 bits wide on many 64-bit Unix
// targets, which would change struct layouts and wraparound.
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef wchar_t WCHAR;
typedef float FLOAT;
typedef std::size_t SIZE_T;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;
typedef LONG* LPLONG;
// COM-style result: 0 for success, negative for failure.
typedef LONG HRESULT;
typedef int* LPINT;
typedef WORD* LPWORD;

// Handles.  Each kind is a distinct opaque pointer so that mixing them up does not compile.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef struct DmxWindow_* HWND;
typedef struct DmxInstance_* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct DmxIcon_* HICON;
// An alias, not a kind of its own: icons and cursors can be passed for one another without a cast.
typedef HICON HCURSOR;
typedef struct DmxDC_* HDC;
// Being void*, this accepts a pen, brush, font, bitmap or region handle without a cast, but going
// back to the specific kind needs one.
typedef void* HGDIOBJ;
typedef struct DmxPen_* HPEN;
typedef struct DmxBrush_* HBRUSH;
typedef struct DmxFont_* HFONT;
typedef struct DmxBitmap_* HBITMAP;
typedef struct DmxRegion_* HRGN;
typedef struct DmxPalette_* HPALETTE;
typedef struct DmxMenu_* HMENU;
typedef struct DmxAccel_* HACCEL;
typedef struct DmxResInfo_* HRSRC;
typedef void* HGLOBAL;
typedef void* HLOCAL;
typedef struct DmxImc_* HIMC;
typedef struct DmxKey_* HKEY;
typedef HKEY* PHKEY;

#ifndef NULL
#define NULL 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
// All bits set, so it differs from a null handle; a test against NULL does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

#define CALLBACK
#define WINAPI
#define APIENTRY

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct POINTS {
    SHORT x;
    SHORT y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Integer resource names: the number travels in the low word of the name pointer.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
// True when nothing is set above the low 16 bits. A null pointer passes too, so callers that treat
// null differently must test for it first.
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#define MAKEINTATOM(i) MAKEINTRESOURCEA(i)

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The first argument lands in the low half: MAKELONG(2, 1) is 0x00010002, or 65538.
#define MAKELONG(a, b)                                            \
    (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(a)) | \
                       (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The step through DWORD keeps a set top bit from being sign-extended into the upper half of a
// 64-bit value.
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Goes through short so that coordinates left of or above the origin survive: a low word of 0xFFFF
// reads as -1, not 65535.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red sits in the lowest byte, so RGB(1, 2, 3) is 0x00030201. Each channel is cut to 8 bits first,
// and 256 becomes 0.
#define RGB(r, g, b)                                                                                  \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xff))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xff))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xff))

// Error codes reported through GetLastError.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

DWORD GetLastError();
void SetLastError(DWORD code);
