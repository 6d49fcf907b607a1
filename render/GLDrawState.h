// The drawing state of one render view: shading style, texture display,
// interface elements and colours, guides, frame size and aspect, the pass
// offset of accumulation passes and the cached background texture.  The
// OpenGL scene renderer reads it; a render that needs a variant copies it.
#pragma once

#include "core/Color.h"
#include "core/Vector.h"

// Display flags.
enum { DisplayColorMaps = 0x1, DisplayReflectionMaps = 0x2, DisplayHighQualityTextures = 0x4 };

// Draw-mode flags.
enum { DrawGroundGrid = 0x1, DrawInterface = 0x2, DrawFrameOverlay = 0x4, DrawLightIcons = 0x10 };

struct GLDrawState {
    unsigned char shadingStyle = 2;  // 0 unlit flat colour, 1 lit flat, 2 lit smooth
    unsigned char spareFlag = 0;
    unsigned char displayFlags = 0;
    unsigned char drawModeFlags = 0xEF;
    ColorRGBA backgroundColor{0.9f, 0.9f, 0.9f, 1.0f};
    ColorRGBA plainObjectColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA selectionColor{0.0f, 1.0f, 0.0f, 1.0f};
    ColorRGBA firstSelectionColor{1.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA groupSelectionColor{0.278f, 0.22f, 0.843f, 1.0f};
    float gridHeight = 0.0f;
    float gridExtent = 1200.0f;
    float gridSpacing = 20.0f;
    ColorRGBA furtherColors[6] = {{0.0f, 0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 0.5f},   {0.7f, 0.7f, 1.0f, 0.5f},
                                  {1.0f, 0.7f, 0.7f, 0.5f}, {0.75f, 0.75f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.0f, 1.0f}};
    ColorRGBA checkerColor{1.0f, 1.0f, 1.0f, 1.0f};
    int checkerWidth = 0;
    int checkerHeight = 0;
    unsigned int backgroundTexture = 0;  // OpenGL texture name, 0 = none
    unsigned char pivotAxes = 0;
    unsigned char alphaCheckers = 0;
    unsigned char actionSafe = 0;
    unsigned char titleSafe = 0;
    unsigned char lowerThird = 0;
    unsigned char upperThird = 0;
    unsigned char fieldGrid12 = 0;
    unsigned char inside4x3Of16x9 = 0;
    unsigned char showPaths = 0;
    int displayPathType = 3;
    int outputMode = 0;
    float drawPixelAspect = 1.0f;
    float frameAspect = 0.0f;
    int frameExtentWidth = 0;
    int frameExtentHeight = 0;
    Vector2 drawSize{300.0, 200.0};
    Vector2 passOffset{0.5, 0.5};
    unsigned char editorView = 1;
    unsigned char drawObjects = 1;
    unsigned char transparency = 0;
    unsigned char sorted = 0;
    unsigned char opaqueOnly = 0;
    unsigned char releaseTextures = 1;

    // Depth-sorted transparency is on.
    bool sortedTransparency() const { return transparency == 1 && sorted == 1 && opaqueOnly == 0; }
};
