#include "report/CutKinds.h"

int RecognizeCutKind(const POLYHEDRON*)
{
    return 0;
}
