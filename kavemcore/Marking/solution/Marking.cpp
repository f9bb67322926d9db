/*
 * Keeps one solution's diamonds and layers, totals and ranks solutions, and turns them into a byte
 * record and back. Three lists carry the state: diamonds, layers, and one packed word per layer
 * that names two diamonds by index, so layers and words have to grow and shrink together. Writing
 * needs every size before the data, hence the size methods mirror the write methods byte for byte.
 * Reading gathers the record in locals and commits it at the end; awake must follow, since it
 * turns objects read by reference into owned copies. Adding and removing elements notifies the
 * owner, if one is set.
 */
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"

#include "document/TypeRegistry.h"
#include "document/MemoryStream.h"
#include "document/DiamondPrice.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/DeleteObjects.h"
#include "mainlib/Stream.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Stored low byte first, the tag reads as its four characters in the stream, and the last
// character is the most significant byte. "MA01" is 0x3130414D and so compares below 0x3230414D,
// which lets read tell older records by a plain comparison.
constexpr uint32_t MARKING_TAG = 0x3230414D;  // "MA02"
constexpr int MARKING_SECTIONS = 5;
// Both 16-bit halves are 0xFFFF, the packed form of -1, so getLayerData answers (-1, -1) for it.
constexpr uint32_t NO_PAIR = 0xFFFFFFFF;
// Indexed by the 3-bit colour code. Entry 0 is not reached through MarkingColourIndex, which
// answers -1 for code 0.
constexpr int COLOUR_CODE_INDEX[8] = {244, 201, 210, 219, 228, 237, 254, 255};

// Optimiser threads make and delete markings too.
std::atomic<int> liveMarkings{0};

// A 4-byte length and the characters without a terminator: "ABC" takes 7 bytes. It has to agree
// with WriteMarkingText, because getSize and the section sizes are built on it.
int MarkingTextSize(const std::string& text)
{
    return 4 + static_cast<int>(text.size());
}

void WriteMarkingText(STREAM& stream, const std::string& text)
{
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    if (!text.empty())
        stream.write(text.data(), static_cast<int>(text.size()));
}

