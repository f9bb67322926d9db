#include "viewer/gem/InclusionContainer.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "platform/System.h"
#include "document/Inclusion.h"
#include "viewer/automation/CustomParameter.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/photo/DistortionMaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GUID NewGuid()
{
    const platform::Guid fresh = platform::newGuid();
    GUID id{};
    id.data1 = fresh.data1;
    id.data2 = fresh.data2;
    id.data3 = fresh.data3;
    std::memcpy(id.data4, fresh.data4, sizeof id.data4);
    return id;
}

bool IsIdentityPlacement(const CONFORM& c)
{
    const double eps = 1e-12;
    return std::fabs(c.scale - 1) <= eps && std::fabs(c.shift.x) <= eps && std::fabs(c.shift.y) <= eps &&
           std::fabs(c.shift.z) <= eps && std::fabs(c.spin.w - 1) <= eps && std::fabs(c.spin.x) <= eps &&
           std::fabs(c.spin.y) <= eps && std::fabs(c.spin.z) <= eps;
}

namespace {

POLYHEDRON* CopyOf(const POLYHEDRON* source)
{
    if (!source)
        return nullptr;
    auto* copy = new POLYHEDRON();
    source->copyTo(*copy);
    return copy;
}

const CONFORM IdentityPlacement(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);

}  // namespace

// ---- Photo contour ------------------------------------------------------------------------------

InclusionPhotoContour::InclusionPhotoContour()
    : figure(new CInclusionContour()), viewTransform(getIdentitySpin(), DEVORU(0, 0, 0), 1.0)
{
}

InclusionPhotoContour::~InclusionPhotoContour()
{
    if (transformation)
        transformation->Destroy();
}

// ---- Container ----------------------------------------------------------------------------------

bool C3DInclusionContainer::GuidLess::operator()(const GUID& a, const GUID& b) const
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

C3DInclusionContainer::C3DInclusionContainer()
    : placement_(IdentityPlacement), instanceId_(NewGuid()), extendedData_(CreateExData()),
      customParameters_(new CVitrelCustomParameterImpl())
{
}

C3DInclusionContainer::~C3DInclusionContainer()
{
    while (!contours_.empty()) {
        delete contours_.back();
        contours_.pop_back();
    }
    if (inclusion_)
        inclusion_->destroy();
    delete working_;
    for (DividingPlane* plane : planes_)
        delete plane;
    delete extra_;
    FreePolyhedra();
    extendedData_->Release();
    customParameters_->Release();
}

void C3DInclusionContainer::FreePolyhedra()
{
    for (POLYHEDRON* polyhedron : polyhedra_)
        delete polyhedron;
    polyhedra_.clear();
}

bool C3DInclusionContainer::SetInclusion(IInclusion* inclusion)
{
    if (inclusion) {
        const int kind = inclusion->getKind();
        if (kind != INCLUSION_CONVEX && kind != INCLUSION_NON_CONVEX)
            return false;
    }
    if (inclusion_ && inclusion_ != inclusion)
        inclusion_->destroy();
    inclusion_ = inclusion;
    return true;
}

bool C3DInclusionContainer::SetName(const std::string& name)
{
    name_ = name;
    return true;
}

bool C3DInclusionContainer::SetAllocationStatus(int32_t status)
{
    allocationStatus_ = status;
    return true;
}

bool C3DInclusionContainer::SetTypeId(const GUID& id)
{
    typeId_ = id;
    return true;
}

bool C3DInclusionContainer::SetInstanceId(const GUID& id)
{
    instanceId_ = id;
    return true;
}

bool C3DInclusionContainer::SetInAlternateSet(bool value)
{
    alternateSet_ = value;
    return true;
}

InclusionPhotoContour* C3DInclusionContainer::GetContour(int index) const
{
    return index >= 0 && index < GetContourCount() ? contours_[static_cast<size_t>(index)] : nullptr;
}

int C3DInclusionContainer::AddContour(InclusionPhotoContour* contour)
{
    contours_.push_back(contour);
    return GetContourCount() - 1;
}

void C3DInclusionContainer::RemoveContour(int index)
{
    if (index < 0)
        index = 0;
    if (index >= GetContourCount())
        return;
    delete contours_[static_cast<size_t>(index)];
    contours_.erase(contours_.begin() + index);
}

