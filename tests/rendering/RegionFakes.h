// The viewer's inclusion, photo and diamond faces as the region manager
// sees them, held in memory: an engine cube for stones and inclusions,
// photos of hand-made pixels, and counters of what was asked.
#pragma once

#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/photo/IPhotoItem.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace region_fakes {

// An axis-aligned engine box with outward side planes; side 5 faces +x.
inline POLYHEDRON* MakeBox(const DEVORU& low, const DEVORU& high)
{
    // Each side is five indices, its first vertex repeated to close the loop, and 0xFFFF ends the
    // table. The vertices run counter-clockwise seen from outside, which points the normals
    // outward: the last loop, 1 2 6 5, goes along +y and then +z, so its normal is +x. Reversing a
    // loop would turn its plane inward.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 3, 7, 6, 2, 3,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    // The caller owns the box and has to delete it or put it in a smart pointer.
    auto* p = new POLYHEDRON(loops);
    // Vertices 0 to 3 go round the low z face and v + 4 lies straight above v. Vertex 3 is (low x,
    // high y, low z), and vertex 6 is high on all three axes.
    for (int v = 0; v < 8; ++v)
        p->vertices[v] = DEVORU(v == 1 || v == 2 || v == 5 || v == 6 ? high.x : low.x,
                                v == 2 || v == 3 || v == 6 || v == 7 ? high.y : low.y, v >= 4 ? high.z : low.z);
    // The planes are derived from the vertices, so this must follow the loop above.
    p->computeSidePlanes();
    return p;
}

// Index of the loop 1 2 6 5 in MakeBox, the side at high x. Reordering the loops there means
// changing this too.
constexpr int kFrontFacet = 5;

inline CONFORM Identity() { return CONFORM(getIdentityBasis()); }

// Copies the bytes as they lie in memory, with no reordering: on a little-endian machine 01 00 00
// 00 at the front gives data1 = 1.
inline GUID GuidOf(const std::array<uint8_t, 16>& bytes)
{
    GUID id;
    std::memcpy(&id, bytes.data(), sizeof id);
    return id;
}

// Different numbers give different ids, and the fixed data2 keeps even number 0 apart from the
// all-zero id.
inline GUID NumberedGuid(uint32_t n)
{
    GUID id{};
    id.data1 = n;
    id.data2 = 0x7E57;
    return id;
}

// An outline that the receiver must give back through Release. The optional counter goes up on
// construction and down on release, so it shows how many outlines are still out.
class FakePolygon : public IPolygon2d {
public:
    explicit FakePolygon(std::vector<std::pair<double, double>> points, int* live = nullptr)
        : points_(std::move(points)), live_(live)
    {
        if (live_)
            ++*live_;
    }
    int GetCount() override { return int(points_.size()); }
    // The caller gets the address of x and finds y in the double after it, since the pair stores
    // both side by side. The index is not checked.
    const double* GetPoint(int index) override { return &points_[size_t(index)].first; }
    void Release() override
    {
        // The counter has to be updated before the delete, because live_ is a member of the object
        // that goes away.
        if (live_)
            --*live_;
        delete this;
    }

private:
    std::vector<std::pair<double, double>> points_;
    int* live_;
};

// Wraps a polyhedron it owns. Destroy frees the polyhedron and the wrapper together, so a pointer
// taken from Get is dead afterwards; the destructor alone would not free the polyhedron.
class FakePolyhedronPtr : public IPolyhedronPtr {
public:
    explicit FakePolyhedronPtr(POLYHEDRON* p) : p_(p) {}
    POLYHEDRON* Get() override { return p_; }
    void Destroy() override
    {
        delete p_;
        delete this;
    }

private:
    POLYHEDRON* p_;
};

// Gives the wrappers a polyhedron of their own, so that destroying one leaves the test's original
// alone.
inline POLYHEDRON* Copy(const POLYHEDRON& p)
{
    auto* out = new POLYHEDRON();
    p.copyTo(*out);
    return out;
}

