/*
 * Reads and writes the chunk records of inclusions, the older inclusion records and the list of
 * allocation states, and turns engine inclusions into viewer ones. Reading has two stages: Read
 * parses a record completely before applying it, so a damaged one is logged and dropped, and
 * AfterRead settles what depends on other chunks. Chunks refer to each other by key, which for a
 * viewer inclusion is its C3DInclusionContainer. Writing runs one routine twice, first to measure
 * the sections and then to emit them, so the two passes must produce the same bytes.
 */
#include "viewer/gem/InclusionChunks.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AppraiserContainers.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/AppraiserAgent.h"
#include "viewer/gem/BasisRecord.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/photo/DistortionMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A record that cannot be read as a whole.
struct BadRecord {
    // The reason, worded to fit the log line that LogDropped builds.
    std::string what;
};

// Chunks of both types have a C3DInclusionContainer as key, so a reference that passes this test
// may be cast to that class.
bool IsInclusionChunk(int type)
{
    return type == CHUNK_3D_INCLUSION || type == CHUNK_3D_INCLUSION_ALTERNATE;
}

// Reads the fields of a record, checking every count and length against
// the bytes left in the chunk. Fields past a short record's end keep their
// presets.
class RecordReader {
public:
    explicit RecordReader(IReadStream* stream) : s_(stream) {}

    int32_t Int()
    {
        int32_t value = 0;
        s_->RawRead(&value, 4);
        return value;
    }
    uint16_t Short()
    {
        uint16_t value = 0;
        s_->RawRead(&value, 2);
        return value;
    }
    double Double()
    {
        double value = 0;
        s_->RawRead(&value, 8);
        return value;
    }
    float Float(float preset)
    {
        float value = preset;
        s_->RawRead(&value, 4);
        return value;
    }
    void Bytes(void* out, int n) { s_->RawRead(out, n); }
    CONFORM Conform()
    {
        // A default basis is packed in first, so bytes that the stream does not overwrite unpack
        // to its values instead of zeros.
        unsigned char record[BASIS_RECORD_SIZE] = {};
        PackBasisRecord(BASIS(), record);
        s_->RawRead(record, 64);
        return UnpackBasisRecord(record);
    }
    // A count of records each at least minSize bytes long.
    int Count(const char* what, int minSize)
    {
        const int32_t n = Int();
        // The product is formed in 64 bits. A damaged count of 268435456 records of 16 bytes would
        // wrap to 0 in 32 bits and pass the check.
        Check(what, n, int64_t(n) * minSize);
        return n;
    }
    std::vector<uint8_t> Block(const char* what, int32_t n)
    {
        // Checked before the vector is allocated, so a damaged length cannot demand up to 2 GB or
        // turn negative into a huge size.
        Check(what, n, n);
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        if (n > 0)
            s_->RawRead(bytes.data(), n);
        return bytes;
    }
    // A text with its own length word.
    std::string Text(const char* what)
    {
        const int32_t n = Int();
        const std::vector<uint8_t> bytes = Block(what, n);
        return std::string(bytes.begin(), bytes.end());
    }
    // A text as the container stores it; null for length 0.
    bool StreamText(std::string& out)
    {
        const char* text = s_->ReadString();
        if (!text)
            return false;
        out = text;
        return true;
    }
    // The caller owns the result; the callers here put it in a PolyhedronHolder at once.
    POLYHEDRON* Polyhedron() { return ReadPolyhedronRecord(s_, nullptr, 0); }
    // The key of the chunk referred to, when that chunk is of one of the
    // types; else null.
    void* Ref(bool (*accepted)(int type), int* typeOut = nullptr)
    {
        void* key = nullptr;
        // The stream yields both the key and the chunk index; the index is needed to look up the
        // type, since the key is an untyped pointer.
        const int index = s_->ReadChunkRef(key);
        const int type = ChunkType(index);
        // The type is reported even when the reference is then refused.
        if (typeOut)
            *typeOut = type;
        return key && accepted(type) ? key : nullptr;
    }
    void Skip(int n) { s_->Skip(n); }
    int64_t Available() { return s_->Available(); }

private:
    void Check(const char* what, int64_t n, int64_t bytes)
    {
        // A record that ends exactly at the end of the chunk passes; one byte more throws and
        // drops the whole record.
        if (n < 0 || bytes > s_->Available())
            throw BadRecord{std::string(what) + " " + std::to_string(n) + " does not fit the chunk"};
    }
    int ChunkType(int index)
    {
        // The chunk table belongs to the container stream alone. For another kind of stream, or an
        // index of 0 or below, the type is reported as 0.
        auto* container = dynamic_cast<CVitrelStream*>(s_);
        if (!container || index <= 0)
            return 0;
        for (const ChunkTableEntry& entry : container->GetChunkTable())
            if (entry.index == index)
                return entry.type;
        return 0;
    }

    IReadStream* s_;
};

// Measures or writes the fields of a record.
class RecordWriter {
public:
    // With write false the same calls just add up sizes. Measuring and writing thus share one
    // field list and cannot drift apart when a field is added.
    RecordWriter(IWriteStream* stream, bool write) : s_(stream), write_(write) {}

