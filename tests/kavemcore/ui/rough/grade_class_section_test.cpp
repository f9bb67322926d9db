// The appraiser and grade class section on a test panel, drawn on the
// memory screen: the spins' colours, the class rows and their states, the
// boxes and the buttons.

#include "DesktopTestSupport.h"

#include "../../../common/GradingStub.h"
#include "../../../common/PrintCapture.h"
#include "../../../common/TempFolder.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "appraise/ParameterDiscount.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/rough/GradeClasses.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ValueFields.h"

#include "platform/Paths.h"
#include "ui/rough/RoughClassification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace grade_class_section_test {

// An appraiser of n classes ("VS1" .. for 1 .. n-2) in colours 100 + i,
// with or without intervals, an associated name and a safe-zone option.
class SectionAppraiser : public vt_test::GradingStub {
public:
    SectionAppraiser(const char* name, int n, bool intervals = true) : name_(name), n_(n), intervals_(intervals)
    {
        for (int i = 1; i <= n - 2; ++i)
            names_.push_back("VS" + std::to_string(i));
    }
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == 3) {
            inout = n_;
            return 1;
        }
        if (kind == KIND_COLOUR && coloured && inout >= 0 && inout < n_) {
            inout = 100 + inout;
            return 1;
        }
        return 0;
    }
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != 12 || value < 1 || value > static_cast<int>(names_.size()))
            return 0;
        out = names_[static_cast<size_t>(value - 1)].c_str();
        return 1;
    }
    int valueText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_ASSOCIATED || associated.empty())
            return 0;
        out = associated.c_str();
        return 1;
    }
    int reservedB() override { return intervals_ ? 1 : 0; }
    const char* title() override { return name_.c_str(); }
    bool setOption(intptr_t value, int code) override
    {
        options[code] = static_cast<int>(value);
        return true;
    }
    bool getOption(void* out, int code) override
    {
        if (code != 36 || !hasZone)
            return false;
        *static_cast<int32_t*>(out) = options[36];
        return true;
    }
    std::map<int, int> options;
    std::string associated;
    bool coloured = true;
    bool hasZone = false;

private:
    std::vector<std::string> names_;
    std::string name_;
    int n_;
    bool intervals_;
};

// A price list of four colours and clarities per cut, kept per cut.
class CutPriceList final : public DiamondAppraiser {
public:
    explicit CutPriceList(const char* name, bool marked = false) : name_(name), marked_(marked) {}
    int gradeText(const char*& out, int kind, DIAMOND_PRICE* cut) override
    {
        static const char* const kColours[] = {"?", "D", "E", "F", "G"};
        static const char* const kClarities[] = {"?", "IF", "VVS1", "VS1", "SI1"};
        int v = 0;
        if (!gradeValue(v, kind, cut))
            return 0;
        out = kind == GRADE_COLOUR ? kColours[v] : kClarities[v];
        return 1;
    }
    int gradeValue(int& out, int kind, DIAMOND_PRICE* cut) override
    {
        if (kind == 37) {
            out = marked_ ? 1 : 0;
            return 1;
        }
        if (kind != GRADE_COLOUR && kind != GRADE_CLARITY)
            return 0;
        auto it = grades.find({cut, kind});
        out = it == grades.end() ? 1 : it->second;
        return 1;
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int value, int kind, DIAMOND_PRICE* cut) override
    {
        grades[{cut, kind}] = value;
        return 1;
    }
    int optionCount(int& count, int, DIAMOND_PRICE*) override
    {
        count = 4;
        return 1;
    }
    double pricePerCarat(DIAMOND_PRICE*) override { return 1000; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 5; }
    const char* name() override { return name_.c_str(); }

    std::map<std::pair<DIAMOND_PRICE*, int>, int> grades;

private:
    std::string name_;
    bool marked_;
};

// The two cuts the section reads; never looked into.
alignas(8) char gCuts[2][8];
DIAMOND_PRICE* Cut(int diamond)
{
    return reinterpret_cast<DIAMOND_PRICE*>(gCuts[diamond - 1]);
}