// Counting shared by the faces: they live as long as the test holds them.
template <typename Face>
class Counted : public Face {
public:
    // The count starts at 0 and Release never deletes, so refs is the number of references still
    // held. Balanced use brings it back to 0; a negative value means one release too many.
    int AddRef() override { return ++refs; }
    int Release() override { return --refs; }
    int GetVersion() override { return version; }
    int refs = 0;
    // What GetVersion answers; a test can change it before the face is asked.
    int version = 21;
};

// Pixels are computed on each read and not stored. AddRef and Release return a constant, so unlike
// the Counted faces a photo does not show leaked references.
class FakePhoto : public IPhotoItem {
public:
    // A photo whose pixel (x, y), y counted from the top, is grey value
    // (x + 3 y) mod 256.
    FakePhoto(int w, int h, uint16_t n, const CONFORM& p) : width(w), height(h), number(n), pose(p)
    {
        // Only the low eight bits go into the id, so photos 1 and 257 would share it.
        uuid.bytes[0] = uint8_t(n);
        uuid.bytes[15] = 0xA5;
    }
    bool IsEmpty() const override { return empty; }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // The destination must hold the padded row size times the height.
    bool GetBits24(void* destination) override
    {
        // Failed reads are counted as well, which lets a test see a repeated attempt on an
        // unreadable photo.
        ++reads;
        if (!readable)
            return false;
        // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
        const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
        auto* out = static_cast<uint8_t*>(destination);
        for (int y = 0; y < height; ++y) {
            // Rows are stored bottom up, so the top line y = 0 goes last: with height 4 it lands
            // in row 3.
            uint8_t* r = out + size_t(height - 1 - y) * row;
            for (int x = 0; x < width; ++x) {
                // The cast wraps at 256: x = 100, y = 60 gives 280, stored as 24. A constant grey
                // level, when set, replaces the pattern.
                const uint8_t g = grey >= 0 ? uint8_t(grey) : uint8_t(x + 3 * y);
                // Equal channels make the result independent of the colour order.
                r[3 * x] = r[3 * x + 1] = r[3 * x + 2] = g;
            }
        }
        return true;
    }
    bool HasPosition() const override { return true; }
    CONFORM GetPosition() const override { return pose; }
    bool HasScale() const override { return true; }
    double GetVerticalScale() const override { return verticalScale; }
    double GetAuxValue1() const override { return 0; }
    double GetAuxValue2() const override { return 0; }
    I2DTransEx* GetDistortionAdapter() const override { return nullptr; }
    PhotoUuid GetUuid() const override { return uuid; }
    // The photo number doubles as the checksum. FakeInclusion::GetContourPhotoNumber carries the
    // same 16 bits in its low half, which is what links a reference to its photo.
    uint16_t GetCrc() override { return number; }
    IHWExtraData* GetCaptureData() const override { return nullptr; }
    bool GetTextValue(int, std::string*) override { return false; }
    bool GetRealValue(int, double*) override { return false; }
    bool GetInt2Value(int, int32_t*) override { return false; }
    bool GetIntValue(int, int32_t*) override { return false; }
    // Stored as a bitmap, and the JPEG and direct bit calls give nothing, so GetBits24 is the one
    // way to the pixels.
    int GetStorageKind() const override { return PHOTO_STORAGE_DIB; }
    bool GetJpegData(void*, size_t*) override { return false; }
    IPhotoItem* GetStereoPartner() const override { return nullptr; }
    int Release() override { return 1; }
    unsigned char* GetBits() override { return nullptr; }
    void Lock() override {}
    void Unlock() override {}
    IPhotoTransformation* GetDistortionMap() const override { return nullptr; }
    const std::string& GetName() const override { return name; }
    bool SaveJpeg(const char*, int) override { return false; }
    bool SaveBmp(const char*) override { return false; }
    bool Load(const char*) override { return false; }
    bool LoadJpegStream(FILE*) override { return false; }
    bool LoadBmpStream(FILE*) override { return false; }
    const uint8_t* GetUuidPointer() const override { return uuid.bytes.data(); }
    bool DrawThumbnail(std::vector<uint8_t>*) override { return false; }
    std::vector<uint8_t> CreateBitmap() override { return {}; }
    bool PixelToModel(int, int, DEVORU*) override { return false; }
    bool CenterToModel(DEVORU*) override { return false; }
    void SetPosition(const CONFORM& p) override { pose = p; }
    uint8_t* GetUserRecord() override { return nullptr; }
    void SetUserRecord(const void*) override {}
    int GetBitCount() const override { return 24; }
    bool SetTextValue(int, const char*) override { return false; }
    bool SetRealValue(int, double) override { return false; }
    bool SetInt2Value(int, int32_t) override { return false; }
    bool SetIntValue(int, int32_t) override { return false; }
    bool SaveJpegEx(const char*, int, bool) override { return false; }
    size_t GetMemorySize() override { return 0; }
    int AddRef() override { return 1; }

