#pragma once
// Diamond form collection: reads many diamonds of one cutting from tsm and
// tsmx files, scales each to a common size, keeps only those whose surface
// is not within a distance of a form kept before, and writes the kept
// forms back. The console command CollectDiamondForm.

#include "KavemApi.h"
#include "optimise/TaskPools.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DIAMOND_PRICE;
class Mutex;
class OffsetDistanceCache;
class RECORD_BUFFER_ARRAY;

enum : int {
    FORM_OPTION_ADD = 1,
    FORM_OPTION_COLLECT = 2,
    FORM_OPTION_DISTANCE = 3,
    FORM_OPTION_DIAMETER = 4,
    FORM_OPTION_WEIGHT = 5,
    FORM_OPTION_NO_NORM = 6,
    FORM_OPTION_OUT = 7,
    FORM_OPTION_OUTX = 8,
    FORM_OPTION_OUTSTRING = 9,
};

struct FormCollectionOption {
    int kind = 0;
    double number = 0;
    std::string text;
};

struct FormCollectionOptions {
    std::vector<FormCollectionOption> entries;
    size_t cursor = 0;  // the next entry to run
    double distance = 0.1;
    int normalisation = FORM_OPTION_DIAMETER;  // 4 diameter, 5 mass, 6 none
    double normalValue = 6.0;                  // millimetres or carats
};

// The mask with value put in place of its one integer conversion (%d or
// %i, flags and width allowed; "%%" is a percent sign). A mask with any
// other conversion, or with more than one (or none when one is required),
// gives none.
KAVEM_API std::optional<std::string> FillNameMask(const std::string& mask, int value, bool placeholderRequired);

// Reads the arguments after the command name into options; false when
// "/?" or "/help" printed the help (nothing is to run). A refused mask is
// reported and left out.
KAVEM_API bool ParseFormCollectionOptions(int argc, char** argv, FormCollectionOptions& options);

// The diamond (taken) at the options' size: a diameter, a mass or as it
// is; one without vertices is replaced by a rebuilt copy. Null for null.
KAVEM_API DIAMOND_PRICE* NormaliseForm(const FormCollectionOptions& options, DIAMOND_PRICE* diamond);

// The kept forms. A task of the engine's task pool while it looks for the
// next new form of a tsmx file; made with one reference, deleted by the
// last Release, which prints "Results: %i diamonds\n".
class KAVEM_API FormCollector final : public ITask {
public:
    explicit FormCollector(double distance);
    FormCollector(const FormCollector&) = delete;
    FormCollector& operator=(const FormCollector&) = delete;

    int AddRef() override;
    int Release() override;
    int Query(const GUID& id, void** out) override;
    int Query2(const GUID& id, void** out) override;
    bool HasCalculation() override;
    bool Calculate() override;

    // Workers of the parallel pass: below 0 the engine's task pool, 0 the
    // calling thread alone, n that many pool threads.
    void setWorkers(int workers) { workers_ = workers; }
    // Drops every distance cache (the offsets change).
    void setDistance(double distance);
    double distance() const { return distance_; }

    // Adds the file's diamonds (unreadable files and records are skipped);
    // with the test only those not similar to a form kept before.
    void loadFile(const char* path, bool test, const FormCollectionOptions& options);
    // True when every vertex of the diamond lies from -distance (included)
    // to +distance (excluded) of a kept form's surface.
    bool isSimilarToAnyForm(DIAMOND_PRICE* diamond);
    // The first item from start on whose normalised diamond is not similar
    // to any form kept before the pass (the caller's), start moved past
    // it; false when there is none.
    bool nextNewForm(int& start, DIAMOND_PRICE*& result, RECORD_BUFFER_ARRAY& items,
                     const FormCollectionOptions& options);
    // Takes the diamond.
    void addForm(DIAMOND_PRICE* diamond);
    // Single: every form into one container file named by the mask filled
    // with 0; otherwise form i as the tsm file of the mask filled with i.
    void write(const std::string& mask, bool single);

    int formCount();
    DIAMOND_PRICE* form(int index);

private:
    ~FormCollector() override;
    struct CachePair {
        std::unique_ptr<OffsetDistanceCache> inner;
        std::unique_ptr<OffsetDistanceCache> outer;
    };
    struct Form {
        std::unique_ptr<DIAMOND_PRICE> diamond;
        std::vector<std::unique_ptr<CachePair>> idle;
    };
    bool similarTo(Form& form, DIAMOND_PRICE* diamond);
    DIAMOND_PRICE* loadItem(int index);

    std::atomic<int> references_{1};
    Mutex* mutex_;
    std::vector<std::unique_ptr<Form>> forms_;
    double distance_;
    int workers_ = -1;
    // The parallel pass.
    RECORD_BUFFER_ARRAY* items_ = nullptr;
    int itemCount_ = 0;
    int next_ = 0;
    bool found_ = false;
    int foundIndex_ = 0;
    unsigned char stop_ = 0;  // read by the pool's threads: atomic_ref
    const FormCollectionOptions* options_ = nullptr;
};

// Runs the options' entries from the cursor on a new collector with the
// given workers, then releases it.
KAVEM_API void RunFormCollection(FormCollectionOptions& options, int workers = -1);

// The console commands. CollectDiamondForm runs the collection on a
// worker thread named "Forms" and returns at once.
KAVEM_API int CollectDiamondFormCommand(int argc, char** argv);
// Waits for every collection the command started.
KAVEM_API void WaitForFormCollections();
