#pragma once
// Exchange objects: a model (a polyhedron), a defect (points), a layer (two
// planes), an inclusion (read only) and a marking (the whole solution as
// IMPEX_MODEL_DATA), carried to and from outside programs in project
// files that hold only such objects. Coordinates in those files are in the
// exchange system (GetExportBasis).
//
// Records have no tag: each begins with a section-size header whose
// entries cover the data after it. Vertices are three doubles; counts and
// indices u32. A face is m, then its corners from the second to the last,
// then the first. Reading refuses counts that pass their record, indices
// not below the vertex count and more than 65535 vertices. Objects read
// from a file delete themselves after the main loop's next batch. Main
// thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FIGURE_ENTRY;
class MARKING;
class POLYHEDRON;
class RECORD_INPUT;
class STREAM;

enum : int {
    IMPEX_MODEL_TYPE = 0x3000,
    IMPEX_DEFECT_TYPE = 0x3001,
    IMPEX_LAYER_TYPE = 0x3002,
    IMPEX_INCLUSION_TYPE = 0x3003,
    IMPEX_MARKING_TYPE = 0x3004,
};

// The colour of a marking without colour flags.
enum : int { IMPEX_DEFAULT_COLOUR = 0xB8B8B8 };

// A raw data block with its kind (0: none).
struct IMPEX_BLOB {
    uint32_t kind = 0;
    std::string bytes;
    bool operator==(const IMPEX_BLOB&) const = default;
};

// u32 kind; when not 0, u32 length n and n bytes: the blob becomes (kind,
// bytes). Kind 0 leaves the blob unchanged.
KAVEM_API void ReadOptionalBlob(STREAM& stream, IMPEX_BLOB& blob);
// u32 kind, u32 length n and n bytes (n bounded by the record).
KAVEM_API void ReadBlob(STREAM& stream, IMPEX_BLOB& blob);
// The form ReadOptionalBlob reads, and its size.
KAVEM_API void WriteOptionalBlob(STREAM& stream, const IMPEX_BLOB& blob);
KAVEM_API int OptionalBlobSize(const IMPEX_BLOB& blob);

struct KAVEM_API IMPEX_DIAMOND_DATA {
    std::string cuttingName;
    BASIS placement;  // in exchange coordinates
    double mass = 0, roundedMass = 0;
    std::string cutName;
    IMPEX_BLOB data1, data2;
    int32_t values[2] = {};
    int32_t grades[2] = {};
    int32_t colour = 0;  // 24-bit RGB
    // Price-list text A, appraiser texts of kinds 1, 2 and 5, price-list
    // text B.
    std::string texts[5];

    int size() const;
    void write(STREAM& stream) const;
    void read(RECORD_INPUT& in);
};

struct KAVEM_API IMPEX_LAYER_DATA {
    PLANE plane1, plane2;  // in exchange coordinates
    int32_t values[2] = {-1, -1};
    std::string name;

    int size() const;
    void write(STREAM& stream) const;
    void read(RECORD_INPUT& in);
};

struct KAVEM_API IMPEX_MODEL_DATA {
    // The data of a marking: per diamond its stored placement taken
    // through the exchange placement, per layer its planes (the first
    // turned round) the same way; the blob holds the total price, the
    // diamond count and each diamond's price; the colour comes from the
    // marking's flags (bit 4: palette index flags >> 5; else bits 3, 2, 1
    // for red, green, blue; else IMPEX_DEFAULT_COLOUR).
    IMPEX_MODEL_DATA() = default;
    IMPEX_MODEL_DATA(const MARKING& marking, const BASIS& exchange, const std::string& priceListName,
                     const std::string& appraiserName);

    std::vector<IMPEX_DIAMOND_DATA> diamonds;
    std::vector<IMPEX_LAYER_DATA> layers;
    int32_t number = -1;
    double totalMass = 0;
    IMPEX_BLOB blob;  // kind 1
    std::string name;
    std::string priceListName, appraiserName;
    int32_t colour = IMPEX_DEFAULT_COLOUR;
    int32_t extra = -1;

    int size() const;
    void write(STREAM& stream) const;
    void read(RECORD_INPUT& in);
};

// The colour of a marking with these flags.
KAVEM_API int MarkingExchangeColour(uint32_t flags);

// Objects of the first four kinds read from a file delete themselves after
// the main loop's next batch.
class KAVEM_API IMPEX_MODEL : public NAMED_OBJECT {
public:
    IMPEX_MODEL() = default;
    ~IMPEX_MODEL() override;
    int getType() const override { return IMPEX_MODEL_TYPE; }
    // 0 without a source figure (nothing is written then).
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // Remembers the figure (not owned) and takes its name.
    void setSource(FIGURE_ENTRY* figure);
    FIGURE_ENTRY* source() const { return source_; }
    // Read from a file, in engine coordinates; null before.
    POLYHEDRON* polyhedron() const { return polyhedron_.get(); }

private:
    FIGURE_ENTRY* source_ = nullptr;
    std::unique_ptr<POLYHEDRON> polyhedron_;
};

class KAVEM_API IMPEX_DEFECT : public NAMED_OBJECT {
public:
    int getType() const override { return IMPEX_DEFECT_TYPE; }
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    std::vector<DEVORU> points;
    std::string grade;
};

class KAVEM_API IMPEX_LAYER : public NAMED_OBJECT {
public:
    int getType() const override { return IMPEX_LAYER_TYPE; }
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    PLANE plane1 = PLANE(DEVORU(0, 0, 0), 0);
    PLANE plane2 = PLANE(DEVORU(0, 0, 0), 0);
};

// Read only: its parts of kind 2 or 3 join into one polyhedron, other
// parts are skipped by their size.
class KAVEM_API IMPEX_INCLUSION : public NAMED_OBJECT {
public:
    IMPEX_INCLUSION() = default;
    ~IMPEX_INCLUSION() override;
    int getType() const override { return IMPEX_INCLUSION_TYPE; }
    int getSize(STREAM&) override { return 0; }
    void read(STREAM& stream) override;
    void write(STREAM&) override {}
    void awake() override;

    POLYHEDRON* polyhedron() const { return polyhedron_.get(); }
    std::string grade;

private:
    std::unique_ptr<POLYHEDRON> polyhedron_;
};

class KAVEM_API IMPEX_MARKING : public NAMED_OBJECT {
public:
    int getType() const override { return IMPEX_MARKING_TYPE; }
    int getSize(STREAM& stream) override;
    // Always replaces the data; a header without entries gives empty data.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // Drops the data and, for a marking, builds new data from it with the
    // current price list's and appraiser's names; takes the marking's name.
    void setMarking(const MARKING* marking, const BASIS& exchange);
    const IMPEX_MODEL_DATA* data() const { return data_.get(); }

private:
    std::unique_ptr<IMPEX_MODEL_DATA> data_;
};

// "Impex model", "Impex defect", "Impex inclusion", "Impex layer", then
// "Basis" (a full placement, identity).
KAVEM_API void RegisterExchangeTypes();