    int width, height;
    uint16_t number;
    CONFORM pose;
    double verticalScale = 1.0;
    PhotoUuid uuid;
    // The two are independent: with readable off the photo still reports itself as not empty, and
    // only GetBits24 fails.
    bool empty = false, readable = true;
    int grey = -1;  // a constant grey level when not negative
    int reads = 0;
    std::string name = "photo";
};

// One photo reference of an inclusion.
struct Reference {
    int facet = kFrontFacet;
    // Left empty, it makes GetContourPolygon return null.
    std::vector<std::pair<double, double>> outline;
    uint16_t number = 0;
    CONFORM pose = Identity();
};

// An inclusion whose answers come from its public fields. Custom parameters are kept in a map, so
// what was written can be read back or inspected through Stored, while counters record
// projections, writes and removals.
class FakeInclusion : public Counted<IAutomation3DInclusion> {
public:
    // The type id is the same for each fake until SetTypeId changes it; the instance id follows
    // the number.
    explicit FakeInclusion(uint32_t n) : id(NumberedGuid(n)), typeId(NumberedGuid(0xFFFF)) {}

    POLYHEDRON* GetInclusionPolyhedron() override { return own.get(); }
    int GetContourCount() override { return int(references.size()); }
    IPolygon2d* ProjectWithCamera(IPhotoItem*, int, int* status, bool throughBlock) override
    {
        ++projections;
        // The status is reported even when no outline comes back, so a caller can receive a status
        // together with null.
        if (status)
            *status = projectionStatus;
        // An outline exists only for a projection through the block, and it is the same for
        // whichever photo is passed.
        if (!throughBlock || projected.empty())
            return nullptr;
        return new FakePolygon(projected, &liveOutlines);
    }
    IPolygon2d* ProjectContourView(int, int*, bool, int) override { return nullptr; }
    bool IsContourVisible(int) override { return true; }
    IPolygon2d* GetContourPolygon(int i) override
    {
        // A new polygon is made on each call and counted in liveOutlines until it is released. The
        // index must be in range.
        return references[size_t(i)].outline.empty() ? nullptr
                                                       : new FakePolygon(references[size_t(i)].outline, &liveOutlines);
    }
    // Points into the references vector, so adding or removing references can invalidate it.
    CONFORM* GetContourTransform(int i) override { return &references[size_t(i)].pose; }
    double GetContourScale(int) override { return 1; }
    bool GetContourData(int, void*, uint32_t*) override { return false; }
    int GetContourFacet(int i) override { return references[size_t(i)].facet; }
    int GetContourHeaderValue(int) override { return 0; }
    const GUID* GetTypeId() override { return &typeId; }
    bool SetTypeId(const GUID* t) override { return typeId = *t, true; }
    bool SetUserData(const void*, uint32_t) override { return true; }
    bool GetUserData(void*, uint32_t*) override { return false; }
    int GetChildCount() override { return int(children.size()); }
    IAutomation3DInclusion* GetChild(int i) override
    {
        // The child is handed out with a reference, which the caller has to release.
        children[size_t(i)]->AddRef();
        return children[size_t(i)];
    }
    int GetActiveContourIndex() override { return -1; }
    bool SetActiveContourIndex(int) override { return false; }
    // The upper half is filled on purpose: number 7 comes out as 0xABCD0007, so a comparison with
    // a photo's 16-bit number works only on the low half.
    uint32_t GetContourPhotoNumber(int i) override { return 0xABCD0000u | references[size_t(i)].number; }
    const char* GetName() override { return name.c_str(); }
    bool SetName(const char* text) override { return name = text, true; }
    const char* GetAppraisalText() override { return comment.c_str(); }
    bool MakeCurrent() override { return false; }
    bool SetContourTransform(int, const CONFORM*) override { return false; }
    bool SetContourScale(int, double) override { return false; }
    const GUID* GetContourPhotoId(int) override { return &id; }
    int GetGeometryState() override { return visibility; }
    int GetPartCount() override { return 0; }
    IAutomation3DInclusion* GetPart(int) override { return nullptr; }
    const GUID* GetInstanceId() override { return &id; }
    POLYHEDRON* GetPolyhedron() override { return body; }
    int GetAllocationStatus() override { return status; }
    // Null data or a length of zero removes the entry; anything else replaces it.
    bool SetCustomParameter(const GUID* key, const void* data, uint32_t length) override
    {
        // Counted before the refusal, so rejected writes are included.
        ++writes;
        // Only calls that bring data are refused. A removal with null data still succeeds while
        // refuseWrites is on.
        if (data && refuseWrites)
            return false;
        // The key is the 16 raw bytes of the id. The explicit length matters, since an id may
        // contain zero bytes that would otherwise end the string early.
        const std::string k(reinterpret_cast<const char*>(key), 16);
        if (!data || length == 0) {
            // Goes up even if there was nothing stored under the key.
            ++removals;
            named.erase(k);
        } else {
            // The old block is replaced as a whole, so a shorter one leaves no tail behind.
            named[k].assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        }
        return true;
    }
    // Meant for two calls: a null destination asks for the size, a second call fetches the bytes.
    // The incoming length is overwritten without being read, so the buffer must already be large
    // enough. A missing key gives false and length 0.
    bool GetCustomParameter(const GUID* key, void* destination, uint32_t* length) override
    {
        *length = 0;
        const auto it = named.find(std::string(reinterpret_cast<const char*>(key), 16));
        if (it == named.end())
            return false;
        *length = uint32_t(it->second.size());
        if (destination)
            std::memcpy(destination, it->second.data(), it->second.size());
        return true;
    }
    // Succeeds even with no bodies, giving null and 0. The array is the vector's own storage: it
    // must not be freed, and it goes stale when bodies changes.
    bool GetPolyhedra(POLYHEDRON*** list, int* count) override
    {
        *list = bodies.empty() ? nullptr : bodies.data();
        *count = int(bodies.size());
        return true;
    }
    // The caller gets the field itself, so writing through the pointer moves this inclusion.
    CONFORM* GetConform() override { return &placement; }
    bool SetSpecialModel(const GUID*, const POLYHEDRON*, bool) override { return false; }
    bool GetSpecialModel(const GUID*, POLYHEDRON**) override { return false; }
    int GetAuxCode() override { return 0; }
    bool SetAuxCode(int) override { return false; }
    double GetRangeLow() override { return 0; }
    bool SetRangeValue(double) override { return false; }
    bool IsMarked() override { return false; }
    bool SetMarked(bool) override { return false; }
    double GetRangeHigh() override { return 0; }
    bool SetRange(double, double) override { return false; }
    double GetWeight() override { return 0; }
    bool SetWeight(double) override { return false; }
    bool IsHidden() override { return hidden; }
    bool SetHidden(bool) override { return false; }
    bool IsInAlternateSet() override { return false; }
    bool SetInAlternateSet(bool) override { return false; }
    IPolygon2d* ProjectToView(int, const CONFORM*, double, int*, bool) override { return nullptr; }

