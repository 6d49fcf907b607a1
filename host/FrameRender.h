// The host's Render command: the scene at the frame's time (or the
// motion-blur passes over the shutter), rendered by the instance's render view
// and written into the host's output world.
#pragma once

#include "core/Color.h"
#include "platform/hostsdk/hostsdk.h"

class DimenRenderView;

// What a frame's render takes from the host's frame, worked out once per
// Render command and used by every pass.
struct FrameSetup {
    // The render size: the input layer's (else the input record's frame, else
    // the output world's).
    int inputWidth = 0;
    int inputHeight = 0;
    // Output pixel to rendered pixel (RenderScale of each axis).
    double xScale = 1.0;
    double yScale = 1.0;
    // The frame's pixel aspect ('MOTN' hosts map a ratio of 1 by frame size).
    float pixelAspect = 1.0f;
    // "Composite On Original" is on.
    bool composite = false;
    // Draft quality: drawn by OpenGL into the view's bitmap, one pass.
    bool draft = false;
};
FrameSetup DescribeFrame(PF_InData* in, PF_ParamDef* params[], const PF_LayerDef* output);

// Command 11 for a live instance.
PF_Err RenderCommand(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output);
// One frame at the time the scene shows now, into the output world.
PF_Err RenderFrame(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output, const FrameSetup& frame);
// The abort callback while a frame renders; context is the host's input record.
void ReportRenderProgress(void* context, int done, int total);

// Render scale of one axis: 1 for equal sizes; the truncated quotient when
// the output is smaller; the real ratio when it is larger.
double RenderScale(int inputSize, int outputSize);

// Times of the motion-blur passes: current + step x (i x shutter / passes + phase),
// truncated toward zero and clamped to the host's time range.
int PassTime(int currentTime, int timeStep, int pass, int passes, double shutter, double phase);

struct CopyOutOptions {
    bool composite = false;
    bool alphaMask = false;
    ColorRGBA background;
    double xScale = 1.0;
    double yScale = 1.0;
};
// Writes the view's rendered pixels into output (output row 0 is the render's
// top row), over the input layer when compositing.  False for an output
// world that cannot be written (no pixels, a row stride shorter than a row).
bool CopyRenderToOutput(DimenRenderView* view, const PF_LayerDef* input, PF_LayerDef* output,
                        const CopyOutOptions& options);
