/*
 * Turns models, defects, layers, inclusions and markings into sized binary records for exchange,
 * and reads such records back. A record opens with a header of section sizes, and a reader is held
 * to those sizes, so the size functions have to count exactly the bytes that the matching write
 * puts out. Model vertices are written in the coordinates of the export basis, and the polyhedra
 * read in are taken back through its inverse. The object readers parse into locals first and take
 * the result over at the end, so a stream error while parsing leaves the earlier contents. A
 * marking is first copied into plain data structs, which do their own sizing, writing and reading.
 */
#include "Marking/solution/ExchangeObjects.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/Marking.h"
#include "Photo/ExportBasis.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "ui/diamond/PriceLists.h"

#include <cstring>

namespace {

// With at most 65535 vertices the highest index is 65534, so an index fits 16 bits and cannot be
// mistaken for the 0xFFFF that ends a loop list. Raising the limit would break both.
constexpr uint32_t kMaxVertices = 0xFFFF;
constexpr uint16_t kLoopListEnd = 0xFFFF;

// Bytes of a text in the stream: a 4-byte length and the characters without a terminator, so "abc"
// counts 7.
int TextSize(const std::string& text)
{
    return 4 + static_cast<int>(text.size());
}

// The sizes stand in entry order, which need not be the order of the data: IMPEX_DEFECT::write
// puts the data of its second entry out first.
void WriteHeader(STREAM& stream, std::initializer_list<int> sizesFirstToLast)
{
    const std::vector<int> sizes(sizesFirstToLast);
    stream.writeSectionSizes(static_cast<int>(sizes.size()), sizes.data());
}

// The basis record's first 64 bytes: spin w, x, y, z, shift, scale.
void WritePlacement64(STREAM& stream, const BASIS& b)
{
    // Eight doubles in a fixed order, 8 * 8 = 64 bytes; ReadPlacement64 has to take them in the
    // same order.
    for (double v : {b.spin.w, b.spin.x, b.spin.y, b.spin.z, b.shift.x, b.shift.y, b.shift.z, b.scale})
        WriteF64(stream, v);
}

BASIS ReadPlacement64(STREAM& stream)
{
    // Filled in separate statements because C++ does not fix the order in which function arguments
    // are evaluated, and the stream has to be read strictly in sequence.
    BASIS b;
    b.spin.w = ReadF64(stream);
    b.spin.x = ReadF64(stream);
    b.spin.y = ReadF64(stream);
    b.spin.z = ReadF64(stream);
    b.shift = ReadDevoru(stream);
    b.scale = ReadF64(stream);
    return b;
}

// Deletes the object after the main loop's next batch.
void ExpireAfterBatch(OBJECT* object)
{
    PostCall(nullptr, nullptr, object);
}

// ---- Faces --------------------------------------------------------------------------------

// Bytes of the faces of a polyhedron: nf, then per face m and m indices.
int FacesSize(const POLYHEDRON& p)
{
    int size = 4;
    // SideLoopLength also counts the repeated closing corner, so a face of m corners gives m + 1:
    // the count word plus m indices. A cube of six quads takes 4 + 6 * 4 * 5 = 124 bytes.
    for (int j = 0; j < p.sideCount; ++j)
        size += 4 * SideLoopLength(p.sides[j].loop);
    return size;
}

void WriteFaces(STREAM& stream, const POLYHEDRON& p)
{
    WriteU32(stream, p.sideCount);
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        const int m = SideLoopLength(loop) - 1;
        WriteU32(stream, static_cast<uint32_t>(m));
        // Starts at the second corner and puts the first one last: the loop 5 6 7 5 goes out as
        // the count 3 and then 6, 7, 5. ReadFaces repeats the last index in front, which gives 5 6
        // 7 5 again, so the starting corner survives a round trip.
        for (int k = 1; k < m; ++k)
            WriteU32(stream, loop[k]);
        WriteU32(stream, loop[0]);
    }
}