    // The stored region block, if any.
    const std::vector<uint8_t>* Stored(const GUID& key) const
    {
        // Looks into the map directly and leaves the counters alone. The pointer holds until that
        // key is removed.
        const auto it = named.find(std::string(reinterpret_cast<const char*>(&key), 16));
        return it == named.end() ? nullptr : &it->second;
    }

    GUID id, typeId;
    std::string name = "inclusion", comment = "comment";
    int status = 0, visibility = 0;
    bool hidden = false;
    std::unique_ptr<POLYHEDRON> own;
    POLYHEDRON* body = nullptr;  // not owned
    // Borrowed like body: the test has to keep these polyhedra alive.
    std::vector<POLYHEDRON*> bodies;
    std::vector<FakeInclusion*> children;
    std::vector<Reference> references;
    std::vector<std::pair<double, double>> projected;
    int projectionStatus = 0;
    CONFORM placement = Identity();
    std::map<std::string, std::vector<uint8_t>> named;
    bool refuseWrites = false;
    // liveOutlines returns to 0 once the outlines handed out have been released.
    int projections = 0, writes = 0, removals = 0, liveOutlines = 0;
};

// The stone with its list of inclusions. The inclusions are borrowed from the test and have to
// outlive their use here.
class FakeInclusionAutomation : public Counted<IVitrelInclusionAutomation> {
public:
    POLYHEDRON* GetStonePolyhedron() override { return stone.get(); }
    double GetRefractiveIndex() override { return refractiveIndex; }
    int GetInclusionCount() override { return int(inclusions.size()); }
    IAutomation3DInclusion* GetInclusion(int index) override
    {
        // An index outside the list gives null and adds no reference; a valid one adds a reference
        // for the caller to release.
        if (index < 0 || index >= int(inclusions.size()))
            return nullptr;
        inclusions[size_t(index)]->AddRef();
        return inclusions[size_t(index)];
    }
    IPolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* first, const POLYHEDRON* second) override
    {
        // Counts each request, including those answered with null because an operand is missing or
        // the second has no sides.
        ++intersections;
        if (!first || !second || second->sideCount == 0)
            return nullptr;
        // The stone holds the inclusions: the intersection is the second.
        return new FakePolyhedronPtr(Copy(*second));
    }
    bool ProjectPoint(const DEVORU*, IPhotoItem*, int, double*, double*, int*, bool) override { return false; }
    bool ClearCurrentInclusion() override { return false; }
    POLYHEDRON* GetRoughPolyhedron() override { return nullptr; }
    bool SetBatchMode(bool) override { return false; }
    bool RemoveInclusions(int, const int*) override { return false; }
    bool UnmarkAll() override { return false; }
    bool MarkInclusions(int, const int*) override { return false; }
    bool UnmarkInclusions(int, const int*) override { return false; }
    POLYHEDRON* GetModelPolyhedron() override { return nullptr; }

    // Empty until a test sets it, and GetStonePolyhedron answers null until then.
    std::unique_ptr<POLYHEDRON> stone;
    double refractiveIndex = 2.42;
    std::vector<FakeInclusion*> inclusions;
    int intersections = 0;
};

