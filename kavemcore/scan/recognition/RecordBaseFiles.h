#pragma once
// Record base files (.rbs): one recognition record with the contours it was
// measured from, and the model-pair files of the recognition test. Both are
// record-base containers (Geometry/formats/RecordBase.h); every field is
// little-endian.
//
// A record base, by record id: 4 one u32 tag word per contour; 7 the header
// words (at most 42 are taken back); 8 the planes, 4 doubles each; 9 the
// contour block; 10 the letter bytes; 11 the model as a POLYHED1 image;
// 14-27 the fourteen value arrays (doubles). A model-pair file: 5 the
// placement doubles, 12 and 13 the two models as POLYHED1 images.
//
// Contour block: the holder plane (normal x, y, z and offset, 4 doubles), a
// u32 contour count, then per contour its angle (double), a u32 point count
// n and n points (x, y as doubles).
//
// Reading: a chunk length below 8 or past the end of the input ends the
// reading, an error on the first record; a record of an unknown id is
// skipped. Readers change their target only after the whole read
// succeeded. Writers build the file in memory and replace the old one
// through a temporary file and a rename, so a failed save keeps what was
// stored; "Open file problem" is printed when the file cannot be made.

#include "Geometry/formats/RecordBase.h"
#include "KavemApi.h"
#include "scan/PolishedSummary.h"
#include "scan/ReconSets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FACE_SET;
class PARAMETER_BAG;
class POLYHEDRON;

enum : uint32_t {
    RECORD_BASE_TAGS = 4,
    RECORD_BASE_PLACEMENT = 5,
    RECORD_BASE_WORDS = 7,
    RECORD_BASE_PLANES = 8,
    RECORD_BASE_CONTOURS = 9,
    RECORD_BASE_LETTERS = 10,
    RECORD_BASE_MODEL = 11,
    RECORD_BASE_FIRST_MODEL = 12,
    RECORD_BASE_SECOND_MODEL = 13,
    RECORD_BASE_FIRST_ARRAY = 14,  // value array k at 13 + k
};

// The records of a record base, one owning array per id.
class KAVEM_API RECORD_BASE_LAYOUT final : public RECORD_SET {
public:
    // Empties every array but the tags and the model.
    void clear() override;
    // Replaces the array of the id with the current record's payload;
    // other ids are ignored.
    int32_t readRecord(uint32_t kind, RECORD_BASE_STREAM& reader) override;
    // 11, 8, 9, 4, 10, the value arrays 5-8, 1-4, 9-14, each when not
    // empty, then 7 always, the last; false at the first short record.
    bool writeRecords(RECORD_BASE_WRITER& writer) override;

    std::vector<uint32_t> tags;
    std::vector<uint32_t> words;
    std::vector<double> planes;
    std::vector<uint8_t> contours;
    std::vector<uint8_t> letters;
    std::vector<uint8_t> model;
    std::vector<double> arrays[POLISHED_SUMMARY::ARRAY_COUNT];
};

// The records of a model-pair file.
class KAVEM_API MODEL_PAIR_LAYOUT final : public RECORD_SET {
public:
    void clear() override;
    int32_t readRecord(uint32_t kind, RECORD_BASE_STREAM& reader) override;
    // 5, 12 and 13, each even when empty.
    bool writeRecords(RECORD_BASE_WRITER& writer) override;

    std::vector<double> placement;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
};

// Reads every record of the container on the stream into the set (cleared
// first); false when the stream is no record base, or its first record is
// missing or cut.
KAVEM_API bool ReadRecordSet(SEEKABLE_READ_STREAM& stream, RECORD_SET& set);
// The whole container of the set's records.
KAVEM_API bool RecordSetBytes(RECORD_SET& set, std::vector<uint8_t>& bytes);

// The record into the layout: words, planes, letters, value arrays and the
// model's POLYHED1 image (record 11 empty without a model or when it
// cannot be written). The contour records are left as they are.
KAVEM_API void RecordToLayout(const POLISHED_SUMMARY& record, RECORD_BASE_LAYOUT& layout);
// The layout into the record (replaced as a whole). With model given, the
// model of record 11 is built into a new polyhedron set both there and as
// the record's model (null without one or when it cannot be read); without,
// the record has no model.
KAVEM_API void LayoutToRecord(const RECORD_BASE_LAYOUT& layout, POLISHED_SUMMARY& record, POLYHEDRON** model);

// The contour block of the stored contours and one tag word per contour.
KAVEM_API void ContoursToBlock(const STORED_PROJECTION_SET& contours, std::vector<uint8_t>& block,
                               std::vector<uint32_t>& tags);

