#pragma once
// Defects on silhouette contours. On one contour: dust masking into a trust
// mask (1.0 for a point to use, 0.0 for a point on dust) with the index
// ranges of the untrusted points, and the candidates of dust runs, of
// cavities framed by dust and of cavities of the clean outline. Over a
// series of views: candidates of neighbouring views joined into groups,
// each classified as cavity or glare, marked into the views' values and
// described in report files. Lengths are millimetres.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"
#include "scan/defects/EdgeGroups.h"

#include <cstdint>
#include <memory>
#include <vector>

class RECON_SET;

// A run of untrusted points of one contour, both indices inclusive.
struct MARKED_RANGE {
    int contour, first, last;
};

// A growable array of doubles.
class SAMPLE_ARRAY {
public:
    SAMPLE_ARRAY() = default;
    SAMPLE_ARRAY(const double* values, int n);
    SAMPLE_ARRAY(const SAMPLE_ARRAY& other);
    SAMPLE_ARRAY& operator=(const SAMPLE_ARRAY& other);
    ~SAMPLE_ARRAY() { delete[] data; }

    // n = 0: exact frees the buffer, otherwise only the size becomes 0.
    // n > 0: a buffer of capacity n replaces the old one when n differs
    // from the capacity and n is larger or exact is set; it keeps the first
    // min(n, size) values and fills its other slots from source, advancing
    // stride values per slot (0 repeats one value; null leaves them unset).
    // A kept buffer is not filled. The size becomes n.
    void resize(int n, const double* source, int stride, bool exact);
    // Frees the buffer when asked and zeroes the fields; without free the
    // caller has taken the buffer over.
    void reset(bool free);
    void release() { reset(true); }
    // Element i = this[(k + i) mod size].
    SAMPLE_ARRAY rotated(int k) const;
    // Element i = this[i + k], 0.0 outside the array.
    SAMPLE_ARRAY shifted(int k) const;

    double& operator[](int i) { return data[i]; }
    double operator[](int i) const { return data[i]; }

    double* data = nullptr;
    int size = 0;
    int capacity = 0;
};

class DUST_CANDIDATE : public DEFECT_CANDIDATE {
public:
    // height: the largest dust value of the run.
    DUST_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint, int contour, double height);
    // The union of the index and height ranges, the larger height and the
    // mean direction (not renormalised).
    void merge(const DEFECT_CANDIDATE& other) override;
};

class CAVITY_CANDIDATE : public DEFECT_CANDIDATE {
public:
    // The profile is a copy of the n depths; the height is minus the
    // largest of them.
    CAVITY_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint, int contour,
                     const double* depths, int n, double leftFlankHeight, double rightFlankHeight);
    // With another cavity: the union of the index ranges, the profiles laid
    // over each other at their offsets (the other's values win where both
    // have one, zero where neither has), height from the merged profile,
    // the mean direction; the flank heights are kept. Dust changes nothing.
    void merge(const DEFECT_CANDIDATE& other) override;

    // Profile value i, 0.0 outside the profile.
    double profileAt(int i) const;
    void copyProfileTo(double* target) const;
    // n values linearly interpolated at steps of size / n, each below 0.003
    // written as 0.0; the last one is the profile's last value. A short
    // profile repeats its last value; an empty one gives zeros.
    void resampleProfile(double* target, int n) const;

    double leftFlankHeight, rightFlankHeight;
    SAMPLE_ARRAY profile;
};

// Candidates of neighbouring views that show one defect. The items are
// not owned. The group defect's option bit of the same name hides the type
// where both are seen; "class DEFECT_GROUP" names it there.
class DEFECT_GROUP {
public:
    virtual ~DEFECT_GROUP() = default;

    int firstContour() const { return items.empty() ? -1 : items.front()->contourIndex; }
    int lastContour() const { return items.empty() ? -1 : items.back()->contourIndex; }
    int contourSpan() const { return lastContour() - firstContour(); }
    DEFECT_CANDIDATE* itemAt(int i) const;
    void setKind(int k) { kind = k; }

    // The candidate lies on the view after the last item's at most and
    // overlaps in height, with a parallel direction (|dot| > 0.96), an item
    // of its own or the previous view; dust and a cavity match only when the
    // cavity has flank heights of 0.001 or more in sum, and a group holding
    // dust takes no cavity without them.
    bool canAccept(const DEFECT_CANDIDATE& candidate) const;
    // Inserted after the items of its view or lower, or merged into an item
    // of its view that isSame it.
    void add(DEFECT_CANDIDATE* candidate);
    // Adds every item of other, then resets it.
    void absorb(DEFECT_GROUP& other);
    // No items, the extrema at their start values; the kind is kept.
    void reset();

    // Degrees: the mean of the items' direction angles.
    double meanSlopeAngle() const;
    // The largest step of depth between consecutive cavity items, the step
    // from zero to the first and down to zero after the last included.
    double maxDepthChange() const;

