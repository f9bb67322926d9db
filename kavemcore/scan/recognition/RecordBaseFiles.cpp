#include "scan/recognition/RecordBaseFiles.h"

#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Files.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kContourHeaderSize = 36;  // the plane and the count
constexpr size_t kContourHeadSize = 12;    // angle and point count
constexpr size_t kPointSize = 16;
constexpr uint32_t kFirstBlockCapacity = 2048;
// Value arrays in writing order (index into the record's arrays).
constexpr int kArrayWritingOrder[POLISHED_SUMMARY::ARRAY_COUNT] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11, 12, 13};

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void PutDouble(std::vector<uint8_t>& out, double value)
{
    unsigned char bytes[8];
    StoreLEDouble(bytes, value);
    out.insert(out.end(), bytes, bytes + 8);
}

// The payload of the reader's current record (what could be read of it).
std::vector<uint8_t> Payload(RECORD_BASE_STREAM& reader)
{
    std::vector<uint8_t> bytes(reader.dataSize());
    if (!bytes.empty())
        bytes.resize(reader.readData(static_cast<uint32_t>(bytes.size()), bytes.data(), 0));
    return bytes;
}

std::vector<uint32_t> PayloadWords(RECORD_BASE_STREAM& reader)
{
    const std::vector<uint8_t> bytes = Payload(reader);
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = LoadLE32(bytes.data() + 4 * i);
    return words;
}

std::vector<double> PayloadDoubles(RECORD_BASE_STREAM& reader)
{
    const std::vector<uint8_t> bytes = Payload(reader);
    std::vector<double> values(bytes.size() / 8);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = LoadLEDouble(bytes.data() + 8 * i);
    return values;
}

bool AppendBytes(RECORD_BASE_WRITER& writer, uint32_t id, uint32_t flags, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > std::numeric_limits<uint32_t>::max() - RECORD_HEADER_SIZE)
        return false;
    const uint32_t header[2] = {id, flags};
    return writer.appendRecord(header, static_cast<uint32_t>(bytes.size()), bytes.data());
}

bool AppendWords(RECORD_BASE_WRITER& writer, uint32_t id, uint32_t flags, const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(4 * words.size());
    for (const uint32_t w : words)
        PutWord(bytes, w);
    return AppendBytes(writer, id, flags, bytes);
}

bool AppendDoubles(RECORD_BASE_WRITER& writer, uint32_t id, uint32_t flags, const std::vector<double>& values)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(8 * values.size());
    for (const double v : values)
        PutDouble(bytes, v);
    return AppendBytes(writer, id, flags, bytes);
}

// The face set as a POLYHED1 image; false when it cannot be written.
bool PolyhedImage(const FACE_SET& faces, std::vector<uint8_t>& image)
{
    CHAR_BUFFER block;
    block.reserve(kFirstBlockCapacity);
    BUFFER_STREAM stream(0, &block);
    if (!WritePolyhedFile(stream, faces, nullptr))
        return false;
    image.assign(block.data, block.data + stream.length());
    return true;
}

bool ReadPolyhedImage(const std::vector<uint8_t>& image, FACE_SET& faces)
{
    if (image.empty() || image.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    VIEW_READ_STREAM stream(image.data(), static_cast<int>(image.size()));
    return ReadPolyhedFile(stream, faces, nullptr);
}

// Whether the model's face set gives a model again, and that one the same
// face set. A damaged image can give a model with a side that lost its
// loop, or with a side plane the conversion recomputes (a normal of zero):
// it is no valid stone, and its save would not read back as itself.
bool ConvertsBack(const POLYHEDRON& model)
{
    FACE_SET faces;
    PolyhedronToFaceSet(model, faces);
    POLYHEDRON* again = FaceSetToPolyhedron(faces);
    if (!again)
        return false;
    FACE_SET back;
    PolyhedronToFaceSet(*again, back);
    DeletePolyhedron(again);
    std::vector<uint8_t> first, second;
    return PolyhedImage(faces, first) && PolyhedImage(back, second) && first == second;
}

// The whole file through a temporary file and a rename.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (ReplaceFileContents(path.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        return true;
    TerminalTextOut << "Open file problem" << endl;
    return false;
}

