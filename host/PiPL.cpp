/*
 * Holds the effect's property list as one constant, its values in the struct's field order.
 */
#include "host/PiPL.h"

const PluginPropertyList kPluginPropertyList = {16000,       "eFKT",  "3D Dimensiator", "Quorvane",
                                                "main",      {2, 11}, 0x00100000u,      0u,
                                                0x04088435u, 7u,      "QV_DMX_Devel"};
