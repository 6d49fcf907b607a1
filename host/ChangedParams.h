// One changed parameter applied to the scene at once (Update Params UI).
#pragma once

#include "platform/hostsdk/hostsdk.h"

// Applies the parameter of the full-table index to the scene; always 0.
PF_Err ApplyChangedParam(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, int index);
// Command 14: the parameters into the scene, then the recorded changed
// parameter (unless a panel click or drag is under way).
PF_Err UpdateParamsUICommand(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                             int changedParam);