void TakeFaceSet(FACE_SET& target, FACE_SET& source)
{
    SwapArrays(target.points, source.points);
    SwapArrays(target.faces, source.faces);
}

}  // namespace

// ---- Layouts ------------------------------------------------------------------------------

void RECORD_BASE_LAYOUT::clear()
{
    words.clear();
    planes.clear();
    contours.clear();
    letters.clear();
    for (std::vector<double>& a : arrays)
        a.clear();
}

int32_t RECORD_BASE_LAYOUT::readRecord(uint32_t kind, RECORD_BASE_STREAM& reader)
{
    switch (kind) {
    case RECORD_BASE_TAGS:
        tags = PayloadWords(reader);
        break;
    case RECORD_BASE_WORDS:
        words = PayloadWords(reader);
        break;
    case RECORD_BASE_PLANES:
        planes = PayloadDoubles(reader);
        break;
    case RECORD_BASE_CONTOURS:
        contours = Payload(reader);
        break;
    case RECORD_BASE_LETTERS:
        letters = Payload(reader);
        break;
    case RECORD_BASE_MODEL:
        model = Payload(reader);
        break;
    default:
        if (kind >= RECORD_BASE_FIRST_ARRAY && kind - RECORD_BASE_FIRST_ARRAY < uint32_t(POLISHED_SUMMARY::ARRAY_COUNT))
            arrays[kind - RECORD_BASE_FIRST_ARRAY] = PayloadDoubles(reader);
        break;
    }
    return 0;
}

bool RECORD_BASE_LAYOUT::writeRecords(RECORD_BASE_WRITER& writer)
{
    if (!model.empty() && !AppendBytes(writer, RECORD_BASE_MODEL, RECORD_MORE_FOLLOWS, model))
        return false;
    if (!planes.empty() && !AppendDoubles(writer, RECORD_BASE_PLANES, RECORD_MORE_FOLLOWS, planes))
        return false;
    if (!contours.empty() && !AppendBytes(writer, RECORD_BASE_CONTOURS, RECORD_MORE_FOLLOWS, contours))
        return false;
    if (!tags.empty() && !AppendWords(writer, RECORD_BASE_TAGS, RECORD_MORE_FOLLOWS, tags))
        return false;
    if (!letters.empty() && !AppendBytes(writer, RECORD_BASE_LETTERS, RECORD_MORE_FOLLOWS, letters))
        return false;
    for (const int k : kArrayWritingOrder)
        if (!arrays[k].empty() &&
            !AppendDoubles(writer, RECORD_BASE_FIRST_ARRAY + static_cast<uint32_t>(k), RECORD_MORE_FOLLOWS, arrays[k]))
            return false;
    return AppendWords(writer, RECORD_BASE_WORDS, 0, words);
}

void MODEL_PAIR_LAYOUT::clear()
{
    placement.clear();
    first.clear();
    second.clear();
}

int32_t MODEL_PAIR_LAYOUT::readRecord(uint32_t kind, RECORD_BASE_STREAM& reader)
{
    if (kind == RECORD_BASE_PLACEMENT)
        placement = PayloadDoubles(reader);
    else if (kind == RECORD_BASE_FIRST_MODEL)
        first = Payload(reader);
    else if (kind == RECORD_BASE_SECOND_MODEL)
        second = Payload(reader);
    return 0;
}

