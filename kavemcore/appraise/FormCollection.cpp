/*
 * Turns the console arguments into an ordered list of entries and runs them one by one on a
 * FormCollector, on a thread of their own. An input entry loads and normalises diamonds and, when
 * collecting, drops those close to a form already held; an output entry writes or lists what is
 * held at that moment. Settings therefore affect just the entries after them. For a container file
 * the collector acts as its own pool task: threads claim record indices under the mutex, and one
 * pass ends with at most one new form, which is added before the next pass begins.
 */
#include "appraise/FormCollection.h"

#include "C/Thread/Mutex.h"
#include "C/Thread/ThreadRuns.h"
#include "Diamond/CalculatorRecords.h"
#include "document/DiamondPrice.h"
#include "appraise/FormCalculation.h"
#include "Diamond/RecordBufferArray.h"
#include "optimise/DistanceCaches.h"
#include "document/CalculatorRecordArrays.h"
#include "document/DiamondStorage.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using DiamondPtr = std::unique_ptr<DIAMOND_PRICE>;

// Passed to each OffsetDistanceCache; a pair holds two of them, and a form gets one pair for each
// test that runs on it at the same time.
constexpr int kCacheCapacity = 500;
// Bounds the field width in a mask, so that the number buffer in FillNameMask, 16 characters
// longer, has room for the padded number and its terminator.
constexpr int kLongestWidth = 64;

const char* const kHelp[] = {
    "Collect Diamond Form\nParameters:\n",
    "\t/add File         : Add diamond from File\n",
    "\t/collect File     : Add diamond from File using criteria\n",
    "\t/distance Value   : Value is maximum distance for similar diamond\n",
    "\t/diameter Value   : Использовать нормировку по диаметру Value в миллиметрах\n",
    "\t/weight Value     : Использовать нормировку по массе Value в каратах\n",
    "\t/disablenorm      : Не использовать нормировку\n",
    "\t/out Mask         : Вывести все имеющиеся бриллианты\n",
    "\t/outx File        : Вывести все имеющиеся бриллианты в один файл\n",
    "\nUsage: /add Form1.tsm /collect Form2.tsm /collect Forms.tsmx\n",
    "Default: /diameter 6\n",
};

bool IsOption(const char* argument, const char* name)
{
    return EqualsNoCase(argument, name);
}

// The full name of a file argument, relative to the script being run;
// as typed when it cannot be made.
std::string ResolvedInput(const char* value)
{
    char full[1024];
    if (MakeModuleRelativePath(full, GetPushedPath(), value, sizeof full))
        return platform::toNativePath(full);
    return value;
}

// An output name: beside the script being run, else where the system
// writes files named on the console (never the program folder).
std::string ResolvedOutput(const char* value)
{
    if (GetPushedPath())
        return ResolvedInput(value);
    return platform::outputFilePath(value);
}

}  // namespace

// ---- Options -----------------------------------------------------------------------

std::optional<std::string> FillNameMask(const std::string& mask, int value, bool placeholderRequired)
{
    std::string out;
    int conversions = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '%') {
            out += mask[i];
            continue;
        }
        if (i + 1 < mask.size() && mask[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string format = "%";
        size_t j = i + 1;
        while (j < mask.size() && std::string("-+ #0").find(mask[j]) != std::string::npos)
            format += mask[j++];
        int width = 0;
        while (j < mask.size() && mask[j] >= '0' && mask[j] <= '9') {
            width = width * 10 + (mask[j] - '0');
            // Tested after each digit, so a long run of digits is refused before width can
            // overflow. 64 passes, 65 does not.
            if (width > kLongestWidth)
                return std::nullopt;
            format += mask[j++];
        }
        // Precision, length modifiers and a percent sign at the end of the mask are refused here
        // too, since the character after the width must be d or i.
        if (j >= mask.size() || (mask[j] != 'd' && mask[j] != 'i') || ++conversions > 1)
            return std::nullopt;
        format += 'd';
        char number[kLongestWidth + 16];
        std::snprintf(number, sizeof number, format.c_str(), value);
        out += number;
        // Leaves i on the conversion letter; the loop's own increment then steps past it.
        i = j;
    }
    if (placeholderRequired && conversions != 1)
        return std::nullopt;
    return out;
}