    std::vector<DEFECT_CANDIDATE*> items;
    double maxDustHeight = 0;
    double maxDepth = 0;
    double maxYEnd = -1.7976931348623157e308;
    double minYStart = 1.7976931348623157e308;
    int cavityItems = 0;
    int kind = 0;  // 0 not classified, 1 cavity, 2 glare
};

// The mean height 30 % of the way from each view's first point to its
// widest one, over all views; 0 without views.
double SeriesLowZoneHeight(const RECON_SET& series);

// The largest distance of the points start + 1 .. end on the left of the
// chord from start to end, at least 0, halved for a chord longer than 0.2;
// the distances are appended to profile when given.
double ChordBulge(const DEVORU2* points, int start, int end, std::vector<double>* profile);
// Which side of a dust run first .. last holds a notch against the hull of
// the clean points and the run: +1 towards higher indices, -1 towards
// lower, 0 neither; runHeight = the run's largest value but its last.
int FlankSide(const DEVORU2* points, const double* values, int count, int runFirst, int runLast, double limit,
              double& runHeight);
// Whether from .. to is a cavity bridged by dust: the hull vertices of the
// stretch are no clean points, and the depths' centroid lies at least 1/120
// of the chord length from the chord. On success first .. last is the
// trimmed stretch and profile its depths.
bool ConfirmFlankedCavity(const DEVORU2* points, const double* values, int count, int from, int to, int& first,
                          int& last, std::vector<double>& profile);

class DEFECT_ANALYSER {
public:
    DEFECT_ANALYSER() = default;
    DEFECT_ANALYSER(const DEFECT_ANALYSER&) = delete;
    DEFECT_ANALYSER& operator=(const DEFECT_ANALYSER&) = delete;
    virtual ~DEFECT_ANALYSER() = default;

    // Deletes the candidates and the groups.
    void clear();

    // Dust heights (DUST_MARKER, minimum height 0.0015, 300 passes, robust)
    // turned into the trust mask of contour 0; ranges is emptied first.
    void markDust(const DEVORU2* points, double* values, int count, GROWABLE_ARRAY<MARKED_RANGE>& ranges,
                  bool openContour);
    // Values above 0.002 in magnitude (0.004 on points of the series' view
    // below lowZoneHeight) become 0.0 and untrusted ranges, the others 1.0;
    // a range closer to the one before it than half the length of either is
    // joined to it. series may be null.
    void markRanges(const RECON_SET* series, double* values, int count, int contour,
                    GROWABLE_ARRAY<MARKED_RANGE>& ranges) const;

    // Candidates of one contour from its dust values; the limits are in
    // micrometres.
    void findDustRuns(const DEVORU2* points, const double* values, int count, int contour);
    void findFlankedCavities(const DEVORU2* points, const double* values, int count, double flankLimit, int contour);
    void findHullCavities(const DEVORU2* points, const double* values, int count, double depthLimit, int contour);

    // The series' views carry their dust heights in their weights: detect,
    // classify and mark; answers the number of groups.
    int analyseSeries(RECON_SET& series, GROWABLE_ARRAY<MARKED_RANGE>& cavityRanges,
                      GROWABLE_ARRAY<MARKED_RANGE>& untrustedRanges);
    // Candidates of every view joined into groups, and the sorted share of
    // each view's height they take. Profile mode writes each view's cavity
    // profiles into its values instead and makes no groups.
    void detectSeries(RECON_SET& series, bool profileMode);
    // Groups deep enough become cavities (1) or glares (2).
    void classifyGroups(const RECON_SET& series);
    // The points of classified groups become trusted, their deep cavity
    // points untrusted (runs of cavities in cavityRanges); then each view's
    // trust mask and untrusted ranges. Answers the number of groups.
    int markSeries(RECON_SET& series, GROWABLE_ARRAY<MARKED_RANGE>& cavityRanges,
                   GROWABLE_ARRAY<MARKED_RANGE>& untrustedRanges);
    // The cavity items of glare groups; answers the number of groups.
    int collectGlareRanges(GROWABLE_ARRAY<MARKED_RANGE>& ranges) const;

    double meanCoverage() const;
    // The element at size / 2 of the sorted coverage.
    double medianCoverage() const;

    // Report files, Russian texts in code page 1251. writeReport replaces
    // its file; the other two append a line per group spanning several
    // contours with a depth of 0.001 or more (per cavity item deeper than
    // 0.001, its profile at 10 values). -1 when the file cannot be opened
    // (nothing written) or a write fails; 0 on success.
    int writeReport(const char* path) const;
    int appendGroupStatistics(const char* path) const;
    int appendCavityProfiles(const char* path) const;

    std::vector<std::unique_ptr<DEFECT_CANDIDATE>> candidates;
    std::vector<class DEFECT_GROUP> groups;
    SAMPLE_ARRAY coverage;
    double lowZoneHeight = 0;

private:
    void join(DEFECT_CANDIDATE* candidate);
};
