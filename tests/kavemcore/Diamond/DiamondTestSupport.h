/*
 * Gives the diamond model tests a cube with known geometry, two stub appraisers, a capture of
 * printed text and a fixture that empties the appraiser registries. The cube answers from its own
 * public fields first and passes whatever it does not hold to DIAMOND_PRICE, so a test sets those
 * fields and then runs the code that reads them. The stubs return fixed values, and a table
 * address that serves only to tell one appraiser from another. The count of destroyed appraisers
 * and the captured text are static, so they outlast the objects that fill them.
 */
#pragma once
// Test models and appraisers for the diamond model tests.

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace dtest {

// Closes the whole list of sides. A single loop ends by repeating its first corner instead, so
// this value must never be a corner number; the cube uses 0 to 7.
constexpr uint16_t END = 0xFFFF;

// Sides bottom, top, front, back, left, right of a cube.
inline const uint16_t* CubeLoops()
{
    // The numbers index the corners in initVertex: 0 to 3 lie at z = 0, 4 to 7 at z = size. Loops
    // run counter-clockwise seen from outside. The bottom 0, 3, 2, 1, 0 goes first along +y, then
    // along +x, so its normal points to -z, out of the cube. A loop turned round would point its
    // side inwards.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                     2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END};
    return loops;
}

// A cube of edge `size` mm with a few parameters of its own. Ids in
// `throwing` throw from the value slots; query kind 1 answers the symmetry
// when it is set, kind 11 the id list when one is set.
class CubeModel : public DIAMOND_PRICE {
public:
    CubeModel() : DIAMOND_PRICE(CubeLoops()) {}

    int initVertex() override
    {
        // Lets a test see how often the geometry was built.
        ++initVertexCalls;
        const double s = size();
        const DEVORU corners[8] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0},
                                   {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
        // Bounded by vertexCount as well, so no corner is written beyond the vertices the base
        // class has counted.
        for (int i = 0; i < 8 && i < vertexCount; ++i) {
            vertices[i] = corners[i];
        }
        return 1;
    }
    int cutKind() override { return kind; }
    // Unlike cloneCutting, which copies values only, this also recalculates the copy. The caller
    // owns the result of either.
    DIAMOND_PRICE* cloneSelf() override
    {
        CubeModel* clone = cloneCutting();
        clone->recalculate();
        return clone;
    }
    CubeModel* cloneCutting() override
    {
        auto* clone = new CubeModel;
        copyInto(*clone);
        return clone;
    }
    int copyCutting(DIAMOND_PRICE* target) override
    {
        auto* cube = dynamic_cast<CubeModel*>(target);
        // A null target, another class or a different kind ends here with 0 and the target
        // unchanged. Two cubes with kinds 77 and 78 therefore refuse each other.
        if (!cube || cube->cutKind() != cutKind()) {
            return 0;
        }
        copyInto(*cube);
        return 1;
    }
    int getValueById(int id, double* out) override
    {
        // Checked before the map, so an id that is in both throws.
        if (throwing.count(id)) {
            throw std::runtime_error("broken parameter");
        }
        auto it = parameters.find(id);
        // An id in the map hides the same id of the base class.
        if (it == parameters.end()) {
            return DIAMOND_PRICE::getValueById(id, out);
        }
        *out = it->second;
        return 1;
    }
    int setValueById(int id, const double* in) override
    {
        if (throwing.count(id)) {
            throw std::runtime_error("broken parameter");
        }
        auto it = parameters.find(id);
        // A write never adds an entry: a test must put the id into parameters first, or the write
        // goes to the base class. Values in the map are taken without a range check and without
        // recalculating.
        if (it == parameters.end()) {
            return DIAMOND_PRICE::setValueById(id, in);
        }
        it->second = *in;
        return 1;
    }
    int query(void* out, int kind) override
    {
        // Only the third word is filled; the others keep what the caller put there. A symmetry of
        // 0 means not set and leaves the answer to the base class.
        if (kind == DIAMOND_QUERY_SYMMETRY_INFO && symmetry > 0) {
            static_cast<CUT_INFO_RECORD*>(out)->words[2] = symmetry;
            return 0;
        }
        if (kind == DIAMOND_QUERY_PARAMETER_LIST && !idList.empty()) {
            auto* list = static_cast<CuttingIdList*>(out);
            for (int id : idList) {
                // Appends after the entries already counted and drops what does not fit. With
                // count 0, capacity 2 and ids 5, 6, 7 the list receives 5 and 6, and the answer is
                // still 0.
                if (list->count < list->capacity) {
                    list->items[list->count++] = id;
                }
            }
            return 0;
        }
        return DIAMOND_PRICE::query(out, kind);
    }

    void setMassForTest(double m) { setMassValue(m); }
    // A size no write takes (0, say), as a stored model may hold.
    void setSizeForTest(double s) { setSizeValue(s); }

    int kind = 77;
    int symmetry = 0;
    int initVertexCalls = 0;
    std::map<int, double> parameters;
    std::set<int> throwing;
    std::vector<int> idList;

private:
    void copyInto(CubeModel& target) const
    {
        // The target comes first in copyValues. initVertexCalls is left out on purpose of the
        // copy, so each clone counts its own builds, while the throwing ids go along and a clone
        // throws for the same ones.
        copyValues(target, *this);
        target.kind = kind;
        target.symmetry = symmetry;
        target.parameters = parameters;
        target.throwing = throwing;
        target.idList = idList;
    }
};

// A diamond appraiser with a fixed price per carat and fixed grades.
class TestAppraiser : public DiamondAppraiser {
public:
    explicit TestAppraiser(std::string title, double perCarat = 1000.0, bool placeholder = false)
        : title_(std::move(title)), perCarat_(perCarat), placeholder_(placeholder)
    {
    }
    // Nothing here sets the count back, so a test should compare it with the value read
    // beforehand.
    ~TestAppraiser() override { ++destroyed; }

    int gradeText(const char*& out, int, DIAMOND_PRICE*) override
    {
        // Points into the appraiser's own title, so the text is valid only while the appraiser
        // lives.
        out = title_.c_str();
        return 1;
    }
    int gradeValue(int& out, int kind, DIAMOND_PRICE*) override
    {
        switch (kind) {
        case GRADE_COLOUR:
            out = colour;
            return 1;
        case GRADE_CLARITY:
            out = clarity;
            // The value is written even when clarityAnswered is 0, which lets a test check that a
            // caller heeds the answer and not just the output.
            return clarityAnswered;
        case GRADE_PLACEHOLDER:
            if (!placeholder_) {
                return 0;
            }
            out = 1;
            return 1;
        default:
            return 0;
        }
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int, int, DIAMOND_PRICE*) override { return 0; }
    int optionCount(int& count, int, DIAMOND_PRICE*) override
    {
        count = 0;
        return 0;
    }
    double pricePerCarat(DIAMOND_PRICE*) override { return perCarat_; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return "Un"; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return Table(); }
    int id() override { return 42; }
    const char* name() override { return title_.c_str(); }

    // The grade table handed out (an address compared, never read).
    QUALITY_BOUNDS_TABLE* Table() { return reinterpret_cast<QUALITY_BOUNDS_TABLE*>(&tableMark_); }

    int colour = 5;
    int clarity = 7;
    int clarityAnswered = 1;
    static inline int destroyed = 0;

private:
    std::string title_;
    double perCarat_;
    bool placeholder_;
    // A member rather than a static, so each living appraiser has a table address of its own.
    int tableMark_ = 0;
};

// A parameter appraiser that only names itself and hands out a table.
class TestGrading : public GradingObject {
public:
    explicit TestGrading(std::string title) : title_(std::move(title)) {}

    int valueText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int query(int&, int, DIAMOND_PRICE*) override { return 0; }
    int queryExtra(void*, int, DIAMOND_PRICE*) override { return 0; }
    int assign(int, int, DIAMOND_PRICE*) override { return 0; }
    int info(int&, int, DIAMOND_PRICE*) override { return 0; }
    int text(const char*&, int, double, int) override { return 0; }
    double qualityValue(int) override { return 0; }
    int id() override { return 0x20001; }
    const char* title() override { return title_.c_str(); }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return Table(); }
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 1; }
    bool setOption(intptr_t value, int code) override
    {
        if (code == GRADING_OPTION_RECORD) {
            // The option arrives as an address carried in an integer. The record is copied, so the
            // caller's may go away after the call.
            stored = *reinterpret_cast<const GRADING_OPTION*>(value);
            return true;
        }
        return GradingObject::setOption(value, code);
    }
    bool getOption(void* out, int code) override
    {
        if (code == GRADING_OPTION_RECORD) {
            // The caller's option is the question and the flag is the reply. The flag is written
            // in either case; only the result tells whether the options match. With option 3
            // stored, asking for 4 returns false but still overwrites the flag.
            static_cast<GRADING_OPTION*>(out)->flag = stored.flag;
            return stored.option == static_cast<GRADING_OPTION*>(out)->option;
        }
        return GradingObject::getOption(out, code);
    }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return nullptr; }

    QUALITY_BOUNDS_TABLE* Table() { return reinterpret_cast<QUALITY_BOUNDS_TABLE*>(&tableMark_); }

    GRADING_OPTION stored{0, 0};