bool MODEL_PAIR_LAYOUT::writeRecords(RECORD_BASE_WRITER& writer)
{
    return AppendDoubles(writer, RECORD_BASE_PLACEMENT, RECORD_MORE_FOLLOWS, placement) &&
           AppendBytes(writer, RECORD_BASE_FIRST_MODEL, RECORD_MORE_FOLLOWS, first) &&
           AppendBytes(writer, RECORD_BASE_SECOND_MODEL, 0, second);
}

// ---- Containers ---------------------------------------------------------------------------

bool ReadRecordSet(SEEKABLE_READ_STREAM& stream, RECORD_SET& set)
{
    if (!stream.seekEnd(0))
        return false;
    const int32_t end = stream.tell();
    RECORD_BASE_STREAM reader;
    if (end < 0 || !reader.open(stream) || !reader.isOpen())
        return false;
    set.clear();
    unsigned char header[RECORD_HEADER_SIZE];
    for (bool first = true;; first = false) {
        // Lengths come from the file: no record is taken before its bytes
        // are known to be there.
        const uint32_t size = reader.recordSize();
        if (size < RECORD_HEADER_SIZE || reader.recordOffset() + size > static_cast<uint64_t>(end) ||
            !reader.readHeader(header))
            return !first;
        set.readRecord(LoadLE32(header), reader);
        if ((LoadLE32(header + 4) & RECORD_MORE_FOLLOWS) == 0 || !reader.next())
            return true;
    }
}

bool RecordSetBytes(RECORD_SET& set, std::vector<uint8_t>& bytes)
{
    CHAR_BUFFER block;
    block.reserve(kFirstBlockCapacity);
    BUFFER_STREAM stream(0, &block);
    RECORD_BASE_WRITER writer;
    if (!writer.open(stream) || !writer.writeAll(set))
        return false;
    bytes.assign(block.data, block.data + stream.length());
    return true;
}

// ---- Record and layout --------------------------------------------------------------------

void RecordToLayout(const POLISHED_SUMMARY& record, RECORD_BASE_LAYOUT& layout)
{
    const int count = std::clamp(record.valueCount, 0, static_cast<int>(POLISHED_SUMMARY::VALUE_COUNT));
    layout.words.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        layout.words[static_cast<size_t>(i)] = record.values[i].bits;
    layout.planes.clear();
    layout.planes.reserve(4 * record.planes.size());
    for (const PLANE& p : record.planes)
        layout.planes.insert(layout.planes.end(), {p.normal.x, p.normal.y, p.normal.z, p.d});
    layout.letters = record.facetClasses;
    for (int k = 0; k < POLISHED_SUMMARY::ARRAY_COUNT; ++k)
        layout.arrays[k] = record.arrays[k];
    layout.model.clear();
    if (record.model) {
        FACE_SET faces;
        PolyhedronToFaceSet(*record.model, faces);
        if (!PolyhedImage(faces, layout.model))
            layout.model.clear();
    }
}

void LayoutToRecord(const RECORD_BASE_LAYOUT& layout, POLISHED_SUMMARY& record, POLYHEDRON** model)
{
    POLISHED_SUMMARY read;
    const size_t count = std::min(layout.words.size(), static_cast<size_t>(POLISHED_SUMMARY::VALUE_COUNT));
    read.valueCount = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i)
        read.values[i].bits = layout.words[i];
    read.planes.resize(layout.planes.size() / 4);
    for (size_t i = 0; i < read.planes.size(); ++i) {
        const double* v = layout.planes.data() + 4 * i;
        read.planes[i] = PLANE(DEVORU(v[0], v[1], v[2]), v[3]);
    }
    read.facetClasses = layout.letters;
    for (int k = 0; k < POLISHED_SUMMARY::ARRAY_COUNT; ++k)
        read.arrays[k] = layout.arrays[k];
    if (model) {
        *model = nullptr;
        FACE_SET faces;
        if (ReadPolyhedImage(layout.model, faces))
            *model = FaceSetToPolyhedron(faces);
        if (*model && !ConvertsBack(**model)) {
            DeletePolyhedron(*model);
            *model = nullptr;
        }
        read.model = *model;
    }
    record = std::move(read);
}