int gAppraiserEvents = 0;
int gClassEvents = 0;
void CountAppraisers(void*, void*)
{
    ++gAppraiserEvents;
}
void CountClasses(void*, void*)
{
    ++gClassEvents;
}

// A figure on the figure list counting its updates; a diamond or not.
class CountingFigure : public FIGURE_ENTRY {
public:
    explicit CountingFigure(bool diamond) : diamond_(diamond) {}
    int getType() const override { return diamond_ ? DIAMOND_ENTRY_TYPE : FIGURE_ENTRY::getType(); }
    void update() override { ++updates; }
    int updates = 0;

private:
    bool diamond_;
};

// The system's data folder for a test's time.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& path)
    {
        const char* old = std::getenv("VT_DATA_HOME");
        had_ = old != nullptr;
        saved_ = old ? old : "";
        ::setenv("VT_DATA_HOME", path.c_str(), 1);
    }
    ~ScopedDataFolder()
    {
        if (had_)
            ::setenv("VT_DATA_HOME", saved_.c_str(), 1);
        else
            ::unsetenv("VT_DATA_HOME");
    }

private:
    bool had_;
    std::string saved_;
};

std::vector<std::pair<void*, bool>> gLowerCalls;
void LowerSection(void* argument, bool show)
{
    gLowerCalls.emplace_back(argument, show);
}

class GradeClassSectionTest : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        DestroyAllParameterAppraisers();
        DestroyAllDiamondAppraisers();
        ClearGradeClassSets();
        SetGradeClassValue(2);
        SetParameterDiscountSwitch(false);
        gAppraiserEvents = gClassEvents = 0;
        gLowerCalls.clear();
        AddEventListener(EVENT_APPRAISER_CHANGED, &gAppraiserEvents, &CountAppraisers);
        AddEventListener(EVENT_GRADE_CLASS_CHANGED, &gClassEvents, &CountClasses);
        previous_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        section_.reset();
        if (panel_)
            PANEL::destroy(panel_);
        SetGradeSectionCutSource(nullptr);
        RemoveEventListener(EVENT_APPRAISER_CHANGED, &gAppraiserEvents);
        RemoveEventListener(EVENT_GRADE_CLASS_CHANGED, &gClassEvents);
        SetErrorPrintFunction(previous_);
        DestroyAllParameterAppraisers();
        DestroyAllDiamondAppraisers();
        ClearGradeClassSets();
        SetGradeClassValue(2);
        SetParameterDiscountSwitch(false);
        DesktopTest::TearDown();
    }
    SectionAppraiser* add(const char* name, int n, bool intervals = true)
    {
        appraisers_.push_back(std::make_unique<SectionAppraiser>(name, n, intervals));
        AddParameterAppraiser(appraisers_.back().get(), nullptr, nullptr);
        return appraisers_.back().get();
    }
    // The section on a new test panel, shown.
    GRADE_CLASS_SECTION* open()
    {
        section_.reset();
        if (panel_)
            PANEL::destroy(panel_);
        panel_ = new EDIT_PANEL(nullptr, 100, 40, 512, 454, "Section");
        panel_->show(1);
        section_ = std::make_unique<GRADE_CLASS_SECTION>(panel_);
        return section_.get();
    }
    // How often each colour is drawn inside the control (2-pixel rim left
    // out), on the screen.
    std::map<int, int> coloursIn(const Control* c, int rim = 2)
    {
        PaintWholeDesktop();
        const DesktopWindow* w = panel_->getWindow();
        std::map<int, int> counts;
        for (int y = c->box.top + rim; y <= c->box.bottom - rim; ++y)
            for (int x = c->box.left + rim; x <= c->box.right - rim; ++x)
                ++counts[Pixel(w->left + x, w->top + y)];
        return counts;
    }
    static std::string shown(const EDIT* field) { return field->getValue(); }

    std::vector<std::unique_ptr<SectionAppraiser>> appraisers_;
    EDIT_PANEL* panel_ = nullptr;
    std::unique_ptr<GRADE_CLASS_SECTION> section_;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(GradeClassSectionTest, TheIntervalsSpinWarnsInColour188ForAnAppraiserWithoutIntervals)
{
    struct Case {
        bool intervals;
        int drawn;
        int absent;
    };
    for (const Case& c : {Case{false, GRADE_SECTION_WARNING, GRADE_SECTION_TEXT},
                          Case{true, GRADE_SECTION_TEXT, GRADE_SECTION_WARNING}}) {
        DestroyAllParameterAppraisers();
        ClearGradeClassSets();
        add("Grid", 5, c.intervals);
        GRADE_CLASS_SECTION* s = open();
        EXPECT_EQ(shown(s->intervals), "Grid");
        std::map<int, int> counts = coloursIn(s->intervals->textBox);
        EXPECT_GT(counts[c.drawn], 0) << c.intervals;
        EXPECT_EQ(counts[c.absent], 0) << c.intervals;
    }
}

