/*
 * Keeps an inclusion tree as a figure, together with views derived from it, a point cloud, texts,
 * colours, custom bytes and parts. setGeometry takes over a tree and rebuilds the views and the
 * cloud; the trees sit in counted holders, because the working view starts out as the original
 * one. The record has five sections, written newest first, and the size functions must agree byte
 * for byte with the writers. read gathers the sections in local variables and changes the object
 * once all of them have been read.
 */
#include "document/Inclusion3D.h"

#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/TerminalOutput.h"
#include "document/RecordInput.h"
#include "document/InclusionTree.h"
#include "document/Project.h"
#include "document/SectionInput.h"
#include "document/StreamFields.h"
#include "glue_vc/Text.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Section 1 holds name, placement and tree, 2 the grade text, 3 the first colour, 4 the custom
// bytes and 5 the parts.
constexpr int kSections = 5;
// Stored bytes per plane; the size calculation and the reader must use the same value.
constexpr int kPlaneSize = 32;

// b0 becomes the lowest byte: (0, 255, 255, 0) gives 0x00FFFF00.
uint32_t ColourWord(unsigned b0, unsigned b1, unsigned b2, unsigned b3)
{
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// A stored tree (kind, size, content) held to the bytes of its section.
IInclusion* ReadSectionTree(SECTION_INPUT& in)
{
    RECORD_INPUT bounded(in, in.left());
    return ReadStoredInclusionTree(bounded);
}

int PartsSize(const INCLUSION_PARTS* parts, STREAM& stream)
{
    // Without parts the section is just the flag byte.
    if (!parts)
        return 1;
    // Flag byte, value, tree, then the two list counts. Any change in WriteParts has to be
    // repeated here, as read rejects a section whose size does not match its content.
    int size = 1 + 4 + StoredInclusionTreeSize(parts->tree()) + 4 + 4;
    for (const auto& ref : parts->linked)
        size += stream.sizeofObjectRef(ref->get());
    // The 32 bytes are position and value, the 4 is the plane count. A part with two planes takes
    // 32 + 4 + 64 = 100 bytes besides its object reference.
    for (const auto& part : parts->parts)
        size += stream.sizeofObjectRef(part->target.get()) + 32 + 4 +
                kPlaneSize * static_cast<int>(part->planes.size());
    return size;
}

std::unique_ptr<INCLUSION_PARTS> ReadParts(SECTION_INPUT& in)
{
    uint8_t has = 0;
    in.read(&has, 1);
    if (!has)
        return nullptr;
    auto parts = std::make_unique<INCLUSION_PARTS>();
    parts->value = ReadI32(in);
    // The parts object owns the tree from here on, so an error further down frees it. The null
    // argument means that corrections to this tree are not reported.
    parts->setTree(CorrectInclusionTree(nullptr, ReadSectionTree(in)));
    const uint32_t linked = in.count(4);
    for (uint32_t i = 0; i < linked; ++i) {
        OBJECT* target = nullptr;
        in.readObjectRef(target);
        // A reference that reads as null is dropped, so the list can end up shorter than its
        // stored count.
        if (target)
            parts->linked.push_back(std::make_unique<OBJECT_REF>(target));
    }
    // The sum follows the layout of a part without planes: reference, position with value, plane
    // count.
    const uint32_t n = in.count(4 + 32 + 4);
    for (uint32_t i = 0; i < n; ++i) {
        auto part = std::make_unique<INCLUSION_PART>();
        part->position = ReadDevoru(in);
        part->value = ReadF64(in);
        OBJECT* target = nullptr;
        in.readObjectRef(target);
        // Unlike a linked reference, a part with a null target is kept, since its position, value
        // and planes still count.
        part->target.set(target);
        const uint32_t planes = in.count(kPlaneSize);
        for (uint32_t k = 0; k < planes; ++k)
            part->planes.push_back(ReadPlane(in));
        parts->parts.push_back(std::move(part));
    }
    return parts;
}

void WriteParts(const INCLUSION_PARTS* parts, STREAM& stream)
{
    WriteU8(stream, parts ? 1 : 0);
    if (!parts)
        return;
    WriteI32(stream, parts->value);
    WriteStoredInclusionTree(parts->tree(), stream);
    WriteU32(stream, static_cast<uint32_t>(parts->linked.size()));
    for (const auto& ref : parts->linked)
        stream.writeObjectRef(ref->get());
    WriteU32(stream, static_cast<uint32_t>(parts->parts.size()));
    for (const auto& part : parts->parts) {
        WriteDevoru(stream, part->position);
        WriteF64(stream, part->value);
        stream.writeObjectRef(part->target.get());
        WriteU32(stream, static_cast<uint32_t>(part->planes.size()));
        for (const PLANE& plane : part->planes)
            WritePlane(stream, plane);
    }
}

}  // namespace

