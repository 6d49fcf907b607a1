/* The symbol the host looks for: "main", with the host's six arguments.  The
   compiler knows the function by another name (main is special to it); the
   assembler label gives it the exported one. */
typedef int PF_Err;
struct PF_InData;
struct PF_OutData;
struct PF_ParamDef;
struct PF_LayerDef;

/* The library's services, installed once at the first call (startup.cpp). */
extern void DimensiatorStartUp(void);

extern PF_Err DimensiatorEntry(int cmd, struct PF_InData* in_data, struct PF_OutData* out_data,
                               struct PF_ParamDef* params[], struct PF_LayerDef* output, void* extra);

__attribute__((visibility("default"))) PF_Err DimensiatorEffectMain(int cmd, struct PF_InData* in_data,
                                                                    struct PF_OutData* out_data,
                                                                    struct PF_ParamDef* params[],
                                                                    struct PF_LayerDef* output,
                                                                    void* extra) __asm__("main");

PF_Err DimensiatorEffectMain(int cmd, struct PF_InData* in_data, struct PF_OutData* out_data,
                             struct PF_ParamDef* params[], struct PF_LayerDef* output, void* extra)
{
    DimensiatorStartUp();
    return DimensiatorEntry(cmd, in_data, out_data, params, output, extra);
}