bool C3DInclusionContainer::SetActiveContourIndex(int32_t index)
{
    activeContour_ = index;
    return true;
}

bool C3DInclusionContainer::SetGeometryState(int32_t state)
{
    if (state == geometryState_)
        return true;
    switch (geometryState_) {
    case GEOMETRY_DIVIDED:
        return state == GEOMETRY_WHOLE && ReleaseWorkingCopy();
    case GEOMETRY_WHOLE:
        if (state == GEOMETRY_PART) {
            geometryState_ = GEOMETRY_PART;
            return true;
        }
        return state == GEOMETRY_DIVIDED && MakeWorkingCopy();
    case GEOMETRY_PART:
        if (state == GEOMETRY_WHOLE) {
            geometryState_ = GEOMETRY_WHOLE;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void C3DInclusionContainer::SetWorkingPolyhedron(POLYHEDRON* polyhedron)
{
    if (working_ != polyhedron)
        delete working_;
    working_ = polyhedron;
}

C3DInclusionContainer* C3DInclusionContainer::GetPart(unsigned index) const
{
    return index < parts_.size() ? parts_[index] : nullptr;
}

DividingPlane* C3DInclusionContainer::GetDividingPlane(int index) const
{
    return index >= 0 && index < GetPlaneCount() ? planes_[static_cast<size_t>(index)] : nullptr;
}

PLANE* C3DInclusionContainer::GetPlane(int index) const
{
    DividingPlane* plane = GetDividingPlane(index);
    return plane ? &plane->plane : nullptr;
}

int C3DInclusionContainer::AddPart(C3DInclusionContainer* part)
{
    if (!part)
        return 0;
    parts_.push_back(part);
    return GetPartCount();
}

void C3DInclusionContainer::AddPlane(DividingPlane* plane)
{
    if (plane)
        planes_.push_back(plane);
}

void C3DInclusionContainer::RemovePlane(unsigned index)
{
    if (index < planes_.size()) {
        delete planes_[index];
        planes_.erase(planes_.begin() + index);
    }
    if (index < parts_.size())
        parts_.erase(parts_.begin() + index);
}

bool C3DInclusionContainer::GetAxis(DEVORU* a, DEVORU* b, double* width) const
{
    if (!(flags_ & INCLUSION_FLAG_AXIS))
        return false;
    if (a)
        *a = axisA_;
    if (b)
        *b = axisB_;
    if (width)
        *width = axisWidth_;
    return true;
}

bool C3DInclusionContainer::SetAxis(double ax, double ay, double az, double bx, double by, double bz, double width)
{
    if (!(flags_ & INCLUSION_FLAG_AXIS))
        return false;
    axisA_ = DEVORU(ax, ay, az);
    axisB_ = DEVORU(bx, by, bz);
    axisWidth_ = width;
    return true;
}

bool C3DInclusionContainer::SetCurrentContour(int index)
{
    if (index < 0 || index >= GetContourCount())
        return false;
    currentContour_ = index;
    for (int i = 0; i < GetContourCount(); ++i)
        contours_[static_cast<size_t>(i)]->current = i == index ? 1 : 0;
    return true;
}

bool C3DInclusionContainer::GetEndRecord(int i, DEVORU* a, DEVORU* b, double* value) const
{
    if (i < 0 || i > 1)
        return false;
    const EndRecord& record = endRecords_[static_cast<size_t>(i)];
    if (record.valid) {
        if (a)
            *a = record.a;
        if (b)
            *b = record.b;
        if (value)
            *value = record.value;
    }
    return record.valid;
}

bool C3DInclusionContainer::SetUserData(const void* data, unsigned length)
{
    userData_.clear();
    if (data && length > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        userData_.assign(bytes, bytes + length);
    }
    return true;
}

bool C3DInclusionContainer::GetUserData(void* destination, unsigned* length) const
{
    if (length)
        *length = static_cast<unsigned>(userData_.size());
    if (destination && !userData_.empty())
        std::memcpy(destination, userData_.data(), userData_.size());
    return true;
}

bool C3DInclusionContainer::SetCustomParameter(const GUID* id, const void* data, unsigned length)
{
    customParameters_->SetBinaryParameter(id, data, length);
    return true;
}

GUID C3DInclusionContainer::GetEffectiveType() const
{
    GUID type = typeId_;
    unsigned length = 0;
    if (GetCustomParameter(&PARAMETER_PARENT_TYPE, nullptr, &length) && length == sizeof(GUID))
        GetCustomParameter(&PARAMETER_PARENT_TYPE, &type, &length);
    return type;
}

bool C3DInclusionContainer::IsSpecialType() const
{
    static const GUID special[4] = {
        {0x02110A7E, 0xCDCD, 0x48C4, {0xA0, 0x0F, 0xA0, 0x9D, 0x25, 0x7A, 0xC1, 0x21}},
        {0x71FA50DB, 0x0C04, 0x4475, {0x92, 0xA2, 0xDD, 0x1D, 0x3A, 0x2E, 0xFC, 0x51}},
        {0x02110A7E, 0xCDCD, 0x48C4, {0xA0, 0x0F, 0xA0, 0x9D, 0x25, 0x7A, 0x00, 0x00}},
        {0x71FA50DB, 0x0C04, 0x4475, {0x92, 0xA2, 0xDD, 0x1D, 0x3A, 0x2E, 0x00, 0x00}},
    };
    const GUID type = GetEffectiveType();
    for (const GUID& one : special)
        if (std::memcmp(&one, &type, sizeof(GUID)) == 0)
            return true;
    return false;
}

bool C3DInclusionContainer::GetCustomParameter(const GUID* id, void* destination, unsigned* length) const
{
    unsigned found = 0;
    if (length)
        *length = 0;
    if (!customParameters_->GetBinaryParameter(id, nullptr, &found))
        return false;
    if (length)
        *length = found;
    if (destination)
        customParameters_->GetBinaryParameter(id, destination, &found);
    return true;
}

C3DInclusionContainer* C3DInclusionContainer::GetChild(unsigned index) const
{
    return index < children_.size() ? children_[index] : nullptr;
}

int C3DInclusionContainer::AddChild(C3DInclusionContainer* child)
{
    if (!child)
        return 0;
    children_.push_back(child);
    return GetChildCount();
}

bool C3DInclusionContainer::RemoveChild(C3DInclusionContainer* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return false;
    children_.erase(it);
    return true;
}

POLYHEDRON* C3DInclusionContainer::GetPolyhedron() const
{
    if (polyhedra_.size() == 1)
        return polyhedra_.front();
    return geometryState_ == GEOMETRY_DIVIDED ? working_ : nullptr;
}

bool C3DInclusionContainer::SetPolyhedron(const POLYHEDRON* polyhedron)
{
    return polyhedron ? SetPolyhedra(&polyhedron, 1) : SetPolyhedra(nullptr, 0);
}

bool C3DInclusionContainer::SetPolyhedra(const POLYHEDRON* const* polyhedra, unsigned n)
{
    // Copies first: the new list may hold polyhedra of the old one.
    std::vector<POLYHEDRON*> copies;
    if (polyhedra)
        for (unsigned i = 0; i < n; ++i)
            copies.push_back(CopyOf(polyhedra[i]));
    copies.erase(std::remove(copies.begin(), copies.end(), nullptr), copies.end());
    FreePolyhedra();
    polyhedra_ = std::move(copies);
    return true;
}

bool C3DInclusionContainer::GetPolyhedra(POLYHEDRON* const** polyhedra, int* count) const
{
    if (polyhedra_.empty() && geometryState_ == GEOMETRY_DIVIDED && working_) {
        workingList_[0] = working_;
        if (polyhedra)
            *polyhedra = workingList_;
        if (count)
            *count = 1;
        return true;
    }
    if (polyhedra)
        *polyhedra = polyhedra_.empty() ? nullptr : polyhedra_.data();
    if (count)
        *count = static_cast<int>(polyhedra_.size());
    return true;
}

bool C3DInclusionContainer::SetConform(const CONFORM& placement)
{
    placement_ = placement;
    return true;
}

bool C3DInclusionContainer::ApplyConform(const CONFORM* t, bool placementOnly)
{
    if (!t)
        return false;
    if (!placementOnly && inclusion_) {
        if (PolyhedronInclusion* solid = AsPolyhedronInclusion(inclusion_)) {
            POLYHEDRON* polyhedron = nullptr;
            if (solid->getPolyhedron(&polyhedron) && polyhedron) {
                TransformPolyhedron(polyhedron, *t);
                if (!solid->setPolyhedron(polyhedron))
                    return false;
            }
        }
    }
    if (!placementOnly) {
        TransformPolyhedron(extra_, *t);
        TransformPolyhedron(working_, *t);
        for (POLYHEDRON* polyhedron : polyhedra_)
            TransformPolyhedron(polyhedron, *t);
    }
    if (IsIdentityPlacement(placement_))
        return SetConform(*t);
    const BASIS composed = BASIS(*t, 0) >> BASIS(placement_, 0);
    return SetConform(CONFORM(composed.spin, composed.shift, composed.scale));
}

bool C3DInclusionContainer::SetCategory(int32_t value)
{
    category_ = value;
    return true;
}

bool C3DInclusionContainer::SetAuxFactor(float value)
{
    auxFactor_ = value;
    return true;
}

bool C3DInclusionContainer::SetAuxInt(int32_t value)
{
    auxInt_ = value;
    return true;
}

bool C3DInclusionContainer::SetAuxText1(const std::string& text)
{
    auxText1_ = text;
    return true;
}

bool C3DInclusionContainer::SetAuxText2(const std::string& text)
{
    auxText2_ = text;
    return true;
}

bool C3DInclusionContainer::SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile)
{
    if (!id)
        return true;
    std::unique_ptr<POLYHEDRON> copy(CopyOf(model));
    if (saveToFile)
        GemLog("IAutomation3DInclusion::SetSpecialModel(): SaveToFile currently is not supported");
    auto it = specialModels_.find(*id);
    if (it == specialModels_.end()) {
        if (copy)
            specialModels_[*id] = SpecialModelEntry{std::move(copy), saveToFile};
        return true;
    }
    if (copy)
        it->second = SpecialModelEntry{std::move(copy), saveToFile};
    else
        specialModels_.erase(it);
    return true;
}

bool C3DInclusionContainer::GetSpecialModel(const GUID* id, POLYHEDRON** model) const
{
    if (!id)
        return false;
    auto it = specialModels_.find(*id);
    if (it == specialModels_.end())
        return false;
    if (model)
        *model = it->second.model.get();
    return true;
}

bool C3DInclusionContainer::SetAuxCode(int32_t value)
{
    auxCode_ = value;
    return true;
}

bool C3DInclusionContainer::SetMarked(bool value)
{
    marked_ = value;
    return true;
}

bool C3DInclusionContainer::SetHidden(bool value)
{
    hidden_ = value;
    return true;
}

bool C3DInclusionContainer::SetRange(double low, double high)
{
    rangeLow_ = low;
    rangeHigh_ = high;
    return true;
}

bool C3DInclusionContainer::SetWeight(double value)
{
    if (value < 0)
        return false;
    weight_ = value;
    return true;
}

bool C3DInclusionContainer::MakeWorkingCopy()
{
    if (geometryState_ == GEOMETRY_PART)
        return false;
    if (geometryState_ == GEOMETRY_DIVIDED)
        return true;
    if (inclusion_) {
        PolyhedronInclusion* solid = AsPolyhedronInclusion(inclusion_);
        POLYHEDRON* polyhedron = nullptr;
        if (!solid || !solid->getPolyhedron(&polyhedron) || !polyhedron)
            return false;
        delete working_;
        working_ = CopyOf(polyhedron);
    }
    geometryState_ = GEOMETRY_DIVIDED;
    return true;
}

bool C3DInclusionContainer::ReleaseWorkingCopy()
{
    if (geometryState_ == GEOMETRY_PART)
        return false;
    if (geometryState_ == GEOMETRY_WHOLE)
        return true;
    std::vector<C3DInclusionContainer*>().swap(parts_);
    geometryState_ = GEOMETRY_WHOLE;
    if (PolyhedronInclusion* solid = AsPolyhedronInclusion(inclusion_))
        if (working_)
            solid->setPolyhedron(working_);
    delete working_;
    working_ = nullptr;
    return true;
}
