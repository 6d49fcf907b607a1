// The artwork reader behind the importer's ArtworkReader interface.
#pragma once

// Makes AIParser the reader of the artwork commands (called at start-up).
void InstallArtworkReader();