// ---- Holders and the point cloud ----------------------------------------------------------

INCLUSION_HOLDER::~INCLUSION_HOLDER()
{
    // The holder owns its tree, which goes with the last release.
    if (tree_)
        tree_->destroy();
}

void INCLUSION_HOLDER::release()
{
    // The holder may delete itself here, so the caller must not use its pointer afterwards.
    if (--count_ == 0)
        delete this;
}

namespace {

// Taking the pointer by reference lets it be cleared, so a second call on the same member does
// nothing.
void Release(INCLUSION_HOLDER*& holder)
{
    if (holder)
        holder->release();
    holder = nullptr;
}

}  // namespace

GROUP_DEFECT* MakePointCloudOfInclusion(IInclusion* tree)
{
    std::vector<DEVORU> points;
    // Reaching the limit is not an error: the cloud is made from the points gathered so far.
    if (!InclusionTreePoints(tree, INCLUSION_CLOUD_POINT_LIMIT, points))
        message_printf("Point cloud of inclusion cut at %d points\n", INCLUSION_CLOUD_POINT_LIMIT);
    auto* defect = new GROUP_DEFECT();
    // Each point goes in before the first, which is then made current
    // again: the ring runs in the order of the points, and every insertion
    // moves one point only.
    for (const DEVORU& p : points) {
        // For a, b, c: b goes in before a and a is made current again, so the ring reads a, b; c
        // then also goes in before a, which is the place after b.
        defect->addPoint(p);
        defect->nextPoint();
    }
    return defect;
}

// ---- Parts ---------------------------------------------------------------------------------

INCLUSION_PART::INCLUSION_PART() = default;
INCLUSION_PART::~INCLUSION_PART() = default;

INCLUSION_PARTS::~INCLUSION_PARTS()
{
    setTree(nullptr);
}

void INCLUSION_PARTS::setTree(IInclusion* tree)
{
    IInclusion* old = tree_;
    tree_ = tree;
    // Setting the tree already held must not destroy it.
    if (old && old != tree)
        old->destroy();
}

void INCLUSION_PARTS::addPart(OBJECT* object, const DEVORU& point, double threshold, const PLANE* planes,
                              int planeCount)
{
    auto part = std::make_unique<INCLUSION_PART>();
    part->target.set(object);
    part->position = point;
    part->value = threshold;
    // The planes are copied, so the caller keeps its array; a null array or a count of zero leaves
    // the part without planes.
    if (planes && planeCount > 0)
        part->planes.assign(planes, planes + planeCount);
    parts.push_back(std::move(part));
}

void INCLUSION_PARTS::setStatus(int status, IInclusion* tree)
{
    value = status;
    setTree(tree);
}

// ---- INCLUSION_3D --------------------------------------------------------------------------

INCLUSION_3D::INCLUSION_3D() : colour1_(ColourWord(0, 255, 255, 0)), colour2_(ColourWord(255, 0, 0, 0))
{
    // Linking happens on construction, so copies and figures about to be read are under the root
    // from the start.
    LinkObjects(&FiguresRoot, this);
}

INCLUSION_3D::~INCLUSION_3D()
{
    // The holders are plain pointers with counts and need an explicit release; the texts are
    // character arrays and need delete[].
    setGeometry(nullptr);
    delete[] name_;
    delete[] grade_;
}

int INCLUSION_3D::getType() const
{
    return INCLUSION_3D_TYPE;
}

const char* INCLUSION_3D::getName() const
{
    return name_;
}

void INCLUSION_3D::setName(const char* name)
{
    // Copied before the old text is freed, so the argument may be the current name itself.
    char* copy = name ? StrDup(name) : nullptr;
    delete[] name_;
    name_ = copy;
}

void INCLUSION_3D::setGeometry(IInclusion* tree)
{
    // The tree may be the one held: it is taken over before the holders go.
    if (geometry_ && geometry_->tree() == tree)
        return;
    // working_ can share its holder with geometry_, in which case the tree survives this release
    // and goes with the one of geometry_, unless something else still retains it.
    Release(working_);
    Release(convex_);
    Release(simplified_);
    Release(geometry_);
    cloud_.reset();
    if (!tree)
        return;
    cloud_.reset(MakePointCloudOfInclusion(tree));
    // The cloud carries a placement of its own, which has to stay equal to the figure's;
    // setPlacement keeps it so later.
    cloud_->placement = placement_;
    geometry_ = new INCLUSION_HOLDER(tree);
    // Each holder destroys its tree, so the convex and simplified views must be trees of their own
    // and not the one passed in.
    convex_ = new INCLUSION_HOLDER(ConvexViewOfInclusion(tree));
    simplified_ = new INCLUSION_HOLDER(SimplifiedViewOfInclusion(tree));
    // A further count on the same holder, not a copy of the tree.
    working_ = geometry_->retain();
}

