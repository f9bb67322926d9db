#pragma once
// A defect maker context tied to a model figure, kept as a document object
// on the process objects root. Its record holds the context's name, its
// model and the pair's model; when read back, the awake step rebuilds the
// context's defect body from the pair's model.
//
// Record: a section-size header of one section, then the reference to
// the context's model, the reference to the pair's model and the context's
// name (u32 length and bytes). A section of size 0 carries nothing.

#include "KavemApi.h"
#include "mainlib/Object.h"

class DF_DEFECT;
class DF_OBJECT;
class FIGURE_ENTRY;

enum : int { DF_DEMO_TYPE = 8198 };

class KAVEM_API DF_DEMO : public OBJECT_REF {
public:
    DF_DEMO() = default;
    ~DF_DEMO() override = default;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A name or a section running past the bytes present throws the stream
    // error; the demo is changed only after the whole record was read. The
    // context read back goes with its last link (the demo's).
    void read(STREAM& stream) override;
    // With both models figures: the context's defect gets (or keeps) a
    // result body holding an owned copy of the pair model's polyhedron at
    // its placement, and the context is announced. Otherwise the demo is
    // deleted after the next batch of deferred calls (or before, with the
    // root).
    void awake() override;

    // The context of the base reference when it is one, else null.
    DF_OBJECT* dfObject();

    OBJECT_REF model;  // the figure chosen when the pair was made
};

// A demo on the process objects root whose pair model is model and whose
// context is dfObject.
KAVEM_API DF_DEMO* MakeDefectDemo(DF_OBJECT* dfObject, OBJECT* model);

// The defect gets a result body when it has none; an owned copy of the
// figure's polyhedron is set into it with point 0 and the figure's
// placement (the old polyhedron goes when owned).
KAVEM_API void SetDefectBodyFromFigure(DF_DEFECT* defect, FIGURE_ENTRY* figure);

// Registers "Defect Demo" (8198): the factory makes an empty demo on the
// process objects root.
KAVEM_API void RegisterDefectDemoType();
