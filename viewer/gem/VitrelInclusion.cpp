/*
 * Moves an inclusion container's state into and out of its extended-data store, and presents the
 * container to the viewer through several interfaces. Filling clears the store and writes it anew,
 * with parameters and polyhedra as runs of blobs under consecutive ids; applying reads the entries
 * back and leaves alone what is absent. The custom-data receiver loads outside bytes into a
 * temporary store, applies them, and serves the container's own store in return. The viewer
 * inclusion binds its receiver to the container and refills the store before handing it out. It
 * reaches the container through a plain pointer that may be null.
 */
#include "viewer/gem/VitrelInclusion.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AppraiserContainers.h"
#include "viewer/automation/CustomParameter.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"

#include <cstring>
#include <vector>

namespace {

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// A binary custom parameter's blob: {16-byte id, int32 3, data}.
constexpr int PARAMETER_BLOB_HEADER = 20;
constexpr int32_t PARAMETER_BLOB_KIND = 3;
constexpr int MAX_PARAMETER_BLOBS = 0x00FFFFFF;
constexpr int MAX_POLYHEDRON_BLOBS = 0x00FFFFFF;

// Stores binary parameters under consecutive ids from a base id. The counter k moves on only when
// a blob is written, so skipped entries leave no gap; a gap would end the reader's loop early and
// hide the blobs after it.
void WriteParameterBlobs(IExDataSerializer* data, const C3DInclusionContainer& container)
{
    const CVitrelCustomParameterImpl* store = container.GetCustomParameters();
    int k = 0;
    for (int i = 0; i < store->GetCount() && k < MAX_PARAMETER_BLOBS; ++i) {
        const CParameter* entry = store->GetAt(i);
        if (entry->GetType() != CParameter::BINARY || SameGuid(entry->Id(), PARAMETER_PARENT_TYPE))
            continue;
        // The id sits at byte 0, the kind at byte 16 and the data from byte 20, so 5 bytes of data
        // make a blob of 25.
        std::vector<uint8_t> blob(PARAMETER_BLOB_HEADER + entry->Length());
        std::memcpy(blob.data(), &entry->Id(), 16);
        const int32_t kind = PARAMETER_BLOB_KIND;
        std::memcpy(blob.data() + 16, &kind, 4);
        // An entry without data still uses up an id with a bare 20-byte header, which the reader
        // passes over without stopping.
        if (entry->Length())
            std::memcpy(blob.data() + PARAMETER_BLOB_HEADER, entry->Data(), entry->Length());
        data->SetBlob(INCLUSION_DATA_PARAMETERS + k, blob.data(), static_cast<int>(blob.size()));
        ++k;
    }
}

void ApplyParameterBlobs(IExDataSerializer* data, C3DInclusionContainer* container)
{
    for (int k = 0; k < MAX_PARAMETER_BLOBS; ++k) {
        const void* blob = nullptr;
        int size = 0;
        // An absent id ends the run, whereas a blob that is present but too short or of another
        // kind is only skipped.
        if (!data->Has(INCLUSION_DATA_PARAMETERS + k))
            break;
        if (!data->GetBlob(INCLUSION_DATA_PARAMETERS + k, &blob, &size) || size <= PARAMETER_BLOB_HEADER)
            continue;
        const auto* bytes = static_cast<const uint8_t*>(blob);
        int32_t kind = 0;
        // Copied out rather than read through a cast pointer, since the blob's bytes need not be
        // aligned for an int32.
        std::memcpy(&kind, bytes + 16, 4);
        if (kind != PARAMETER_BLOB_KIND)
            continue;
        GUID id;
        std::memcpy(&id, bytes, 16);
        container->SetCustomParameter(&id, bytes + PARAMETER_BLOB_HEADER,
                                      static_cast<unsigned>(size - PARAMETER_BLOB_HEADER));
    }
}

// Decodes the whole run before touching the container. A blob that cannot be decoded is dropped
// and the rest close up; if none decodes, the container keeps the polyhedra it had. The decoded
// objects belong to this function and are deleted at its end, so SetPolyhedra must not hold on to
// these pointers.
void ApplyPolyhedronBlobs(IExDataSerializer* data, C3DInclusionContainer* container)
{
    std::vector<POLYHEDRON*> decoded;
    for (int j = 0; j < MAX_POLYHEDRON_BLOBS && data->Has(INCLUSION_DATA_POLYHEDRA + j); ++j)
        if (POLYHEDRON* polyhedron = PolyhedronFromBlob(data, INCLUSION_DATA_POLYHEDRA + j))
            decoded.push_back(polyhedron);
    if (!decoded.empty())
        container->SetPolyhedra(decoded.data(), static_cast<unsigned>(decoded.size()));
    for (POLYHEDRON* polyhedron : decoded)
        delete polyhedron;
}

}  // namespace

