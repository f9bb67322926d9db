#pragma once
// The station's model export: a model and its placement as a ".tsm" model
// file (the web report's model.gvn).

#include "KavemApi.h"

class BASIS;
class POLYHEDRON;

// Writes a copy of the model moved by the placement, as a user cut; false
// when the model is refused or the file cannot be written.
KAVEM_API bool ExportStationModel(POLYHEDRON* model, const BASIS& placement, const char* path);