// Appends nf closed loops read from in to loops, each index checked
// against vertexCount and raised by base.
void ReadFaces(RECORD_INPUT& in, uint32_t vertexCount, uint32_t base, std::vector<uint16_t>& loops)
{
    const uint32_t nf = in.count(4);
    if (nf > kMaxVertices)
        ThrowStreamError();
    for (uint32_t f = 0; f < nf; ++f) {
        const uint32_t m = in.count(4);
        // Fewer than three corners make no face; the test also guarantees that corners[m - 1]
        // below exists.
        if (m < 3)
            ThrowStreamError();
        std::vector<uint32_t> corners;
        in.items(corners, m, 4, [](const unsigned char* p) { return LoadLE32(p); });
        // Checked before base is added, so a face can refer only to the vertices of its own part.
        // Together with the limit in ReadVertices this keeps index + base at 65534 or less, and
        // the casts below lose nothing.
        for (uint32_t c : corners)
            if (c >= vertexCount)
                ThrowStreamError();
        loops.push_back(static_cast<uint16_t>(corners[m - 1] + base));
        for (uint32_t c : corners)
            loops.push_back(static_cast<uint16_t>(c + base));
    }
}

// u32 nv and nv vertices, nv kept within the polyhedron's limit together
// with the vertices already read.
void ReadVertices(RECORD_INPUT& in, std::vector<DEVORU>& vertices)
{
    const uint32_t nv = in.count(24);
    // Summed in 64 bits, since a large nv could wrap a 32-bit sum to a small number and pass the
    // test.
    if (nv + uint64_t(vertices.size()) > kMaxVertices)
        ThrowStreamError();
    in.items(vertices, nv, 24, [](const unsigned char* p) {
        return DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
    });
}

// The polyhedron of the loops with the vertices taken back from exchange
// coordinates.
std::unique_ptr<POLYHEDRON> BuildPolyhedron(std::vector<uint16_t>& loops, const std::vector<DEVORU>& vertices)
{
    // Without faces the result is an empty polyhedron, and vertices that were read are dropped.
    if (loops.empty())
        return std::make_unique<POLYHEDRON>();
    // The end mark is added to the caller's own vector, so a loop list can be passed here only
    // once.
    loops.push_back(kLoopListEnd);
    auto polyhedron = std::make_unique<POLYHEDRON>(loops.data());
    const CONFORM back = ~static_cast<const CONFORM&>(GetExportBasis());
    // The polyhedron takes its vertex count from the loops alone, and that may differ from the
    // number of vertices read, so the copy is bounded by both.
    for (int i = 0; i < polyhedron->vertexCount && i < static_cast<int>(vertices.size()); ++i)
        polyhedron->vertices[i] = back(vertices[i]);
    // Has to follow the copy, because the planes are derived from the final vertex positions.
    polyhedron->computeSidePlanes();
    return polyhedron;
}

std::string ReadName(RECORD_INPUT& in)
{
    return in.text();
}

// A record of one entry: read runs on the entry's data held to its size
// (the rest of the entry passed over); nothing without an entry.
template <class READ>
void ReadOneEntry(STREAM& stream, READ&& read)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    // The callback does not run for a record without an entry, so the object being read keeps what
    // it had.
    if (sizes.empty())
        return;
    RECORD_INPUT body(in, sizes[0]);
    read(body);
    body.skipRest();
}

// The object's name, empty for none.
std::string NameOf(const OBJECT& object)
{
    const char* name = object.getName();
    return name ? name : "";
}

}  // namespace

// ---- Blobs --------------------------------------------------------------------------------

void ReadOptionalBlob(STREAM& stream, IMPEX_BLOB& blob)
{
    RECORD_INPUT in(stream);
    const uint32_t kind = in.u32();
    // Kind 0 stands alone, with no text behind it, and the blob is left as it was rather than
    // cleared.
    if (kind == 0)
        return;
    std::string bytes = in.text();
    blob.kind = kind;
    blob.bytes.swap(bytes);
}

// Expects a text after every kind, 0 included, so this layout is not interchangeable with the one
// ReadOptionalBlob takes.
void ReadBlob(STREAM& stream, IMPEX_BLOB& blob)
{
    RECORD_INPUT in(stream);
    const uint32_t kind = in.u32();
    std::string bytes = in.text();
    blob.kind = kind;
    blob.bytes.swap(bytes);
}

void WriteOptionalBlob(STREAM& stream, const IMPEX_BLOB& blob)
{
    WriteU32(stream, blob.kind);
    if (blob.kind != 0)
        WriteText(stream, blob.bytes);
}

int OptionalBlobSize(const IMPEX_BLOB& blob)
{
    // Kind and text length take 4 bytes each, so a blob of 10 bytes counts 18; kind 0 is the bare
    // kind word.
    return blob.kind != 0 ? 8 + static_cast<int>(blob.bytes.size()) : 4;
}

// ---- Marking data -------------------------------------------------------------------------