// ---- Polyhedral inclusion objects ---------------------------------------------------------------

PolyhedronInclusion* MakeViewerInclusion(int kind, const POLYHEDRON* polyhedron)
{
    // Stays null for any kind other than the two below, and callers have to expect that. A null
    // polyhedron still makes an object, only without geometry.
    PolyhedronInclusion* made = nullptr;
    if (kind == INCLUSION_CONVEX)
        made = new CConvexInclusion();
    else if (kind == INCLUSION_NON_CONVEX)
        made = new CNonconvexInclusion();
    if (made && polyhedron)
        made->setPolyhedron(polyhedron);
    return made;
}

// Goes through the common maker, so an inclusion that has no polyhedron clones to an empty one of
// the same kind.
IInclusion* CConvexInclusion::clone() const
{
    POLYHEDRON* polyhedron = nullptr;
    return MakeViewerInclusion(INCLUSION_CONVEX, getPolyhedron(&polyhedron) ? polyhedron : nullptr);
}

IInclusion* CNonconvexInclusion::clone() const
{
    POLYHEDRON* polyhedron = nullptr;
    return MakeViewerInclusion(INCLUSION_NON_CONVEX, getPolyhedron(&polyhedron) ? polyhedron : nullptr);
}

// ---- Extended data exchange ---------------------------------------------------------------------

void FillExtendedData(C3DInclusionContainer* container, bool full)
{
    if (!container)
        return;
    IExDataSerializer* data = container->GetExtendedData();
    // One store serves both full and partial fills. Without the clearing, a partial fill would
    // still carry the type, state and owner of a full one before it.
    data->Clear();
    data->SetGuid(INCLUSION_DATA_INSTANCE_ID, &container->GetInstanceId());
    // Default values are left out here and below: an identity placement, a zero code, an unset
    // bound or a weight not above 0. The reading side takes a missing entry as no change.
    if (!IsIdentityPlacement(*container->GetConform()))
        data->SetConform(INCLUSION_DATA_PLACEMENT, *container->GetConform());
    const int32_t state = container->GetGeometryState();
    if (full) {
        data->SetGuid(INCLUSION_DATA_TYPE_ID, &container->GetTypeId());
        if (container->GetCategory() != 0)
            data->SetWord1(INCLUSION_DATA_CATEGORY, container->GetCategory());
        if (state != GEOMETRY_WHOLE)
            data->SetWord1(INCLUSION_DATA_GEOMETRY_STATE, state);
        // An owner is named only for a part, and by its instance id, because a pointer would mean
        // nothing to whoever loads the bytes.
        if (state == GEOMETRY_PART && container->GetOwner())
            data->SetGuid(INCLUSION_DATA_OWNER_ID, &container->GetOwner()->GetInstanceId());
        if (state != GEOMETRY_WHOLE && container->GetWorkingPolyhedron())
            StorePolyhedronBlob(data, INCLUSION_DATA_WORKING_POLYHEDRON, container->GetWorkingPolyhedron(), true);
    }
    if (container->GetAuxCode() != 0)
        data->SetWord1(INCLUSION_DATA_AUX_CODE, container->GetAuxCode());
    // INCLUSION_RANGE_UNSET acts as a ceiling: a bound at or above it counts as unset. The two
    // bounds are tested separately, so one can be stored without the other.
    if (container->GetRangeLow() < INCLUSION_RANGE_UNSET)
        data->SetDouble(INCLUSION_DATA_RANGE_LOW, container->GetRangeLow());
    if (container->GetRangeHigh() < INCLUSION_RANGE_UNSET)
        data->SetDouble(INCLUSION_DATA_RANGE_HIGH, container->GetRangeHigh());
    if (container->GetWeight() > 0)
        data->SetDouble(INCLUSION_DATA_WEIGHT, container->GetWeight());
    WriteParameterBlobs(data, *container);
    POLYHEDRON* const* polyhedra = nullptr;
    int count = 0;
    container->GetPolyhedra(&polyhedra, &count);
    // Polyhedron j goes to the base id plus j. With three stored, the reader finds offsets 0 to 2
    // and stops at 3.
    for (int j = 0; j < count && j < MAX_POLYHEDRON_BLOBS; ++j)
        StorePolyhedronBlob(data, INCLUSION_DATA_POLYHEDRA + j, polyhedra[j], true);
}