// Photos grouped in sets, without a current one: the current indices are -1 and the current photo
// is null.
class FakePhotoCollection : public Counted<IVitrelPhotoCollection> {
public:
    int GetSetCount() override { return int(sets.size()); }
    int GetPhotoCount(int set) override { return set >= 0 && set < int(sets.size()) ? int(sets[size_t(set)].size()) : 0; }
    IPhotoItem* GetPhoto(int photo, int set) override
    {
        // Either index out of range gives null. No reference is added to the photo, in contrast to
        // GetInclusion.
        if (set < 0 || set >= int(sets.size()) || photo < 0 || photo >= int(sets[size_t(set)].size()))
            return nullptr;
        return sets[size_t(set)][size_t(photo)];
    }
    int GetCurrentSetIndex() override { return -1; }
    int GetCurrentPhotoIndex() override { return -1; }
    IPhotoItem* GetCurrentPhoto() override { return nullptr; }
    bool SelectPhoto(int, int) override { return false; }
    bool SelectPhotoById(const GUID*) override { return false; }
    int GetPhotoIndex(const GUID*, int) override { return -1; }
    GUID* GetPhotoId(GUID* out, int, int) override { return out; }
    // The comma writes -1 to the index before null is returned, so the index pointer must not be
    // null.
    IPhotoItem* FindPhoto(const GUID*, int, int* index) override { return *index = -1, nullptr; }

