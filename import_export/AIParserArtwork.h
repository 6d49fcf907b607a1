// The artwork reader behind the importer's ArtworkReader interface.
#pragma once

// Makes AIParser the reader of the artwork commands (called at start-up).
void InstallArtworkReader();
// Takes the reader back: the artwork commands have none again.
void UninstallArtworkReader();
