// Sandwich construction: building, naming, colouring and undoing the parts
// of a 3D inclusion, and the tags that tie core and parts together.
#include "Marking/sandwich/SandwichConstruction.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/inclusions/InclusionTools.h"
#include "document/Bag.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "scan/ClarityScale.h"
#include "scan/SandwichSlicers.h"
#include "document/DeleteObjects.h"
#include "document/ExtendedData.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/MemoryStream.h"
#include "document/ObjectNames.h"
#include "document/StreamFields.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Lines.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/Text.h"
#include "document/Inclusion.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstring>
#include <memory>
#include <unordered_set>

// Cuts a 3D inclusion into graded parts and can put it back together. BuildSandwich saves a clone
// of the whole geometry in a new parts record, lets a slicer make the parts from it, leaves the
// remainder in the inclusion, then names, colours and tags core and parts. UndoSandwiches takes
// the geometry back from that record, so the record's tree and status must stay in step. Parts to
// be removed are gathered on a collector object and go when it is deleted. Tags are changed on a
// container from LoadInclusionExtData, which StoreInclusionExtData writes back and releases.
const platform::Guid SANDWICH_TYPE_GUID{0x7365FB2B, 0x2528, 0x489E, {0xAC, 0xFD, 0xA7, 0xDD, 0x64, 0x60, 0xBE, 0x5C}};

namespace {

// Slack for size comparisons, so that a size equal to a bound but for rounding counts as within
// it.
constexpr double kNear = 1e-6;
// The mesh blob's first buffer.
constexpr size_t kMeshBuffer = 200;

// On false, out keeps what it held, so callers must test the answer and not the identity.
bool GetGuid(EXTENDED_DATA& data, uint32_t tag, platform::Guid& out)
{
    unsigned char bytes[16];
    if (!data.get16(tag, bytes))
        return false;
    out = GuidFromBytes(bytes);
    return true;
}

void SetGuid(EXTENDED_DATA& data, uint32_t tag, const platform::Guid& guid)
{
    unsigned char bytes[16];
    GuidToBytes(guid, bytes);
    data.set16(tag, bytes);
}

// The identity under tag 257, made and written when missing.
platform::Guid Identity(EXTENDED_DATA& data)
{
    platform::Guid id;
    if (!GetGuid(data, SANDWICH_TAG_IDENTITY, id)) {
        // The new identity lives only in the container until StoreInclusionExtData writes it to
        // the inclusion.
        id = platform::newGuid();
        SetGuid(data, SANDWICH_TAG_IDENTITY, id);
    }
    return id;
}

std::vector<unsigned char> MeshBlob(IInclusion* geometry)
{
    MEMORY_STREAM stream(kMeshBuffer);
    WriteMeshBlob(stream, geometry);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// "<grade> <base><suffix>", the grade and its blank only when there is one.
std::string GradedName(const char* grade, const std::string& base, const std::string& suffix)
{
    std::string name;
    // The suffix brings its own leading blank: grade "VS1", base "3D" and suffix " ex-2" give "VS1
    // 3D ex-2".
    if (grade && *grade)
        name = std::string(grade) + " ";
    return name + base + suffix;
}

// The part's grade: the slicer's text when it names a row, else the first
// row reaching the threshold; empty when neither.
std::string PartGrade(const std::string& text, double threshold, const ClarityScale& scale)
{
    if (scale.findRow(text.c_str()) >= 0)
        return text;
    // Table order decides. With sizes 0.1, 0.2, 0.4 in that order, a threshold of 0.2 takes the
    // second row and 0.3 the third; 0.5 reaches none and leaves the part without a grade.
    for (const ClarityGrade& row : scale.rows())
        if (threshold <= row.size + kNear)
            return row.name;
    return "";
}

// Whether row k's group differs from row r's.
bool GroupDiffers(const ClarityScale& scale, int k, int r)
{
    // Both indexes must lie inside the table. The test is not symmetric: seen from a row with a
    // group, a row without one never counts as different, so GroupBelow passes over it.
    const std::string& reference = scale.rows()[static_cast<size_t>(r)].group;
    const std::string& group = scale.rows()[static_cast<size_t>(k)].group;
    if (reference.empty())
        return !group.empty();
    return !group.empty() && !EqualsNoCase(group.c_str(), reference.c_str());
}

// The highest row below r whose group differs from r's; r - 2 when r lies
// outside the table or there is none.
int GroupBelow(const ClarityScale& scale, int r)
{
    // A negative r stays negative, so a chain of calls that has left the table at its low end does
    // not come back in.
    if (r < 0 || r >= scale.rowCount())
        return r - 2;
    // With groups A, A, B, B and r = 3, row 2 is the same group and row 1 is the answer. From row
    // 1 no other group lies below, so the result is -1, which callers must check before using it
    // as an index.
    for (int k = r - 1; k >= 0; --k)
        if (GroupDiffers(scale, k, r))
            return k;
    return r - 2;
}

void LinkParts(OBJECT& collector, const INCLUSION_PARTS& record, std::unordered_set<const OBJECT*>& seen)
{
    for (const auto& entry : record.parts) {
        OBJECT* part = entry->target.get();
        // The insert both tests and marks the part. This links a part once even if several records
        // name it, and ends the recursion when records lead back to each other.
        if (!IsInclusion3D(part) || !seen.insert(part).second)
            continue;
        LinkObjects(&collector, part);
        if (const INCLUSION_PARTS* inner = static_cast<INCLUSION_3D*>(part)->parts())
            LinkParts(collector, *inner, seen);
    }
}

}  // namespace

// ---- identities ----------------------------------------------------------------------------

void GuidToBytes(const platform::Guid& guid, unsigned char bytes[16])
{
    // Shifting byte by byte gives the same layout on any host: a data1 of 0x01020304 is stored as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(guid.data1 >> (8 * i));
    bytes[4] = static_cast<unsigned char>(guid.data2);
    bytes[5] = static_cast<unsigned char>(guid.data2 >> 8);
    bytes[6] = static_cast<unsigned char>(guid.data3);
    bytes[7] = static_cast<unsigned char>(guid.data3 >> 8);
    std::memcpy(bytes + 8, guid.data4, 8);
}

platform::Guid GuidFromBytes(const unsigned char bytes[16])
{
    platform::Guid guid;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // shifted by 24 would not fit. The two-byte fields below fit in an int as they are.
    guid.data1 = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    guid.data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    guid.data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    std::memcpy(guid.data4, bytes + 8, 8);
    return guid;
}

// ---- names and grades ----------------------------------------------------------------------

bool IsAppraiserClarityName(const char* word)
{
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!appraiser || !word)
        return false;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    // The range includes last, hence the <= here.
    for (int i = first; i <= last; ++i) {
        const char* name = AppraiserGroupName(appraiser, i);
        if (name && EqualsNoCase(name, word))
            return true;
    }
    return false;
}

