// The record base file readers. The first byte picks the reader: 0 a
// record base of a stone (what was read saves to bytes that read and save
// again to the same bytes), 1 a model-pair file (the same), 2 a contour block of the
// older layout and the stored contours over a block.
#include "FuzzSeeds.h"

#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "scan/recognition/RecordBaseFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace record_base_files_fuzz {

// Builds the bytes of a stone's record. With withModel false the model pointer stays null, which
// gives a record that has contours and arrays but no model.
std::vector<uint8_t> StoneSeed(bool withModel)
{
    FACE_SET faces;
    faces.makeBox(1, 2, 3);
    POLYHEDRON* model = withModel ? FaceSetToPolyhedron(faces) : nullptr;
    POLISHED_SUMMARY record;
    record.valueCount = 42;
    // The loop fills exactly the valueCount slots declared above, each with its own index, so two
    // values that swapped places would change the saved bytes.
    for (int i = 0; i < 42; ++i)
        record.values[i].i = i;
    record.facetClasses = {'C', 'W', 0};
    record.planes = {PLANE(DEVORU(0, 0, 1), -1)};
    record.arrays[0] = {0.5, 0.25};
    record.arrays[13] = {1};
    record.model = model;
    STORED_PROJECTION_SET contours(2, PLANE(DEVORU(0, 0, 1), 0.25));
    const DEVORU2 points[3] = {DEVORU2(0, 0), DEVORU2(1, 2), DEVORU2(2, 0)};
    // The two entries use different point counts, three and one. The second starts at points + 1,
    // so its single point is (1, 2).
    contours.setEntry(0, 0.5, 3, points);
    contours.setEntry(1, 2.0, 1, points + 1);
    contours.entries.data[1].tag = 3;
    std::vector<uint8_t> bytes;
    // The record holds a bare pointer to the model, so the bytes must be made before the model is
    // deleted on the next line.
    RecordBaseBytes(&contours, record, bytes);
    DeletePolyhedron(model);
    return bytes;
}

// Reads bytes, saves the result and compares it with what was given. A failed read or a failed
// save counts as unstable, the same as a difference.
bool Stable(const std::vector<uint8_t>& bytes)
{
    VIEW_READ_STREAM stream(bytes.data(), static_cast<int>(bytes.size()));
    RecordBaseEntry entry;
    if (!ReadRecordBase(stream, entry))
        return false;
    std::vector<uint8_t> again;
    // The save runs first and fills `again`; the && keeps the comparison from running on a save
    // that failed. Both happen before the entry's model is deleted.
    const bool same = RecordBaseBytes(entry.contours.get(), *entry.record, again) && again == bytes;
    DeletePolyhedron(entry.model);
    return same;
}

// The input is not compared with its own save, because arbitrary bytes may be laid out differently
// from what the writer produces. The first save is the reference, and Stable must reproduce it
// exactly. Input that cannot be read is simply ignored.
void ReadStone(const uint8_t* data, size_t size)
{
    VIEW_READ_STREAM stream(data, static_cast<int>(size));
    RecordBaseEntry entry;
    if (!ReadRecordBase(stream, entry))
        return;
    std::vector<uint8_t> saved;
    // Once a record has been read it must be possible to save it, and that save must read back.
    // The trap stops the process, so the fuzzer keeps the input as a crash.
    if (!RecordBaseBytes(entry.contours.get(), *entry.record, saved) || !Stable(saved))
        __builtin_trap();
    DeletePolyhedron(entry.model);
}

// The bytes of the model pair read from data; false when none was read.
bool SavedModelPair(const uint8_t* data, size_t size, std::vector<uint8_t>& saved)
{
    VIEW_READ_STREAM stream(data, static_cast<int>(size));
    FACE_SET first, second;
    std::vector<double> numbers;
    if (!ReadModelPairFile(stream, first, second, numbers))
        return false;
    saved.clear();
    // A pair that was read must also be writable, so failure here traps instead of returning
    // false. False is thus left to mean that the bytes were not read as a pair.
    if (!ModelPairBytes(first, second, numbers.data(), static_cast<int>(numbers.size()), saved))
        __builtin_trap();
    return true;
}

// Runs SavedModelPair twice: first over the input, then over its own output. A refusal is
// acceptable the first time but not the second, since by then the bytes come from the writer.
void ReadModelPair(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> saved, again;
    if (!SavedModelPair(data, size, saved))
        return;
    if (!SavedModelPair(saved.data(), saved.size(), again) || again != saved)
        __builtin_trap();
}