    void Int(int32_t value) { Raw(&value, 4); }
    void Short(uint16_t value) { Raw(&value, 2); }
    void Double(double value) { Raw(&value, 8); }
    void Float(float value) { Raw(&value, 4); }
    void Raw(const void* data, int n)
    {
        if (write_ && n > 0)
            s_->RawWrite(data, n);
        // Counted in both modes, so Size is also valid after a writing pass.
        size_ += n;
    }
    void Conform(const CONFORM& c)
    {
        unsigned char record[BASIS_RECORD_SIZE];
        PackBasisRecord(BASIS(c, 0), record);
        Raw(record, 64);
    }
    void Text(const std::string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        Raw(text.data(), static_cast<int>(text.size()));
    }
    void StreamText(const std::string& text)
    {
        // An empty text is stored as null. On reading, StreamText then answers false and the
        // container's own text is left alone.
        const char* value = text.empty() ? nullptr : text.c_str();
        if (write_)
            s_->WriteString(value);
        size_ += s_->SizeOfString(value);
    }
    void Polyhedron(const POLYHEDRON* polyhedron)
    {
        if (write_)
            WritePolyhedronRecord(polyhedron, s_);
        // The size comes from building the record bytes, in the writing pass as well, so a large
        // polyhedron is encoded more than once.
        size_ += static_cast<int>(PolyhedronRecordBytes(polyhedron, true).size());
    }
    void Ref(const void* key)
    {
        if (write_)
            s_->WriteChunkRef(key);
        size_ += s_->SizeOfChunkRef();
    }
    int Size() const { return size_; }

private:
    IWriteStream* s_;
    bool write_;
    int size_ = 0;
};

// Truncates toward zero and clamps: 12.9 gives 12, -12.9 gives -12, 3e9 gives 2147483647, and NaN
// or an infinity gives 0. The range tests come first because casting a double outside the int
// range is undefined.
int32_t chunkTruncToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(v));
}

void LogDropped(int type, const std::string& why)
{
    char line[64];
    std::snprintf(line, sizeof line, "chunk 0x%X: ", type);
    GemLog(line + why + "; record dropped");
}

// The appraiser outlives the container released here; both callers release it when they are done.
Kavem::IAppraiser* CurrentAppraiser()
{
    Kavem::IAppraiserContainer* appraisers = Kavem::IAppraiserContainer::MakeContainer();
    if (!appraisers)
        return nullptr;
    Kavem::IAppraiser* current = appraisers->current();
    appraisers->Release();
    return current;
}

// The inclusion's appraiser data for the appraiser (no reference added).
Kavem::IAppraiserData* InclusionData(CKavemVitrelInclusion* inclusion, const Kavem::IAppraiser* appraiser)
{
    void* face = nullptr;
    // The query hands out a reference to the data container, which is given back once the entry
    // for this appraiser has been looked up.
    if (!inclusion || !inclusion->QueryGuid(Kavem::IID_IAppraiserDataContainer, &face) || !face)
        return nullptr;
    auto* container = static_cast<Kavem::IAppraiserDataContainer*>(face);
    Kavem::IAppraiserData* data = (*container)[appraiser];
    container->Release();
    return data;
}

}  // namespace

// The name is translated to an index of the current appraiser, and that index is stored. False
// when there is no appraiser, it does not know the name, or the inclusion has no data for it.
bool SetGradeByName(CKavemVitrelInclusion* inclusion, const std::string& grade)
{
    Kavem::IAppraiser* appraiser = CurrentAppraiser();
    if (!appraiser)
        return false;
    int index = 0;
    bool done = false;
    if (FindAppraiserValueIndex(appraiser, grade, &index))
        if (Kavem::IAppraiserData* data = InclusionData(inclusion, appraiser))
            done = data->set(index, Kavem::APPRAISER_KEY_CLARITY);
    appraiser->Release();
    return done;
}

// The reverse of SetGradeByName. An empty name stands for every failure: no appraiser, no data, no
// grade set or no text for it.
std::string GradeNameOf(CKavemVitrelInclusion* inclusion)
{
    Kavem::IAppraiser* appraiser = CurrentAppraiser();
    if (!appraiser)
        return {};
    std::string name;
    int value = 0;
    Kavem::IAppraiserData* data = InclusionData(inclusion, appraiser);
    Kavem::String text;
    if (data && data->get(&value, Kavem::APPRAISER_KEY_CLARITY) &&
        appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, value)) {
        // The conversion can give null, and constructing a std::string from null is undefined.
        const char* chars = text;
        name = chars ? chars : "";
    }
    appraiser->Release();
    return name;
}

// ---- Inclusion record ---------------------------------------------------------------------------