bool SandwichBaseName(std::string& out, const INCLUSION_3D& inclusion)
{
    out.clear();
    const char* name = inclusion.getName();
    if (!name)
        return false;
    // The splitter takes a writable buffer, so it gets a copy of the name with its closing zero;
    // the object's own name stays untouched.
    std::vector<char> text(name, name + std::strlen(name) + 1);
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(text.data(), count, words);
    bool kept = false;
    for (int i = 0; i < count; ++i) {
        // If VS1 is a clarity name, "VS1 Big stone (core)" gives "Big stone", so a rebuild does
        // not pile up grades and marks. An " ex-1" ending is kept: cutting a part again yields
        // names such as "3D ex-1 ex-2".
        if (IsAppraiserClarityName(words[i]) || EqualsNoCase(words[i], "(core)"))
            continue;
        if (kept)
            out += " ";
        out += words[i];
        kept = true;
    }
    delete[] words;
    return kept;
}

void SandwichThresholds(std::vector<double>& out, const INCLUSION_3D& inclusion, const ClarityScale& scale)
{
    // Sizes are appended and out is not cleared first; a grade outside the scale adds nothing.
    const int m = scale.findRow(inclusion.gradeText());
    if (m < 0)
        return;
    // Each step starts from the row found before. With rows 0 to 5 in groups A, A, B, B, C, C and
    // a grade at row 5, the steps give 3, 1 and -1; the last is dropped below, leaving two
    // thresholds.
    const int b = GroupBelow(scale, m);
    const int c = GroupBelow(scale, b);
    const int n = GroupBelow(scale, c);
    for (int row : {b, c, n})
        if (row >= 0 && row < scale.rowCount())
            out.push_back(scale.rows()[static_cast<size_t>(row)].size);
}

