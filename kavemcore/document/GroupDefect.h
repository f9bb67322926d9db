#pragma once
// Group defects: an inclusion drawn and measured as a ring of points in
// its own placement relative to the figure that owns it, with its
// principal frame and extents, colours, switches and the clarity group
// records of the diamond appraisers. ELLIPSE_DEFECT generates its points
// on a grid inside an ellipsoid. Records "GD03" (older "GD01", "GD02"
// read) and "GDE0". Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <map>
#include <vector>

class POLYHEDRON;
class QUALITY_CODES;

enum : int {
    GROUP_DEFECT_TYPE = 0x0E00,
    ELLIPSE_DEFECT_TYPE = 0x0E01,
    EVENT_DEFECT_UPDATED = 0x1F14,
};

// pointFlags bits.
enum : int { DEFECT_ALL_POINTS = 1 };
// options bits.
enum : int {
    DEFECT_SIZE = 1,
    DEFECT_BRIGHT = 2,
    DEFECT_GROUP = 4,
    DEFECT_COUNT_DIMENSIONS = 8,
};

class KAVEM_API GROUP_DEFECT : public OBJECT {
public:
    // Defaults; with an owner figure linked as its dependant.
    explicit GROUP_DEFECT(OBJECT* owner = nullptr);
    ~GROUP_DEFECT() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // A side group record that does not read exactly its stored size throws
    // the stream error. axis3 is rebuilt as axis1 x axis2.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Without an owner figure the defect marks itself for removal.
    void awake() override;
    const char* getTypeName() const override;

    // A new defect linked to owner with this one's name, colours,
    // placement, points (same current point) and group records.
    virtual GROUP_DEFECT* clone(OBJECT* owner);
    // computeFrame when options bit 0 is set; raises EVENT_DEFECT_UPDATED.
    virtual void update();

    // The ring: adding inserts before the current point and makes the new
    // point current; iteration runs from the current point onwards.
    void addPoint(const DEVORU& point);
    // Takes out the current point (its successor becomes current); 1 while
    // points remain.
    int removePoint();
    void removeAllPoints();
    void nextPoint();
    void previousPoint();
    int pointCount() const { return static_cast<int>(points_.size()); }
    // Point i in ring order from the current point.
    const DEVORU& point(int i) const;
    // The points in ring order.
    std::vector<DEVORU> ringPoints() const;

    void setColours(int byte1, int byte0);
    void setColours2(int byte3, int byte2);
    void setAllPoints(int on);
    void setGroupName(const char* text);
    const char* getGroupName() const { return groupName; }
    // The record under key; null when none.
    QUALITY_CODES* getGroupRecord(int key) const;
    // Stores the record under its key (deleting one it displaces).
    void putGroupRecord(QUALITY_CODES* record);
    int groupRecordCount() const { return static_cast<int>(groups_.size()); }
    const std::map<int, QUALITY_CODES*>& groupRecords() const { return groups_; }
    // The current appraiser's group index of groupName into its record.
    void resolveGroupName();
    OBJECT* ownerFigure() const;

    // Principal frame and extents of the points.
    void computeFrame();
    // 0..3, stored by computeFrame in options bits 4-5.
    int dimension() const { return (options >> 4) & 3; }
    // A motion of the owner figure: the defect's placement follows (all
    // points), or only the current point moves.
    void applyMotion(const BASIS& motion);

    uint8_t colours[4] = {198, 254, 193, 249};
    char* name = nullptr;
    BASIS placement;
    int32_t pointFlags = 1;
    int32_t options = 5;
    char* groupName = nullptr;
    double extents[3] = {0, 0, 0};
    DEVORU axis1{1, 0, 0};
    DEVORU axis2{0, 1, 0};
    DEVORU axis3{0, 0, 1};
    int32_t brightness = 0;

protected:
    int bodySize(STREAM& stream);
    int tailSize(STREAM& stream);
    void writeBody(STREAM& stream);
    void writeTail(STREAM& stream);
    // Answers the tag's value.
    uint32_t readBody(STREAM& stream);
    void readTail(STREAM& stream, uint32_t version);
    void copyInto(GROUP_DEFECT& target) const;

private:
    void clearGroups();

    std::vector<DEVORU> points_;  // ring order from index current_
    int current_ = 0;
    std::map<int, QUALITY_CODES*> groups_;
};

class KAVEM_API ELLIPSE_DEFECT : public GROUP_DEFECT {
public:
    explicit ELLIPSE_DEFECT(OBJECT* owner = nullptr);

    int getType() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // The copy keeps the ellipse values and the copied points, not the
    // group name.
    GROUP_DEFECT* clone(OBJECT* owner) override;

    // The grid points inside the ellipsoid: per column its lowest and
    // highest; at most 3000.
    void fillPoints();

    double rx = 1.0, ry = 1.0, rz = 1.0;
    double resolution = 1.0;
};

KAVEM_API int IsGroupDefect(const OBJECT* object);

// 1 and the largest and smallest signed distance (positive inside) of the
// defect's points from the figure's surface; 0 without points.
KAVEM_API int DefectFigureDistance(double* max, double* min, GROUP_DEFECT* defect, OBJECT* figure);
// Signed distances (positive inside) of world points from the figure.
KAVEM_API void PointsFigureDistance(double* values, const DEVORU* points, int n, OBJECT* figure);
KAVEM_API void PointsPolyhedronDistance(double* values, const DEVORU* points, int n, const POLYHEDRON* polyhedron);

// Figure menu actions; null when the target is not of the right family.
KAVEM_API GROUP_DEFECT* MakeGroupDefect(OBJECT* figure);
KAVEM_API ELLIPSE_DEFECT* MakeEllipseDefect(OBJECT* figure);
// An ellipse of radius 0.05 and resolution 0.015 at the defect's current
// point, under the defect's figure.
KAVEM_API ELLIPSE_DEFECT* MakeEllipseCopy(GROUP_DEFECT* defect);
