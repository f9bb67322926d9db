#pragma once
// Placement processes: where, how turned and how large one stored diamond
// can be placed inside a rough stone so that it is worth the most. Every
// implementation stands behind IPlacementProcess and is made over a table
// of named inputs (text keys): "Model%i" a stone's FIGURE_ENTRY,
// "DiamondStorage%i" the DIAMOND_STORAGE to place, "Environ",
// "SourceObjectData" and others the implementations read; %i comes from
// the options "Crystal" and "Diamond".
//
// Calling order: make the process; set options on GetParameters; add
// restrictions; Init; when it answers non-zero, CalculateDiamond as often
// as needed, releasing each result; finally Release the process.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/RefCounted.h"

#include <atomic>

class DIAMOND_STORAGE;
class HashTable;
class MARKING;
class OBJECT;
class PROPERTY_SET;

// The result of one placement: the placed diamond (owned), its value and
// its base plane. The last Release deletes it with its diamond.
class KAVEM_API PlacementResult : public REF_COUNTED {
public:
    PlacementResult(DIAMOND_STORAGE* diamond, const PLANE& plane, double value);
    ~PlacementResult() override;

    void DeleteSelf() { destroySelf(); }
    // The count after the change.
    int AddRef() { return retain(); }
    int Release() { return release(); }
    // The diamond's unrounded cut-model mass in carats; 0 without one.
    virtual double GetMass();
    // The diamond's price; 0 without one.
    virtual double GetPrice();
    virtual DIAMOND_STORAGE* GetDiamond();
    virtual double GetValue();
    // Copies the base plane; answers 1.
    virtual int GetPlane(PLANE& out);

private:
    DIAMOND_STORAGE* diamond_;
    double value_;
    PLANE plane_;
};

// Results alive now: up at each construction, down at each destruction.
KAVEM_API extern std::atomic<int> liveResultCount;

// A result with count 1 owning diamond; null when memory runs out.
KAVEM_API PlacementResult* MakePlacementResult(DIAMOND_STORAGE* diamond, const PLANE& plane, double value);

// The process interface; a new process holds one reference.
class KAVEM_API IPlacementProcess : public REF_COUNTED {
public:
    void DeleteSelf() { destroySelf(); }
    // The count after the change; the last Release deletes the process.
    int AddRef() { return retain(); }
    int Release() { return release(); }
    // Prepares the process from its inputs and options: 1 ready, 0 not
    // usable.
    virtual int Init() = 0;
    // The placement options (DefinePlacementOptions). The set belongs to
    // the process and lives as long as it; callers do not free it.
    virtual PROPERTY_SET* GetParameters() = 0;
    // Every stored diamond of the marking to AddRestriction; null ignored.
    virtual void AddRestrictions(MARKING* marking) = 0;
    // Appends the object to the restrictions; null ignored.
    virtual void AddRestriction(OBJECT* object) = 0;
    // One placement on the base plane: a result the caller releases, or
    // null for none.
    virtual PlacementResult* CalculateDiamond(const PLANE& base) = 0;
};

// Option ids of every placement process.
enum : int {
    PLACEMENT_CRYSTAL = 1,
    PLACEMENT_DIAMOND = 2,
    PLACEMENT_QUICK = 3,
    PLACEMENT_PRECISION = 5,
    PLACEMENT_BOUND = 6,
    PLACEMENT_PARAMETER = 7,
    PLACEMENT_FORM1 = 8,
    PLACEMENT_FORM2 = 9,
    PLACEMENT_RESIZE = 10,
    PLACEMENT_MOVE2D = 11,
    PLACEMENT_DEFECT = 12,
    PLACEMENT_APPRAISE = 13,
    PLACEMENT_SCAN = 14,
};

// Adds the thirteen placement options with their defaults, in the order
// of their table: "Crystal" 2, "Diamond" 1 (ints); the choices "Defect" 1,
// then "Quick" and "Bound" on; "Precision" 0.001 (shown with 5 digits);
// the choices "Parameter" 1, "Form 1" 2, "Form 2" 0, "Resize" 1,
// "Appraise" 2; "Scan" off; the choice "Move 2D" 0. Id 4 is unused.
KAVEM_API void DefinePlacementOptions(PROPERTY_SET& options);

// Process kinds, as the option word names them.
enum : int {
    PLACEMENT_KIND_SECOND = 0,   // the second-generation process
    PLACEMENT_KIND_STATION = 1,  // the outside-library process
    PLACEMENT_KIND_FIRST = 2,    // the first-generation process
    PLACEMENT_KIND_COUNT = 3,
};

// How a placement run gets its process; MakeCorvaneProcess by default.
typedef IPlacementProcess* (*PLACEMENT_PROCESS_MAKER)(HashTable& inputs);

// Installs the maker of a kind (null removes it) and answers the one it
// replaces. The area that builds a kind installs it; tests install their
// own. Other kinds are ignored (null answered). Any thread.
KAVEM_API PLACEMENT_PROCESS_MAKER SetPlacementProcessMaker(int kind, PLACEMENT_PROCESS_MAKER maker);

// A process of the kind over the inputs (count 1), or null for a kind
// outside 0-2, a kind without a maker, or a maker that made none.
KAVEM_API IPlacementProcess* MakeCorvaneProcessOfKind(HashTable& inputs, int kind);
// The process CorvaneOptionWord chooses over the inputs (count 1), or null:
// bit 0 clear, the first-generation process; else the master of bits 1-3,
// joined with the slave of bits 5-7 in a CorvaneComparator when bit 4 asks
// for a comparison (a slave that cannot be made leaves the master alone).
KAVEM_API IPlacementProcess* MakeCorvaneProcess(HashTable& inputs);
