/*
 * Stores inclusions behind unique pointers, so the addresses handed out stay valid while the array
 * grows, until Clear or destruction ends the items.
 */
#include "rendering/scene/InclusionArray.h"

namespace gemrender {

CInclusionArray::CInclusionArray() : placement_(IdentityPlacement()) {}

CInclusion* CInclusionArray::GetAt(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[index].get();
}

void CInclusionArray::Clear()
{
    items_.clear();
    placement_ = IdentityPlacement();
}

CInclusion* CInclusionArray::AddFromRecord(const TEXTURED_POLYHEDRON& record)
{
    // An item made from a record starts from the array's placement, which Clear sets back to
    // identity; AddNew does not use it.
    items_.push_back(std::make_unique<CInclusion>(placement_, record));
    return items_.back().get();
}

CInclusion* CInclusionArray::AddNew()
{
    items_.push_back(std::make_unique<CInclusion>());
    return items_.back().get();
}

void CInclusionArray::MoveAll(const CONFORM& placement)
{
    for (auto& item : items_)
        item->ApplyMap(placement);
}

void CInclusionArray::PlaceAll(const CONFORM& placement)
{
    for (auto& item : items_)
        item->ShowWithMap(placement);
}

}  // namespace gemrender