// ---- status --------------------------------------------------------------------------------

int SandwichPartCode(const INCLUSION_3D& part, int status, const ClarityScale& scale)
{
    // A status asked for by colour wins over the grade; only the default goes on to the size.
    switch (status) {
    case SANDWICH_STATUS_RED:
        return 1;
    case SANDWICH_STATUS_GREEN:
        return 2;
    case SANDWICH_STATUS_YELLOW:
        return 0;
    default:
        break;
    }
    const int row = scale.findRow(part.gradeText());
    if (row < 0)
        return 0;
    const double x = scale.rows()[static_cast<size_t>(row)].size;
    // A size on a limit belongs to the lower side. With limits 0.1 and 0.3, size 0.1 gives 2, 0.3
    // gives 0 and 0.5 gives 1.
    if (x < scale.limit(0) + kNear)
        return 2;
    return x < scale.limit(1) + kNear ? 0 : 1;
}

void MarkPartStatus(MARKING_HOST* markingPanel, INCLUSION_3D& part, int status, const ClarityScale& scale)
{
    if (!markingPanel)
        return;
    BAG* environment = markingPanel->getEnvironObject();
    if (!environment)
        return;
    const int code = SandwichPartCode(part, status, scale);
    for (int i = 0; i < environment->count(); ++i) {
        const uint32_t flags = environment->value(i);
        if (environment->object(i) != &part)
            continue;
        SetInclusionColorCode(&part, static_cast<uint32_t>(code));
        RaiseObjectChanged(&part);
        PostCallEx(nullptr, nullptr, nullptr, 0);
        // Only the low two bits change: flags 13 with code 2 become 14, the higher bits staying as
        // they were.
        environment->setValue(i, (flags & ~3u) | static_cast<uint32_t>(code));
        return;
    }
}

// ---- extended data -------------------------------------------------------------------------

EXTENDED_DATA* LoadInclusionExtData(const INCLUSION_3D& inclusion)
{
    // The caller owns the container and must hand it to StoreInclusionExtData or release it. An
    // inclusion without custom data yields the container as made.
    EXTENDED_DATA* container = MakeExtDataContainer();
    if (!container)
        return nullptr;
    const void* data = nullptr;
    uint32_t size = 0;
    if (inclusion.customData(&data, &size)) {
        // A block that does not parse would be lost by writing a new one.
        if (!container->parse(data, size) || !container->makeOwnCopy()) {
            container->release();
            return nullptr;
        }
    }
    return container;
}

void StoreInclusionExtData(INCLUSION_3D& inclusion, EXTENDED_DATA* container)
{
    if (!container)
        return;
    uint32_t size = 0;
    // The first call only asks for the size, the second fills the buffer. If either fails, the
    // inclusion keeps its old block.
    if (container->serialize(nullptr, &size) && size != 0) {
        std::vector<unsigned char> buffer(size, 0);
        if (container->serialize(buffer.data(), &size))
            inclusion.setCustomData(buffer.data(), size);
    }
    container->release();
}

void WriteMeshBlob(STREAM& stream, IInclusion* geometry)
{
    // The counts come before the data in the blob, so the polyhedra are walked once for the totals
    // and then again for vertices and for faces.
    PtrArray polyhedra;
    CollectTreePolyhedra(geometry, polyhedra);
    auto at = [&polyhedra](int i) { return static_cast<const POLYHEDRON*>(polyhedra.get(i)); };
    uint32_t vertices = 0, faces = 0;
    for (int i = 0; i < polyhedra.getCount(); ++i) {
        vertices += static_cast<uint32_t>(at(i)->vertexCount);
        faces += static_cast<uint32_t>(at(i)->sideCount);
    }
    WriteU32(stream, vertices);
    for (int i = 0; i < polyhedra.getCount(); ++i)
        for (int k = 0; k < at(i)->vertexCount; ++k)
            WriteDevoru(stream, at(i)->vertices[k]);
    WriteU32(stream, faces);
    uint32_t offset = 0;
    for (int i = 0; i < polyhedra.getCount(); ++i) {
        const POLYHEDRON* p = at(i);
        for (int s = 0; s < p->sideCount; ++s) {
            const uint16_t* loop = p->sides[s].loop;
            // A closed triangle loop 0, 1, 2, 0 has length 4 and gives n = 3. A side without a
            // loop is still written, with count 0, so that the number of face records matches the
            // total above.
            const int n = loop ? SideLoopLength(loop) - 1 : 0;
            WriteU32(stream, static_cast<uint32_t>(n > 0 ? n : 0));
            for (int k = 0; k < n; ++k)
                WriteU32(stream, offset + loop[k]);
        }
        offset += static_cast<uint32_t>(p->vertexCount);
    }
}