TEST_F(GradeClassSectionTest, TheClassSpinTakesTheAppraisersClassColourFromTwoOn)
{
    SectionAppraiser* grid = add("Grid", 6);
    GRADE_CLASS_SECTION* s = open();
    struct Case {
        int value;
        bool coloured;
        const char* text;
        int drawn;
    };
    // Value v shows class name v - 1 in the colour of class v - 1.
    for (const Case& c : {Case{2, true, "VS1", 101}, Case{4, true, "VS3", 103}, Case{3, false, "VS2", 188},
                          Case{1, true, "Auto", 188}, Case{0, true, "Fixed parameters", 188},
                          Case{-1, true, "Selected", 188}}) {
        grid->coloured = c.coloured;
        SetGradeClassValue(c.value);
        s->refreshGradeClassSection();
        EXPECT_EQ(shown(s->gradeClass), c.text);
        std::map<int, int> counts = coloursIn(s->gradeClass->textBox);
        EXPECT_GT(counts[c.drawn], 0) << c.value;
        for (int other : {101, 102, 103, 188, 187}) {
            if (other != c.drawn) {
                EXPECT_EQ(counts[other], 0) << c.value << " " << other;
            }
        }
    }
}

TEST_F(GradeClassSectionTest, ClassRowsAreDrawnEnabledOnlyWithSelected)
{
    add("Grid", 5);
    GRADE_CLASS_SECTION* s = open();
    // Rows for classes 1 .. 4: "Auto", then the names of classes 1 .. 3.
    ASSERT_EQ(s->firstRows.size(), 4u);
    ASSERT_EQ(s->secondRows.size(), 4u);
    EXPECT_STREQ(s->firstRows[0]->getText(), "Auto");
    EXPECT_STREQ(s->secondRows[3]->getText(), "VS3");
    EXPECT_EQ(s->secondRows[2]->value, 3);
    struct Case {
        int value;
        bool enabled;
        int ticked;  // the one row ticked in both lists (-1 none)
    };
    // A new set allows class 2 for both diamonds.
    for (const Case& c : {Case{-1, true, 2}, Case{0, false, -1}, Case{1, false, 1}, Case{3, false, 3}}) {
        SetGradeClassValue(c.value);
        RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
        for (size_t r = 0; r < 4; ++r) {
            const int i = static_cast<int>(r) + 1;
            EXPECT_EQ(s->firstRows[r]->isEnabled(), c.enabled) << c.value << " " << i;
            EXPECT_EQ(s->firstRows[r]->isChecked(), i == c.ticked) << c.value << " " << i;
            EXPECT_EQ(s->secondRows[r]->isChecked(), i == c.ticked) << c.value << " " << i;
            // A row's label is drawn in 178, disabled in 182.
            for (const Control* row : {static_cast<Control*>(s->firstRows[r]), static_cast<Control*>(s->secondRows[r])}) {
                std::map<int, int> counts = coloursIn(row, 0);
                EXPECT_EQ(counts[178] > 0, c.enabled) << c.value << " " << i;
                EXPECT_EQ(counts[182] > 0, !c.enabled) << c.value << " " << i;
            }
        }
    }
}