void ApplyExtendedData(IExDataSerializer* data, C3DInclusionContainer* container)
{
    if (!data || !container)
        return;
    const void* blob = nullptr;
    int size = 0;
    // This blob becomes a parameter as a whole, without the 20-byte header that the numbered
    // parameter blobs carry.
    if (data->GetBlob(INCLUSION_DATA_EXTRA_BLOB, &blob, &size) && size > 0)
        container->SetCustomParameter(&PARAMETER_EXTRA_BLOB, blob, static_cast<unsigned>(size));
    GUID id;
    if (data->GetGuid(INCLUSION_DATA_TYPE_ID, &id) && !SameGuid(id, container->GetTypeId()))
        container->SetTypeId(id);
    if (data->GetGuid(INCLUSION_DATA_INSTANCE_ID, &id))
        container->SetInstanceId(id);
    int word = 0;
    if (data->GetWord1(INCLUSION_DATA_GEOMETRY_STATE, word))
        container->SetGeometryState(word);
    // The decoded polyhedron is handed to the container and not deleted here, unlike the list in
    // ApplyPolyhedronBlobs.
    if (data->Has(INCLUSION_DATA_WORKING_POLYHEDRON))
        if (POLYHEDRON* working = PolyhedronFromBlob(data, INCLUSION_DATA_WORKING_POLYHEDRON))
            container->SetWorkingPolyhedron(working);
    CONFORM placement(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    // Only a container still at the identity takes the stored placement, so data loaded over an
    // inclusion that is already placed cannot shift it.
    if (data->GetConform(INCLUSION_DATA_PLACEMENT, placement) && !IsIdentityPlacement(placement)) {
        if (IsIdentityPlacement(*container->GetConform()))
            container->SetConform(placement);
        else
            GemLog("inclusion \"" + container->GetName() +
                   "\": a stored placement for an inclusion that is placed already was not applied");
    }
    word = 0;
    if (data->GetWord1(INCLUSION_DATA_CATEGORY, word) && word != 0)
        container->SetCategory(word);
    word = 0;
    if (data->GetWord1(INCLUSION_DATA_AUX_CODE, word) && word != 0)
        container->SetAuxCode(word);
    double low = INCLUSION_RANGE_UNSET;
    // The low bound leads. Low 2.0 with high 5.0 sets the range 2.0 to 5.0, low 2.0 alone sets a
    // single value, and a high bound without a low one is not looked at.
    if (data->GetDouble(INCLUSION_DATA_RANGE_LOW, low) && low < INCLUSION_RANGE_UNSET) {
        double high = INCLUSION_RANGE_UNSET;
        if (data->GetDouble(INCLUSION_DATA_RANGE_HIGH, high) && high < INCLUSION_RANGE_UNSET)
            container->SetRange(low, high);
        else
            container->SetRangeValue(low);
    }
    double weight = 0;
    if (data->GetDouble(INCLUSION_DATA_WEIGHT, weight) && weight > 0)
        container->SetWeight(weight);
    ApplyParameterBlobs(data, container);
    ApplyPolyhedronBlobs(data, container);
}

// ---- Custom-data receiver -----------------------------------------------------------------------

uint32_t CVitrelInclusionCustomDataReceiver::Release()
{
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const int left = --count_;
    if (left == 0)
        delete this;
    return static_cast<uint32_t>(left);
}

void CVitrelInclusionCustomDataReceiver::SetData(uint32_t size, const void* bytes)
{
    // Load takes an int, and a size above 0x7FFFFFFF would not fit one.
    if (size == 0 || !bytes || !container_ || size > 0x7FFFFFFF)
        return;
    IExDataSerializer* data = CreateExData();
    // Bytes that do not load change neither the container nor the remembered owner id.
    if (data->Load(bytes, static_cast<int>(size))) {
        ApplyExtendedData(data, container_);
        // Only the id is remembered; it is not resolved to an owner here. An entry that is present
        // but unreadable resets the id, while an absent one leaves the earlier id standing.
        if (data->Has(INCLUSION_DATA_OWNER_ID)) {
            GUID owner{};
            if (!data->GetGuid(INCLUSION_DATA_OWNER_ID, &owner))
                owner = GUID{};
            ownerId_ = owner;
        }
    }
    data->Release();
}

void CVitrelInclusionCustomDataReceiver::SetPosition(const DEVORU* position)
{
    if (!position)
        return;
    // The position becomes a pure shift, with no turn and a scale of 1. A position of (0, 0, 0) is
    // therefore an identity, which ApplyConform turns away.
    const CONFORM shift(getIdentitySpin(), *position, 1.0);
    ApplyConform(&shift);
}

int CVitrelInclusionCustomDataReceiver::GetData(void* buffer)
{
    if (!container_)
        return 0;
    // Serves the store as it was last filled, without refreshing it, so changes made to the
    // container since then do not show.
    IExDataSerializer* data = container_->GetExtendedData();
    if (data->GetCount() == 0)
        return 0;
    int size = 0;
    // The first Save only measures. A caller can pass null to learn the size, then call again with
    // a buffer of at least that many bytes.
    data->Save(nullptr, &size);
    if (buffer && !data->Save(buffer, &size))
        return 0;
    return size;
}

bool CVitrelInclusionCustomDataReceiver::ApplyConform(const CONFORM* t)
{
    if (!container_ || !t || IsIdentityPlacement(*t))
        return false;
    return container_->ApplyConform(t, true);
}

// ---- Viewer inclusion ---------------------------------------------------------------------------

CKavemVitrelInclusion::CKavemVitrelInclusion(C3DInclusionContainer* container)
    : container_(container), appraiserData_(Kavem::IAppraiserDataContainer::MakeContainer()),
      receiver_(new CVitrelInclusionCustomDataReceiver(nullptr))
{
    // Any of these steps may yield null, and then no clarity data is added. Each object obtained
    // is released in reverse order, on the path where a later one is null as well.
    if (Kavem::IAppraiserContainer* appraisers = Kavem::IAppraiserContainer::MakeContainer()) {
        if (Kavem::IAppraiser* current = appraisers->current()) {
            if (Kavem::IAppraiserData* data = current->data(0)) {
                data->set(6, Kavem::APPRAISER_KEY_CLARITY);
                if (appraiserData_)
                    appraiserData_->add(data);
                data->Release();
            }
            current->Release();
        }
        appraisers->Release();
    }
}

CKavemVitrelInclusion::~CKavemVitrelInclusion()
{
    if (appraiserData_)
        appraiserData_->Release();
    // Released rather than deleted, since a client that got the receiver from queryOwn may still
    // hold a reference to it.
    receiver_->Release();
    delete model_;
}

// Some ids hand out an interface, others are plain questions answered by the return value alone,
// with the output left null. The appraiser data and the receiver get a reference added for the
// caller before they are handed out.
bool CKavemVitrelInclusion::queryOwn(const GUID& id, void** out)
{
    *out = nullptr;
    if (id == Kavem::IID_IAllocationStatus) {
        *out = static_cast<Kavem::IAllocationStatus*>(this);
        return true;
    }
    if (id == Kavem::IID_IAppraiserDataContainer) {
        if (!appraiserData_)
            return false;
        appraiserData_->AddRef();
        *out = appraiserData_;
        return true;
    }
    if (id == IID_InclusionAlternateSet)
        return container_ && container_->IsInAlternateSet();
    const bool polyhedral = container_ && container_->GetContainerKind() == 2;
    if (id == IID_InclusionIsChild)
        return polyhedral && !container_->IsTopLevel();
    if (id == IID_InclusionSpecialType)
        return container_ && container_->IsSpecialType();
    // Both ids lead to the same receiver and the same store. A later query refills that store, and
    // so changes what an earlier client reads through GetData.
    const bool full = id == Kavem::IID_VitrelInclusionCustomData;
    if (full || id == IID_VitrelInclusionCustomDataPartial) {
        if (!polyhedral)
            return false;
        receiver_->AddRef();
        // The receiver starts without a container, and its GetData only copies the store, so
        // binding and filling both have to come before it is handed out.
        receiver_->SetContainer(container_);
        FillExtendedData(container_, full);
        *out = static_cast<Kavem::IVitrelInclusionCustomData*>(receiver_);
        return true;
    }
    return false;
}

void CKavemVitrelInclusion::getName(Kavem::String& name) const
{
    name.initFrom(container_ ? container_->GetName().c_str() : "");
}

void CKavemVitrelInclusion::setName(const char* text)
{
    if (container_)
        container_->SetName(text ? text : "");
}

Kavem::GeometricModel* CKavemVitrelInclusion::getGeometricModel()
{
    // The model is rebuilt on each call and stays owned by this object, so a pointer from an
    // earlier call is dead after the next one. Only vertices are copied into it. Clearing the
    // member matters because the early return below would otherwise leave a deleted pointer for
    // the destructor.
    delete model_;
    model_ = nullptr;
    PolyhedronInclusion* solid = container_ ? AsPolyhedronInclusion(container_->GetInclusion()) : nullptr;
    POLYHEDRON* polyhedron = nullptr;
    if (!solid || !solid->getPolyhedron(&polyhedron) || !polyhedron)
        return nullptr;
    model_ = new Kavem::GeometricModel();
    for (int i = 0; i < polyhedron->vertexCount; ++i)
        model_->vertices.push_back(polyhedron->vertices[i]);
    return model_;
}

IInclusion* CKavemVitrelInclusion::getInclusionObject() const
{
    return container_ ? container_->GetInclusion() : nullptr;
}

bool CKavemVitrelInclusion::applyTransform(const CONFORM* t)
{
    if (!t)
        return false;
    if (container_) {
        if (container_->GetContainerKind() == 2 && container_->ApplyConform(t, false))
            container_->SetTypeId(container_->GetTypeId());
        return false;
    }
    // Reached only without a container; the move then goes through the placement interface, if
    // this object grants one.
    void* face = nullptr;
    if (QueryGuid(Kavem::IID_IKavemPlacement, &face) && face) {
        auto* placement = static_cast<Kavem::IKavemPlacement*>(face);
        placement->moveBy(*t);
        placement->Release();
    }
    return false;
}

int CKavemVitrelInclusion::getAllocationStatus()
{
    // Without a container the answer is the fixed status 3, and setting a status has no effect.
    return container_ ? container_->GetAllocationStatus() : 3;
}

void CKavemVitrelInclusion::setAllocationStatus(int status)
{
    if (container_)
        container_->SetAllocationStatus(status);
}
