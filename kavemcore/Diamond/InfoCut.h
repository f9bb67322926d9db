#pragma once
// INFO_CUT: a cut model without geometry over the description of a
// finished stone. Every parameter query reads the description again (in
// the id space of the calculator-compatible records) and converts it to
// the engine's ids and units; only the size, the mass and the cut kind are
// taken once, at construction.
//
// The description is reached through one shared handle that every model
// made over it holds (clones included). The description's owner releases
// the handle before the description goes; from then on the models answer
// as models without a description: through the DIAMOND_PRICE base only.
//
// The handle is used on one thread: the owner's release and the models'
// queries are not synchronised.

#include "KavemApi.h"
#include "document/DiamondPrice.h"

#include <memory>

// A description of a stone: values by id; true when the id is known (out
// written), false when not (out left unchanged).
class KAVEM_API CuttingInfoSource {
public:
    virtual bool getInt(int id, int* out) = 0;
    virtual bool getDouble(int id, double* out) = 0;

protected:
    ~CuttingInfoSource() = default;
};

// The one handle of a description, shared by the models made over it.
class KAVEM_API CUTTING_INFO_HANDLE {
public:
    // A handle over the source (not owned; null allowed).
    static std::shared_ptr<CUTTING_INFO_HANDLE> make(CuttingInfoSource* source);

    explicit CUTTING_INFO_HANDLE(CuttingInfoSource* source) : source_(source) {}
    CUTTING_INFO_HANDLE(const CUTTING_INFO_HANDLE&) = delete;
    CUTTING_INFO_HANDLE& operator=(const CUTTING_INFO_HANDLE&) = delete;

    // The source; null once released.
    CuttingInfoSource* source() const { return source_; }
    // The owner's call before the source goes: no model reads it again.
    void release() { source_ = nullptr; }

private:
    CuttingInfoSource* source_;
};

using CUTTING_INFO_REF = std::shared_ptr<CUTTING_INFO_HANDLE>;

// Source ids read at construction.
enum : int {
    INFO_SOURCE_SIZE = 11,
    INFO_SOURCE_MASS = 4087,
    INFO_SOURCE_KIND = 4531,
};

class KAVEM_API INFO_CUT : public DIAMOND_PRICE {
public:
    // Over the handle's source (none: a null handle or a released one):
    // D = source double 11 (1.0 when absent), the mass = double 4087 (0.0
    // when absent), the kind = integer 4531 (1 when absent); without a
    // source D stays 6.0 and the kind 1.
    explicit INFO_CUT(CUTTING_INFO_REF handle);
    ~INFO_CUT() override;

    // Builds nothing: the polyhedron stays empty.
    int initVertex() override;
    int cutKind() override;
    // The kind's name ("Brilliant", "Step Cut", ...).
    const char* cuttingName() override;
    // A new INFO_CUT over the same handle, constructed afresh.
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // Answers 0.
    int copyCutting(DIAMOND_PRICE* target) override;
    // *out is first set to 0.0; the engine id is read from the source and
    // converted. Without a source (or after its release) the base answers.
    int getValueById(int id, double* out) override;

    int sourceKind() const { return kind_; }
    const CUTTING_INFO_REF& handle() const { return handle_; }

private:
    CuttingInfoSource* source() const { return handle_ ? handle_->source() : nullptr; }
    int readMapped(CuttingInfoSource& source, int id, double* out);

    CUTTING_INFO_REF handle_;
    int kind_ = 1;
    char* kindName_ = nullptr;
};

// The name of a cut kind of the description.
KAVEM_API const char* InfoCutKindName(int kind);