void INCLUSION_3D::setPlacement(const BASIS& placement)
{
    placement_ = placement;
    if (cloud_)
        cloud_->placement = placement;
}

void INCLUSION_3D::refreshCloudGrade()
{
    if (!cloud_ || !grade_)
        return;
    // The name must be set first, as resolveGroupName works from it.
    cloud_->setGroupName(grade_);
    cloud_->resolveGroupName();
}

INCLUSION_3D* INCLUSION_3D::copyWithGeometry(const INCLUSION_3D& source, IInclusion* tree)
{
    auto* copy = new INCLUSION_3D();
    // Set before the geometry, because setGeometry gives the new cloud the placement it finds
    // here.
    copy->placement_ = source.placement_;
    // The tree is cloned, so the caller keeps its own. Custom data and parts of the source are not
    // carried over.
    copy->setGeometry(tree ? tree->clone() : nullptr);
    copy->colour1_ = source.colour1_;
    copy->colour2_ = source.colour2_;
    copy->setName(source.name_);
    copy->setGradeText(source.grade_);
    // Needs both the cloud and the grade text, so it comes after the two are in place.
    copy->refreshCloudGrade();
    return copy;
}

void INCLUSION_3D::setGradeText(const char* text)
{
    char* copy = text ? StrDup(text) : nullptr;
    delete[] grade_;
    grade_ = copy;
}

bool INCLUSION_3D::customData(const void** data, uint32_t* size) const
{
    // On false the outputs are left untouched. On true the pointer leads into the member's own
    // storage and holds until the custom data next changes.
    if (custom_.empty())
        return false;
    *data = custom_.data();
    *size = static_cast<uint32_t>(custom_.size());
    return true;
}

void INCLUSION_3D::setCustomData(const void* data, uint32_t size)
{
    if (!data || size == 0) {
        custom_.clear();
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    custom_.assign(bytes, bytes + size);
}

void INCLUSION_3D::setParts(INCLUSION_PARTS* parts)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer.
    if (parts != parts_.get())
        parts_.reset(parts);
}

void INCLUSION_3D::colours(uint32_t* word1, uint32_t* word2) const
{
    if (word1)
        *word1 = colour1_;
    if (word2)
        *word2 = colour2_;
}

int INCLUSION_3D::getSize(STREAM& stream)
{
    // The separate 4s are the colour and the count of custom bytes. The sum is carried in 64 bits
    // from the tree size on, so a total too large for the int answer can be seen and throws.
    const int64_t size = STREAM::sectionSizesLength(kSections) + stream.sizeofString(name_) + 76 +
                         int64_t(InclusionTreeSize(geometry())) + stream.sizeofString(grade_) + 4 + 4 +
                         int64_t(custom_.size()) + PartsSize(parts_.get(), stream);
    if (size > INT_MAX)
        ThrowStreamError();
    return static_cast<int>(size);
}