int IMPEX_DIAMOND_DATA::size() const
{
    // 84 is the 64-byte placement plus 20 bytes for the 4-byte integers: values, grades and
    // colour.
    int size = 84 + OptionalBlobSize(data1) + OptionalBlobSize(data2) + TextSize(cuttingName) + TextSize(cutName);
    for (const std::string& t : texts)
        size += TextSize(t);
    return size;
}

void IMPEX_DIAMOND_DATA::write(STREAM& stream) const
{
    WriteText(stream, cuttingName);
    WriteOptionalBlob(stream, data1);
    WriteOptionalBlob(stream, data2);
    WritePlacement64(stream, placement);
    for (int32_t v : values)
        WriteI32(stream, v);
    for (int32_t g : grades)
        WriteI32(stream, g);
    WriteI32(stream, colour);
    for (const std::string& t : texts)
        WriteText(stream, t);
    WriteText(stream, cutName);
}

// The fields carry no tags, so their order here has to stay that of write; a field added to one
// must be added to the other and to size.
void IMPEX_DIAMOND_DATA::read(RECORD_INPUT& in)
{
    cuttingName = in.text();
    ReadOptionalBlob(in, data1);
    ReadOptionalBlob(in, data2);
    placement = ReadPlacement64(in);
    for (int32_t& v : values)
        v = in.i32();
    for (int32_t& g : grades)
        g = in.i32();
    colour = in.i32();
    for (std::string& t : texts)
        t = in.text();
    cutName = in.text();
}

int IMPEX_LAYER_DATA::size() const
{
    // Two planes of 32 bytes each and two 4-byte values make 72.
    return 72 + TextSize(name);
}

void IMPEX_LAYER_DATA::write(STREAM& stream) const
{
    WritePlane(stream, plane1);
    WritePlane(stream, plane2);
    WriteI32(stream, values[0]);
    WriteI32(stream, values[1]);
    WriteText(stream, name);
}

void IMPEX_LAYER_DATA::read(RECORD_INPUT& in)
{
    plane1 = ReadPlane(in);
    plane2 = ReadPlane(in);
    values[0] = in.i32();
    values[1] = in.i32();
    name = in.text();
}

// An explicit colour wins over a colour code: its palette index sits above the low five flag bits,
// and the mask keeps 24 bits of the palette entry. In a code, bits 0x8, 0x4 and 0x2 switch the
// high, middle and low colour byte fully on, so 0x8 and 0x4 together give 0xFFFF00. With neither,
// the default colour is used.
int MarkingExchangeColour(uint32_t flags)
{
    if (flags & MARKING_EXPLICIT_COLOUR)
        return PaletteColor(static_cast<int>(flags >> 5)) & 0xFFFFFF;
    if (flags & MARKING_COLOUR_CODE_MASK)
        return (flags & 0x8 ? 0xFF0000 : 0) | (flags & 0x4 ? 0x00FF00 : 0) | (flags & 0x2 ? 0x0000FF : 0);
    return IMPEX_DEFAULT_COLOUR;
}

IMPEX_MODEL_DATA::IMPEX_MODEL_DATA(const MARKING& marking, const BASIS& exchange, const std::string& priceList,
                                   const std::string& appraiser)
    : priceListName(priceList), appraiserName(appraiser)
{
    // Prices travel apart from the diamond records, in the blob of kind 1: the total, the count
    // and one double per diamond in list order. Three diamonds make 8 + 4 + 3 * 8 = 36 bytes.
    MEMORY_STREAM prices(200);
    WriteF64(prices, marking.totalPrice());
    WriteU32(prices, static_cast<uint32_t>(marking.diamondCount()));
    for (int i = 0; i < marking.diamondCount(); ++i) {
        const DIAMOND_STORAGE* stored = marking.getDiamond(i);
        IMPEX_DIAMOND_DATA d;
        if (stored->model && stored->model->cuttingName())
            d.cuttingName = stored->model->cuttingName();
        d.placement = MovedPlacement(exchange, stored->placement);
        d.mass = stored->mass;
        d.roundedMass = stored->roundedMass;
        if (stored->getCutName())
            d.cutName = stored->getCutName();
        d.colour = PaletteColor(stored->colour) & 0xFFFFFF;
        diamonds.push_back(std::move(d));
        WriteF64(prices, stored->price);
    }
    for (int i = 0; i < marking.layerCount(); ++i) {
        const OBJECT_LAYER* layer = marking.getLayer(i);
        IMPEX_LAYER_DATA l;
        // -1 remains as the value if getLayerData leaves an output untouched.
        int first = -1, second = -1;
        marking.getLayerData(i, first, second);
        l.values[0] = first;
        l.values[1] = second;
        // Negating both the normal and d keeps the same plane but turns its facing round. Only the
        // first plane is turned; the second goes out as it is held.
        const PLANE opposite(layer->plane1.normal * -1.0, -layer->plane1.d);
        l.plane1 = exchange(opposite);
        l.plane2 = exchange(layer->plane2);
        if (layer->getName())
            l.name = layer->getName();
        layers.push_back(std::move(l));
    }
    number = marking.getNumber();
    totalMass = marking.totalMass();
    colour = MarkingExchangeColour(marking.flags);
    extra = -1;
    if (marking.getName())
        name = marking.getName();
    blob.kind = 1;
    // Assigned with an explicit length, since the packed numbers can contain zero bytes that would
    // end a C string.
    blob.bytes.assign(reinterpret_cast<const char*>(prices.data()), prices.size());
}