namespace {

struct ReadContour {
    GUID photoId{};
    uint16_t photoNumber = 0;
    CONFORM view{getIdentitySpin(), DEVORU(0, 0, 0), 1.0};
    double scale = 1.0;
    std::vector<uint8_t> transformation;
    // In order: flag, header1, visible and header2 of the contour, as MakeContour assigns them.
    int32_t header[4] = {0, -1, 1, 0};
    std::string name;
    std::vector<ContourPoint> points;
};

struct ReadPlane {
    C3DInclusionContainer* part = nullptr;
    DEVORU vector{0, 0, 0};
    double value = 0;
    bool hasPlane = false;
    PLANE plane{DEVORU(0, 0, 0), 0};
};

struct PolyhedronDeleter {
    void operator()(POLYHEDRON* p) const { delete p; }
};
using PolyhedronHolder = std::unique_ptr<POLYHEDRON, PolyhedronDeleter>;

// Everything of an inclusion record, read before any of it is applied.
struct InclusionRecord {
    // How many sections the record has. Section n is present when this is at least n; section 1 is
    // read in any case.
    int sections = 0;
    std::vector<uint8_t> customData;
    // Section 3.
    PolyhedronHolder attributePolyhedron;
    int32_t auxInt = 0;
    int32_t category = 0;
    float auxFactor = 1.0f;
    // Tell a stored text from an absent one, so that Read calls the setters for stored texts
    // alone.
    bool hasAuxText1 = false, hasAuxText2 = false;
    std::string auxText1, auxText2;
    // Section 2.
    GUID typeId{};
    std::vector<uint8_t> userData;
    std::vector<std::vector<uint8_t>> blocks;
    // Containers of other chunks, not owned by the record. They may still be unread at this point.
    std::vector<C3DInclusionContainer*> children;
    // Section 1.
    int32_t kind = 0;
    std::string name;
    std::string grade;
    int32_t allocationStatus = 0;
    PolyhedronHolder polyhedron;
    int32_t geometryState = 0;
    std::vector<ReadContour> contours;
    PolyhedronHolder working;
    std::vector<ReadPlane> planes;
};

// Smallest records: a contour (id, number, view, scale, T, header, name
// length, Q) and a plane (part, vector, value, k).
constexpr int MIN_CONTOUR_RECORD = 16 + 2 + 64 + 8 + 4 + 16 + 4 + 4;
// This adds up to 40 bytes, and the contour minimum to 118. With 100 bytes left, a count of 2
// planes (80 bytes) passes and a count of 3 (120 bytes) drops the record.
constexpr int MIN_PLANE_RECORD = 4 + 24 + 8 + 4;

// Sections lie in the chunk from the highest number to the lowest, so a record with fewer of them
// simply starts further down: one with two sections begins at typeId. The field order must match
// Sections. Nothing is applied here; any throw leaves just the holders in r to clean up.
void ReadRecord(RecordReader& in, IReadStream* stream, InclusionRecord& r)
{
    stream->ReadVersion(r.sections, 4);
    if (r.sections > 3) {
        const int32_t length = in.Int();
        r.customData = in.Block("custom data length", length);
    }
    if (r.sections > 2) {
        r.attributePolyhedron.reset(in.Polyhedron());
        r.auxInt = in.Int();
        r.category = in.Int();
        r.auxFactor = in.Float(1.0f);
        r.hasAuxText1 = in.StreamText(r.auxText1);
        r.hasAuxText2 = in.StreamText(r.auxText2);
    }
    if (r.sections > 1) {
        in.Bytes(&r.typeId, 16);
        r.userData = in.Block("user data length", in.Int());
        int32_t blocks = in.Int();
        // A negative count is taken as no blocks, where the other counts would drop the record.
        // Each block has at least its 4-byte length word, which bounds the count below.
        if (blocks < 0)
            blocks = 0;
        if (int64_t(blocks) * 4 > in.Available())
            throw BadRecord{"contour block count " + std::to_string(blocks) + " does not fit the chunk"};
        for (int32_t i = 0; i < blocks; ++i) {
            const int32_t n = in.Int();
            // A length below 1 still adds an empty block, because block i belongs to contour i and
            // a gap would shift all later ones.
            r.blocks.push_back(n >= 1 ? in.Block("contour block length", n) : std::vector<uint8_t>());
        }
        const int children = in.Count("child count", 4);
        // A reference to a missing chunk or one of another type is left out, so there may be fewer
        // children than the count says.
        for (int i = 0; i < children; ++i)
            if (void* key = in.Ref(&IsInclusionChunk))
                r.children.push_back(static_cast<C3DInclusionContainer*>(key));
    }
    r.kind = in.Int();
    r.name = in.Text("name length");
    r.grade = in.Text("grade length");
    r.allocationStatus = in.Int();
    r.polyhedron.reset(in.Polyhedron());
    r.geometryState = in.Int();
    const int contours = in.Count("contour count", MIN_CONTOUR_RECORD);
    for (int i = 0; i < contours; ++i) {
        ReadContour c;
        in.Bytes(&c.photoId, 16);
        c.photoNumber = in.Short();
        c.view = in.Conform();
        c.scale = in.Double();
        c.transformation = in.Block("transformation length", in.Int());
        for (int32_t& h : c.header)
            h = in.Int();
        c.name = in.Text("contour name length");
        const int points = in.Count("point count", 16);
        for (int k = 0; k < points; ++k) {
            const double x = in.Double();
            const double y = in.Double();
            // Points are stored as doubles but held as whole numbers, so a fraction in the record
            // is lost: 10.75 becomes 10.
            c.points.push_back({chunkTruncToInt(x), chunkTruncToInt(y)});
        }
        r.contours.push_back(std::move(c));
    }
    r.working.reset(in.Polyhedron());
    const int planes = in.Count("plane count", MIN_PLANE_RECORD);
    for (int i = 0; i < planes; ++i) {
        ReadPlane p;
        p.part = static_cast<C3DInclusionContainer*>(in.Ref(&IsInclusionChunk));
        // A braced list is evaluated from left to right. Passing the four reads straight to a
        // function call would leave their order, and so the meaning of the numbers, to the
        // compiler.
        const double v[4] = {in.Double(), in.Double(), in.Double(), in.Double()};
        p.vector = DEVORU(v[0], v[1], v[2]);
        p.value = v[3];
        // Each value is a plane of four doubles, 32 bytes. The first one is kept; the rest must
        // still be read to stay in step with the next plane record.
        const int values = in.Count("plane value count", 32);
        for (int k = 0; k < values; ++k) {
            const double n[4] = {in.Double(), in.Double(), in.Double(), in.Double()};
            if (k == 0) {
                p.plane = PLANE(DEVORU(n[0], n[1], n[2]), n[3]);
                p.hasPlane = true;
            }
        }
        r.planes.push_back(p);
    }
}

InclusionPhotoContour* MakeContour(ReadContour& c)
{
    auto* contour = new InclusionPhotoContour();
    contour->photoId = c.photoId;
    contour->photoNumber = c.photoNumber;
    contour->viewTransform = c.view;
    contour->scale = c.scale;
    if (!c.transformation.empty()) {
        // The bytes are copied into an array of doubles to give the parser aligned data. The
        // length is rounded up, so 20 bytes get 3 doubles with the last 4 bytes zero, while the
        // true length is passed on.
        std::vector<double> record((c.transformation.size() + 7) / 8);
        std::memcpy(record.data(), c.transformation.data(), c.transformation.size());
        contour->transformation = MakePhotoTransformation(record.data(), c.transformation.size());
    }
    contour->flag = c.header[0] == 1;
    contour->header1 = c.header[1];
    // Just the lowest bit counts: 3 reads as visible, 2 as hidden. Sections masks the same bit
    // when writing.
    contour->visible = static_cast<uint8_t>(c.header[2] & 1);
    contour->header2 = c.header[3];
    contour->name = c.name;
    for (const ContourPoint& p : c.points)
        contour->figure->AddPoint(p.x, p.y, -1);
    return contour;
}

// A polyhedron without vertices is treated like none at all, so an empty record does not replace
// anything.
bool HasPolyhedron(const POLYHEDRON* p)
{
    return p && p->vertexCount > 0;
}

// Whether target is among the descendants of from.
bool Reaches(C3DInclusionContainer* from, C3DInclusionContainer* target)
{
    // A depth-first walk with its own stack instead of recursion. The seen list ends it when the
    // children form a loop that does not include the target, and saves walking a shared child
    // twice. The start itself counts, so from equal to target answers true.
    std::vector<C3DInclusionContainer*> open{from};
    std::vector<C3DInclusionContainer*> seen;
    while (!open.empty()) {
        C3DInclusionContainer* next = open.back();
        open.pop_back();
        if (next == target)
            return true;
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            continue;
        seen.push_back(next);
        for (int i = 0; i < next->GetChildCount(); ++i)
            open.push_back(next->GetChild(static_cast<unsigned>(i)));
    }
    return false;
}

}  // namespace