// Keeps the entries in the order typed, because RunFormCollection gives that order a meaning.
// Unknown words are skipped, and so is an option that needs a value but stands last: it fails
// hasValue and falls through to the final branch.
bool ParseFormCollectionOptions(int argc, char** argv, FormCollectionOptions& options)
{
    PRINT_FUNCTION print = GetPrintFunction();
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        FormCollectionOption entry;
        if (hasValue && (IsOption(argument, "/add") || IsOption(argument, "/collect"))) {
            entry.kind = IsOption(argument, "/add") ? FORM_OPTION_ADD : FORM_OPTION_COLLECT;
            entry.text = ResolvedInput(argv[++i]);
        } else if (hasValue && (IsOption(argument, "/distance") || IsOption(argument, "/diameter") ||
                                IsOption(argument, "/weight"))) {
            entry.kind = IsOption(argument, "/distance")   ? FORM_OPTION_DISTANCE
                         : IsOption(argument, "/diameter") ? FORM_OPTION_DIAMETER
                                                            : FORM_OPTION_WEIGHT;
            // Text that is no number reads as 0.
            entry.number = std::atof(argv[++i]);
        } else if (IsOption(argument, "/disablenorm")) {
            entry.kind = FORM_OPTION_NO_NORM;
        } else if (hasValue &&
                   (IsOption(argument, "/outstring") || IsOption(argument, "/out") || IsOption(argument, "/outx"))) {
            entry.kind = IsOption(argument, "/outstring") ? FORM_OPTION_OUTSTRING
                         : IsOption(argument, "/out")     ? FORM_OPTION_OUT
                                                          : FORM_OPTION_OUTX;
            const char* value = argv[++i];
            // The mask is filled with a form number: only one integer
            // conversion may be in it.
            if (!FillNameMask(value, 0, entry.kind != FORM_OPTION_OUTX)) {
                error_printf("%s: the mask \"%s\" must hold one %%i or %%d and no other %% conversion (%%%% is a "
                             "percent sign)\n",
                             argument, value);
                continue;
            }
            // The text of /outstring is printed and not opened, so it stays as typed instead of
            // becoming a path.
            entry.text = entry.kind == FORM_OPTION_OUTSTRING ? std::string(value) : ResolvedOutput(value);
        } else if (IsOption(argument, "/?") || IsOption(argument, "/help")) {
            for (const char* line : kHelp)
                print("%s", line);
            return false;
        } else {
            continue;
        }
        options.entries.push_back(std::move(entry));
    }
    return true;
}

// Owns the diamond from the first line, so each early return deletes it; the caller must use the
// returned pointer and drop its own.
DIAMOND_PRICE* NormaliseForm(const FormCollectionOptions& options, DIAMOND_PRICE* diamond)
{
    DiamondPtr form(diamond);
    if (!form)
        return nullptr;
    // similarTo loops over the vertices, and a diamond without them would pass as similar to every
    // form. The copy is made before reset deletes the original.
    if (form->vertexCount == 0) {
        form.reset(form->cloneSelf());
        if (!form)
            return nullptr;
    }
    if (options.normalisation == FORM_OPTION_DIAMETER) {
        const double value = options.normalValue;
        form->setValueById(1, &value);
        form->recalculate();
    } else if (options.normalisation == FORM_OPTION_WEIGHT && form->mass() > 1e-6) {
        // Mass grows with the cube of the length, hence the cube root: from 1 to 8 carats the
        // scale is 2.
        form->scale(std::cbrt(options.normalValue / form->mass()));
    }
    return form.release();
}

// ---- Collector -----------------------------------------------------------------------

FormCollector::FormCollector(double distance) : mutex_(new Mutex), distance_(distance) {}

