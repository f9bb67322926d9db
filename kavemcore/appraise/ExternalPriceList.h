#pragma once
// Price lists of outside modules (PriceListModule.h): the module list, the
// diamond appraiser that wraps one price list, the module and folder
// loaders, the folder walker of the outside grading modules and the
// console command LoadExternalPriceList. Main thread only.
//
// Every call into a module is guarded: a processor fault inside the module
// is reported as the engine's fault error and the module is not called
// again; a C++ exception is reported with the call's name.

#include "KavemApi.h"
#include "document/DiamondAppraiser.h"

#include <memory>
#include <string>
#include <vector>

class PRICE_LIST;
class QUALITY_BOUNDS_TABLE;
struct PriceListModule;

class KAVEM_API ExternalPriceListAppraiser final : public DiamondAppraiser {
public:
    // Registers the appraiser (it becomes current) and copies the price
    // list's number, name, default grades (+1; 1, 1, 1 without them) and
    // grade names.
    ExternalPriceListAppraiser(PriceListModule* module, PRICE_LIST* list);
    ~ExternalPriceListAppraiser() override;

    int gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    // Colour, clarity and fluorescence of the diamond's grade record; the
    // defaults for a null diamond.
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override;
    int setGradeByText(const char* text, int kind, DIAMOND_PRICE* diamond) override;
    int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) override;
    int optionCount(int& count, int kind, DIAMOND_PRICE* diamond) override;
    int optionText(const char*& out, int kind, double mass, int index) override;
    // The module's price x (1 - own discount x 0.01); 0 when the module
    // fails.
    double price(DIAMOND_PRICE* diamond) override;
    // Not offered: prints an error and answers 0.
    double pricePerCarat(DIAMOND_PRICE* diamond) override;
    double qualityValue(int) override { return 0.0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return nullptr; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE* diamond) override;
    int id() override { return number_; }
    const char* name() override { return name_.c_str(); }

private:
    const std::vector<std::string>* names(int kind) const;

    PriceListModule* module_;
    PRICE_LIST* list_;
    int number_ = 0;
    std::string name_;
    int defaults_[3] = {1, 1, 1};  // colour, clarity, fluorescence
    std::vector<std::string> colours_;
    std::vector<std::string> clarities_;
    std::vector<std::string> fluorescences_;
    std::unique_ptr<QUALITY_BOUNDS_TABLE> defaultTable_;
};

// Loads one module. A path already loaded (compared ignoring case) is
// refused without update; with update the factory reloads and true is
// answered. A module without library, entry, factory or price list loads
// nothing (the factory released, the library freed) and answers false.
KAVEM_API bool LoadPriceListModule(const char* path, bool update);
// Every module of the folder ("*.dll" named, "*.so" here); true when any
// loaded.
KAVEM_API bool LoadPriceListFolder(const char* folder, bool update);
// The number of modules loaded in the process.
KAVEM_API int LoadedPriceListModuleCount();

// The walker of the outside grading modules: loader(file, text) for every
// module file of the folder; true when any call answered true.
typedef bool (*GRADING_MODULE_LOADER)(const char* path, const char* text);
KAVEM_API bool WalkGradingModuleFolder(const char* folder, GRADING_MODULE_LOADER loader, const char* text);

// LoadExternalPriceList [/file path]... [/folder path]... [/update]: files
// first, then folders; relative names are taken beside the program.
KAVEM_API int LoadExternalPriceListCommand(int argc, char** argv);