// ---- Contours -----------------------------------------------------------------------------

void ContoursToBlock(const STORED_PROJECTION_SET& contours, std::vector<uint8_t>& block, std::vector<uint32_t>& tags)
{
    PLANE frame;
    contours.getFrame(frame);
    block.clear();
    block.reserve(kFirstBlockCapacity);
    for (const double v : {frame.normal.x, frame.normal.y, frame.normal.z, frame.d})
        PutDouble(block, v);
    const int n = std::max(contours.entries.count, 0);
    PutWord(block, static_cast<uint32_t>(n));
    tags.clear();
    for (int i = 0; i < n; ++i) {
        const PROJECTION_ENTRY& e = contours.entries.data[i];
        PutDouble(block, e.angle);
        const int points = std::max(e.points.count, 0);
        PutWord(block, static_cast<uint32_t>(points));
        for (int k = 0; k < points; ++k) {
            PutDouble(block, e.points.data[k].x);
            PutDouble(block, e.points.data[k].y);
        }
        tags.push_back(static_cast<uint32_t>(e.tag));
    }
}

RecordBaseContours::RecordBaseContours(const RECORD_BASE_LAYOUT& layout)
        : block_(layout.contours.data()), tags_(layout.tags)
{
    const size_t size = layout.contours.size();
    if (size < kContourHeaderSize)
        return;
    frame_ = PLANE(DEVORU(LoadLEDouble(block_), LoadLEDouble(block_ + 8), LoadLEDouble(block_ + 16)),
                   LoadLEDouble(block_ + 24));
    const uint32_t count = LoadLE32(block_ + 32);
    size_t at = kContourHeaderSize;
    // Each contour is checked against what is left before it is taken:
    // a hostile count ends the walk at the end of the block.
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < kContourHeadSize) {
            starts_.clear();
            return;
        }
        const uint32_t n = LoadLE32(block_ + at + 8);
        if ((size - at - kContourHeadSize) / kPointSize < n) {
            starts_.clear();
            return;
        }
        starts_.push_back(at);
        at += kContourHeadSize + kPointSize * n;
    }
    if (at != size) {
        starts_.clear();
        return;
    }
    valid_ = true;
}

PLANE& RecordBaseContours::getFrame(PLANE& dst) const { return dst = frame_; }

bool RecordBaseContours::angle(int i, double& out) const
{
    if (i < 0 || i >= count())
        return false;
    out = LoadLEDouble(block_ + starts_[static_cast<size_t>(i)]);
    return true;
}

std::vector<DEVORU2> RecordBaseContours::points(int i) const
{
    std::vector<DEVORU2> out;
    if (i < 0 || i >= count())
        return out;
    const uint8_t* at = block_ + starts_[static_cast<size_t>(i)];
    const uint32_t n = LoadLE32(at + 8);
    out.reserve(n);
    at += kContourHeadSize;
    for (uint32_t k = 0; k < n; ++k, at += kPointSize)
        out.emplace_back(LoadLEDouble(at), LoadLEDouble(at + 8));
    return out;
}

int RecordBaseContours::tag(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < tags_.size() ? static_cast<int>(tags_[static_cast<size_t>(i)]) : 0;
}

bool RecordBaseContours::polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const
{
    double a = 0;
    if (!angle(i, a))
        return false;
    if (mode == 1)
        a = OppositeViewAngle(a);
    const std::vector<DEVORU2> all = points(i);
    const std::vector<DEVORU2> half =
        all.empty() ? all : TrimContour(static_cast<int>(all.size()), all.data(), frame_.d, mode);
    receiver.receive(a, static_cast<int>(half.size()), half.empty() ? nullptr : half.data(), nullptr, nullptr,
                     nullptr);
    return true;
}

