// The stone's inclusions that the scene draws and traces; the renderer
// document embeds one and gives it to its scene.
#pragma once

#include "gemrender/scene/Scene.h"
#include "rendering/Inclusion.h"

#include <memory>
#include <vector>

namespace gemrender {

class CInclusionArray : public IInclusionArray {
public:
    CInclusionArray();

    int Count() const override { return int(items_.size()); }
    CInclusion* GetAt(int index) override;
    CInclusion* GetAt2(int index) override { return GetAt(index); }
    // The array owns its items, so emptying it destroys them.
    void Clear() override;
    CInclusion* AddFromRecord(const TEXTURED_POLYHEDRON& record) override;
    CInclusion* AddNew() override;
    uint8_t IsEnabled() const override { return enabled_; }
    void SetEnabled(uint8_t enabled) override { enabled_ = enabled; }
    void MoveAll(const CONFORM& placement) override;
    void MoveAll2(const CONFORM& placement) override { MoveAll(placement); }
    void PlaceAll(const CONFORM& placement) override;

    const CONFORM& Placement() const { return placement_; }
    void SetPlacement(const CONFORM& placement) { placement_ = placement; }

private:
    uint8_t enabled_ = 0;
    CONFORM placement_;
    std::vector<std::unique_ptr<CInclusion>> items_;
};

}  // namespace gemrender
