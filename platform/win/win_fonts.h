// Installed fonts as the Win32 calls see them: the registry key that lists the
// machine's TrueType fonts, the "SystemRoot" environment value, the family
// enumeration and per-character widths.  The machine's installed TrueType
// files stand in for the Windows fonts folder.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_gdi.h"
#include "platform/win/win_types.h"

// ---- Registry -------------------------------------------------------------------------------
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define KEY_READ 0x20019
#define REG_SZ 1
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L

// Only "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts" of HKEY_LOCAL_MACHINE exists.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, PHKEY result);
// Value index of the open key: its name and data (a REG_SZ text).  Buffers too
// small for the name or the data give ERROR_MORE_DATA; past the last value
// ERROR_NO_MORE_ITEMS.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataLength);
LONG RegCloseKey(HKEY key);

// The environment's value; "SystemRoot" when unset answers the folder whose
// "fonts" folder holds the installed font files.  Answers the length copied
// (without the terminator), the size needed when buffer is too small, 0 when
// the variable does not exist.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// ---- Font enumeration -------------------------------------------------------------------------
#define TRUETYPE_FONTTYPE 4
#define OUT_TT_ONLY_PRECIS 7
#define LF_FULLFACESIZE 64

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};

// The LOGFONTA passed is the elfLogFont member of an ENUMLOGFONTEXA.
typedef int (*FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
// One callback per installed family; ends early when the callback answers 0.
int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA callback, LPARAM data, DWORD flags);
// Advance widths of the characters first .. last in the DC's font, in pixels.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
// The same for 16-bit character codes (the codes are Unicode in both).
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths);

// ---- The installed faces ----------------------------------------------------------------------
struct InstalledFace {
    std::string path;      // the font file
    std::string relative;  // its path below the fonts folder
    int index = 0;         // member of a collection
    std::string family;    // name ID 1
    std::string fullName;  // name ID 4
    std::string style;     // name ID 2
    int weight = 400;
    bool italic = false;
    int unitsPerEm = 2048;
    int winAscent = 0, winDescent = 0, advanceWidthMax = 0;
    int avgCharWidth = 0;  // OS/2 xAvgCharWidth, or the mean advance of a-z and A-Z
};

// The installed faces with TrueType outlines (read once).
const std::vector<InstalledFace>& InstalledFaces();
// The face CreateFontA's font resolves to among the installed faces: by family
// name, then by full name, with the nearest weight and italic; null when none.
const InstalledFace* MatchInstalledFace(const LOGFONTA& font);
// The em height in pixels that a font height asks of an installed face: a
// negative height is the em, a positive one the cell (usWinAscent plus
// usWinDescent), 0 the default of 12.
long InstalledFaceEmPixels(const InstalledFace& face, LONG height);
// Text metrics of an installed face at the font's height (tmAscent and
// tmDescent from OS/2 usWinAscent and usWinDescent, tmMaxCharWidth from hhea
// advanceWidthMax, tmAveCharWidth from OS/2 xAvgCharWidth, each scaled to the
// em height and rounded); FALSE when the font matches no installed face.
BOOL InstalledFaceMetrics(HFONT font, TEXTMETRICA* metrics);

// The FreeType face of a font file's member, opened once and kept open for the process (the
// layer's text drawing and measuring share it); null when the file cannot be read as a font.
struct FT_FaceRec_;
FT_FaceRec_* OpenFontFace(const std::string& path, long member);

// Test hooks: fixed registry values (name, data) and families (full name of
// the family as EnumFontFamiliesExA reports it); ResetFontRegistry returns to
// the installed fonts.
void SetFontRegistry(const std::vector<std::pair<std::string, std::string>>& values,
                     const std::vector<std::string>& families);
void ResetFontRegistry();
