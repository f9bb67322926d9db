#pragma once
// Two placement processes side by side: the master answers the caller, the
// slave runs the same calls, and every disagreement is reported on the
// terminal's error line; placements whose masses differ are filed as one
// solution of the marking panel holding both diamonds.

#include "KavemApi.h"
#include "document/PropertySet.h"
#include "optimise/PlacementProcess.h"

// The option set of a comparison: reads, listings and observers go to the
// master's set; a value set reaches the slave's set first, then the
// master's, and the master's answer is returned. It holds both sets
// without owning them (each belongs to its process). Release does nothing
// and answers 0: the comparator deletes the set.
class KAVEM_API MirroredPropertySet : public PROPERTY_SET {
public:
    MirroredPropertySet(PROPERTY_SET* master, PROPERTY_SET* slave) : master_(master), slave_(slave) {}

    int release() override { return 0; }
    void advise(PROPERTY_CALLBACK fn, void* data) override;
    void unadvise(PROPERTY_CALLBACK fn, void* data) override;
    void notify(int a, int b) override;
    int count() override;
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

    PROPERTY_SET* master() const { return master_; }
    PROPERTY_SET* slave() const { return slave_; }

private:
    PROPERTY_SET* master_;
    PROPERTY_SET* slave_;
};

class KAVEM_API CorvaneComparator : public IPlacementProcess {
public:
    // Takes one reference of each process; the option sets are read now,
    // the slave's first.
    CorvaneComparator(IPlacementProcess* master, IPlacementProcess* slave);
    // Deletes the mirrored set, then releases the master and the slave.
    ~CorvaneComparator() override;

    // Runs both. Differing answers print "Different Init for Master (%s)
    // and Slave (%s) Corvane\n" and give 0.
    int Init() override;
    // The mirrored set, which the comparator owns.
    PROPERTY_SET* GetParameters() override;
    void AddRestrictions(MARKING* marking) override;
    void AddRestriction(OBJECT* object) override;
    // The master's result; the slave's is released after comparing.
    PlacementResult* CalculateDiamond(const PLANE& base) override;

    IPlacementProcess* master() const { return master_; }
    IPlacementProcess* slave() const { return slave_; }

private:
    IPlacementProcess* master_;
    IPlacementProcess* slave_;
    MirroredPropertySet* options_;
};

// Files the placed diamonds of a disagreement (master's first) as one new
// solution of the marking panel, taking both. The marking area installs
// it; without one the diamonds are deleted. Called on the comparing
// thread, which may be a worker.
typedef void (*PLACEMENT_SOLUTION_FILER)(DIAMOND_STORAGE* master, DIAMOND_STORAGE* slave);
// Installs the filer (null removes it) and answers the one it replaces.
KAVEM_API PLACEMENT_SOLUTION_FILER SetPlacementSolutionFiler(PLACEMENT_SOLUTION_FILER filer);