// Without an inclusion the object is set up for reading: it makes a container, placed in the set
// that the chunk type names, and an inclusion around it. With one it is set up for writing and
// holds a reference of its own. created_ records which case applies, since Read and the destructor
// depend on it.
C3DInclusionSerializer::C3DInclusionSerializer(CKavemVitrelInclusion* inclusion, int chunkType)
    : inclusion_(inclusion), created_(!inclusion)
{
    if (!inclusion_) {
        auto* container = new C3DInclusionContainer();
        if (chunkType == CHUNK_3D_INCLUSION_ALTERNATE)
            container->SetInAlternateSet(true);
        inclusion_ = new CKavemVitrelInclusion(container);
        return;
    }
    inclusion_->AddRef();
    void* face = nullptr;
    if (inclusion_->QueryGuid(IID_VitrelInclusionCustomDataPartial, &face) && face) {
        auto* receiver = static_cast<CVitrelInclusionCustomDataReceiver*>(
            static_cast<Kavem::IVitrelInclusionCustomData*>(face));
        // The first call asks for the size and the second fills the buffer. If the two disagree,
        // the copy is discarded and section 4 is written empty.
        const int size = receiver->GetData(nullptr);
        if (size > 0) {
            customData_.assign(static_cast<size_t>(size), 0);
            if (receiver->GetData(customData_.data()) != size)
                customData_.clear();
        }
        receiver->Release();
    }
}

C3DInclusionSerializer::~C3DInclusionSerializer()
{
    if (!inclusion_)
        return;
    // Fetched before Release, which may destroy the inclusion and with it the way to the
    // container.
    C3DInclusionContainer* container = inclusion_->getContainer();
    inclusion_->Release();
    // A container made here is deleted unless TakeInclusion was called; that call clears
    // inclusion_ and makes the destructor return early.
    if (created_)
        delete container;
}

// Passes on this object's reference and, for an inclusion made here, the container with it. Take
// it after AfterRead, because Read and AfterRead do nothing once inclusion_ is null.
CKavemVitrelInclusion* C3DInclusionSerializer::TakeInclusion()
{
    CKavemVitrelInclusion* inclusion = inclusion_;
    inclusion_ = nullptr;
    return inclusion;
}

int C3DInclusionSerializer::GetType()
{
    C3DInclusionContainer* container = inclusion_ ? inclusion_->getContainer() : nullptr;
    return container && container->IsInAlternateSet() ? CHUNK_3D_INCLUSION_ALTERNATE : CHUNK_3D_INCLUSION;
}

void* C3DInclusionSerializer::GetKey()
{
    // The container is the key, not the inclusion around it. Child and part references and the
    // allocation states use the same pointer, so they would not resolve if this changed.
    return inclusion_ ? inclusion_->getContainer() : nullptr;
}

