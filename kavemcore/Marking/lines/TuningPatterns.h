#pragma once
// Test patterns of the laser tuning panels: crosses, a stair and square
// frames laid on a stone model where the beam meets it, each as burn
// lines and as a thin grey preview body, and the beam frame they use.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class FIGURE_ENTRY;
class LINE_SET;
class LINE_SET_LIST;
class POLYHEDRON;
class POLYHEDRON_ENTRY;
struct MotorTarget;

// The beam frame C >> S^-1 >> C^-1: C the camera basis, S the stage
// placement of the given motors (the others where the engine has them).
KAVEM_API BASIS ComputeBeamFrame(const MotorTarget* motors = nullptr, int count = 0);
// The unscaled x, y and z columns of a frame's rotation.
struct BEAM_AXES {
    DEVORU x, y, z;
};
KAVEM_API BEAM_AXES BeamFrameAxes(const BASIS& frame);

// Where the beam through frame(100, 0, offset) along its x axis meets the
// model (ShootToFigure with the reversed axis). False on a miss.
KAVEM_API bool FindPatternCentre(DEVORU& centre, FIGURE_ENTRY& model, const BASIS& frame, double offset);

// What owns a pattern: the pair of lines and body, and the preview figure.
// The tuning panels implement it.
class KAVEM_API PATTERN_HOLDER {
public:
    PATTERN_HOLDER() = default;
    PATTERN_HOLDER(const PATTERN_HOLDER&) = delete;
    PATTERN_HOLDER& operator=(const PATTERN_HOLDER&) = delete;
    // Frees the pattern, not the preview figure.
    virtual ~PATTERN_HOLDER();

    // Takes the pair, freeing the one held (both may be null: no pattern).
    void setPattern(LINE_SET_LIST* lines, POLYHEDRON* body);
    LINE_SET_LIST* patternLines() const { return lines_; }
    POLYHEDRON* patternBody() const { return body_; }
    bool hasPattern() const { return lines_ != nullptr; }

    // The preview figure (null when none).
    virtual POLYHEDRON_ENTRY* previewFigure() = 0;
    // A new preview figure (null after it was deleted).
    virtual void setPreviewFigure(POLYHEDRON_ENTRY* figure) = 0;
    // After the preview was updated (the focus panel enables its burn button).
    virtual void previewUpdated() {}

private:
    LINE_SET_LIST* lines_ = nullptr;
    POLYHEDRON* body_ = nullptr;
};

// 2a+1 crosses of arm length L 0.5 apart along W1; the preview figure is
// named "Draw cross %i". False, with a sound and nothing changed, when the
// beam misses the model.
KAVEM_API bool MakeCrossPattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, int halfCount, double armLength,
                                double offset);
// The stair of eleven steps of height h with its step markers ("Draw
// stair %.3f").
KAVEM_API bool MakeStairPattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, double stepHeight);
// 2a+1 square frames of half-side b 0.5 apart along W1 ("Draw frame %i").
KAVEM_API bool MakeFramePattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, int halfCount, double halfSide,
                                double offset);

// One stair segment: its ends moved onto the model along axis (both, or
// neither when one misses), lifted, appended as a burn line and as the
// ribbon at vertices 4 index ... 4 index + 3 of body; index advances.
KAVEM_API void AddProjectedSegment(LINE_SET& set, POLYHEDRON& body, int& index, FIGURE_ENTRY& model,
                                   const DEVORU& liftStart, const DEVORU& liftEnd, const DEVORU& start,
                                   const DEVORU& end, const DEVORU& axis);

// Shows the held pattern as the grey "Draw" figure (its body replaced when
// the figure exists) or deletes the figure without a pattern.
KAVEM_API void UpdatePatternPreview(PATTERN_HOLDER& holder);

// The stair markers: k, then x0 y0 x1 y1 and the next k ..., -999 last.
KAVEM_API const int* StairMarkTable();