    std::vector<std::vector<FakePhoto*>> sets;
};

class FakeSolutions : public Counted<IVitrelSolutionAutomation> {
public:
    IVitrelDiamondAutomation* GetActiveDiamond() override
    {
        // The caller receives its own reference and has to release it; with no active diamond it
        // gets null.
        if (active)
            active->AddRef();
        return active;
    }
    bool Activate(IVitrelDiamondAutomation*) override { return false; }
    int GetSolutionCount() override { return 0; }
    IVitrelSolution* GetSolution(int) override { return nullptr; }
    bool ShowOnlySolution(IVitrelSolution*) override { return false; }
    IVitrelSolution* GetActiveSolution() override { return nullptr; }
    bool SelectSolution(IVitrelSolution*) override { return false; }
    bool CanAddSolution(Kavem::Solution*) override { return false; }
    IVitrelSolution* AddSolution(Kavem::Solution*) override { return nullptr; }

    IVitrelDiamondAutomation* active = nullptr;  // handed out with a reference
};

// The entry point that hands out the other faces by id. Leaving a pointer null makes that face
// unavailable, which lets a test play a host without it.
class FakeAutomation : public Counted<IVitrelAutomation> {
public:
    bool GetInterface(const GUID& id, void** out) override
    {
        *out = nullptr;
        if (id == IID_IVitrelPhotoCollection && photos)
            *out = photos;
        else if (id == IID_IVitrelInclusionAutomation && inclusions)
            *out = inclusions;
        else if (id == IID_IVitrelSolutionAutomation && solutions)
            *out = solutions;
        // The output was cleared at the start, so an unknown id and an unset face both end as null
        // and false. No reference is added here; a face's count moves only through AddRef and
        // Release calls on it.
        return *out != nullptr;
    }
    IVitrelPhotoCollection* photos = nullptr;
    IVitrelInclusionAutomation* inclusions = nullptr;
    IVitrelSolutionAutomation* solutions = nullptr;
};

// A host diamond whose shape is the model field and whose conform, cut conform and placement are
// one and the same field.
class FakeDiamond : public Counted<IVitrelDiamondAutomation> {
public:
    // Each call makes a fresh copy, which the caller frees through Destroy, so the model stays
    // intact. Without a model the answer is null.
    IPolyhedronPtr* GetPolyhedron() override { return model ? new FakePolyhedronPtr(Copy(*model)) : nullptr; }
    CONFORM* GetConform() override { return &placement; }
    CONFORM* GetCutConform() override { return &placement; }
    const GUID* GetCuttingId() override { return nullptr; }
    CONFORM* GetPlacement() override { return &placement; }
    // Only calls made here are counted; a change written through the pointer from GetPlacement
    // does not raise placementsSet.
    bool SetPlacement(const CONFORM* p) override { return ++placementsSet, placement = *p, true; }
    IParameterAppraiser* GetParametersAppraiser() override { return nullptr; }
    int GetAttachment() override { return 0; }
    double GetMass() override { return 0; }
    int QueryOptimizationData(int, int) override { return 0; }
    double GetMassFromVolume() override { return 0; }
    const char* GetGradeText() override { return ""; }
    int GetRandomMarker() override { return 0; }
    int GetParameterMode() override { return 0; }
    bool SetParameterMode(int) override { return false; }
    bool GetCutParameter(int, double*) override { return false; }
    bool SetCutParameter(int, double) override { return false; }
    const char* GetText(int) override { return ""; }

    std::unique_ptr<POLYHEDRON> model;
    CONFORM placement = Identity();
    int placementsSet = 0;
};

}  // namespace region_fakes
