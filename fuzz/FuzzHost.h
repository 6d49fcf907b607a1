// The host of the targets that run the effect as a host does: a fake host of the effect's entry
// point, with HOME and the plug-in folder in the scratch folder and the editor's services, the
// artwork reader, the layer-map placeholder, the item classes and the built-in images installed
// (all process-long).  The caller sends the commands (Global Setup first).
#pragma once

#include "platform/hostsdk/FakeHost.h"

namespace fuzz {

// A new host that has sent no command yet; it lives as long as the process.
FakeHost* NewHost();
// Flat data of a small project (only its version line) as a host keeps it: the tag, the stored
// size and the project's text.  An instance set up again from it (Sequence Resetup) holds an
// empty scene.
PF_Handle SmallProjectFlatData();

}  // namespace fuzz