// With write false it just answers the size of the whole chunk; with write true it also emits it.
// Both need the stream, since the sizes of texts and chunk references are the stream's to tell.
int C3DInclusionSerializer::Sections(IWriteStream* stream, bool write)
{
    C3DInclusionContainer* c = inclusion_ ? inclusion_->getContainer() : nullptr;
    int sizes[4] = {0, 0, 0, 0};
    // Measured first: the header carries the section sizes.
    auto section = [&](int number, bool doWrite) {
        // A fresh writer for each call, so its size covers this one section.
        RecordWriter out(stream, doWrite);
        if (!c)
            return 0;
        switch (number) {
        case 4:
            out.Int(static_cast<int32_t>(customData_.size()));
            out.Raw(customData_.data(), static_cast<int>(customData_.size()));
            break;
        case 3:
            out.Polyhedron(c->GetPolyhedron());
            out.Int(c->GetAuxInt());
            out.Int(c->GetCategory());
            out.Float(c->GetAuxFactor());
            out.StreamText(c->GetAuxText1());
            out.StreamText(c->GetAuxText2());
            break;
        case 2: {
            out.Raw(&c->GetTypeId(), 16);
            unsigned length = 0;
            // The first call obtains the length, the second copies that many bytes.
            c->GetUserData(nullptr, &length);
            std::vector<uint8_t> user(length);
            c->GetUserData(user.data(), &length);
            out.Int(static_cast<int32_t>(length));
            out.Raw(user.data(), static_cast<int>(length));
            // One block for each contour, in contour order; a contour without one is written as
            // the bare length 0. Reading relies on this pairing.
            out.Int(c->GetContourCount());
            for (int i = 0; i < c->GetContourCount(); ++i) {
                const std::vector<uint8_t>& block = c->GetContour(i)->block;
                out.Int(static_cast<int32_t>(block.size()));
                out.Raw(block.data(), static_cast<int>(block.size()));
            }
            out.Int(c->GetChildCount());
            for (int i = 0; i < c->GetChildCount(); ++i)
                out.Ref(c->GetChild(static_cast<unsigned>(i)));
            break;
        }
        case 1: {
            IInclusion* object = c->GetInclusion();
            // Anything but a convex inclusion, including no inclusion object at all, is recorded
            // as non-convex.
            out.Int(object && object->getKind() == INCLUSION_CONVEX ? INCLUSION_CONVEX : INCLUSION_NON_CONVEX);
            out.Text(c->GetName());
            // The grade is stored by name, not by index, so that the reader can look it up among
            // the values of whichever appraiser is current then.
            out.Text(GradeNameOf(inclusion_));
            out.Int(c->GetAllocationStatus());
            POLYHEDRON* polyhedron = nullptr;
            PolyhedronInclusion* solid = AsPolyhedronInclusion(object);
            // An inclusion that is not built on a polyhedron is written with a null one;
            // HasPolyhedron filters that out on reading.
            out.Polyhedron(solid && solid->getPolyhedron(&polyhedron) ? polyhedron : nullptr);
            out.Int(c->GetGeometryState());
            out.Int(c->GetContourCount());
            for (int i = 0; i < c->GetContourCount(); ++i) {
                const InclusionPhotoContour& contour = *c->GetContour(i);
                out.Raw(&contour.photoId, 16);
                out.Short(contour.photoNumber);
                out.Conform(contour.viewTransform);
                out.Double(contour.scale);
                // The record size is in bytes and the buffer in doubles, hence the division by 8.
                // Without a transformation just the length 0 is written.
                const int recordSize = contour.transformation ? contour.transformation->GetRecordSize() : 0;
                std::vector<double> record(static_cast<size_t>(recordSize / 8));
                if (recordSize > 0)
                    contour.transformation->WriteRecord(record.data());
                out.Int(recordSize);
                out.Raw(record.data(), recordSize);
                out.Int(contour.flag ? 1 : 0);
                out.Int(contour.header1);
                out.Int(contour.visible & 1);
                out.Int(contour.header2);
                out.Text(contour.name);
                const int points = contour.figure->GetPointCount();
                out.Int(points);
                for (int k = 0; k < points; ++k) {
                    const ContourPoint& p = *contour.figure->GetPoint(k);
                    out.Double(p.x);
                    out.Double(p.y);
                }
            }
            out.Polyhedron(c->GetWorkingPolyhedron());
            out.Int(c->GetPlaneCount());
            for (int i = 0; i < c->GetPlaneCount(); ++i) {
                const DividingPlane& plane = *c->GetDividingPlane(i);
                // Part i and plane i belong together and go out as one record, which is why Read
                // adds them in pairs.
                out.Ref(c->GetPart(static_cast<unsigned>(i)));
                out.Double(plane.vector.x);
                out.Double(plane.vector.y);
                out.Double(plane.vector.z);
                out.Double(plane.value);
                // The number of plane values that follow; one is written for each part.
                out.Int(1);
                out.Double(plane.plane.normal.x);
                out.Double(plane.plane.normal.y);
                out.Double(plane.plane.normal.z);
                out.Double(plane.plane.d);
            }
            break;
        }
        }
        return out.Size();
    };
    // Section n goes to index n - 1. Measuring has to be complete before the header is written,
    // because the header comes first in the chunk.
    for (int number = 1; number <= 4; ++number)
        sizes[number - 1] = section(number, false);
    int total = stream->SizeOfVersion(4) + sizes[0] + sizes[1] + sizes[2] + sizes[3];
    if (write) {
        stream->WriteVersion(4, sizes);
        // Emitted from 4 down to 1, the order in which ReadRecord takes them, although the sizes
        // in the header are ordered from 1 up.
        for (int number = 4; number >= 1; --number)
            section(number, true);
    }
    return total;
}