// The stored contours of a layout's block and tags, served to a
// recognition run. The layout must outlive the view. A block whose counts
// run past it, or that has bytes after its last contour, gives no contours
// and valid() false; so does an empty one.
class KAVEM_API RecordBaseContours final : public PROJECTION_SET {
public:
    explicit RecordBaseContours(const RECORD_BASE_LAYOUT& layout);

    bool valid() const { return valid_; }
    // The holder plane of the block's header.
    PLANE& getFrame(PLANE& dst) const override;
    int count() const override { return static_cast<int>(starts_.size()); }
    bool angle(int i, double& out) const override;
    // Contour i trimmed by TrimContour at the level of the header's offset;
    // mode 1 the view from the opposite side (angle - pi, folded into
    // [0, 2 pi)).
    bool polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const override;
    // Contour i untrimmed, with its tag word (0 past the stored tags).
    bool rawPoints(int i, CONTOUR_RECORD& record) const override;

    // The points of contour i; empty out of range.
    std::vector<DEVORU2> points(int i) const;
    int tag(int i) const;
    // The sum, wrapping at 32 bits, of every 32-bit word of each contour's
    // angle and points; the point counts are not added.
    uint32_t checksum() const;

private:
    const uint8_t* block_;
    const std::vector<uint32_t>& tags_;
    PLANE frame_{};
    std::vector<size_t> starts_;  // offsets of the contours' angles
    bool valid_ = false;
};

// The contours of a layout as a new stored set: header plane, angles,
// points and tag words (0 past the stored tags). Null when the block is
// empty or not valid.
KAVEM_API std::unique_ptr<STORED_PROJECTION_SET> StoredContoursFromLayout(const RECORD_BASE_LAYOUT& layout);

// A block of the older layout: the 32-byte header, u32 count C, the C
// angles, then per contour a u32 point count n and n points. A new
// reconstruction set of the C contours with the header as frame, each
// given its angle and points; null when the counts run past the block.
KAVEM_API std::unique_ptr<RECON_SET> ContoursFromBlock(const uint8_t* block, size_t size);

// The part of a silhouette (y the height) between a corner and its top
// point T, the highest point (point 0 when it is one of the highest, else
// the last of them). Mode 0 keeps the rising side up to T as it is, mode 1
// the falling side from T, reversed and with x negated. The corner is the
// one of largest x - 9y or of largest -x - 9y between the middle of the
// side and its last point on the level's side. Empty when the corner does
// not lie on the side.
KAVEM_API std::vector<DEVORU2> TrimContour(int n, const DEVORU2* points, double level, int mode);

// What a record base file holds in memory. The contours and the record are
// freed with the entry; the model is left to whoever takes it.
struct KAVEM_API RecordBaseEntry {
    std::unique_ptr<POLISHED_SUMMARY> record;
    POLYHEDRON* model = nullptr;
    std::unique_ptr<STORED_PROJECTION_SET> contours;
};

// The bytes of a record base of the contours (none: no record 9 or 4) and
// the record; false when a record could not be made.
KAVEM_API bool RecordBaseBytes(const STORED_PROJECTION_SET* contours, const POLISHED_SUMMARY& record,
                               std::vector<uint8_t>& bytes);
KAVEM_API bool WriteRecordBase(const std::string& path, const STORED_PROJECTION_SET* contours,
                               const POLISHED_SUMMARY& record);
// Fills the entry from the stream or file: its record (made when there is
// none) replaced, its previous model freed and the new one set, its
// contours replaced (none when the file has no contour block). False, the
// entry untouched, when the input is no record base or its contour block
// is not valid.
KAVEM_API bool ReadRecordBase(SEEKABLE_READ_STREAM& stream, RecordBaseEntry& entry);
KAVEM_API bool ReadRecordBase(const std::string& path, RecordBaseEntry& entry);

// The two models as POLYHED1 images and the placement numbers; false, the
// file untouched, when a model cannot be written.
KAVEM_API bool WriteModelPairFile(const std::string& path, const FACE_SET& first, const FACE_SET& second,
                                  const double* numbers, int count);
// The bytes of that file; false when a model cannot be written.
KAVEM_API bool ModelPairBytes(const FACE_SET& first, const FACE_SET& second, const double* numbers, int count,
                              std::vector<uint8_t>& bytes);
// Both models and the numbers; false, everything untouched, when the input
// is no model-pair file or a model cannot be read.
KAVEM_API bool ReadModelPairFile(SEEKABLE_READ_STREAM& stream, FACE_SET& first, FACE_SET& second,
                                 std::vector<double>& numbers);
KAVEM_API bool ReadModelPairFile(const std::string& path, FACE_SET& first, FACE_SET& second,
                                 std::vector<double>& numbers);
