// The settings of a software or OpenGL render: size, resolution, channels,
// anti-aliasing grid, tiling, shadows, softening and pixel aspect.
#pragma once

#include <cstdint>

// Bits of RenderSettings::flags.
enum { RenderFlagShadows = 0x1, RenderFlagDefault = 0x2 };

struct RenderSettings {
    std::uint32_t flags = 0x2;
    double width = 640.0;
    double height = 480.0;
    int sizeUnit = 0;
    double dpi = 72.0;
    unsigned char channels = 4;
    unsigned char bitsPerChannel = 8;
    unsigned char samplesPerAxis = 3;
    unsigned char smoothFlag = 1;
    int limit = 10000;
    int mode = 1;
    int windowLeft = 0;
    int windowRight = 639;
    int windowBottom = 0;
    int windowTop = 479;
    short tileColumns = 4;
    short tileRows = 2;
    unsigned char shadowFlag = 1;
    int softenMode = 0;
    float softenRadius = 2.5f;
    float softenContrast = 1.0f;
    int shadowMapSize = 512;
    float pixelAspect = 1.0f;
    int mode2 = 1;
    int unpremultiply = 1;
    double cameraAspect = 0.0;
    // An option the render tab sets (0 or 1); no render reads it.
    int renderOption = 0;
    int renderWhat = 1;
    int renderFields = 4;
    unsigned char renderSelectedOnly = 0;
    unsigned char keepAuxiliary = 0;
    unsigned char shadeShadowFragments = 0;

    void setFlag(std::uint32_t bits, bool on)
    {
        if (on)
            flags |= bits;
        else
            flags &= ~bits;
    }
    bool hasFlag(std::uint32_t bits) const { return (flags & bits) != 0; }
};

// The anti-alias level table (levels 1 to 17).
struct AntiAliasLevel {
    int samplesPerAxis;
    int softenMode;
    float softenRadius;
    const char* label;
};
extern const AntiAliasLevel kAntiAliasLevels[17];

// The pixel-aspect presets (1 to 10).
struct PixelAspectPreset {
    float value;
    const char* label;
};
extern const PixelAspectPreset kPixelAspectPresets[10];