int C3DInclusionSerializer::GetSize(IWriteStream* stream)
{
    return Sections(stream, false);
}

void C3DInclusionSerializer::Write(IWriteStream* stream)
{
    Sections(stream, true);
}

void C3DInclusionSerializer::Read(IReadStream* stream)
{
    C3DInclusionContainer* c = inclusion_ ? inclusion_->getContainer() : nullptr;
    // An inclusion handed in for writing is not overwritten, and a second Read after a successful
    // one does nothing.
    if (!c || !created_ || read_)
        return;
    InclusionRecord r;
    RecordReader in(stream);
    // The whole record is parsed before the container is touched. On a failure read_ stays false,
    // so AfterRead skips the inclusion too.
    try {
        ReadRecord(in, stream, r);
    } catch (const BadRecord& bad) {
        LogDropped(GetType(), bad.what);
        return;
    } catch (const CVitrelStreamException& error) {
        LogDropped(GetType(), error.what());
        return;
    }

    if (r.sections > 3 && !r.customData.empty()) {
        // Loaded from the member, not from r, and kept even if Load refuses it, so a later write
        // gives the same bytes back.
        customData_ = r.customData;
        IExDataSerializer* data = CreateExData();
        if (data->Load(customData_.data(), static_cast<int>(customData_.size())))
            ApplyExtendedData(data, c);
        data->Release();
    }
    if (r.sections > 2) {
        // The polyhedron of section 3 is set if the container holds none by now. The extended data
        // is applied before this test, so polyhedra it brings in take precedence.
        int count = 0;
        c->GetPolyhedra(nullptr, &count);
        if (count == 0 && HasPolyhedron(r.attributePolyhedron.get()))
            c->SetPolyhedron(r.attributePolyhedron.get());
        c->SetAuxInt(r.auxInt);
        c->SetCategory(r.category);
        c->SetAuxFactor(r.auxFactor);
        if (r.hasAuxText1)
            c->SetAuxText1(r.auxText1);
        if (r.hasAuxText2)
            c->SetAuxText2(r.auxText2);
    }
    if (r.sections > 1) {
        c->SetTypeId(r.typeId);
        if (!r.userData.empty())
            c->SetUserData(r.userData.data(), static_cast<unsigned>(r.userData.size()));
        for (C3DInclusionContainer* child : r.children) {
            // A direct reference to itself is dropped here. Longer loops cannot be seen until the
            // other inclusions have their children, so AfterRead deals with them.
            if (child == c)
                continue;
            c->AddChild(child);
            // A child is reached through its parent and so must no longer stand as an inclusion of
            // its own.
            child->SetTopLevel(false);
        }
    }
    c->SetName(r.name);
    // Before the inclusion object: dividing keeps the working polyhedron
    // read below.
    if (r.geometryState != c->GetGeometryState())
        c->SetGeometryState(r.geometryState);
    // The contours have to exist before the blocks are handed out near the end, since those are
    // matched by index.
    for (ReadContour& contour : r.contours)
        c->AddContour(MakeContour(contour));
    for (const ReadPlane& plane : r.planes) {
        c->AddPart(plane.part);
        c->AddPlane(new DividingPlane{plane.plane, plane.vector, plane.value});
    }
    const POLYHEDRON* polyhedron = HasPolyhedron(r.polyhedron.get()) ? r.polyhedron.get() : nullptr;
    c->SetInclusion(MakeViewerInclusion(r.kind == INCLUSION_CONVEX ? INCLUSION_CONVEX : INCLUSION_NON_CONVEX, polyhedron));
    // The result is ignored on purpose of the flow: a grade the current appraiser does not know
    // leaves the inclusion ungraded but otherwise read.
    SetGradeByName(inclusion_, r.grade);
    inclusion_->setAllocationStatus(r.allocationStatus);
    // Ownership passes to the container here, whereas the polyhedra of sections 1 and 3 stay with
    // r and are deleted when Read returns.
    if (HasPolyhedron(r.working.get()))
        c->SetWorkingPolyhedron(r.working.release());
    // Blocks beyond the last contour are ignored.
    for (size_t i = 0; i < r.blocks.size(); ++i)
        if (!r.blocks[i].empty() && static_cast<int>(i) < c->GetContourCount())
            c->GetContour(static_cast<int>(i))->block = std::move(r.blocks[i]);
    // Set last, as the sign to AfterRead that the container is fully filled.
    read_ = true;
}