// Private in the class, so a collector must be made with new and ended through Release. The forms
// and their caches go before the mutex.
FormCollector::~FormCollector()
{
    GetPrintFunction()("Results: %i diamonds\n", static_cast<int>(forms_.size()));
    forms_.clear();
    delete mutex_;
}

int FormCollector::AddRef()
{
    return ++references_;
}

// The count is kept in a local because the object may be gone by the time it is returned.
int FormCollector::Release()
{
    const int left = --references_;
    if (left == 0)
        delete this;
    return left;
}

int FormCollector::Query(const GUID&, void**)
{
    return -1;
}

int FormCollector::Query2(const GUID&, void**)
{
    return -1;
}

// Idle pairs were built with the old distance as their offset and would give answers for it. Call
// this between passes: a pair in use by similarTo is not in idle, and would come back with the old
// offset.
void FormCollector::setDistance(double distance)
{
    MutexLock lock(mutex_, 1);
    for (auto& form : forms_)
        form->idle.clear();
    distance_ = distance;
}

int FormCollector::formCount()
{
    MutexLock lock(mutex_, 1);
    return static_cast<int>(forms_.size());
}

// The pointer is borrowed. It stays valid as long as the collector, since forms are added but not
// removed before the destructor. An index out of range gives null.
DIAMOND_PRICE* FormCollector::form(int index)
{
    MutexLock lock(mutex_, 1);
    return index >= 0 && index < static_cast<int>(forms_.size()) ? forms_[static_cast<size_t>(index)]->diamond.get()
                                                                   : nullptr;
}

void FormCollector::addForm(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return;
    // Each Form lives in its own allocation, so its address holds when forms_ grows;
    // isSimilarToAnyForm relies on that when it works from plain pointers.
    auto form = std::make_unique<Form>();
    form->diamond.reset(diamond);
    MutexLock lock(mutex_, 1);
    forms_.push_back(std::move(form));
}

// Tests the diamond's vertices against the form's surface and not the other way round, so the
// relation need not be symmetric. The mutex covers just the borrowing and return of a cache pair;
// the costly geometry runs outside it.
bool FormCollector::similarTo(Form& form, DIAMOND_PRICE* diamond)
{
    std::unique_ptr<CachePair> pair;
    {
        MutexLock lock(mutex_, 1);
        // Taking the pair out of idle gives this thread sole use of it. If other threads hold all
        // the pairs of this form, a new one is built, and later tests reuse it.
        if (!form.idle.empty()) {
            pair = std::move(form.idle.back());
            form.idle.pop_back();
        }
    }
    if (!pair) {
        pair = std::make_unique<CachePair>();
        pair->inner = std::make_unique<OffsetDistanceCache>(form.diamond.get(), -distance_, kCacheCapacity);
        pair->outer = std::make_unique<OffsetDistanceCache>(form.diamond.get(), distance_, kCacheCapacity);
    }
    bool similar = true;
    for (int v = 0; v < diamond->vertexCount && similar; ++v) {
        const DEVORU& point = diamond->vertices[v];
        // The vertex must be outside the surface shrunk by the distance and inside the one grown
        // by it. At distance 0.1 a vertex 0.05 from the surface passes, while one 0.2 outside or
        // 0.15 inside ends the loop.
        similar = !pair->inner->isInside(point) && pair->outer->isInside(point);
    }
    MutexLock lock(mutex_, 1);
    form.idle.push_back(std::move(pair));
    return similar;
}

bool FormCollector::isSimilarToAnyForm(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return false;
    // The list is copied so that the lock can be released before the tests, which take it
    // themselves and would otherwise run one at a time.
    std::vector<Form*> forms;
    {
        MutexLock lock(mutex_, 1);
        for (auto& form : forms_)
            forms.push_back(form.get());
    }
    for (Form* form : forms) {
        if (similarTo(*form, diamond))
            return true;
    }
    return false;
}

// Uses the items and options that nextNewForm set for the current pass. Returns a new diamond
// owned by the caller, or null when the record yields none.
DIAMOND_PRICE* FormCollector::loadItem(int index)
{
    return NormaliseForm(*options_, ModelOfRecord(items_->record(index)));
}

