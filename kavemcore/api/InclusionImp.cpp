/*
 * Keeps an API inclusion in step with its own copy of a group defect, and stores and reloads it as
 * a chunk. The defect is the source: fillModel copies its placement and points into model_ after
 * the defect or its placement changes, so model_ is not to be edited by itself. Moves run through
 * transform into setPlacement. The name may be entered in a checker that the inclusion does not
 * own, so leaveModel has to come before that checker goes.
 */
#include "api/InclusionImp.h"

#include "api/ModelFill.h"
#include "api/SolutionImp.h"
#include "api/StreamConverters.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"

#include <memory>

namespace Kavem {

const GUID IID_IAllocationStatus = {0x4B40B3DF, 0x1A4F, 0x4813, {0x91, 0x02, 0x11, 0x9A, 0xFC, 0x59, 0x5E, 0xBB}};

// ---- InclusionImp -------------------------------------------------------------------------------

InclusionImp::InclusionImp(const GROUP_DEFECT* defect, NameChecker* names)
    : names_(dynamic_cast<NameCheckerImp*>(names))
{
    if (defect) {
        defect_ = const_cast<GROUP_DEFECT*>(defect)->clone(nullptr);
        const auto* figure = static_cast<const FIGURE_ENTRY*>(defect->ownerFigure());
        if (figure && figure->placed) {
            const BASIS& outer = figure->placed->placement;
            const BASIS& inner = defect->placement;
            // The copy leaves its figure behind, so the figure's placement is folded into its own;
            // otherwise the ring would still be expressed in the figure's frame. The flags of both
            // are merged and bit 1 is set.
            BASIS placement = outer >> inner;
            placement.flags = outer.flags | inner.flags | 1;
            defect_->placement = placement;
            defect_->nextPoint();
        }
        defect_->update();
    }
    fillModel();
    if (names) {
        String unique;
        names->makeUniqueName("Defect", unique);
        name_ = static_cast<const char*>(unique);
    }
}

InclusionImp::~InclusionImp()
{
    if (names_)
        names_->removeName(name_.c_str());
    ClearModelGeometry(model_);
    delete defect_;
}

// Does not leave a former checker: leaveModel must come first when there is one, or the old
// checker keeps the name.
void InclusionImp::reserveNameIn(NameCheckerImp& names)
{
    names.addName(name_.c_str());
    names_ = &names;
}

void InclusionImp::leaveModel()
{
    if (names_)
        names_->removeName(name_.c_str());
    names_ = nullptr;
}

bool InclusionImp::queryOwn(const GUID& id, void** out)
{
    if (id == IID_ISerializable) {
        *out = static_cast<ISerializable*>(new InclusionSerializer(this));
        return true;
    }
    if (id == IID_IAllocationStatus) {
        *out = static_cast<IAllocationStatus*>(this);
        return true;
    }
    if (id == IID_IKavemPlacement) {
        *out = static_cast<IKavemPlacement*>(new PlacementAdaptor(*this, *static_cast<IRefCount*>(this)));
        return true;
    }
    return false;
}

void InclusionImp::getName(String& out) const
{
    out.initFrom(name_.c_str());
}

void InclusionImp::setName(const char* text)
{
    if (names_)
        names_->changeName(name_, text);
    else
        name_ = text ? text : "";
    // The defect gets name_ as the branch above left it, not text itself, which may be null.
    if (defect_)
        defect_->setName(name_.c_str());
}

void InclusionImp::setStoredName(const char* text)
{
    name_ = text ? text : "";
}

// The held defect is deleted first, so the argument must not be that same one.
void InclusionImp::adoptDefect(GROUP_DEFECT* defect)
{
    delete defect_;
    defect_ = defect;
    fillModel();
}

void InclusionImp::fillModel()
{
    ClearModelGeometry(model_);
    if (!defect_) {
        SetModelPlacement(model_, BASIS());
        return;
    }
    SetModelPlacement(model_, defect_->placement);
    for (int i = 0; i < defect_->pointCount(); ++i)
        model_.vertices.push_back(defect_->point(i));
}

// Applies g on top of the current placement. Without any spin, g of scale 2 and shift (1, 0, 0)
// over a current scale of 0.5 and shift (3, 0, 0) gives scale 1 and shift (7, 0, 0).
void InclusionImp::transform(const CONFORM& g)
{
    if (!defect_)
        return;
    const BASIS& current = defect_->placement;
    const SPIN spin = ComposeSpins(g.spin, current.spin);
    const DEVORU shift = g.spin(current.shift) * g.scale + g.shift;
    setPlacement(CONFORM(spin, shift, g.scale * current.scale));
}

bool InclusionImp::getPlacement(CONFORM& out)
{
    if (!defect_)
        return false;
    out = defect_->placement;
    return true;
}

bool InclusionImp::setPlacement(const CONFORM& x)
{
    if (!defect_)
        return false;
    defect_->placement = BASIS(x, 0);
    fillModel();
    return true;
}

bool InclusionImp::applyTransformation(const BASIS& m)
{
    if (!defect_)
        return false;
    transform(m);
    return true;
}

bool InclusionImp::moveBy(const CONFORM& c)
{
    if (!defect_)
        return false;
    transform(c);
    return true;
}

// ---- InclusionSerializer ------------------------------------------------------------------------

InclusionSerializer::InclusionSerializer(InclusionImp* inclusion) : inclusion_(inclusion)
{
    inclusion_->AddRef();
}

// The new inclusion's first reference is the serializer's own, so there is no AddRef here and the
// destructor's Release balances it.
InclusionSerializer::InclusionSerializer() : inclusion_(new InclusionImp(nullptr, nullptr)) {}

InclusionSerializer::~InclusionSerializer()
{
    inclusion_->Release();
}

int InclusionSerializer::GetSize(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    GROUP_DEFECT* defect = inclusion_->getOptimizationInclusion();
    return stream->SizeOfVersion(1) + stream->SizeOfString(inclusion_->name().c_str()) + 8 +
           (defect ? defect->getSize(writer) : 0);
}

void InclusionSerializer::Write(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    GROUP_DEFECT* defect = inclusion_->getOptimizationInclusion();
    const int recordSize = defect ? defect->getSize(writer) : 0;
    // The body without the version header: a 12-byte string and a 100-byte record give 12 + 8 +
    // 100 = 120, the 8 being the two 32-bit fields for type and record size. GetSize adds the
    // header to the same sum, so the two must change together.
    const int sizes[1] = {stream->SizeOfString(inclusion_->name().c_str()) + 8 + recordSize};
    stream->WriteVersion(1, sizes);
    stream->WriteString(inclusion_->name().c_str());
    WriteI32(writer, defect ? defect->getType() : 0);
    WriteI32(writer, recordSize);
    if (defect)
        defect->write(writer);
}

void InclusionSerializer::Read(IReadStream* stream)
{
    int version = 0;
    stream->ReadVersion(version, 1);
    if (version <= 0)
        return;
    ReadRecordInChunk([&] {
        ReadStreamConverter reader(*stream);
        char* text = nullptr;
        reader.readString(text);
        inclusion_->setStoredName(text);
        delete[] text;
        const int32_t type = ReadI32(reader);
        const int32_t size = ReadI32(reader);
        // Checked before use, since the size drives both the skip of an unknown record and the
        // bounded reader.
        if (size < 0 || size > reader.left())
            ThrowStreamError();
        // Held here until adoptDefect takes it, so a throw while reading frees the half-read
        // record and leaves the inclusion's defect as it was.
        std::unique_ptr<GROUP_DEFECT> record;
        if (type == GROUP_DEFECT_TYPE)
            record = std::make_unique<GROUP_DEFECT>();
        else if (type == ELLIPSE_DEFECT_TYPE)
            record = std::make_unique<ELLIPSE_DEFECT>();
        if (!record) {
            reader.skip(size);
            return;
        }
        ReadStreamConverter bounded(*stream, size);
        record->read(bounded);
        // If 100 bytes were stored and the record consumed 80, the other 20 are skipped.
        const int64_t rest = size - bounded.consumed();
        if (rest > 0)
            bounded.skip(static_cast<int>(rest));
        inclusion_->adoptDefect(record.release());
    });
}

}  // namespace Kavem
