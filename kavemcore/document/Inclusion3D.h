#pragma once
// INCLUSION_3D: a named three-dimensional inclusion of the stone, holding
// an inclusion tree in its own placement, a clarity grade text, two colour
// words, an optional block of custom data and optional inclusion parts.
// Record: a section-size header of five sections (newest first):
//   5 parts        u8 has-parts; with parts: u32 integer, stored tree
//                  (u32 kind or -1, u32 size, content), u32 linked count,
//                  the object references, u32 part count; per part:
//                  position, value (double), target reference, u32 plane
//                  count, planes (normal, offset)
//   4 custom data  u32 size, the bytes
//   3 colour       colour word 1 as four bytes
//   2 grade        grade text
//   1 geometry     name, placement (68 bytes), stored tree
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class GROUP_DEFECT;
class IInclusion;

enum : int {
    INCLUSION_3D_TYPE = 0x0E02,
    // The point cloud of an inclusion stops at this many points.
    INCLUSION_CLOUD_POINT_LIMIT = 200000,
};

// A reference-counted owner of one inclusion tree (the count starts at 1;
// the tree is released with the last reference).
class KAVEM_API INCLUSION_HOLDER {
public:
    explicit INCLUSION_HOLDER(IInclusion* tree) : tree_(tree) {}
    INCLUSION_HOLDER(const INCLUSION_HOLDER&) = delete;
    INCLUSION_HOLDER& operator=(const INCLUSION_HOLDER&) = delete;

    IInclusion* tree() const { return tree_; }
    int references() const { return count_; }
    INCLUSION_HOLDER* retain()
    {
        ++count_;
        return this;
    }
    // Deletes the holder and its tree with the last reference.
    void release();

private:
    ~INCLUSION_HOLDER();

    IInclusion* tree_;
    int count_ = 1;
};

// The tree as points, in a new group defect: a point's position; a body's
// vertices, then for each bone the points that split it evenly until no
// gap exceeds 0.1. Stops at INCLUSION_CLOUD_POINT_LIMIT points (logged).
KAVEM_API GROUP_DEFECT* MakePointCloudOfInclusion(IInclusion* tree);

struct KAVEM_API INCLUSION_PART {
    INCLUSION_PART();
    ~INCLUSION_PART();
    INCLUSION_PART(const INCLUSION_PART&) = delete;
    INCLUSION_PART& operator=(const INCLUSION_PART&) = delete;

    OBJECT_REF target;  // may lead nowhere
    DEVORU position{0, 0, 0};
    double value = 0;
    std::vector<PLANE> planes;
};

// The parts an inclusion was cut into: linked (auxiliary) objects, one
// entry per part, an integer status and a tree (for a sandwich: 0 plain,
// 1 core with its whole geometry before the cut, 2 cut).
class KAVEM_API INCLUSION_PARTS {
public:
    INCLUSION_PARTS() = default;
    ~INCLUSION_PARTS();
    INCLUSION_PARTS(const INCLUSION_PARTS&) = delete;
    INCLUSION_PARTS& operator=(const INCLUSION_PARTS&) = delete;

    IInclusion* tree() const { return tree_; }
    // Takes the tree and releases the old one.
    void setTree(IInclusion* tree);
    // Appends an entry for the object (null allowed) with planeCount planes.
    void addPart(OBJECT* object, const DEVORU& point, double threshold, const PLANE* planes, int planeCount);
    // Sets the status and takes the tree (as setTree).
    void setStatus(int status, IInclusion* tree);

    std::vector<std::unique_ptr<OBJECT_REF>> linked;
    std::vector<std::unique_ptr<INCLUSION_PART>> parts;
    int32_t value = 0;

private:
    IInclusion* tree_ = nullptr;
};

class KAVEM_API INCLUSION_3D : public OBJECT {
public:
    // No geometry, identity placement; linked to FiguresRoot.
    INCLUSION_3D();
    ~INCLUSION_3D() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // Bad input throws the stream error and leaves the inclusion as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // QUERY_PLACEMENT_MOVER: a mover that sets the placement moved by the
    // motion (MovedPlacement); other ids as OBJECT.
    int query(int id, void** out) override;

    // A new inclusion holding a clone of tree, with the source's placement,
    // colours, name and grade text (the point cloud's grade refreshed).
    static INCLUSION_3D* copyWithGeometry(const INCLUSION_3D& source, IInclusion* tree);

    // The trees stay the inclusion's; null when there is no geometry.
    IInclusion* geometry() const { return treeOf(geometry_); }
    IInclusion* simplifiedView() const { return treeOf(simplified_); }
    IInclusion* convexView() const { return treeOf(convex_); }
    IInclusion* workingGeometry() const { return treeOf(working_); }
    // The two views in the order the inclusion holds them: the simplified
    // view first, the convex view second.
    IInclusion* firstGeometry() const { return simplifiedView(); }
    IInclusion* secondGeometry() const { return convexView(); }
    INCLUSION_HOLDER* geometryHolder() const { return geometry_; }
    INCLUSION_HOLDER* workingHolder() const { return working_; }
    // The geometry as points in the inclusion's placement; null without
    // geometry.
    GROUP_DEFECT* pointCloud() const { return cloud_.get(); }
    // Takes the tree (null clears) and releases the old one; builds the
    // point cloud and both views.
    void setGeometry(IInclusion* tree);

    const BASIS& placement() const { return placement_; }
    // Also the point cloud's placement.
    void setPlacement(const BASIS& placement);
    // The point cloud takes the grade text as its group name.
    void refreshCloudGrade();

    // The clarity grade (VS1 and the like); null when none.
    const char* gradeText() const { return grade_; }
    // Stores a copy; null clears.
    void setGradeText(const char* text);

    // False when there is no custom data. The address stays valid until the
    // data is set again, the inclusion is read or it is deleted: a holder
    // that keeps the bytes copies them.
    bool customData(const void** data, uint32_t* size) const;
    // Copies size bytes; size 0 clears.
    void setCustomData(const void* data, uint32_t size);

    INCLUSION_PARTS* parts() const { return parts_.get(); }
    // Takes the parts, deleting the previous ones.
    void setParts(INCLUSION_PARTS* parts);

    void colours(uint32_t* word1, uint32_t* word2) const;
    void setColour1(uint32_t word) { colour1_ = word; }

    // Bit 0 of the flag word: an inclusion panel applied a placement change.
    bool placementApplied() const { return (flagWord_ & 1) != 0; }
    void setPlacementApplied(bool on) { flagWord_ = on ? flagWord_ | 1 : flagWord_ & ~1u; }

private:
    static IInclusion* treeOf(const INCLUSION_HOLDER* holder) { return holder ? holder->tree() : nullptr; }

    char* name_ = nullptr;
    INCLUSION_HOLDER* geometry_ = nullptr;
    std::unique_ptr<GROUP_DEFECT> cloud_;
    INCLUSION_HOLDER* simplified_ = nullptr;
    INCLUSION_HOLDER* convex_ = nullptr;
    INCLUSION_HOLDER* working_ = nullptr;
    uint32_t colour1_;  // bytes 0, 255, 255, 0
    uint32_t colour2_;  // bytes 255, 0, 0, 0
    BASIS placement_;
    uint32_t flagWord_ = 0;
    std::vector<unsigned char> custom_;
    std::unique_ptr<INCLUSION_PARTS> parts_;
    char* grade_ = nullptr;
};

// 1 for a non-null INCLUSION_3D, else 0.
KAVEM_API int IsInclusion3D(const OBJECT* object);
