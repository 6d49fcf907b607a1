// Registers the item classes a document reads and copies (once per process).
#pragma once

void RegisterDocumentItemClasses();
