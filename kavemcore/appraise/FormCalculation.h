#pragma once
// The diamond-form calculation: a grid search over the parameters and
// objectives a user checked, within the ranges the optimisation appraiser
// allows; the best diamond per objective is printed as fixedcut records,
// checked to rebuild from its printed parameters and added as a test
// solution, and every accepted diamond is saved into numbered container
// files ("tsmx") for later collection.

#include "KavemApi.h"
#include "appraise/AppraiserAnalyser.h"
#include "appraise/SearchPipeline.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DIAMOND_PRICE;
class DIAMOND_STORAGE;
class GradingObject;
class RECORD_OBJECT;

// What the calculation tells the panel that started it. The calls come
// from the calculation's thread: status on the main thread, endJob under
// the panel's own lock.
// Where the calculation hands its best figures, as solutions: the marking
// panel installs its AddFigureAsSolution. Without one they are dropped.
using FORM_SOLUTION_SINK = int (*)(DIAMOND_STORAGE* diamond, uint32_t flags, int numberOffset);
KAVEM_API void SetFormSolutionSink(FORM_SOLUTION_SINK sink);

class KAVEM_API FormCalculationPanel {
public:
    // Kind 1: the progress bar shows value (a fraction); kind 2: the
    // progress controls are hidden.
    virtual void setStatus(int kind, double value) = 0;
    // The job of that stop flag has ended.
    virtual void endJob(std::atomic<uint8_t>* flag) = 0;

protected:
    ~FormCalculationPanel() = default;
};

// Set flags of a criterion: where its best is printed.
enum : uint32_t {
    FORM_SET_1 = 2,  // "OptimizationSet1"
    FORM_SET_2 = 4,  // "OptimizationSet2"
};

struct FormCriterion {
    std::optional<int32_t> parameter;  // none: the largest mass ("Maximum")
    bool largerIsBetter = false;
    uint32_t setFlags = 0;
};

// One calculation, filled by its caller on the main thread.
struct KAVEM_API FormCalculationJob {
    FormCalculationJob() = default;
    FormCalculationJob(const FormCalculationJob&) = delete;
    FormCalculationJob& operator=(const FormCalculationJob&) = delete;
    // Ends the holds on the appraisers.
    ~FormCalculationJob();

    // Takes the optimisation and the current parameter appraisers of the
    // registries (main thread) and holds them for the job's life.
    void takeAppraisers();

    FormCalculationPanel* panel = nullptr;  // none: no panel calls
    RelationList relations;                 // id, identical and depend lists
    std::vector<int32_t> independent;       // selected independent ids
    std::vector<int32_t> dependent;         // selected dependent ids
    std::atomic<uint8_t> stop{0};
    std::unique_ptr<DIAMOND_PRICE> diamond;
    std::vector<int32_t> allIndependent;
    int level = 1;
    std::vector<FormCriterion> criteria;
    GradingObject* optimization = nullptr;  // gives the ranges
    GradingObject* appraiser = nullptr;     // the current parameter appraiser
    // Where accepted diamonds go ("Diamond\..." under the data folder when
    // empty) and the pending size that starts a new file.
    std::string resultFolder;
    int64_t resultLimit = 104857600;
};

// The level of a calculation for the diamond: a cut-quality selection n of
// 2 or more gives n - 1, any other answer 1.
KAVEM_API int FormCalculationLevel(GradingObject* appraiser, DIAMOND_PRICE* diamond);

// The first cut record of the diamond's selection 2 as an object of the
// record's type code holding its bytes; null when it yields none.
KAVEM_API RECORD_OBJECT* RawCutRecord(DIAMOND_PRICE* diamond);
// Links the records to a container object and writes it as a project file,
// the folder made first; the records stay the caller's.
KAVEM_API bool WriteRecordContainer(const std::vector<RECORD_OBJECT*>& records, const std::string& path);

// Offered every accepted diamond of the calculation: keeps its raw cut
// record and writes the pending ones as "<folder>/Full_<nnnn>.tsmx" when
// their size (each record's + 32) passes the limit, and at flush. Numbers
// continue after the highest one the folder holds.
class KAVEM_API FormResultSaver : public DiamondCollector {
public:
    FormResultSaver(std::string folder, int64_t limit);
    ~FormResultSaver() override;
    void offer(DIAMOND_PRICE* diamond, const double* values, const int32_t* ids, int count) override;
    int compare(DIAMOND_PRICE*, DIAMOND_PRICE*) override { return 0; }
    DIAMOND_PRICE* best() override { return nullptr; }
    void flush();
    const std::string& folder() const { return folder_; }
    // Files written so far.
    const std::vector<std::string>& written() const { return written_; }

private:
    std::string folder_;
    int64_t limit_;
    int counter_ = -1;  // unknown until the first file
    std::vector<RECORD_OBJECT*> pending_;
    int64_t pendingSize_ = 0;
    std::vector<std::string> written_;
};

// "Diamond/<yyyy>_<mm>_<dd>___<hh>_<mi>" under the data folder, at the
// local time now.
KAVEM_API std::string FormResultFolder();

// The calculation (the worker thread's body); the job is the caller's.
// Answers 0.
KAVEM_API int RunFormCalculation(FormCalculationJob* job);