// Gives the same bytes to two readers: the older block layout first, then the view over stored
// contours.
void ReadBlocks(const uint8_t* data, size_t size)
{
    ContoursFromBlock(data, size);
    RECORD_BASE_LAYOUT layout;
    // The bytes go straight into the layout without passing through ReadRecordSet, so the view
    // meets blocks that no record reader has checked. Two tags are set whatever number of contours
    // the block claims.
    layout.contours.assign(data, data + size);
    layout.tags = {1, 2};
    const RecordBaseContours view(layout);
    view.checksum();
    // The limit of 64 keeps a block that claims a huge count from using up the run's time. The
    // last argument of polygon alternates with the index: 0 for contour 0, 1 for contour 1, 0
    // again for contour 2.
    for (int i = 0; i < view.count() && i < 64; ++i) {
        CONTOUR_RECORD record;
        view.rawPoints(i, record);
        RECON_CONTOUR half;
        view.polygon(i, half, i & 1);
    }
}

}  // namespace record_base_files_fuzz

void VtFuzzWriteSeeds(const std::string& dir)
{
    using namespace record_base_files_fuzz;
    const std::vector<uint8_t> stone = StoneSeed(true);
    // The tag is the first byte of the seed, which LLVMFuzzerTestOneInput takes modulo 3: 0 leads
    // to ReadStone, 1 to ReadModelPair and 2 to ReadBlocks.
    VtFuzzWriteSeed(dir, "stone", VtFuzzTagged(0, stone.data(), stone.size()));
    const std::vector<uint8_t> plain = StoneSeed(false);
    VtFuzzWriteSeed(dir, "stone-no-model", VtFuzzTagged(0, plain.data(), plain.size()));
    std::vector<uint8_t> empty;
    RecordBaseBytes(nullptr, POLISHED_SUMMARY(), empty);
    VtFuzzWriteSeed(dir, "empty-record", VtFuzzTagged(0, empty.data(), empty.size()));

    FACE_SET box, octahedron;
    box.makeBox(1, 1, 1);
    octahedron.makeOctahedron(1);
    const double numbers[7] = {1, 0, 0, 0, 0.5, 0.25, 0};
    const std::string path = VtFuzzScratchFile("model-pair", ".rbs");
    if (WriteModelPairFile(path, box, octahedron, numbers, 7)) {
        const std::string pair = VtFuzzReadFile(path);
        VtFuzzWriteSeed(dir, "model-pair", VtFuzzTagged(1, pair.data(), pair.size()));
    }
    // Stands outside the condition so that a file left by a failed write is removed too.
    std::remove(path.c_str());

    // The stone seed's contour block, and an older block of two contours.
    VIEW_READ_STREAM stream(plain.data(), static_cast<int>(plain.size()));
    RECORD_BASE_LAYOUT layout;
    if (ReadRecordSet(stream, layout))
        VtFuzzWriteSeed(dir, "contour-block", VtFuzzTagged(2, layout.contours.data(), layout.contours.size()));
    const double older[] = {0, 0, 1, 0.5, 0.25, 1.5};
    // Takes the first four doubles, 32 bytes. With the puts below the block comes to 32 + 4 + 16 +
    // 4 + 16 + 4 = 76 bytes.
    std::vector<uint8_t> block(reinterpret_cast<const uint8_t*>(older), reinterpret_cast<const uint8_t*>(older + 4));
    const uint32_t two = 2, one = 1, none = 0;
    // Appends raw bytes one field after another, so there is no padding between the 4-byte counts
    // and the doubles, as a struct might have.
    const auto put = [&block](const void* p, size_t n) {
        block.insert(block.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    put(&two, 4);
    put(older + 4, 16);
    put(&one, 4);
    put(older + 2, 16);
    put(&none, 4);
    VtFuzzWriteSeed(dir, "older-block", VtFuzzTagged(2, block.data(), block.size()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lower bound protects the read of data[0]; the upper one, 1 MiB, keeps the casts of size
    // to int in the readers within range.
    if (size < 1 || size > (1u << 20))
        return 0;
    switch (data[0] % 3) {
    case 0:
        record_base_files_fuzz::ReadStone(data + 1, size - 1);
        break;
    case 1:
        record_base_files_fuzz::ReadModelPair(data + 1, size - 1);
        break;
    default:
        record_base_files_fuzz::ReadBlocks(data + 1, size - 1);
        break;
    }
    return 0;
}