int IMPEX_MODEL_DATA::size() const
{
    // The terms follow the order of write: two list counts, number, total mass, colour, the two
    // names, blob, extra and name. The lists add a one-entry header per record on top of its data.
    int size = 4 + 4 + 4 + 8 + 4 + TextSize(priceListName) + TextSize(appraiserName) + OptionalBlobSize(blob) + 4 +
               TextSize(name);
    for (const IMPEX_DIAMOND_DATA& d : diamonds)
        size += STREAM::sectionSizesLength(1) + d.size();
    for (const IMPEX_LAYER_DATA& l : layers)
        size += STREAM::sectionSizesLength(1) + l.size();
    return size;
}

void IMPEX_MODEL_DATA::write(STREAM& stream) const
{
    WriteU32(stream, static_cast<uint32_t>(diamonds.size()));
    for (const IMPEX_DIAMOND_DATA& d : diamonds) {
        WriteHeader(stream, {d.size()});
        d.write(stream);
    }
    WriteU32(stream, static_cast<uint32_t>(layers.size()));
    for (const IMPEX_LAYER_DATA& l : layers) {
        WriteHeader(stream, {l.size()});
        l.write(stream);
    }
    WriteI32(stream, number);
    WriteF64(stream, totalMass);
    WriteI32(stream, colour);
    WriteText(stream, priceListName);
    WriteText(stream, appraiserName);
    WriteOptionalBlob(stream, blob);
    WriteI32(stream, extra);
    WriteText(stream, name);
}

namespace {

// One sub-record behind its one-entry header, held to the entry's size.
template <class T>
void ReadSubRecord(RECORD_INPUT& in, std::vector<T>& out)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    T item;
    if (!sizes.empty()) {
        RECORD_INPUT part(in, sizes[0]);
        item.read(part);
        part.skipRest();
    }
    // Appended even when the header had no entry, as a default item, so the list ends up with as
    // many items as the stored count.
    out.push_back(std::move(item));
}

}  // namespace

// The records are appended to the lists, so this expects a fresh object, as IMPEX_MARKING::read
// provides.
void IMPEX_MODEL_DATA::read(RECORD_INPUT& in)
{
    const uint32_t nd = in.count(4);
    for (uint32_t i = 0; i < nd; ++i)
        ReadSubRecord(in, diamonds);
    const uint32_t nl = in.count(4);
    for (uint32_t i = 0; i < nl; ++i)
        ReadSubRecord(in, layers);
    number = in.i32();
    totalMass = in.f64();
    colour = in.i32();
    priceListName = in.text();
    appraiserName = in.text();
    ReadOptionalBlob(in, blob);
    extra = in.i32();
    name = in.text();
}

// ---- IMPEX_MODEL --------------------------------------------------------------------------

IMPEX_MODEL::~IMPEX_MODEL() = default;

void IMPEX_MODEL::setSource(FIGURE_ENTRY* figure)
{
    // The source serves getSize and write, while read fills polyhedron_ instead. An object that
    // was only read therefore has no source and writes nothing.
    source_ = figure;
    SetObjectName(this, GetObjectName(figure));
}

namespace {

const POLYHEDRON* SourcePolyhedron(const FIGURE_ENTRY* source)
{
    return source && source->placed ? source->placed->polyhedron : nullptr;
}

int ModelBodySize(const POLYHEDRON& p, const std::string& name)
{
    return 4 + 24 * p.vertexCount + FacesSize(p) + TextSize(name);
}

}  // namespace