TEST_F(GradeClassSectionTest, TickingBoxesAndChoosingAButtonSetTheSetsFlags)
{
    SectionAppraiser* grid = add("Grid", 5);
    SetGradeClassValue(GRADE_CLASS_SELECTED);
    GRADE_CLASS_SECTION* s = open();
    GRADE_FLAG_TABLE* set = GetGradeClassSet(grid);
    gClassEvents = 0;
    s->firstRows[3]->click();  // class 4 for the first diamond
    s->firstRows[1]->click();  // class 2 no longer
    EXPECT_EQ(set->flags, (std::vector<int>{0, 0, 2, 0, 1}));
    EXPECT_EQ(gClassEvents, 2);
    s->secondRows[0]->click();  // only class 1 for the second diamond
    EXPECT_EQ(set->flags, (std::vector<int>{0, 2, 0, 0, 1}));
    EXPECT_TRUE(s->secondRows[0]->isChecked());
    EXPECT_FALSE(s->secondRows[1]->isChecked());
    EXPECT_EQ(gClassEvents, 3);
    std::unique_ptr<GradeClassSelection> choice(MakeGradeClassSelection());
    ASSERT_EQ(choice->count(1), 1);
    EXPECT_EQ(choice->at(1, 0), 4);
    ASSERT_EQ(choice->count(2), 1);
    EXPECT_EQ(choice->at(2, 0), 1);
}

TEST_F(GradeClassSectionTest, TheClassSpinStaysInRangeAndShowsTheLowerSectionForSelectedAndFixed)
{
    add("Grid", 5);
    GRADE_CLASS_SECTION* s = open();
    s->setLowerSectionHandler(&LowerSection, this);
    SetGradeClassValue(0);
    s->refreshGradeClassSection();
    gClassEvents = 0;
    s->gradeClass->stepBy(-1);
    EXPECT_EQ(GradeClassValue(), -1);
    s->gradeClass->stepBy(-1);  // clamped
    EXPECT_EQ(GradeClassValue(), -1);
    EXPECT_EQ(shown(s->gradeClass), "Selected");
    SetGradeClassValue(4);
    s->refreshGradeClassSection();
    s->gradeClass->stepBy(1);
    EXPECT_EQ(GradeClassValue(), 4);
    EXPECT_EQ(shown(s->gradeClass), "VS3");
    EXPECT_EQ(gClassEvents, 3);
    ASSERT_EQ(gLowerCalls.size(), 3u);
    EXPECT_TRUE(gLowerCalls[0].second);
    EXPECT_TRUE(gLowerCalls[1].second);
    EXPECT_FALSE(gLowerCalls[2].second);
    EXPECT_EQ(gLowerCalls[0].first, this);
}

TEST_F(GradeClassSectionTest, TheIntervalsSpinChoosesTheIntervalAndTheAssociatedAppraiser)
{
    SectionAppraiser* a = add("First", 5);
    SectionAppraiser* b = add("Second", 5);
    SectionAppraiser* c = add("Third", 4);
    b->associated = "First";  // same classes: becomes the optimisation appraiser
    c->associated = "First";  // other classes: Third optimises itself
    GRADE_CLASS_SECTION* s = open();
    EXPECT_FALSE(s->appraiser->isReadOnly());  // First and Second share classes
    gAppraiserEvents = 0;
    s->intervals->stepBy(1);
    EXPECT_EQ(CurrentParameterAppraiser(), b);
    EXPECT_EQ(OptimizationAppraiser(), a);
    EXPECT_EQ(shown(s->intervals), "Second");
    EXPECT_EQ(shown(s->appraiser), "First");
    s->intervals->stepBy(1);
    EXPECT_EQ(CurrentParameterAppraiser(), c);
    EXPECT_EQ(OptimizationAppraiser(), c);
    EXPECT_TRUE(s->appraiser->isReadOnly());  // nothing else has Third's classes
    EXPECT_EQ(gAppraiserEvents, 2);
    // The rows follow the new interval appraiser's set.
    EXPECT_EQ(s->firstRows.size(), 3u);
}