private:
    std::string title_;
    int tableMark_ = 0;
};

// Collects what goes through the engine's print routine while it lives.
class PrintCapture {
public:
    PrintCapture()
    {
        // The text is shared by all captures, so starting a second one also empties what the first
        // has collected.
        text().clear();
        previous_ = GetPrintFunction();
        SetPrintFunction(&Print);
    }
    // Puts back the routine found at the start, so nested captures must end in reverse order.
    ~PrintCapture() { SetPrintFunction(previous_); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    // Static because the print routine is a plain function pointer and cannot carry an object.
    static std::string& text()
    {
        static std::string collected;
        return collected;
    }

private:
    __attribute__((format(printf, 1, 2))) static int Print(const char* format, ...)
    {
        // A longer text is cut to 1023 characters, while the returned length is the uncut one: a
        // line of 1500 adds 1023 characters and returns 1500.
        char buffer[1024];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text() += buffer;
        return n;
    }

    PRINT_FUNCTION previous_;
};

// Every registry empty before and after each test.
class RegistryTest : public ::testing::Test {
protected:
    // Clearing beforehand as well keeps appraisers registered outside this fixture from reaching
    // the test.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        DestroyAllDiamondAppraisers();
        DestroyAllParameterAppraisers();
        DestroyAllSymmetryAppraisers();
    }
};

}  // namespace dtest