void ClearSandwichExtData(INCLUSION_3D& inclusion)
{
    EXTENDED_DATA* container = LoadInclusionExtData(inclusion);
    if (!container)
        return;
    // Only role and mesh are reset. The identity under tag 257 stays, so a later build of the same
    // inclusion finds it again.
    const std::vector<unsigned char> empty = MeshBlob(nullptr);
    container->setInt(SANDWICH_TAG_ROLE, SANDWICH_PLAIN);
    container->setBytes(SANDWICH_TAG_MESH, empty.data(), static_cast<uint32_t>(empty.size()));
    StoreInclusionExtData(inclusion, container);
}

// ---- build and undo ------------------------------------------------------------------------

void CollectSandwichParts(OBJECT& collector, const INCLUSION_PARTS& record, const INCLUSION_3D* owner)
{
    std::unordered_set<const OBJECT*> seen;
    // Marking the owner as seen keeps it off the collector when a nested record leads back to it;
    // otherwise it would be deleted along with its parts.
    if (owner)
        seen.insert(owner);
    LinkParts(collector, record, seen);
}

void BuildSandwich(OBJECT& collector, INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, int type, int status,
                   const ClarityScale& scale, const std::vector<double>& thresholds, MARKING_HOST* markingPanel)
{
    // The new record takes the old one's auxiliary objects; the old parts
    // go to the collector.
    auto* record = new INCLUSION_PARTS();
    INCLUSION_PARTS* old = inclusion.parts();
    if (old) {
        for (const auto& ref : old->linked)
            if (OBJECT* target = ref->get())
                record->linked.push_back(std::make_unique<OBJECT_REF>(target));
        CollectSandwichParts(collector, *old, &inclusion);
    }
    // A rebuild starts from the saved whole geometry, since the inclusion itself now holds only
    // the remainder of the last cut. The old record is read for the last time here, before
    // setParts puts the new one in its place.
    IInclusion* source = old && old->value == SANDWICH_CORE && old->tree() ? old->tree() : inclusion.geometry();
    IInclusion* whole = source ? source->clone() : nullptr;
    record->setStatus(SANDWICH_CORE, whole);
    inclusion.setParts(record);

    std::string base;
    if (!SandwichBaseName(base, inclusion))
        base = "3D";

    PtrArray polyhedra;
    CollectTreePolyhedra(whole, polyhedra);
    std::unique_ptr<SandwichSlicer> slicer;
    if (type == SANDWICH_BY_PLANE)
        slicer = std::make_unique<PlaneSlicer>(inclusion, diamond, polyhedra, thresholds);
    else
        slicer = std::make_unique<FacetSlicer>(inclusion, diamond, polyhedra, thresholds);

    std::vector<INCLUSION_3D*> parts;
    for (;;) {
        IInclusion* geometry = nullptr;
        std::string text;
        double threshold = 0;
        if (!slicer->nextPart(&geometry, nullptr, &text, &threshold))
            break;
        // A cut may succeed without geometry; it makes no part and leaves no gap in the numbering.
        if (!geometry)
            continue;
        auto* part = new INCLUSION_3D();
        // Parts share the core's placement, so their geometry lies where it was cut.
        part->setPlacement(inclusion.placement());
        part->setGeometry(geometry);
        const std::string grade = PartGrade(text, threshold, scale);
        if (!grade.empty()) {
            part->setGradeText(grade.c_str());
            part->refreshCloudGrade();
        }
        parts.push_back(part);
        // The part is already in the list, so the numbers start at 1.
        SetObjectName(part, GradedName(part->gradeText(), base, " ex-" + std::to_string(parts.size())).c_str());
        slicer->addPartRecord(*record, part, threshold);
    }

    SetObjectName(&inclusion, GradedName(inclusion.gradeText(), base, parts.empty() ? "" : " (core)").c_str());
    // Without a part the whole geometry stays, as it was structured.
    IInclusion* remainder = nullptr;
    // The record keeps whole for undo, so the inclusion gets a clone of its own.
    if (parts.empty())
        remainder = whole ? whole->clone() : nullptr;
    else
        slicer->remainder(&remainder);
    inclusion.setGeometry(remainder);
    slicer.reset();

    // Parts enter the environment last to first. Each must be in it before MarkPartStatus, which
    // looks up its entry there and does nothing when it finds none.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (markingPanel)
            markingPanel->addToEnvironment(*it, 0, false);
        NotifyColorPanels(*it);
        MarkPartStatus(markingPanel, **it, status, scale);
    }
    if (!parts.empty() && markingPanel)
        markingPanel->addToEnvironment(nullptr, 0, true);

    // Tags: the core's, then each part's with the link to the core (none
    // when the core's block cannot be read).
    bool hasCore = false;
    platform::Guid core;
    if (EXTENDED_DATA* data = LoadInclusionExtData(inclusion)) {
        SetGuid(*data, SANDWICH_TAG_TYPE, SANDWICH_TYPE_GUID);
        core = Identity(*data);
        hasCore = true;
        data->setInt(SANDWICH_TAG_ROLE, SANDWICH_CORE);
        // The blob describes the whole geometry before the cut, not the remainder now in the
        // inclusion.
        const std::vector<unsigned char> blob = MeshBlob(whole);
        data->setBytes(SANDWICH_TAG_MESH, blob.data(), static_cast<uint32_t>(blob.size()));
        StoreInclusionExtData(inclusion, data);
    }
    for (const auto& entry : record->parts) {
        OBJECT* part = entry->target.get();
        if (!IsInclusion3D(part))
            continue;
        auto* inclusionPart = static_cast<INCLUSION_3D*>(part);
        EXTENDED_DATA* data = LoadInclusionExtData(*inclusionPart);
        if (!data)
            continue;
        data->setInt(SANDWICH_TAG_ROLE, SANDWICH_PART);
        if (hasCore)
            SetGuid(*data, SANDWICH_TAG_CORE, core);
        // Called for its effect: it gives the part an identity when it has none.
        Identity(*data);
        StoreInclusionExtData(*inclusionPart, data);
    }
}