bool RecordBaseContours::rawPoints(int i, CONTOUR_RECORD& record) const
{
    double a = 0;
    if (!angle(i, a))
        return false;
    const std::vector<DEVORU2> all = points(i);
    record.receive(a, static_cast<int>(all.size()), all.empty() ? nullptr : all.data(), tag(i), nullptr, nullptr);
    return true;
}

uint32_t RecordBaseContours::checksum() const
{
    uint32_t sum = 0;
    for (const size_t start : starts_) {
        const uint8_t* at = block_ + start;
        sum += LoadLE32(at) + LoadLE32(at + 4);
        const uint32_t n = LoadLE32(at + 8);
        at += kContourHeadSize;
        for (size_t k = 0; k < 4 * static_cast<size_t>(n); ++k, at += 4)
            sum += LoadLE32(at);
    }
    return sum;
}

std::unique_ptr<STORED_PROJECTION_SET> StoredContoursFromLayout(const RECORD_BASE_LAYOUT& layout)
{
    const RecordBaseContours view(layout);
    if (!view.valid())
        return nullptr;
    PLANE frame;
    view.getFrame(frame);
    auto set = std::make_unique<STORED_PROJECTION_SET>(view.count(), frame);
    for (int i = 0; i < view.count(); ++i) {
        double a = 0;
        view.angle(i, a);
        const std::vector<DEVORU2> points = view.points(i);
        set->setEntry(i, a, static_cast<int>(points.size()), points.data());
        set->entries.data[i].tag = view.tag(i);
    }
    return set;
}

std::unique_ptr<RECON_SET> ContoursFromBlock(const uint8_t* block, size_t size)
{
    if (!block || size < kContourHeaderSize)
        return nullptr;
    const PLANE frame(DEVORU(LoadLEDouble(block), LoadLEDouble(block + 8), LoadLEDouble(block + 16)),
                      LoadLEDouble(block + 24));
    const uint32_t count = LoadLE32(block + 32);
    if ((size - kContourHeaderSize) / 8 < count)
        return nullptr;
    // The point runs, checked against the block before anything is built.
    std::vector<size_t> runs;
    runs.reserve(count);
    size_t at = kContourHeaderSize + 8 * static_cast<size_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 4)
            return nullptr;
        const uint32_t n = LoadLE32(block + at);
        if ((size - at - 4) / kPointSize < n)
            return nullptr;
        runs.push_back(at);
        at += 4 + kPointSize * n;
    }
    auto set = std::make_unique<RECON_SET>(static_cast<int>(count), frame);
    std::vector<DEVORU2> points;
    for (uint32_t i = 0; i < count; ++i) {
        const double angle = LoadLEDouble(block + kContourHeaderSize + 8 * static_cast<size_t>(i));
        const uint8_t* p = block + runs[i];
        const uint32_t n = LoadLE32(p);
        points.clear();
        for (uint32_t k = 0; k < n; ++k)
            points.emplace_back(LoadLEDouble(p + 4 + kPointSize * k), LoadLEDouble(p + 12 + kPointSize * k));
        set->contours.data[i].receive(angle, static_cast<int>(n), points.empty() ? nullptr : points.data(), nullptr,
                                      nullptr, nullptr);
    }
    return set;
}

std::vector<DEVORU2> TrimContour(int n, const DEVORU2* points, double level, int mode)
{
    if (n < 1 || !points)
        return {};
    const int top = TopIndex(n, points);
    int e = 0, f = 0;
    if (mode != 1) {
        int j = 0;
        for (int k = top - 1; k >= 1; --k)
            if (points[k].y <= level) {
                j = k;
                break;
            }
        const int middle = (top + j) / 2;
        CornerSearch(points, middle, j, middle - 1, 1, e, f);
        const int corner = std::max(e, f);
        if (corner >= top)
            return {};
        return std::vector<DEVORU2>(points + corner, points + top + 1);
    }
    int j = top;
    if (points[top].y >= level)
        while (j + 1 < n && points[j + 1].y >= level)
            ++j;
    const int middle = (top + j) / 2;
    CornerSearch(points, middle, j, middle + 1, -1, e, f);
    const int corner = std::min(e, f);
    if (corner <= top)
        return {};
    std::vector<DEVORU2> out;
    out.reserve(static_cast<size_t>(corner - top + 1));
    for (int k = corner; k >= top; --k)
        out.emplace_back(-points[k].x, points[k].y);
    return out;
}

