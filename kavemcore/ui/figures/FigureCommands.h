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

// Scan geometry over a figure's polyhedron (its own coordinates) and the
// listed contours; each answers on the terminal, a failure saying why.
// `ModelCutByContours` (figure [tolerance]): the figure's model cut by the
// listed contours' prisms (model-building settings; tolerance 0.01 unless
// given), or why it stays.
KAVEM_API int ModelCutByContoursCommand(int argc, char** argv);
// `HullPlanes` (figure): the hull planes of the model's vertices, one
// line each, after their count.
KAVEM_API int HullPlanesCommand(int argc, char** argv);
// `PrincipalBox` (figure name): a new figure of that name, the box along
// the model's principal axes, with the figure's placement.
KAVEM_API int PrincipalBoxCommand(int argc, char** argv);
// `OutlineSelfTest` (figure [seed]): the outline check of the model with
// directions drawn from the seed (1 unless given).
KAVEM_API int OutlineSelfTestCommand(int argc, char** argv);
// `SelectPhotoSubset` (count [minimumDepth]): the names of the listed
// contours chosen for a model (minimum depth 0.1 unless given).
KAVEM_API int SelectPhotoSubsetCommand(int argc, char** argv);
// `ScanContourChecks`: whether every listed contour is smooth and how many
// have jumps.
KAVEM_API int ScanContourChecksCommand(int argc, char** argv);
// `ReconHeights` ([holderHeight]): the low, middle and high heights of the
// listed contours' silhouettes trimmed above the holder (0 unless given)
// and whether the zones between them give edge lines; then on how many
// views the half-profiles carry dust and on how many spikes or loops.
KAVEM_API int ReconHeightsCommand(int argc, char** argv);
// `MarkContourFeatures` ([tolerance]): the features (stone edges) found on
// the listed contours' outlines, reduced at the tolerance (0.5 unless
// given), counted.
KAVEM_API int MarkContourFeaturesCommand(int argc, char** argv);
// `MarkContourProfile` ([breaks|defects|zones]): the profile marks of the
// listed contours (straight segments and untrusted runs by the dust mask or
// by the spike filter, or the brilliant's zones), counted with their
// corners or zone labels.
KAVEM_API int MarkContourProfileCommand(int argc, char** argv);
// `RegenerateContours` (figure): the listed contours replaced by the
// silhouettes of the figure's model in its placement.
KAVEM_API int RegenerateContoursCommand(int argc, char** argv);
// `ReduceModelEdges` (figure [tolerance [degrees]]): the figure's model
// reduced by the outside contour library over groups of faces within the
// thickness (0.01) and angle (5 degrees), guided by the listed contours.
KAVEM_API int ReduceModelEdgesCommand(int argc, char** argv);
// `FacetRingModel` (figure): cuts the figure's model by the facet planes of a
// polished brilliant reconstructed from the listed contours over the
// holder plane (the upper ring's main facets key 2, its others key 4, the
// lower ring key 5), and says how many planes each ring gave.
KAVEM_API int FacetRingModelCommand(int argc, char** argv);
