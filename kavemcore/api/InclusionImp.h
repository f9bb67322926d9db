#pragma once
// InclusionImp: the API inclusion over its own copy of a project's group
// defect, drawn as the defect's ring of points, and its chunk serializer
// (0x4003) for the viewer's project container. Main thread only.

#include "KavemApi.h"
#include "api/AllocationStatus.h"
#include "api/KavemNames.h"
#include "api/SubjectImpl.h"
#include "Geometry/numeric/streams/Serializable.h"

#include <string>

class GROUP_DEFECT;

namespace Kavem {

class KAVEM_API InclusionImp : public IKavemSubjectImpl<Inclusion>, public PlacedObject, public IAllocationStatus {
public:
    // Over a copy of defect (null: an empty inclusion); a defect of a
    // figure is re-expressed through the figure's placement. Named
    // "Defect <n>" in names; unnamed without a checker.
    InclusionImp(const GROUP_DEFECT* defect, NameChecker* names);

    // IID_ISerializable: a new InclusionSerializer (the caller releases
    // it); IID_IKavemPlacement: the placement adaptor; IID_IAllocationStatus:
    // the status face.
    bool queryOwn(const GUID& id, void** out) override;

    void getName(String& out) const;
    // As for diamonds; the defect takes the same name.
    void setName(const char* text);
    const GeometricModel* getGeometricModel() const { return &model_; }
    // The defect, still the inclusion's; null when empty.
    GROUP_DEFECT* getOptimizationInclusion() override { return defect_; }
    uint32_t status() const { return status_; }
    void setStatus(uint32_t status) { status_ = status; }
    int getAllocationStatus() override { return static_cast<int>(status_); }
    void setAllocationStatus(int status) override { status_ = static_cast<uint32_t>(status); }

    // The given placement applied before the current one.
    void transform(const CONFORM& placement);

    // PlacedObject. Without a defect every operation answers false and
    // changes nothing; setPlacement sends no message.
    bool getPlacement(CONFORM& out) override;
    bool setPlacement(const CONFORM& x) override;
    bool applyTransformation(const BASIS& m) override;
    bool moveBy(const CONFORM& c) override;

    // Takes the defect (owned from then on; null empties the inclusion)
    // and refills the model.
    void adoptDefect(GROUP_DEFECT* defect);
    // A name read from a chunk, outside any checker.
    void setStoredName(const char* text);
    // The name is reserved in the model's checker, which hears of later
    // renames and of the inclusion's end.
    void reserveNameIn(NameCheckerImp& names);
    // The model lets the inclusion go (a host may still hold it): the name
    // leaves the model's checker.
    void leaveModel();
    const std::string& name() const { return name_; }

protected:
    ~InclusionImp() override;

private:
    void fillModel();

    GROUP_DEFECT* defect_ = nullptr;
    GeometricModel model_;
    uint32_t status_ = 1;
    std::string name_;
    NameCheckerImp* names_ = nullptr;
};

// Chunk 0x4003: a version-1 header, the name, the record's type and size,
// the record. The record is read within its stored size: what it leaves
// is skipped, an overrun is the container's error. Holds one reference on
// its inclusion until Release.
class KAVEM_API InclusionSerializer final : public ISerializable {
public:
    // Takes a reference on the inclusion.
    explicit InclusionSerializer(InclusionImp* inclusion);
    // Over a new empty inclusion, for a chunk being read.
    InclusionSerializer();
    ~InclusionSerializer() override;
    InclusionSerializer(const InclusionSerializer&) = delete;
    InclusionSerializer& operator=(const InclusionSerializer&) = delete;

    int GetType() override { return CHUNK_ENGINE_INCLUSION; }
    const char* Reserved() override { return inclusion_->name().c_str(); }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // A header version of 0 or less reads nothing more; an unknown record
    // type is skipped and leaves the inclusion without a defect.
    void Read(IReadStream* stream) override;
    void AfterRead() override {}
    void* GetKey() override { return static_cast<Inclusion*>(inclusion_); }
    void Release() override { delete this; }
    InclusionImp* inclusion() const { return inclusion_; }

private:
    InclusionImp* inclusion_;
};

}  // namespace Kavem