// ---- Files --------------------------------------------------------------------------------

bool RecordBaseBytes(const STORED_PROJECTION_SET* contours, const POLISHED_SUMMARY& record,
                     std::vector<uint8_t>& bytes)
{
    RECORD_BASE_LAYOUT layout;
    if (contours)
        ContoursToBlock(*contours, layout.contours, layout.tags);
    RecordToLayout(record, layout);
    return RecordSetBytes(layout, bytes);
}

bool WriteRecordBase(const std::string& path, const STORED_PROJECTION_SET* contours, const POLISHED_SUMMARY& record)
{
    std::vector<uint8_t> bytes;
    return RecordBaseBytes(contours, record, bytes) && ReplaceFile(path, bytes);
}

bool ReadRecordBase(SEEKABLE_READ_STREAM& stream, RecordBaseEntry& entry)
{
    RECORD_BASE_LAYOUT layout;
    if (!ReadRecordSet(stream, layout))
        return false;
    std::unique_ptr<STORED_PROJECTION_SET> contours;
    if (!layout.contours.empty() && !(contours = StoredContoursFromLayout(layout)))
        return false;
    POLISHED_SUMMARY record;
    POLYHEDRON* model = nullptr;
    LayoutToRecord(layout, record, &model);
    if (!entry.record)
        entry.record = std::make_unique<POLISHED_SUMMARY>();
    if (entry.model != model)
        DeletePolyhedron(entry.model);
    *entry.record = std::move(record);
    entry.model = model;
    entry.contours = std::move(contours);
    return true;
}

bool ReadRecordBase(const std::string& path, RecordBaseEntry& entry)
{
    STDIO_STREAM stream(path.c_str(), "rb");
    return stream.isOpen() && ReadRecordBase(stream, entry);
}

bool ModelPairBytes(const FACE_SET& first, const FACE_SET& second, const double* numbers, int count,
                    std::vector<uint8_t>& bytes)
{
    MODEL_PAIR_LAYOUT layout;
    if (!PolyhedImage(first, layout.first) || !PolyhedImage(second, layout.second))
        return false;
    if (numbers && count > 0)
        layout.placement.assign(numbers, numbers + count);
    return RecordSetBytes(layout, bytes);
}

bool WriteModelPairFile(const std::string& path, const FACE_SET& first, const FACE_SET& second, const double* numbers,
                        int count)
{
    std::vector<uint8_t> bytes;
    return ModelPairBytes(first, second, numbers, count, bytes) && ReplaceFile(path, bytes);
}

bool ReadModelPairFile(SEEKABLE_READ_STREAM& stream, FACE_SET& first, FACE_SET& second, std::vector<double>& numbers)
{
    MODEL_PAIR_LAYOUT layout;
    if (!ReadRecordSet(stream, layout))
        return false;
    FACE_SET a, b;
    if (!ReadPolyhedImage(layout.first, a) || !ReadPolyhedImage(layout.second, b))
        return false;
    TakeFaceSet(first, a);
    TakeFaceSet(second, b);
    numbers = std::move(layout.placement);
    return true;
}

bool ReadModelPairFile(const std::string& path, FACE_SET& first, FACE_SET& second, std::vector<double>& numbers)
{
    STDIO_STREAM stream(path.c_str(), "rb");
    return stream.isOpen() && ReadModelPairFile(stream, first, second, numbers);
}
