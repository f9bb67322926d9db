/*
 * Reads discount tables from a text file and puts them in place of the current ones. The command
 * walks the file for section lines; a section gathers its discount blocks as raw words, and
 * numbers are converted and entries added when the closing line is reached and a "Main" table was
 * seen. The new set is built aside and handed over whole, so a section that fails leaves the
 * tables in use as they were. Of several good sections with a "Main" table the last one wins.
 */
#include "appraise/ParameterDiscountFile.h"

#include "mainlib/DeviceData.h"
#include "appraise/AppraiserFileLines.h"
#include "appraise/ParameterDiscount.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <cmath>
#include <memory>

namespace {

using namespace appraiser_file;

// The kept lines of one "[discount]" block.
struct DiscountBlock {
    Words appraisers;
    Words intervals;
    std::vector<Words> discounts;
};

// Up to its "[end]"; false when the file ends first.
bool ReadDiscountBlock(ParsFile& file, DiscountBlock& block)
{
    while (file.next()) {
        if (file.is("[end]")) {
            return true;
        }
        // The first "Appraiser:" and the first "Intervals:" line of a block count and repeats are
        // passed over, while "Discount:" lines add up. Word 0 stays the keyword, so the contents
        // start at word 1.
        if (file.is("Appraiser:") && block.appraisers.empty()) {
            block.appraisers = file.words();
        } else if (file.is("Intervals:") && block.intervals.empty()) {
            block.intervals = file.words();
        } else if (file.is("Discount:")) {
            block.discounts.push_back(file.words());
        }
    }
    return false;
}

// False when a bound or a discount is no finite number.
bool AddBlock(ParameterDiscount& discount, const DiscountBlock& block)
{
    // A block that lacks one of its three kinds of line adds nothing and is no error.
    if (block.appraisers.empty() || block.intervals.empty() || block.discounts.empty()) {
        return true;
    }
    const std::vector<std::string> appraisers(block.appraisers.begin() + 1, block.appraisers.end());
    std::vector<double> bounds;
    for (size_t i = 1; i < block.intervals.size(); ++i) {
        bounds.push_back(Number(block.intervals, i, 0.0));
        if (!std::isfinite(bounds.back())) {
            return false;
        }
    }
    // k bounds split the range into k + 1 intervals: with 2 bounds a line needs 3 + 3 = 6 words,
    // and one of 5 is skipped because 5 - 3 <= 2. The size test against 3 comes first since the
    // subtraction is unsigned.
    for (const Words& line : block.discounts) {
        // Keyword, cutting, entry name, then k + 1 discounts.
        if (line.size() < 3 || line.size() - 3 <= bounds.size()) {
            continue;
        }
        std::vector<double> discounts;
        for (size_t i = 0; i <= bounds.size(); ++i) {
            discounts.push_back(Number(line, 3 + i, 0.0));
            if (!std::isfinite(discounts.back())) {
                return false;
            }
        }
        const char* cutting = line[1] == "*" ? nullptr : line[1].c_str();
        const char* name = line[2] == "*" ? nullptr : line[2].c_str();
        discount.add(appraisers, cutting, name, bounds, discounts);
    }
    return true;
}

// One section after its "[ParameterDiscount]" line; false on an error.
bool ReadSection(ParsFile& file)
{
    bool main = false;
    std::vector<DiscountBlock> blocks;
    while (file.next()) {
        if (file.words().empty()) {
            continue;
        }
        if (file.is("Table:")) {
            const bool isMain = EqualsNoCase(Word(file.words(), 1).c_str(), "Main");
            // The tables are read and dropped: nothing of them is used.
            HashTable* table = nullptr;
            const bool read = file.reader().readDataBlock(table) == 1;
            FreeDeviceDataTable(table);
            if (!read) {
                return false;
            }
            main = main || isMain;
        } else if (file.is("[discount]")) {
            DiscountBlock block;
            if (!ReadDiscountBlock(file, block)) {
                return false;
            }
            blocks.push_back(std::move(block));
        } else if (file.is("[end]")) {
            // Without a "Main" table the blocks are dropped here and their numbers are not even
            // converted.
            if (main) {
                auto discount = std::make_unique<ParameterDiscount>();
                for (const DiscountBlock& block : blocks) {
                    if (!AddBlock(*discount, block)) {
                        return false;
                    }
                }
                // The holder of the tables deletes the former set, so ownership has to be released
                // here.
                SetCurrentParameterDiscount(discount.release());
            }
            return true;
        } else {
            return false;
        }
    }
    // The file ended before the section's "[end]".
    return false;
}

}  // namespace

int LoadParsDiscountCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    std::unique_ptr<FileReader> reader = OpenCommandFile("loadParsDiscount", argv[1]);
    if (!reader) {
        return 0;
    }
    ParsFile file(*reader, argv[1]);
    try {
        bool found = false;
        while (file.next()) {
            if (!file.is("[ParameterDiscount]")) {
                continue;
            }
            found = true;
            if (!ReadSection(file)) {
                GetPrintFunction()("Error in line %s\n", file.errorLine().c_str());
                break;
            }
        }
        if (!found) {
            GetPrintFunction()("loadParsDiscount: %s holds no [ParameterDiscount] section\n", argv[1]);
        }
    } catch (const std::length_error& error) {
        GetPrintFunction()("%s\n", error.what());
    } catch (const BadNumber& error) {
        GetPrintFunction()("Error in line %s: %s\n", file.errorLine().c_str(), error.what());
    }
    // Raised even after a failed read, since an earlier section may already have replaced the
    // tables.
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

namespace {

CommandBinding gDiscountBinding{"loadParsDiscount", &LoadParsDiscountCommand};

}  // namespace