int IMPEX_MODEL::getSize(STREAM&)
{
    const POLYHEDRON* p = SourcePolyhedron(source_);
    // Zero bytes, not even a header, which matches the early return in write.
    if (!p)
        return 0;
    return STREAM::sectionSizesLength(1) + ModelBodySize(*p, NameOf(*this));
}

void IMPEX_MODEL::write(STREAM& stream)
{
    const POLYHEDRON* p = SourcePolyhedron(source_);
    if (!p)
        return;
    BASIS figurePlacement;
    source_->getBasis(figurePlacement);
    // Joins the figure's own placement with the export basis, so the vertices go out already
    // placed. Reading undoes the export basis alone, and the figure's placement stays in the
    // vertices.
    const BASIS placed = MovedPlacement(GetExportBasis(), figurePlacement);
    WriteHeader(stream, {ModelBodySize(*p, NameOf(*this))});
    WriteU32(stream, p->vertexCount);
    for (int i = 0; i < p->vertexCount; ++i)
        WriteDevoru(stream, placed(p->vertices[i]));
    WriteFaces(stream, *p);
    WriteText(stream, NameOf(*this));
}

void IMPEX_MODEL::read(STREAM& stream)
{
    ReadOneEntry(stream, [this](RECORD_INPUT& body) {
        std::vector<DEVORU> vertices;
        ReadVertices(body, vertices);
        std::vector<uint16_t> loops;
        ReadFaces(body, static_cast<uint32_t>(vertices.size()), 0, loops);
        const std::string name = ReadName(body);
        polyhedron_ = BuildPolyhedron(loops, vertices);
        SetObjectName(this, name.c_str());
    });
}

void IMPEX_MODEL::awake()
{
    // From here the object lasts only until the main loop's next batch is done, so its contents
    // have to be taken before that.
    ExpireAfterBatch(this);
}

// ---- IMPEX_DEFECT -------------------------------------------------------------------------

int IMPEX_DEFECT::getSize(STREAM&)
{
    return STREAM::sectionSizesLength(2) + 4 + 24 * static_cast<int>(points.size()) +
           TextSize(NameOf(*this)) + TextSize(grade);
}

void IMPEX_DEFECT::write(STREAM& stream)
{
    // Entry one is the points with the name, entry two the grade, yet the grade's data is written
    // first. read follows the same reversed order, taking sizes[1] before sizes[0].
    const int first = 4 + 24 * static_cast<int>(points.size()) + TextSize(NameOf(*this));
    WriteHeader(stream, {first, TextSize(grade)});
    WriteText(stream, grade);
    WriteU32(stream, static_cast<uint32_t>(points.size()));
    for (const DEVORU& p : points)
        WriteDevoru(stream, p);
    WriteText(stream, NameOf(*this));
}

void IMPEX_DEFECT::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 2);
    if (sizes.empty())
        return;
    std::string text;
    // A record with a single entry has no grade; text then stays empty and the swap below clears
    // the old grade.
    if (sizes.size() >= 2) {
        RECORD_INPUT part(in, sizes[1]);
        text = part.text();
        part.skipRest();
    }
    RECORD_INPUT body(in, sizes[0]);
    const uint32_t n = body.count(24);
    std::vector<DEVORU> read;
    body.items(read, n, 24, [](const unsigned char* p) {
        return DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
    });
    const std::string name = ReadName(body);
    body.skipRest();
    points.swap(read);
    grade.swap(text);
    SetObjectName(this, name.c_str());
}

void IMPEX_DEFECT::awake()
{
    ExpireAfterBatch(this);
}

// ---- IMPEX_LAYER --------------------------------------------------------------------------

int IMPEX_LAYER::getSize(STREAM&)
{
    return STREAM::sectionSizesLength(1) + 64 + TextSize(NameOf(*this));
}

void IMPEX_LAYER::write(STREAM& stream)
{
    WriteHeader(stream, {64 + TextSize(NameOf(*this))});
    WritePlane(stream, plane1);
    WritePlane(stream, plane2);
    WriteText(stream, NameOf(*this));
}

void IMPEX_LAYER::read(STREAM& stream)
{
    ReadOneEntry(stream, [this](RECORD_INPUT& body) {
        const PLANE a = ReadPlane(body);
        const PLANE b = ReadPlane(body);
        const std::string name = ReadName(body);
        plane1 = a;
        plane2 = b;
        SetObjectName(this, name.c_str());
    });
}