// Must run after the other inclusion chunks have been read: the parts and children are containers
// that those chunks fill, and the loop test needs their child lists.
void C3DInclusionSerializer::AfterRead()
{
    C3DInclusionContainer* c = inclusion_ ? inclusion_->getContainer() : nullptr;
    if (!c || !read_)
        return;
    if (c->GetGeometryState() == GEOMETRY_DIVIDED)
        for (int i = 0; i < c->GetPartCount(); ++i)
            c->GetPart(static_cast<unsigned>(i))->SetOwner(c);
    // Children that lead back to this inclusion would make every walk of
    // the children endless.
    for (int i = c->GetChildCount() - 1; i >= 0; --i) {
        // Runs from the last child to the first, so a removal does not shift the ones still to be
        // tested. If A and B name each other as children and A comes first, A loses B; B then
        // finds no way back through A and keeps it.
        C3DInclusionContainer* child = c->GetChild(static_cast<unsigned>(i));
        if (Reaches(child, c)) {
            c->RemoveChild(child);
            GemLog("inclusion \"" + c->GetName() + "\": a child that contains it was dropped");
        }
    }
    // Done after the loop test, so that just the remaining children are told the type of their
    // parent.
    for (int i = 0; i < c->GetChildCount(); ++i)
        c->GetChild(static_cast<unsigned>(i))->SetCustomParameter(&PARAMETER_PARENT_TYPE, &c->GetTypeId(), sizeof(GUID));
}

// ---- Older inclusion records ----------------------------------------------------------------------

bool CInclusionAttribStore::queryOwn(const GUID& id, void** out)
{
    // The cast to the interface comes before the pointer turns into void*. Callers cast it
    // straight back to IAllocationStatus, and with several bases the address of this may differ.
    if (id == Kavem::IID_IAllocationStatus) {
        *out = static_cast<Kavem::IAllocationStatus*>(this);
        return true;
    }
    return false;
}

void CInclusionAttribStore::setAllocationStatus(int status)
{
    // Until Attach has supplied a container a status has nowhere to go and is dropped.
    if (container_)
        container_->SetAllocationStatus(status);
}

CMMEInclusionLoader::CMMEInclusionLoader(std::vector<MMEInclusion>* list)
    : list_(list), store_(new CInclusionAttribStore())
{
}

CMMEInclusionLoader::~CMMEInclusionLoader()
{
    store_->Release();
    // The container belongs to the loader until it is put on the list; after that the list's
    // holder is responsible for it.
    if (!handed_)
        delete container_;
}

void CMMEInclusionLoader::Read(IReadStream* stream)
{
    // The container doubles as the mark of a finished read. After a dropped record it is still
    // null.
    if (container_)
        return;
    RecordReader in(stream);
    std::string grade, name;
    int32_t format = 0, kind = 0;
    PolyhedronHolder polyhedron;
    try {
        int sections = 0;
        stream->ReadVersion(sections, 1);
        in.StreamText(grade);
        format = in.Int();
        kind = in.Int();
        const int32_t size = in.Int();
        // The block has to lie within the chunk, because its size decides how far the stream is
        // moved on below.
        if (size < 0 || size > in.Available())
            throw BadRecord{"block size " + std::to_string(size) + " does not fit the chunk"};
        int consumed = 0;
        // Other formats and kinds are not parsed. Their block is skipped whole, which still leads
        // to the name behind it.
        if (format == 1 && (kind == INCLUSION_CONVEX || kind == INCLUSION_NON_CONVEX) && size > 0)
            polyhedron.reset(ReadPolyhedronRecord(stream, &consumed, size));
        // Tested before the skip, whose distance would otherwise be negative. For a block of 500
        // bytes with 420 consumed, 80 are skipped.
        if (consumed > size)
            throw BadRecord{"polyhedron record overruns its block"};
        in.Skip(size - consumed);
        in.StreamText(name);
    } catch (const BadRecord& bad) {
        LogDropped(CHUNK_MME_INCLUSIONS, bad.what);
        return;
    } catch (const CVitrelStreamException& error) {
        LogDropped(CHUNK_MME_INCLUSIONS, error.what());
        return;
    }
    // Reported after the name has been read, so that the message can say which inclusion is meant.
    if (format != 1) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "The format of inclusion %s is not supported in this version and cannot be read.\n"
                      "Please look for software updates.\nWe are sorry for inconvenience",
                      name.c_str());
        ShowPlainMessageBox(text, "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!polyhedron)
        return;
    container_ = new C3DInclusionContainer();
    // The holder keeps the polyhedron and deletes it on return.
    container_->SetInclusion(MakeViewerInclusion(kind, polyhedron.get()));
    container_->SetName(name);
    store_->Attach(container_);
    if (list_) {
        // The grade travels along as text and is not applied here: setting one takes a
        // CKavemVitrelInclusion, and this loader makes just the container.
        list_->push_back({container_, grade});
        handed_ = true;
    }
}

// ---- Engine inclusions ------------------------------------------------------------------------------

Kavem::IQueryGuid* CVitrelInclusionFactory::create(IInclusion* geometry, const char* name, const char* clarity,
                                                  int status)
{
    // A null name becomes empty because Create takes a std::string. A null clarity may pass
    // through, since Create tests for it.
    CKavemVitrelInclusion* made = Create(geometry, name ? name : "", clarity, status);
    return made ? static_cast<Kavem::Inclusion*>(made) : nullptr;
}

