#pragma once
// One weight section of the open model: a plane, the view placement it was
// made in, its outline as a thin polyhedron, its weight, share and
// caption, and the solution it was computed for. Not counted: the open
// model makes and deletes its sections.

#include "devoru/Devoru.h"
#include "viewer/automation/ModelAutomationContract.h"

#include <string>

class POLYHEDRON;

class CVitrelLayer final : public IVitrelLayer {
public:
    CVitrelLayer();
    ~CVitrelLayer() override;
    CVitrelLayer(const CVitrelLayer&) = delete;
    CVitrelLayer& operator=(const CVitrelLayer&) = delete;

    bool IsValid() const override { return valid_; }
    void SetValid(bool valid) override { valid_ = valid; }
    const char* GetText() const override { return caption_.c_str(); }
    double GetWeight() const override { return weight_; }
    double GetShare() const override { return share_; }
    const PLANE* GetPlane() const override { return &plane_; }
    // Stores the plane and drops the section; true.
    bool SetPlane(const PLANE& plane) override;
    const POLYHEDRON* GetSection() const override { return section_; }
    const double* GetCenterOffset() const override { return centre_; }
    // The outline where the plane meets the rough: a slab 0.1 thick on the
    // inner side of the plane, kept as its two faces. False before a plane
    // is set, without a rough, or when the plane misses it (the old
    // section is gone then).
    bool BuildSection(const POLYHEDRON* rough) override;
    // A thin prism (0.1 deep) under one side of a polyhedron; false for a
    // side of fewer than three corners.
    bool BuildFromSide(const POLYHEDRON* polyhedron, int side) override;
    // Stores both; the caption becomes "%6.4f ct" of the weight. True.
    bool SetWeight(double weight, double share) override;
    const CONFORM* GetTransform() const override { return &transform_; }
    void SetTransform(const CONFORM& transform) override { transform_ = transform; }
    const void* GetOwner() const override { return owner_; }
    void SetOwner(const void* owner) override { owner_ = owner; }

private:
    friend void CopyLayer(CVitrelLayer& target, const CVitrelLayer& source);

    PLANE plane_;
    POLYHEDRON* section_ = nullptr;
    double centre_[3] = {0, 0, 0};
    CONFORM transform_;
    double thickness_ = 0.1;
    double weight_ = 0;
    double share_ = 0;
    std::string caption_;
    bool valid_ = false;
    bool planeSet_ = false;
    const void* owner_ = nullptr;
};

// Plane, flags, transform, caption, weight, share, centre and owner, and a
// deep copy of the section (none when the source has none).
void CopyLayer(CVitrelLayer& target, const CVitrelLayer& source);

// True when the side plane lies in plane: offsets within 1e-8 and unit
// normals whose dot product is within 1e-8 of 1.
bool SideInPlane(const PLANE& side, const PLANE& plane);
