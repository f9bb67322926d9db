#pragma once
// A turning stone's silhouettes as plane polylines indexed by view angle:
// the whole silhouettes (profiles), the half silhouettes on one side of the
// turning axis (halves), an estimate of where the axis meets the image and
// an index from a quantised angle (a step key) to its profile. A series can
// fetch the silhouettes it lacks through fetchProfiles, which flavours
// override; the body flavour computes outlines of a BODY.
//
// Coordinates: x horizontal, y upward. Angles are quantised to a turn
// divided into 3200 steps.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

class BODY;
// A silhouette's source picture; the geometry library keeps its address
// and never follows it.
class CONTOUR;
// Zones and height ranges of the profile features.
struct SERIES_ZONE;
struct HEIGHT_RANGE;
// Features and the views chosen for them (view detection).
struct FEATURE_RECORD;
struct VIEW_CHOICE;

constexpr int PROFILE_STEPS_PER_TURN = 3200;
// One step: 2 pi / 3200 rad.
constexpr double PROFILE_ANGLE_STEP = 0.001963495408493621;

// round(angle / step), as floor(angle / step + 0.5).
int ProfileStepKey(double angle);

struct PROFILE {
    double angle = 0;            // radians
    CONTOUR* contour = nullptr;  // null for body outlines; not followed here
    double contourScale = 1.0;   // the contour's scale; 1 without one
    DEVORU2_ARRAY points;        // the closed silhouette polyline
};

class PROFILE_ITEM : public LIST_ITEM {
public:
    PROFILE profile;
};

struct PROFILE_KEY {
    int key;
    PROFILE* profile;
};

// One extracted silhouette handed to the series: its points move into it.
struct SILHOUETTE {
    double angle = 0;
    CONTOUR* contour = nullptr;
    double contourScale = 1.0;
    DEVORU2_ARRAY points;
};

// The index of key among the count pairs (ascending by key): of equal keys
// the last; count when the key is absent.
int FindProfileKey(const PROFILE_KEY* pairs, int count, int key);

// The horizontal position of the stone's top relative to the turning axis,
// from the first highest point of every profile with points: (0, 0) without
// such a profile, x (cos a, sin a) with one, else the least-squares point of
// the lines cos a X + sin a Y = x ((0, 0) when they leave it undetermined).
DEVORU2 EstimateSeriesCentre(const PROFILE* profiles, int count);

// The points from the first greatest x - 6y to the first greatest -x - 6y
// (cyclically, both included), every segment cut into floor(30 length)
// equal steps (at most 2^24 per segment). Fewer than 3 points give none.
void TrimAndResample(const DEVORU2* points, int n, DEVORU2_ARRAY& out);
// The silhouette seen from the opposite side: point order reversed, every
// x negated.
void MirrorSilhouette(DEVORU2_ARRAY& points);

// The number of points TrimAndResample gives, without making them.
uint64_t ResampledPointCount(const DEVORU2* points, int n);

class PROFILE_SERIES {
public:
    // Obtains profiles for the step keys of the list (which the index
    // lacks); the base has no source and does nothing.
    virtual void fetchProfiles(LIST& keys);
    virtual ~PROFILE_SERIES();

    uint8_t fullTurn = 1;    // 0: every view folded into [0, pi)
    DEVORU2 centre{0, 0};
    FIXED_ARRAY<PROFILE> profiles;  // ascending by step key
    LIST extraProfiles;             // PROFILE_ITEMs fetched later
    GROWABLE_ARRAY<PROFILE_KEY> index;  // ascending by key
    FIXED_ARRAY<PROFILE> halves;
    const void* source = nullptr;   // not owned

    PROFILE_SERIES() = default;
    PROFILE_SERIES(const PROFILE_SERIES&) = delete;
    PROFILE_SERIES& operator=(const PROFILE_SERIES&) = delete;

    // Builds the series from extracted silhouettes (their points move in):
    // polylines of 2 points or fewer are skipped; in half turn a view at
    // pi or beyond is folded back by pi (point order reversed, x negated).
    // Profiles are sorted by step key (stably, equal keys all kept), the
    // centre estimated and the halves cut at the axis, each starting at its
    // first lowest point.
    void build(SILHOUETTE* silhouettes, int count, bool wholeTurn);

    // Makes the index cover the step keys of the angles (one array per
    // feature), asking fetchProfiles once for those it lacks.
    void ensureProfiles(const DOUBLE_ARRAY_REF* angleArrays, int arrayCount);

    // The profile of a step key, null when the index lacks it.
    PROFILE* profileOfKey(int key) const;

    // The height zones of the profiles (AverageProfileZones).
    void zones(GROWABLE_ARRAY<SERIES_ZONE>& zonesLeft, GROWABLE_ARRAY<SERIES_ZONE>& zonesRight,
               GROWABLE_ARRAY<HEIGHT_RANGE>& range) const;
    // For each profile (in a full turn up to the first beyond pi - 1e-9)
    // its angle and signed area over the range's height; an empty range
    // gives none.
    void meanWidths(const GROWABLE_ARRAY<HEIGHT_RANGE>& range, GROWABLE_ARRAY<double>& angles,
                    GROWABLE_ARRAY<double>& widths) const;

    // The views of the width valleys and zone edges: for every feature the
    // silhouette at or around its angle that matches it best (fetched when
    // missing), valley views duplicating an edge view dropped. addOnly
    // selects the stricter thresholds.
    void detectViews(bool addOnly, GROWABLE_ARRAY<VIEW_CHOICE>& choices);
    // The best matching profile per feature, appended to choices.
    void matchViews(const FEATURE_RECORD* features, int count, GROWABLE_ARRAY<VIEW_CHOICE>& choices);
    // The profile seen at the step angle a (folded by pi in a half turn)
    // and its score against the feature, the lower the better; null when
    // the index lacks it.
    const PROFILE* scoreCandidate(const FEATURE_RECORD& feature, double a, double& score) const;

protected:
    // Appends (key, profile) pairs of newly fetched profiles and re-sorts
    // the index by key.
    void extendIndex(const PROFILE_KEY* pairs, uint32_t n);

private:
    void buildHalves();
};

// The series of a body's outlines seen through turns about the z axis:
// views i + r of pi / viewCount, r a phase drawn once per series.
class BODY_PROFILE_SERIES : public PROFILE_SERIES {
public:
    BODY_PROFILE_SERIES(const BODY& body, int viewCount);

    void fetchProfiles(LIST& keys) override;

    // The generator state that gave this series its phase
    // (phase = state / 2^32).
    uint32_t phaseState = 0;
    double phase = 0;

private:
    const BODY& body_;
};

// Steps the process-wide phase generator of body series
// (state = state 1103515245 + 12345, unsigned 32-bit, from 0) atomically
// and answers the new state.
uint32_t NextBodySeriesPhaseState();
