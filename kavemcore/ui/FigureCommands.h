#pragma once
// Console commands over the global figure list (FiguresRoot): listing
// names, copying one figure's placement onto another, and a fragment
// built from a text file of planes. Main thread only.

#include "KavemApi.h"

#include "devoru/Devoru.h"

class FIGURE_ENTRY;

// `getobjectname` and `gon`: every object on FiguresRoot, newest first, as
// one terminal line of its name in colour 187.
KAVEM_API int GetObjectNamesCommand(int argc, char** argv);

// The motion that, applied by FIGURE_ENTRY::move to a placement target,
// gives the placement source: source after the inverse of target, with the
// spin renormalised and source's flags.
KAVEM_API BASIS MotionOnto(const BASIS& source, const BASIS& target);

// `copyfigurebasis` (src dst): the figure named dst (exact name) is moved
// so that it has src's placement. "Not found figure<name>" names the
// missing one (dst checked first).
KAVEM_API int CopyFigureBasisCommand(int argc, char** argv);

// The first figure on FiguresRoot whose name is exactly name, or null.
KAVEM_API FIGURE_ENTRY* FindFigureNamed(const char* name);

// `ReadVUZ` (file): each line with commas and control characters read as
// blanks; a line of at least four words gives the plane a x + b y + c z
// = d from its first four numbers (a line with a number that is not finite
// is skipped). An octahedron with every face at 100
// cut by those planes becomes a new fragment figure with the identity
// placement. A file that cannot be opened does nothing.
KAVEM_API int ReadVuzCommand(int argc, char** argv);