TEST_F(GradeClassSectionTest, WithOneAppraiserTheAppraiserSpinIsDisabled)
{
    add("Only", 5);
    GRADE_CLASS_SECTION* s = open();
    EXPECT_TRUE(s->appraiser->isReadOnly());
    EXPECT_FALSE(s->appraiser->bar->up->isEnabled());
}

TEST_F(GradeClassSectionTest, TheBoxesSetTheOptionsOfEveryAppraiser)
{
    SectionAppraiser* a = add("First", 5);
    SectionAppraiser* b = add("Second", 5);
    GRADE_CLASS_SECTION* s = open();
    // Without option 36 the box and "..." are disabled and unticked.
    EXPECT_FALSE(s->safeZone->isEnabled());
    EXPECT_FALSE(s->safeZone->isChecked());
    EXPECT_FALSE(s->appraiserPanelButton->isEnabled());
    a->hasZone = true;
    a->options[36] = 1;
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    EXPECT_TRUE(s->safeZone->isEnabled());
    EXPECT_TRUE(s->safeZone->isChecked());
    // "..." also needs the appraiser's description, which this one lacks.
    EXPECT_FALSE(s->appraiserPanelButton->isEnabled());
    gAppraiserEvents = 0;
    s->safeZone->click();
    EXPECT_EQ(a->options[36], 0);
    EXPECT_EQ(b->options[36], 0);
    EXPECT_FALSE(s->safeZone->isChecked());

    s->externalSpread->click();
    EXPECT_TRUE(ParameterDiscountSwitch());
    EXPECT_EQ(a->options[33], 0);
    EXPECT_EQ(b->options[33], 0);
    EXPECT_TRUE(s->externalSpread->isChecked());
    s->externalSpread->click();
    EXPECT_FALSE(ParameterDiscountSwitch());
    EXPECT_EQ(b->options[33], 1);
    EXPECT_EQ(gAppraiserEvents, 3);
}

TEST_F(GradeClassSectionTest, TheLimitationsButtonComesOnlyWithItsAppraiser)
{
    add("Grid", 5);
    EXPECT_EQ(open()->limitationsButton, nullptr);
    vt_test::TempFolder data;  // without the document
    ScopedDataFolder scoped(data.path());
    add(LIMITATIONS_APPRAISER, 5);
    GRADE_CLASS_SECTION* s = open();
    ASSERT_NE(s->limitationsButton, nullptr);
    EXPECT_STREQ(s->limitationsButton->getText(), "GIA: Limitations");
    EXPECT_NE(s->limitationsButton->tipText, nullptr);
    // The document is not installed here: a message, nothing opened.
    s->limitationsButton->click();
    EXPECT_NE(vt_test::CapturedPrint().find("GIAVovididovLimitations.pdf"), std::string::npos);
}