void UndoSandwiches(INCLUSION_3D* const* inclusions, int count)
{
    OBJECT collector;
    for (int i = 0; i < count; ++i) {
        INCLUSION_3D* inclusion = inclusions[i];
        INCLUSION_PARTS* record = inclusion ? inclusion->parts() : nullptr;
        // Plain inclusions and mere parts are passed over, as is a core listed twice, whose status
        // is already plain the second time.
        if (!record || record->value != SANDWICH_CORE)
            continue;
        CollectSandwichParts(collector, *record, inclusion);
        // The tree is cloned before setStatus replaces it with null on the next step; the other
        // way round the whole geometry would be lost.
        inclusion->setGeometry(record->tree() ? record->tree()->clone() : nullptr);
        record->setStatus(SANDWICH_PLAIN, nullptr);
        ClearSandwichExtData(*inclusion);
        std::string base;
        // When the name has no word besides grade and "(core)", it is left as it is.
        if (SandwichBaseName(base, *inclusion))
            SetObjectName(inclusion, GradedName(inclusion->gradeText(), base, "").c_str());
    }
    // Deletion waits until the loop is over, because an element of the array may itself be a part
    // of another element and its pointer is still to be read.
    DeleteObject(&collector);
    if (MARKING_HOST* panel = GetMarkingHost())
        panel->addToEnvironment(nullptr, 0, true);
    PostCallEx(nullptr, nullptr, nullptr, 0);
}
