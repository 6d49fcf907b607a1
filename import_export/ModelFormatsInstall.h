// Fills the document's model format table with the readers and writers of
// other programs' model files (FACT, C4D, OBJ, DXF, LightWave, 3DS).
#pragma once

void InstallModelFormats();
// Takes those readers and writers back out of the table (the document's own format stays).
void UninstallModelFormats();