TEST_F(GradeClassSectionTest, TheLimitationsButtonOpensTheInstalledDocumentThroughTheDesktop)
{
    // The document in the data folder, and an opener on PATH that writes
    // what it was given.
    vt_test::TempFolder folder;
    ScopedDataFolder scoped(folder.file("data"));
    const std::string document = platform::dataFilePath(LIMITATIONS_FILE);
    std::ofstream(document) << "%PDF-1.4\n";
    const std::string output = folder.file("args.txt");
    const std::string opener = folder.write("bin/xdg-open", "#!/bin/sh\n"
                                                            "printf '%s\\n' \"$#\" \"$1\" > \"$OPEN_OUTPUT.tmp\"\n"
                                                            "mv \"$OPEN_OUTPUT.tmp\" \"$OPEN_OUTPUT\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    add(LIMITATIONS_APPRAISER, 5);
    GRADE_CLASS_SECTION* s = open();
    ASSERT_NE(s->limitationsButton, nullptr);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", (folder.path() + "/bin:/usr/bin:/bin").c_str(), 1);
    ::setenv("OPEN_OUTPUT", output.c_str(), 1);
    s->limitationsButton->click();
    std::string given;
    for (int i = 0; i < 1000 && given.empty(); ++i) {
        std::ifstream in(output);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            given = text.str();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::setenv("PATH", saved.c_str(), 1);
    ::unsetenv("OPEN_OUTPUT");
    // One argument: the document's own path.
    EXPECT_EQ(given, "1\n" + document + "\n");
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

TEST_F(GradeClassSectionTest, PriceListAndGradeSpinsFollowTheCurrentListAndTheCuts)
{
    add("Grid", 5);
    new CutPriceList("Plain");
    auto* marked = new CutPriceList("Marked", true);
    SelectDiamondAppraiser(0);
    SetGradeSectionCutSource(&Cut);
    GRADE_CLASS_SECTION* s = open();
    EXPECT_EQ(shown(s->priceList), "Plain");
    EXPECT_EQ(coloursIn(s->priceList->textBox)[GRADE_SECTION_MARKED], 0);
    gAppraiserEvents = 0;
    s->priceList->stepBy(1);
    EXPECT_EQ(CurrentDiamondAppraiser(), marked);
    EXPECT_EQ(shown(s->priceList), "Marked");
    EXPECT_GT(coloursIn(s->priceList->textBox)[GRADE_SECTION_MARKED], 0);
    EXPECT_EQ(gAppraiserEvents, 1);

    // The first diamond's colour goes to both cuts; the second spin is
    // made disabled.
    EXPECT_TRUE(s->colour[1]->isReadOnly());
    EXPECT_EQ(shown(s->colour[0]), "D");
    gClassEvents = 0;
    s->colour[0]->stepBy(2);
    EXPECT_EQ((marked->grades[{Cut(1), GRADE_COLOUR}]), 3);
    EXPECT_EQ((marked->grades[{Cut(2), GRADE_COLOUR}]), 3);
    EXPECT_EQ(shown(s->colour[0]), "F");
    EXPECT_EQ(shown(s->colour[1]), "F");
    EXPECT_EQ(gClassEvents, 1);
    // Beyond the list's count: refused, the spin shows the kept grade.
    s->clarity[0]->stepBy(7);
    EXPECT_EQ((marked->grades.count({Cut(1), GRADE_CLARITY})), 0u);
    EXPECT_EQ(shown(s->clarity[0]), "IF");
    EXPECT_EQ(gClassEvents, 1);
}

TEST_F(GradeClassSectionTest, AppraiserChoicesUpdateEveryDiamondFigure)
{
    add("First", 5);
    add("Second", 5);
    new CutPriceList("Plain");
    new CutPriceList("Other");
    GRADE_CLASS_SECTION* s = open();
    CountingFigure diamond(true), crystal(false);
    s->priceList->stepBy(-1);
    EXPECT_EQ(diamond.updates, 1);
    s->intervals->stepBy(1);
    EXPECT_EQ(diamond.updates, 2);
    s->appraiser->stepBy(-1);  // back to First, which shares the classes
    EXPECT_EQ(OptimizationAppraiser(), ParameterAppraiserAt(0));
    EXPECT_EQ(diamond.updates, 3);
    s->externalSpread->click();
    EXPECT_EQ(diamond.updates, 4);
    // The class choice prices nothing again; other figures are left alone.
    s->gradeClass->stepBy(1);
    EXPECT_EQ(diamond.updates, 4);
    EXPECT_EQ(crystal.updates, 0);
    EXPECT_EQ(gAppraiserEvents, 4);
}

TEST_F(GradeClassSectionTest, WithoutAppraisersTheSectionShowsNotAvailable)
{
    GRADE_CLASS_SECTION* s = open();
    EXPECT_EQ(shown(s->intervals), "n/a");
    EXPECT_EQ(shown(s->colour[0]), "n/a");
    EXPECT_TRUE(s->firstRows.empty());
    s->gradeClass->stepBy(1);  // only "Selected" is left
    EXPECT_EQ(GradeClassValue(), -1);
    s->intervals->stepBy(1);  // nothing to choose: refreshed, nothing raised
    EXPECT_EQ(gAppraiserEvents, 0);
}

}  // namespace grade_class_section_test