// Turns false once a new form has been found or the last index is handed out, which ends the pass
// in the single-threaded loop as well.
bool FormCollector::HasCalculation()
{
    MutexLock lock(mutex_, 1);
    return std::atomic_ref<unsigned char>(stop_).load() == 0 && next_ < itemCount_;
}

// Claims one index and tests that item. False means no index was left; an unreadable or similar
// item still returns true, so the pass goes on.
bool FormCollector::Calculate()
{
    int index = 0;
    {
        MutexLock lock(mutex_, 1);
        if (next_ >= itemCount_)
            return false;
        index = next_++;
    }
    DiamondPtr diamond(loadItem(index));
    if (!diamond || isSimilarToAnyForm(diamond.get()))
        return true;
    MutexLock lock(mutex_, 1);
    // Keeps further items from being started. Calls already past their claim do not look at the
    // flag and finish their item.
    std::atomic_ref<unsigned char>(stop_).store(1);
    // Indices are claimed in rising order, so each one below a hit is already in work, and the
    // lowest hit wins. If items 5 and 6 are both new and 6 finishes first, 5 still replaces it, so
    // the outcome does not depend on thread timing.
    if (!found_ || index < foundIndex_) {
        found_ = true;
        foundIndex_ = index;
    }
    return true;
}

// The caller must add the result before calling again. Items before the hit were unreadable or
// similar to a kept form and need no second look; those after it are tested again, since they may
// resemble the form just found.
bool FormCollector::nextNewForm(int& start, DIAMOND_PRICE*& result, RECORD_BUFFER_ARRAY& items,
                                const FormCollectionOptions& options)
{
    result = nullptr;
    {
        MutexLock lock(mutex_, 1);
        items_ = &items;
        itemCount_ = items.count();
        next_ = start;
        found_ = false;
        foundIndex_ = 0;
        std::atomic_ref<unsigned char>(stop_).store(0);
        options_ = &options;
    }
    // Without a pool the calling thread does the whole pass in the loop below.
    ITaskPool* pool = workers_ < 0 ? MakeTaskPool() : workers_ > 0 ? MakeTaskPool(workers_) : nullptr;
    if (pool) {
        pool->CalculateTask(this, &stop_);
        pool->Release();
    } else {
        while (HasCalculation())
            Calculate();
    }
    // Read without the lock, so the pass has to be over by this point.
    if (!found_)
        return false;
    // Calculate records just the index, so the winning item is loaded a second time. With a hit at
    // 5 the next pass starts at 6.
    result = loadItem(foundIndex_);
    start = foundIndex_ + 1;
    return result != nullptr;
}

void FormCollector::loadFile(const char* path, bool test, const FormCollectionOptions& options)
{
    if (!path)
        return;
    const char* extension = GetFileExtension(path);
    // Any other extension, or none, is read as a file holding a single diamond.
    if (!extension || !EqualsNoCase(extension, "tsmx")) {
        DiamondPtr diamond(NormaliseForm(options, LoadCutFile(path)));
        if (!diamond || (test && isSimilarToAnyForm(diamond.get())))
            return;
        addForm(diamond.release());
        return;
    }
    RECORD_BUFFER_ARRAY items;
    if (!LoadRecordsFromFile(&items, path))
        return;
    if (test) {
        int start = 0;
        DIAMOND_PRICE* diamond = nullptr;
        // Adding each form before the next search is what lets later records of the same file be
        // compared with it.
        while (nextNewForm(start, diamond, items, options))
            addForm(diamond);
        return;
    }
    for (int i = 0; i < items.count(); ++i)
        addForm(NormaliseForm(options, ModelOfRecord(items.record(i))));
}