void IMPEX_LAYER::awake()
{
    ExpireAfterBatch(this);
}

// ---- IMPEX_INCLUSION ----------------------------------------------------------------------

IMPEX_INCLUSION::~IMPEX_INCLUSION() = default;

void IMPEX_INCLUSION::read(STREAM& stream)
{
    ReadOneEntry(stream, [this](RECORD_INPUT& body) {
        std::string text = body.text();
        const uint32_t parts = body.count(8);
        std::vector<DEVORU> vertices;
        std::vector<uint16_t> loops;
        for (uint32_t i = 0; i < parts; ++i) {
            const uint32_t kind = body.u32();
            const uint32_t size = body.u32();
            RECORD_INPUT part(body, size);
            // Kinds 2 and 3 hold vertices and faces; a part of another kind is passed over by its
            // stored size.
            if (kind == 2 || kind == 3) {
                // The parts are merged into one polyhedron, so the face indices, which count from
                // 0 in their part, are raised by the vertices read before. After a first part of 8
                // vertices, index 0 of the next one becomes 8.
                const uint32_t base = static_cast<uint32_t>(vertices.size());
                ReadVertices(part, vertices);
                ReadFaces(part, static_cast<uint32_t>(vertices.size()) - base, base, loops);
            }
            part.skipRest();
        }
        const std::string name = ReadName(body);
        polyhedron_ = BuildPolyhedron(loops, vertices);
        grade.swap(text);
        SetObjectName(this, name.c_str());
    });
}

void IMPEX_INCLUSION::awake()
{
    ExpireAfterBatch(this);
}

// ---- IMPEX_MARKING ------------------------------------------------------------------------

int IMPEX_MARKING::getSize(STREAM&)
{
    // No data still makes a record, a header with zero entries, unlike IMPEX_MODEL, which writes
    // nothing without a source.
    if (!data_)
        return STREAM::sectionSizesLength(0);
    return STREAM::sectionSizesLength(1) + data_->size();
}

void IMPEX_MARKING::write(STREAM& stream)
{
    if (!data_) {
        stream.writeSectionSizes(0, nullptr);
        return;
    }
    WriteHeader(stream, {data_->size()});
    data_->write(stream);
}

void IMPEX_MARKING::read(STREAM& stream)
{
    // Read into a new object, so a stream error keeps the old data. A record without an entry
    // leaves default data, not a null data_.
    auto data = std::make_unique<IMPEX_MODEL_DATA>();
    ReadOneEntry(stream, [&](RECORD_INPUT& body) { data->read(body); });
    data_ = std::move(data);
}

void IMPEX_MARKING::setMarking(const MARKING* marking, const BASIS& exchange)
{
    // Cleared first, so a null marking leaves the object empty.
    data_.reset();
    if (!marking)
        return;
    const char* priceList = CurrentPriceListName();
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    const char* appraiserName = appraiser ? appraiser->name() : nullptr;
    // A copy of the marking as it is now, with the price list and appraiser current at this
    // moment; later changes to the marking do not reach it. A missing list or appraiser name
    // becomes an empty text.
    data_ = std::make_unique<IMPEX_MODEL_DATA>(*marking, exchange, priceList ? priceList : "",
                                               appraiserName ? appraiserName : "");
    SetObjectName(this, marking->getName());
}

// ---- Registration -------------------------------------------------------------------------

namespace {

template <class T>
OBJECT* NewExchangeObject()
{
    return new T();
}

// A factory of its own, because FULL_BASIS is given a BASIS here, while NewExchangeObject calls
// constructors without arguments.
OBJECT* NewIdentityBasis()
{
    return new FULL_BASIS(BASIS());
}

}  // namespace

// Ties type identifiers to the factories that make empty objects, whose read then fills them.
void RegisterExchangeTypes()
{
    RegisterObjectType(&NewExchangeObject<IMPEX_MODEL>, IMPEX_MODEL_TYPE, "Impex model", 0);
    RegisterObjectType(&NewExchangeObject<IMPEX_DEFECT>, IMPEX_DEFECT_TYPE, "Impex defect", 0);
    RegisterObjectType(&NewExchangeObject<IMPEX_INCLUSION>, IMPEX_INCLUSION_TYPE, "Impex inclusion", 0);
    RegisterObjectType(&NewExchangeObject<IMPEX_LAYER>, IMPEX_LAYER_TYPE, "Impex layer", 0);
    RegisterObjectType(&NewIdentityBasis, FULL_BASIS_TYPE, "Basis", 0);
}