// The stream hands over an array that is released here with delete[]; a null text becomes the
// empty string.
std::string ReadMarkingText(STREAM& stream)
{
    char* text = nullptr;
    stream.readString(text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// Reads n bytes in steps, so that a count beyond the data fails on the
// short read before much memory is taken.
std::vector<unsigned char> ReadBytes(STREAM& stream, uint32_t n)
{
    std::vector<unsigned char> bytes;
    constexpr uint32_t STEP = 1 << 16;
    while (bytes.size() < n) {
        const size_t at = bytes.size();
        // The last step is cut to what remains: for n = 100000 the reads are 65536 and 34464
        // bytes. For n = 0 nothing is read.
        const uint32_t part = std::min<uint32_t>(STEP, n - static_cast<uint32_t>(at));
        bytes.resize(at + part);
        stream.read(bytes.data() + at, static_cast<int>(part));
    }
    return bytes;
}

// The bytes are read and dropped in blocks of up to 4096, so the stream ends up just behind them.
void SkipBytes(STREAM& stream, uint32_t n)
{
    unsigned char buffer[4096];
    while (n) {
        const uint32_t part = std::min<uint32_t>(n, sizeof buffer);
        stream.read(buffer, static_cast<int>(part));
        n -= part;
    }
}

// Reads one embedded record of the given size from its own bytes: the
// record cannot read past them, and bytes it leaves are passed over.
template <class T>
T* ReadEmbedded(STREAM& stream, uint32_t size)
{
    const std::vector<unsigned char> bytes = ReadBytes(stream, size);
    MEMORY_STREAM record(bytes.size());
    if (!bytes.empty())
        record.write(bytes.data(), static_cast<int>(bytes.size()));
    // The unique_ptr deletes the object if read or awake throws. The caller receives it already
    // awakened and owns it.
    std::unique_ptr<T> object(new T());
    object->read(record);
    object->awake();
    return object.release();
}

OBJECT* NewMarking()
{
    return new MARKING();
}

}  // namespace

MARKING::MARKING()
{
    ++liveMarkings;
}

// Elements are deleted directly and the owner is not told, unlike in clear.
MARKING::~MARKING()
{
    for (DIAMOND_STORAGE* d : diamonds_)
        delete d;
    for (OBJECT_LAYER* l : layers_)
        delete l;
    --liveMarkings;
}

int MARKING::getType() const
{
    return MARKING_TYPE;
}

const char* MARKING::getName() const
{
    return name_.empty() ? nullptr : name_.c_str();
}

void MARKING::setName(const char* name)
{
    name_ = name ? name : "";
}

const char* MARKING::getTypeName() const
{
    return "MARKING";
}

// The owner is told after the append, so it already finds the diamond in the marking. An object of
// another type is not deleted and stays with the caller.
void MARKING::addDiamond(OBJECT* object)
{
    if (!IsDiamondStorage(object))
        return;
    auto* diamond = static_cast<DIAMOND_STORAGE*>(object);
    diamonds_.push_back(diamond);
    if (owner_)
        owner_->diamondAdded(diamond);
}

void MARKING::addLayer(OBJECT* object)
{
    if (!IsLayer(object))
        return;
    auto* layer = static_cast<OBJECT_LAYER*>(object);
    layers_.push_back(layer);
    // Keeps pairs_ as long as layers_; the indexing in setLayerData and removeLayer relies on it.
    pairs_.push_back(NO_PAIR);
    if (owner_)
        owner_->layerAdded(layer);
}

DIAMOND_STORAGE* MARKING::getDiamond(int index) const
{
    return index >= 0 && index < diamondCount() ? diamonds_[index] : nullptr;
}

OBJECT_LAYER* MARKING::getLayer(int index) const
{
    return index >= 0 && index < layerCount() ? layers_[index] : nullptr;
}

void MARKING::getLayerData(int layer, int& first, int& second) const
{
    if (layer < 0 || layer >= static_cast<int>(pairs_.size())) {
        first = second = -1;
        return;
    }
    // The low half is the first diamond, the high half the second. With 2 diamonds the word
    // 0x00020001 gives first = 1 and second = -1, as index 2 names nothing. The stored word is
    // left alone, so the index counts again once a third diamond is added.
    const uint32_t word = pairs_[layer];
    first = static_cast<int>(word & 0xFFFF);
    second = static_cast<int>(word >> 16);
    if (first == 0xFFFF || first >= diamondCount())
        first = -1;
    if (second == 0xFFFF || second >= diamondCount())
        second = -1;
}

void MARKING::setLayerData(int layer, int16_t first, int16_t second)
{
    if (layer < 0 || layer >= layerCount())
        return;
    // The casts to uint16_t stop sign extension: a first of -1 would otherwise fill the upper half
    // and overwrite second. For first = -1 and second = 2 the word is 0x0002FFFF.
    pairs_[layer] = (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16) | static_cast<uint16_t>(first);
}

void MARKING::removeLayer(int index)
{
    if (index < 0 || index >= layerCount())
        return;
    OBJECT_LAYER* layer = layers_[index];
    layers_.erase(layers_.begin() + index);
    // Erased at the same index as the layer; otherwise the layers behind it would take over their
    // neighbours' pairs.
    pairs_.erase(pairs_.begin() + index);
    if (owner_)
        owner_->layerRemoved(layer);
}

void MARKING::clear()
{
    // The owner hears of each element while it still exists and is still listed.
    if (owner_) {
        for (DIAMOND_STORAGE* d : diamonds_)
            owner_->diamondRemoved(d);
        for (OBJECT_LAYER* l : layers_)
            owner_->layerRemoved(l);
    }
    // The former elements go through a holder, so that the objects that
    // depend on them go with them.
    OBJECT holder;
    for (DIAMOND_STORAGE* d : diamonds_)
        LinkObjects(&holder, d);
    for (OBJECT_LAYER* l : layers_)
        LinkObjects(&holder, l);
    // The lists are emptied before the deletion, so the marking holds no pointers to deleted
    // elements while it runs.
    diamonds_.clear();
    layers_.clear();
    pairs_.clear();
    DeleteObject(&holder);
}

void MARKING::setAlgorithmName(const char* name)
{
    algorithm_ = name ? name : "";
}

// When there is no name, out is left untouched. The pointer refers to the marking's own string and
// does not outlive a change of it.
bool MARKING::getAlgorithmName(const char*& out) const
{
    if (algorithm_.empty())
        return false;
    out = algorithm_.c_str();
    return true;
}

// Adds the rounded masses, whereas totalGeometricMass adds the unrounded ones; CompareSolutions
// uses both as separate keys.
double MARKING::totalMass() const
{
    double sum = 0;
    for (const DIAMOND_STORAGE* d : diamonds_)
        sum += d->roundedMass;
    return sum;
}

double MARKING::totalPrice() const
{
    double sum = 0;
    for (const DIAMOND_STORAGE* d : diamonds_)
        sum += d->price;
    return sum;
}

// Positive when a is worth more, the opposite sense to CompareSolutions. Differences up to 1e-6
// count as equal: prices 5e-7 apart leave the decision to the third value.
int CompareMarkings(const MARKING* a, const MARKING* b)
{
    const auto sign = [](double difference) { return difference > 1e-6 ? 1 : difference < -1e-6 ? -1 : 0; };
    const int byPrice = sign((a ? a->totalPrice() : 0) - (b ? b->totalPrice() : 0));
    if (byPrice)
        return byPrice;
    return sign((a ? a->totalThirdValue() : 0) - (b ? b->totalThirdValue() : 0));
}

int CompareSolutions(OBJECT* a, OBJECT* b)
{
    // Exact, without a tolerance, and reversed: x = 10 and y = 8 give -1, so the larger value
    // sorts first.
    const auto sign = [](double x, double y) { return y > x ? 1 : x > y ? -1 : 0; };
    const MARKING* ma = IsMarking(a) ? static_cast<const MARKING*>(a) : nullptr;
    const MARKING* mb = IsMarking(b) ? static_cast<const MARKING*>(b) : nullptr;
    if (!ma || !mb)
        return !ma && !mb ? 0 : !ma ? 1 : -1;
    if (int c = sign(ma->totalPrice(), mb->totalPrice()))
        return c;
    if (int c = sign(ma->totalMass(), mb->totalMass()))
        return c;
    return sign(ma->totalGeometricMass(), mb->totalGeometricMass());
}

double MARKING::totalGeometricMass() const
{
    double sum = 0;
    for (const DIAMOND_STORAGE* d : diamonds_)
        sum += d->mass;
    return sum;
}

void MARKING::copyTo(MARKING& destination) const
{
    // Without this check the clear below would delete the very elements that are to be copied.
    if (&destination == this)
        return;
    destination.clear();
    destination.number_ = number_;
    for (DIAMOND_STORAGE* d : diamonds_)
        destination.addDiamond(d->clone());
    for (int i = 0; i < layerCount(); ++i) {
        destination.addLayer(layers_[i]->clone());
        int first = -1;
        int second = -1;
        // An index that names no diamond arrives here as -1, so the copy stores -1 where the
        // source may still hold the old number.
        getLayerData(i, first, second);
        destination.setLayerData(i, static_cast<int16_t>(first), static_cast<int16_t>(second));
    }
    destination.setName(getName());
    destination.setAlgorithmName(algorithm_.c_str());
}

// The caller owns the copy. It starts with flags 0 and no owner, because copyTo passes on neither.
MARKING* MARKING::clone() const
{
    auto* copy = new MARKING();
    copyTo(*copy);
    return copy;
}

// Has to equal the number of bytes write produces, because an enclosing record may store it ahead
// of the data. Any change to write needs its counterpart here.
int MARKING::getSize(STREAM& stream)
{
    int size = 4 + MarkingTextSize(name_) + 4 + stream.sizeofObjectRef(nullptr);
    size += 4;
    for (DIAMOND_STORAGE* d : diamonds_)
        size += stream.sizeofObjectRef(d);
    size += 4;
    for (OBJECT_LAYER* l : layers_)
        size += stream.sizeofObjectRef(l);
    size += STREAM::sectionSizesLength(MARKING_SECTIONS);
    // Sections 4 to 1: the algorithm text, the count of encoded values, the number, the pair count
    // and the pairs. For "ABC" and 2 layers this is 7 + 4 + 4 + 4 + 8 = 27.
    size += MarkingTextSize(algorithm_) + 4 + 4 + 4 + 4 * layerCount();
    size += 4;
    // The 8 bytes are the type and size in front of each embedded record.
    for (DIAMOND_STORAGE* d : diamonds_)
        size += 8 + d->getSize(stream);
    size += 4;
    for (OBJECT_LAYER* l : layers_)
        size += 8 + l->getSize(stream);
    return size;
}

void MARKING::write(STREAM& stream)
{
    WriteU32(stream, MARKING_TAG);
    WriteMarkingText(stream, name_);
    WriteU32(stream, flags);
    // A null reference keeps the place of a field that read takes in and ignores.
    stream.writeObjectRef(nullptr);
    WriteU32(stream, static_cast<uint32_t>(diamondCount()));
    for (DIAMOND_STORAGE* d : diamonds_)
        stream.writeObjectRef(d);
    WriteU32(stream, static_cast<uint32_t>(layerCount()));
    for (OBJECT_LAYER* l : layers_)
        stream.writeObjectRef(l);

    // The section sizes precede the data, so each element is measured first; the same numbers are
    // then used in the record headers.
    std::vector<int> diamondSizes;
    std::vector<int> layerSizes;
    // Starts at 8 for the diamond and layer counts. One diamond of 100 bytes and no layers make 8
    // + 108 = 116.
    int objects = 8;
    for (DIAMOND_STORAGE* d : diamonds_) {
        diamondSizes.push_back(d->getSize(stream));
        objects += 8 + diamondSizes.back();
    }
    for (OBJECT_LAYER* l : layers_) {
        layerSizes.push_back(l->getSize(stream));
        objects += 8 + layerSizes.back();
    }
    // By section number: the header lists them from section 4 down to 0.
    const int sizes[MARKING_SECTIONS] = {objects, 4 + 4 * layerCount(), 4, 4, MarkingTextSize(algorithm_)};
    // The data below must follow in this order, from section 4 to section 0, as read takes it in
    // without looking at the sizes.
    stream.writeSectionSizes(MARKING_SECTIONS, sizes);

    WriteMarkingText(stream, algorithm_);
    WriteU32(stream, 0);  // no encoded values
    WriteI32(stream, number_);
    WriteU32(stream, static_cast<uint32_t>(layerCount()));
    for (uint32_t pair : pairs_)
        WriteU32(stream, pair);
    WriteU32(stream, static_cast<uint32_t>(diamondCount()));
    for (size_t i = 0; i < diamonds_.size(); ++i) {
        WriteU32(stream, DIAMOND_STORAGE_TYPE);
        WriteU32(stream, static_cast<uint32_t>(diamondSizes[i]));
        diamonds_[i]->write(stream);
    }
    WriteU32(stream, static_cast<uint32_t>(layerCount()));
    for (size_t i = 0; i < layers_.size(); ++i) {
        WriteU32(stream, OBJECT_LAYER_TYPE);
        WriteU32(stream, static_cast<uint32_t>(layerSizes[i]));
        layers_[i]->write(stream);
    }
}

// Fields are changed only after the last stream read, so an exception on the way leaves them as
// they were, and the unique_ptrs delete the elements read so far.
void MARKING::read(STREAM& stream)
{
    const int32_t tag = ReadI32(stream);
    const std::string name = ReadMarkingText(stream);
    const uint32_t flagsRead = ReadU32(stream);
    OBJECT* ignored = nullptr;
    stream.readObjectRef(ignored);

    // Referenced diamonds and layers stay the project directory's: they are
    // read before their records may be, so the marking copies them when it
    // awakes.
    std::vector<OBJECT*> referenced;
    // Two lists in turn, diamonds and then layers. A reference of the wrong kind for its list is
    // dropped.
    for (int list = 0; list < 2; ++list) {
        const uint32_t n = ReadU32(stream);
        for (uint32_t i = 0; i < n; ++i) {
            OBJECT* object = nullptr;
            stream.readObjectRef(object);
            if (list == 0 ? IsDiamondStorage(object) : IsLayer(object))
                referenced.push_back(object);
        }
    }

    int sections = 0;
    std::string algorithm = algorithm_;
    int32_t number = number_;
    std::vector<uint32_t> pairs;
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> diamonds;
    std::vector<std::unique_ptr<OBJECT_LAYER>> layers;
    // Records with a lower tag end here: sections stays 0, and the algorithm name and number keep
    // their present values.
    if (tag >= static_cast<int32_t>(MARKING_TAG)) {
        stream.readSectionSizes(sections, MARKING_SECTIONS);
        // Sections count down to the objects, so a record with fewer lacks the leading ones: with
        // 3 it starts at the number, followed by the pairs and the objects.
        if (sections >= 5)
            algorithm = ReadMarkingText(stream);
        if (sections >= 4) {
            const uint32_t k = ReadU32(stream);
            if (k > 0)
                SkipBytes(stream, k);
        }
        if (sections >= 3)
            number = ReadI32(stream);
        if (sections >= 2) {
            const uint32_t c = ReadU32(stream);
            // The words are appended one by one instead of reserving c entries, so a false count
            // runs into the end of the data before it costs much memory.
            for (uint32_t i = 0; i < c; ++i)
                pairs.push_back(ReadU32(stream));
        }
        if (sections >= 1) {
            const uint32_t nD = ReadU32(stream);
            for (uint32_t i = 0; i < nD; ++i) {
                const uint32_t type = ReadU32(stream);
                const uint32_t size = ReadU32(stream);
                if (type == DIAMOND_STORAGE_TYPE)
                    diamonds.emplace_back(ReadEmbedded<DIAMOND_STORAGE>(stream, size));
                else
                    SkipBytes(stream, size);
            }
            const uint32_t nL = ReadU32(stream);
            for (uint32_t i = 0; i < nL; ++i) {
                const uint32_t type = ReadU32(stream);
                const uint32_t size = ReadU32(stream);
                if (type == OBJECT_LAYER_TYPE)
                    layers.emplace_back(ReadEmbedded<OBJECT_LAYER>(stream, size));
                else
                    SkipBytes(stream, size);
            }
        }
    }

    // The whole record is read: the marking takes it.
    setName(name.c_str());
    flags = flagsRead;
    algorithm_ = algorithm;
    number_ = number;
    if (sections >= 1) {
        // The embedded records replace the references; keeping both would make awake add every
        // element a second time.
        referenced.clear();
        for (DIAMOND_STORAGE* d : diamonds_)
            delete d;
        for (OBJECT_LAYER* l : layers_)
            delete l;
        diamonds_.clear();
        layers_.clear();
        pairs_.clear();
        for (auto& d : diamonds)
            addDiamond(d.release());
        for (auto& l : layers)
            addLayer(l.release());
        // Surplus pairs are ignored, and layers beyond the pairs keep (-1, -1): 3 pairs for 2
        // layers set two words.
        const size_t n = std::min(pairs.size(), pairs_.size());
        for (size_t i = 0; i < n; ++i)
            pairs_[i] = pairs[i];
    }
    // These pointers are not owned and wait for awake, which takes copies.
    referenced_ = std::move(referenced);
}

void MARKING::awake()
{
    // Copies of the referenced diamonds and layers join those held.
    std::vector<OBJECT*> referenced;
    // The swap empties the member, so a second awake does not add the copies again.
    referenced.swap(referenced_);
    for (OBJECT* object : referenced) {
        if (IsDiamondStorage(object)) {
            addDiamond(static_cast<DIAMOND_STORAGE*>(object)->clone());
            continue;
        }
        // The copy is the marking's alone: no figure's dependant.
        OBJECT_LAYER* copy = static_cast<OBJECT_LAYER*>(object)->clone();
        while (OBJECT* owner = FindOwnerFigure(copy))
            UnlinkObjects(copy, owner);
        // References bring no pair with them, so the layer starts with (-1, -1).
        addLayer(copy);
    }
    // In a project load, what nothing holds is removed at its end: a
    // referenced diamond or layer of no figure, and a marking that no panel
    // is to take. A marking awakened by its owner elsewhere stays its own.
    if (!IsAwakeningProject())
        return;
    for (OBJECT* object : referenced)
        if (!object->firstLink())
            AddToProject(object);
    // Only a marking panel takes a marking: a link from anything else (a
    // record whose damaged reference names the marking) holds nothing.
    bool taken = false;
    {
        // The lock covers the walk over the links and is released at the end of the block, before
        // AddToProject is called.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = firstLink(); l && !taken; l = l->next())
            taken = IsMarkingPanel(l->target()) != 0;
    }
    if (!taken)
        AddToProject(this);
}

int IsMarking(const OBJECT* object)
{
    return object && object->getType() == MARKING_TYPE;
}

int IsDiamondBoundary(const OBJECT* object)
{
    return object && object->getType() == DIAMOND_BOUNDARY_TYPE;
}

int IsMarkingBoundary(const OBJECT* object)
{
    return object && object->getType() == MARKING_BOUNDARY_TYPE;
}

int LiveMarkingCount()
{
    return liveMarkings.load();
}

void RegisterMarkingType()
{
    RegisterObjectType(&NewMarking, MARKING_TYPE, "Marking", 0);
}

// An explicit colour wins over the colour code: flags 0x210 give 0x200 >> 5 = 16. Without bit 4,
// flags 0x6 hold code 3 and give 219.
int MarkingColourIndex(uint32_t flags)
{
    if (flags & MARKING_EXPLICIT_COLOUR)
        return static_cast<int>((flags & MARKING_PALETTE_INDEX_MASK) >> 5);
    const uint32_t code = (flags & MARKING_COLOUR_CODE_MASK) >> 1;
    return code ? COLOUR_CODE_INDEX[code] : -1;
}

uint32_t SetMarkingColour(uint32_t flags, bool use, uint32_t colour)
{
    // The colour code goes as well, so no old colour is left behind; the bits outside the three
    // masks, such as MARKING_RELEASED, survive.
    flags &= ~(MARKING_COLOUR_CODE_MASK | MARKING_EXPLICIT_COLOUR | MARKING_PALETTE_INDEX_MASK);
    if (!use)
        return flags;
    const int index = NearestPaletteIndex(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Palette index 16 becomes 0x200, which with bit 4 makes 0x210, the form MarkingColourIndex
    // reads back.
    return flags | MARKING_EXPLICIT_COLOUR | (static_cast<uint32_t>(index & 0xFF) << 5);
}

namespace {

int PrintMarkingStatisticCommand(int, char**)
{
    GetPrintFunction()("Number of Marking objects: %i\n", LiveMarkingCount());
    return 0;
}

CommandBinding gMarkingCommands("PrintMarkingStatistic", &PrintMarkingStatisticCommand);

}  // namespace