CKavemVitrelInclusion* CVitrelInclusionFactory::Create(IInclusion* geometry, const std::string& name,
                                                       const char* clarity, int status)
{
    if (!geometry)
        return nullptr;
    const int kind = geometry->getKind();
    // A group makes no inclusion itself; its members are created one by one, to any depth.
    // "Feather" with two members gives "Feather-sub0" and "Feather-sub1", and a group inside the
    // second gives "Feather-sub1-sub0". The result is that of the last member, so the full set is
    // found in the list.
    if (kind == INCLUSION_GROUP) {
        InclusionGroup* group = AsInclusionGroup(geometry);
        CKavemVitrelInclusion* last = nullptr;
        for (int i = 0; group && i < group->getCount(); ++i)
            last = Create(group->getChild(i), name + "-sub" + std::to_string(i), clarity, status);
        return last;
    }
    if (kind != INCLUSION_CONVEX && kind != INCLUSION_NON_CONVEX)
        return nullptr;
    auto* container = new C3DInclusionContainer();
    // The container gets a copy, so the caller's geometry stays the caller's.
    container->SetInclusion(geometry->clone());
    container->SetName(name);
    container->SetAllocationStatus(status);
    auto* inclusion = new CKavemVitrelInclusion(container);
    if (list_)
        list_->push_back(inclusion);
    // Comes after the inclusion is made, as the grade is kept in its appraiser data and not in the
    // container. An unknown grade is passed over.
    if (clarity && *clarity)
        SetGradeByName(inclusion, clarity);
    return inclusion;
}

// ---- Allocation states --------------------------------------------------------------------------------

namespace {

// The chunk types whose keys AfterRead knows how to cast. A type added here needs a matching
// branch there.
bool IsStatusChunk(int type)
{
    return type == CHUNK_ENGINE_INCLUSION || type == CHUNK_MME_INCLUSIONS || IsInclusionChunk(type);
}

}  // namespace

CAllocationStateSerializer::CAllocationStateSerializer(const std::vector<Kavem::Inclusion*>& inclusions)
{
    for (Kavem::Inclusion* inclusion : inclusions) {
        if (!inclusion)
            continue;
        auto* viewer = dynamic_cast<CKavemVitrelInclusion*>(inclusion);
        // The key must be the pointer under which the inclusion's own chunk is registered: the
        // container for a viewer inclusion, as C3DInclusionSerializer::GetKey gives it, and the
        // engine object otherwise.
        void* key = viewer && viewer->getContainer() ? static_cast<void*>(viewer->getContainer())
                                                     : static_cast<void*>(inclusion);
        // Recorded when the inclusion does not offer an allocation status; it is the highest value
        // that AfterRead accepts.
        int32_t status = 3;
        void* face = nullptr;
        if (inclusion->QueryGuid(Kavem::IID_IAllocationStatus, &face) && face)
            status = static_cast<Kavem::IAllocationStatus*>(face)->getAllocationStatus();
        entries_.push_back({key, 0, status});
    }
}

int CAllocationStateSerializer::GetSize(IWriteStream* stream)
{
    // The version header, a 4-byte count, then a reference and a 4-byte status for each entry. If
    // a reference takes 4 bytes, three entries need 4 + 3 * 8 = 28 bytes after the header.
    return stream->SizeOfVersion(1) + 4 + static_cast<int>(entries_.size()) * (stream->SizeOfChunkRef() + 4);
}

void CAllocationStateSerializer::Write(IWriteStream* stream)
{
    // The section size leaves out the version header, which GetSize includes.
    const int sizes[1] = {GetSize(stream) - stream->SizeOfVersion(1)};
    stream->WriteVersion(1, sizes);
    const int32_t count = static_cast<int32_t>(entries_.size());
    stream->RawWrite(&count, 4);
    for (const Entry& entry : entries_) {
        stream->WriteChunkRef(entry.key);
        stream->RawWrite(&entry.status, 4);
    }
}

void CAllocationStateSerializer::Read(IReadStream* stream)
{
    RecordReader in(stream);
    // Collected apart from entries_, so a record that breaks off halfway leaves the earlier
    // entries in place.
    std::vector<Entry> read;
    try {
        int sections = 0;
        stream->ReadVersion(sections, 1);
        const int count = in.Count("pair count", 8);
        for (int i = 0; i < count; ++i) {
            Entry entry{nullptr, 0, 0};
            // The chunk type is kept beside the key, because AfterRead has nothing else to tell
            // what the untyped pointer leads to. A refused reference stays in the list with a null
            // key.
            entry.key = in.Ref(&IsStatusChunk, &entry.chunkType);
            entry.status = in.Int();
            read.push_back(entry);
        }
    } catch (const BadRecord& bad) {
        LogDropped(CHUNK_ALLOCATION_STATE, bad.what);
        return;
    } catch (const CVitrelStreamException& error) {
        LogDropped(CHUNK_ALLOCATION_STATE, error.what());
        return;
    }
    entries_ = std::move(read);
}

// Applied here and not in Read because reading an inclusion chunk sets a status as well, which
// would overwrite one assigned earlier.
void CAllocationStateSerializer::AfterRead()
{
    for (const Entry& entry : entries_) {
        // Entries without a usable target or with a status outside 0 to 3 are passed over one by
        // one; the others still take effect.
        if (!entry.key || entry.status < 0 || entry.status > 3)
            continue;
        if (IsInclusionChunk(entry.chunkType)) {
            static_cast<C3DInclusionContainer*>(entry.key)->SetAllocationStatus(entry.status);
            continue;
        }
        // Engine inclusions and older inclusion records are engine
        // inclusions.
        auto* object = static_cast<Kavem::Inclusion*>(entry.key);
        void* face = nullptr;
        if (object->QueryGuid(Kavem::IID_IAllocationStatus, &face) && face)
            static_cast<Kavem::IAllocationStatus*>(face)->setAllocationStatus(entry.status);
    }
}
