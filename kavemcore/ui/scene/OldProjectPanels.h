#pragma once
// The panels an older project file's panel records reopen.

#include "KavemApi.h"

// Installs the older project reader's panel opener: a diamond's general
// panel (of the view its stored text names, else the model's first view
// format), an octahedron's crystal panel, a polyhedron's fragment panel, a
// group defect's and a layer's panel at the record's point; 0x0428 the
// diamond price list at its point.
KAVEM_API void InstallOldProjectPanels();