void FormCollector::write(const std::string& mask, bool single)
{
    MutexLock lock(mutex_, 1);
    if (single) {
        // The placeholder is optional for a single file: "All.tsmx" stays as it is, and
        // "All%i.tsmx" becomes "All0.tsmx".
        const std::optional<std::string> name = FillNameMask(mask, 0, false);
        if (!name)
            return;
        std::vector<RECORD_OBJECT*> records;
        for (auto& form : forms_) {
            if (RECORD_OBJECT* record = RawCutRecord(form->diamond.get()))
                records.push_back(record);
        }
        WriteRecordContainer(records, *name);
        // The records were made for this call and belong to it; they are deleted once the
        // container is written.
        for (RECORD_OBJECT* record : records)
            delete record;
        return;
    }
    for (size_t i = 0; i < forms_.size(); ++i) {
        // File numbers start at 1, in the order in which the forms were kept.
        const std::optional<std::string> name = FillNameMask(mask, static_cast<int>(i + 1), true);
        if (!name)
            return;
        CreateFolderOfPath(name->c_str());
        SaveDiamondObjects(forms_[i]->diamond.get(), name->c_str(), nullptr);
    }
}

// ---- The collection ------------------------------------------------------------------

void RunFormCollection(FormCollectionOptions& options, int workers)
{
    PRINT_FUNCTION print = GetPrintFunction();
    auto* collector = new FormCollector(options.distance);
    collector->setWorkers(workers);
    for (; options.cursor < options.entries.size(); ++options.cursor) {
        const FormCollectionOption& entry = options.entries[options.cursor];
        switch (entry.kind) {
        case FORM_OPTION_ADD:
        case FORM_OPTION_COLLECT: {
            const bool test = entry.kind == FORM_OPTION_COLLECT;
            print(test ? "Collect file %s (current %i)\n" : "Add file %s (current %i)\n", entry.text.c_str(),
                  collector->formCount());
            collector->loadFile(entry.text.c_str(), test, options);
            break;
        }
        case FORM_OPTION_DISTANCE:
            options.distance = entry.number;
            collector->setDistance(entry.number);
            print("Distance %.3f\n", entry.number);
            break;
        case FORM_OPTION_DIAMETER:
        case FORM_OPTION_WEIGHT:
        case FORM_OPTION_NO_NORM:
            // Applies to diamonds loaded from here on; forms already held are not rescaled.
            options.normalisation = entry.kind;
            options.normalValue = entry.number;
            if (entry.kind == FORM_OPTION_NO_NORM)
                print("Disable\n");
            else
                print("%s %.3f\n", entry.kind == FORM_OPTION_DIAMETER ? "Diameter" : "Weight", entry.number);
            break;
        case FORM_OPTION_OUT:
        case FORM_OPTION_OUTX:
            collector->write(entry.text, entry.kind == FORM_OPTION_OUTX);
            break;
        case FORM_OPTION_OUTSTRING: {
            std::string line = "   ";
            const int count = collector->formCount();
            for (int i = 1; i <= count; ++i) {
                line += " " + FillNameMask(entry.text, i, true).value_or(std::string());
                // Breaks the list once a line exceeds 120 characters, ending it with a backslash.
                // With "F%02i.tsm" each name adds 8 to the initial 3, so the break comes after 15
                // names, at 123.
                if (line.size() > 120) {
                    print("%s \\\n", line.c_str());
                    line = "   ";
                }
            }
            print("%s \n", line.c_str());
            break;
        }
        default:
            break;
        }
    }
    collector->Release();
}

namespace {

// Collections started by the command.
ThreadRuns& CollectionRuns()
{
    // Allocated once and not deleted, so no destructor runs on it at program exit.
    static auto* runs = new ThreadRuns;
    return *runs;
}

}  // namespace

int CollectDiamondFormCommand(int argc, char** argv)
{
    auto options = std::make_shared<FormCollectionOptions>();
    if (!ParseFormCollectionOptions(argc, argv, *options))
        return 0;
    // The lambda holds its own shared pointer, which keeps the options alive after this function
    // has returned.
    CollectionRuns().start("Forms", [options] { RunFormCollection(*options); });
    return 0;
}

void WaitForFormCollections()
{
    CollectionRuns().waitAll();
}

namespace {

CommandBinding gFormCollectionBindings[] = {
    {"CollectDiamondForm", &CollectDiamondFormCommand},
};

}  // namespace