void INCLUSION_3D::write(STREAM& stream)
{
    // Listed from section 1 to 5, whereas the bodies below go out from 5 to 1. Each entry must
    // equal the bytes its body writes.
    const int sizes[kSections] = {
        stream.sizeofString(name_) + 76 + InclusionTreeSize(geometry()),
        stream.sizeofString(grade_),
        4,
        static_cast<int>(custom_.size()) + 4,
        PartsSize(parts_.get(), stream),
    };
    stream.writeSectionSizes(kSections, sizes);
    WriteParts(parts_.get(), stream);
    WriteU32(stream, static_cast<uint32_t>(custom_.size()));
    if (!custom_.empty())
        stream.write(custom_.data(), static_cast<int>(custom_.size()));
    // Split by shifts, lowest byte first, so the stored order does not depend on the machine;
    // ColourWord puts the bytes back together. The second colour is not part of the record.
    const uint32_t c = colour1_;
    const unsigned char colour[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                     static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    stream.write(colour, 4);
    stream.writeString(grade_);
    stream.writeString(name_);
    WriteBasis(stream, placement_);
    WriteStoredInclusionTree(geometry(), stream);
}

void INCLUSION_3D::read(STREAM& stream)
{
    // The header: its word, then the sizes newest first. Sections newer
    // than these five are passed over.
    const uint32_t word = ReadU32(stream);
    if ((word & 0xFFFF) != SECTION_HEADER_MAGIC)
        ThrowStreamError();
    // The upper half of the word is the number of sections. With 7 stored, the sizes of 7 and 6
    // are added to newer and the other five are kept.
    const int stored = static_cast<int>(word >> 16);
    // One slot more than needed, so that a section number is its own index.
    uint32_t sizes[kSections + 1] = {};
    uint64_t newer = 0;
    for (int section = stored; section >= 1; --section) {
        const uint32_t size = ReadU32(stream);
        if (section > kSections)
            newer += size;
        else
            sizes[section] = size;
    }
    for (; newer > 0;) {
        // Skipped in steps of at most 1048576 bytes, because the total can exceed an int while a
        // step cannot.
        const int step = static_cast<int>(std::min<uint64_t>(newer, 1 << 20));
        RECORD_INPUT(stream, step).skipRest();
        newer -= static_cast<uint64_t>(step);
    }
    // An older record may hold fewer sections: with 2 stored, sections 5, 4 and 3 are not read at
    // all.
    const int present = std::min(stored, kSections);

    // Everything is read into these first: bad input changes nothing.
    std::unique_ptr<INCLUSION_PARTS> parts;
    std::vector<unsigned char> custom;
    uint32_t colour1 = ColourWord(0, 255, 255, 0);
    std::unique_ptr<char[]> grade;
    std::unique_ptr<char[]> name;
    BASIS placement;
    InclusionHolder tree;
    // The calls below must run from 5 down to 1, the order of the bodies in the stream. A body
    // that leaves bytes of its section unread throws.
    const auto section = [&](int number, auto&& readBody) {
        if (present < number)
            return;
        SECTION_INPUT in(stream, sizes[number]);
        readBody(in);
        if (in.left() != 0)
            ThrowStreamError();
    };
    section(5, [&](SECTION_INPUT& in) { parts = ReadParts(in); });
    section(4, [&](SECTION_INPUT& in) {
        const uint32_t size = in.count(1);
        RECORD_INPUT(in, size).items(custom, size, 1, [](const unsigned char* b) { return *b; });
    });
    section(3, [&](SECTION_INPUT& in) {
        unsigned char b[4];
        in.read(b, 4);
        colour1 = ColourWord(b[0], b[1], b[2], b[3]);
    });
    section(2, [&](SECTION_INPUT& in) {
        char* text = nullptr;
        in.readString(text);
        // Taken into the holder at once, so that an error in a later section frees the text.
        grade.reset(text);
    });
    section(1, [&](SECTION_INPUT& in) {
        char* text = nullptr;
        in.readString(text);
        name.reset(text);
        placement = ReadBasis(in);
        tree.reset(ReadSectionTree(in));
    });

    // Correction cannot fail: it runs once the whole record was read.
    uint32_t corrected = 0;
    // The tree is handed into the call, and the one that comes back is held in its place.
    tree.reset(CorrectInclusionTree(&corrected, tree.release()));

    // parts_ is replaced whether or not section 5 was present, so an older record leaves it null;
    // the fields below keep their values when their section is absent.
    parts_ = std::move(parts);
    if (present >= 4)
        custom_ = std::move(custom);
    if (present >= 3)
        colour1_ = colour1;
    if (present >= 2) {
        // The array read from the stream is taken over as it is, while setName makes a copy of the
        // name.
        delete[] grade_;
        grade_ = grade.release();
    }
    if (present >= 1) {
        setName(name.get());
        // Must precede setGeometry, which copies this placement into the new cloud.
        placement_ = placement;
        setGeometry(tree.release());
    }
    // Just these two corrections are reported to the user; other bits pass silently.
    if (corrected & (INCLUSION_EMPTY_BODY | INCLUSION_NEGATIVE_VOLUME)) {
        const bool empty = corrected & INCLUSION_EMPTY_BODY;
        const bool negative = corrected & INCLUSION_NEGATIVE_VOLUME;
        message_printf("Correction for inclusion %s or it parts:%s%s%s\n", name_ ? name_ : "",
                       empty ? " Empty polyhedron" : "", empty && negative ? " and" : "",
                       negative ? " Negative volume" : "");
    }
    // Runs last, when both the cloud and the grade text have their final values.
    refreshCloudGrade();
}

int IsInclusion3D(const OBJECT* object)
{
    return object && object->getType() == INCLUSION_3D_TYPE ? 1 : 0;
}

namespace {

void MoveInclusion(void* object, const BASIS& motion)
{
    // The cast is valid because query passes its own INCLUSION_3D pointer as the object. Going
    // through setPlacement moves the cloud along with the figure.
    auto* inclusion = static_cast<INCLUSION_3D*>(object);
    inclusion->setPlacement(MovedPlacement(motion, inclusion->placement()));
}

}  // namespace

int INCLUSION_3D::query(int id, void** out)
{
    // An id that the placement mover does not answer goes on to the base class.
    return QueryPlacementMover(id, out, this, &MoveInclusion) ? 1 : OBJECT::query(id, out);
}
