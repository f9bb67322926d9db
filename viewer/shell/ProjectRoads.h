#pragma once
// How the document reads and writes projects: the viewer's project
// containers (".vtr", and ".vtrz" through the compression module), the
// engine's planning projects (".mmd") and roughs from other programs.

#include "devoru/Devoru.h"
#include "viewer/shell/VitrelDoc.h"

#include <functional>
#include <string>
#include <vector>

class CFile;
class CKavemVitrelInclusion;
class ModelTreeItem;

// Installs the roads for every document (the program does it at start).
void InstallProjectRoads();

// What the import preview decided for a project merged as a new model:
// whether the import goes on, and whether the placement it found moves
// the imported solutions and inclusions.
struct ImportPreviewAnswer {
    bool accepted = true;
    bool apply = false;
    CONFORM transform{getIdentitySpin(), DEVORU(0, 0, 0), 1.0};
};
// Shows the preview of the merged model (imported) against the open one
// (top); it may change the import options of the flags. By default the
// preview dialog, or nothing (accepted, unmoved) when boxes go to the log.
using ImportPreview =
    std::function<ImportPreviewAnswer(CVitrelDoc& doc, OpenFlags& flags, ModelTreeItem* top, ModelTreeItem* imported)>;
// Null: the default.
void SetImportPreview(ImportPreview preview);

// Reads one container into the document: 1 read, 0 not a container, no
// engine model or its record factory, or a chunk that could not be read
// (the new engine model is then dropped).
int ReadProject(CVitrelDoc& doc, CFile& file, OpenFlags flags);
// The document's project as a container: the engine model with its scanned
// model, solutions and inclusions, the viewer's inclusions and the
// allocation states, the placement and version, the auxiliary models, the
// immersion bodies and the scenes' cameras.
bool WriteProject(CVitrelDoc& doc, CFile& file);

// The inclusions read from a project that the document takes: a photo-based
// kind only with inclusionKinds, any other only with inclusions (unless
// both are set); one whose identifier the tree already holds counts as a
// duplicate and, when merging, is dropped. Dropped inclusions are
// destroyed with their containers.
std::vector<CKavemVitrelInclusion*> FilterProjectInclusions(const std::vector<CKavemVitrelInclusion*>& read,
                                                            const OpenFlags& flags, TreeModel& tree, int* duplicates);

// Whether the 16-byte kind identifier is one of the photo-based kinds.
bool IsPhotoInclusionKind(const GUID& kind);
