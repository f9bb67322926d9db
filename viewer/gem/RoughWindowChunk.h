#pragma once
// The rough-window chunk (0x400C): one rough window as an "exd1" store
// behind a version header of one section and a 32-bit length.
//
// Reading fills the record only from a store the whole blob loaded; a
// value that is missing leaves its field as it was, and a point list whose
// size is not 16 bytes per point is ignored as a whole. The loader makes a
// record per chunk and hands the records to the model only after the whole
// project was read.

#include "viewer/gem/ModelChunks.h"

struct RoughWindowRecord;

// Ids of the record's store entries.
enum : int {
    ROUGH_WINDOW_RESERVED = 256,
    ROUGH_WINDOW_VISIBLE = 257,
    ROUGH_WINDOW_HEADER2 = 258,
    ROUGH_WINDOW_NORMAL = 259,
    ROUGH_WINDOW_POINT = 260,
    ROUGH_WINDOW_DEPTH = 261,
    ROUGH_WINDOW_FIRST = 262,
    ROUGH_WINDOW_SECOND = 263,
    ROUGH_WINDOW_SIDE = 264,
    ROUGH_WINDOW_PHOTO_ID = 513,
    ROUGH_WINDOW_VIEW = 514,
    ROUGH_WINDOW_SCALE = 515,
    ROUGH_WINDOW_TRANSFORMATION = 516,
    ROUGH_WINDOW_POINT_COUNT = 517,
    ROUGH_WINDOW_POINTS = 518,
};

class CRoughWindowSerializer final : public ExDataChunkSerializer {
public:
    // The record is borrowed; null writes an empty chunk and reads nothing.
    explicit CRoughWindowSerializer(RoughWindowRecord* record);
    int GetType() override { return CHUNK_ROUGH_WINDOW; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void Read(IReadStream* stream) override;
    void* GetKey() override { return record_; }

    // Fills the store from the record.
    void BuildBlob();
    // Fills the record from the store.
    void ApplyBlob();
    bool WasRead() const { return read_; }

private:
    RoughWindowRecord* record_;
    bool read_ = false;
};
