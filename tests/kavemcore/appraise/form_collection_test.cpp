// Diamond form collection: name masks, the options, normalisation, the
// similarity test over tsm and tsmx files, the parallel pass, writing the
// kept forms, and SaveBestTSM.

#include "FormTestSupport.h"

#include "Diamond/CalculatorRecords.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "appraise/FormCalculation.h"
#include "appraise/FormCollection.h"
#include "Diamond/RecordBufferArray.h"
#include "document/CalculatorRecordArrays.h"
#include "document/DiamondStorage.h"
#include "mainlib/Console.h"
#include "ui/toolkit/Panel.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gtest_grading;

namespace {

std::vector<char*> Args(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return argv;
}

class FormCollectionTest : public FormTest {
protected:
    // A tsm file of a Brilliant.
    std::string Tsm(const std::string& name, double table, double diameter = 6.5, double pavilion = 0)
    {
        auto model = Brilliant(table, diameter, pavilion);
        const std::string path = folder.file(name);
        EXPECT_TRUE(SaveDiamondObjects(model.get(), path.c_str(), nullptr));
        return path;
    }
    // A tsmx file of a Brilliant per pavilion angle. Forms differ by the
    // depth of their culet: 0.01 rad moves it by about 0.05 mm.
    std::string Tsmx(const std::string& name, const std::vector<double>& pavilions)
    {
        std::vector<RECORD_OBJECT*> records;
        for (double p : pavilions)
            records.push_back(RawCutRecord(Brilliant(0.57, 6.5, p).get()));
        const std::string path = folder.file(name);
        EXPECT_TRUE(WriteRecordContainer(records, path));
        for (RECORD_OBJECT* r : records)
            delete r;
        return path;
    }
    // Runs the command line (after the command name) on this thread.
    std::string Collect(std::vector<std::string> words, int workers = 0)
    {
        words.insert(words.begin(), "CollectDiamondForm");
        std::vector<char*> argv = Args(words);
        FormCollectionOptions options;
        if (ParseFormCollectionOptions(static_cast<int>(argv.size()), argv.data(), options))
            RunFormCollection(options, workers);
        return TakePrinted();
    }
    static int Results(const std::string& printed)
    {
        const size_t at = printed.rfind("Results: ");
        return at == std::string::npos ? -1 : std::atoi(printed.c_str() + at + 9);
    }
};

}  // namespace

TEST(FormNameMask, OneIntegerConversionOnly)
{
    struct Case {
        const char* mask;
        bool required;
        std::optional<std::string> filled;  // with 7
    };
    const Case cases[] = {
        {"Form%i.tsm", true, "Form7.tsm"},
        {"F%03d.tsm", true, "F007.tsm"},
        {"%-3i|", true, "7  |"},
        {"100%%_%i", true, "100%_7"},
        {"plain.tsmx", false, "plain.tsmx"},
        {"plain.tsm", true, std::nullopt},
        {"%s", true, std::nullopt},
        {"%n%i", true, std::nullopt},
        {"%i%i", true, std::nullopt},
        {"%ld", true, std::nullopt},
        {"%.3i", true, std::nullopt},
        {"%99999999i", true, std::nullopt},
        {"end%", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillNameMask(c.mask, 7, c.required), c.filled) << c.mask;
}

TEST_F(FormCollectionTest, HelpPrintsTheTextAndRunsNothing)
{
    for (const char* word : {"/help", "/?", "/HELP"}) {
        std::vector<std::string> words = {"CollectDiamondForm", "/add", "x.tsm", word, "/add", "y.tsm"};
        std::vector<char*> argv = Args(words);
        EXPECT_EQ(CollectDiamondFormCommand(static_cast<int>(argv.size()), argv.data()), 0);
        WaitForFormCollections();
        EXPECT_EQ(TakePrinted(),
                  "Collect Diamond Form\nParameters:\n"
                  "\t/add File         : Add diamond from File\n"
                  "\t/collect File     : Add diamond from File using criteria\n"
                  "\t/distance Value   : Value is maximum distance for similar diamond\n"
                  "\t/diameter Value   : Использовать нормировку по диаметру Value в миллиметрах\n"
                  "\t/weight Value     : Использовать нормировку по массе Value в каратах\n"
                  "\t/disablenorm      : Не использовать нормировку\n"
                  "\t/out Mask         : Вывести все имеющиеся бриллианты\n"
                  "\t/outx File        : Вывести все имеющиеся бриллианты в один файл\n"
                  "\nUsage: /add Form1.tsm /collect Form2.tsm /collect Forms.tsmx\n"
                  "Default: /diameter 6\n")
            << word;
    }
}

TEST_F(FormCollectionTest, CommandsAreBoundAndTheBareCommandCollectsNothingOnItsThread)
{
    const CONSOLE_COMMAND* collect = FindConsoleCommand("CollectDiamondForm");
    const CONSOLE_COMMAND* save = FindConsoleCommand("SaveBestTSM");
    ASSERT_NE(collect, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(collect->handler, &CollectDiamondFormCommand);
    EXPECT_EQ(collect->minimumArgs, 1);
    EXPECT_EQ(save->handler, &SaveBestTSMCommand);
    EXPECT_EQ(save->minimumArgs, 2);

    std::vector<std::string> words = {"CollectDiamondForm"};
    std::vector<char*> argv = Args(words);
    EXPECT_EQ(CollectDiamondFormCommand(1, argv.data()), 0);
    WaitForFormCollections();
    EXPECT_EQ(TakePrinted(), "Results: 0 diamonds\n");
}

TEST_F(FormCollectionTest, OptionsAreReadInOrderAndRefusedMasksLeftOut)
{
    std::vector<std::string> words = {"CollectDiamondForm", "/ADD", "a.tsm", "/distance", "  0.25mm", "/weight",
                                      "x", "/bogus", "/disablenorm", "/out", "F%s.tsm", "/outstring", "F%i.tsm",
                                      "/outx", "all.tsmx", "/collect"};
    std::vector<char*> argv = Args(words);
    FormCollectionOptions options;
    ASSERT_TRUE(ParseFormCollectionOptions(static_cast<int>(argv.size()), argv.data(), options));
    const PrintedParts out = TakePrintedParts();
    EXPECT_NE(out.errors.find("/out: the mask \"F%s.tsm\" must hold one %i or %d"), std::string::npos) << out.errors;
    ASSERT_EQ(options.entries.size(), 6u);
    const int kinds[] = {FORM_OPTION_ADD,     FORM_OPTION_DISTANCE,  FORM_OPTION_WEIGHT,
                         FORM_OPTION_NO_NORM, FORM_OPTION_OUTSTRING, FORM_OPTION_OUTX};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(options.entries[i].kind, kinds[i]) << i;
    EXPECT_DOUBLE_EQ(options.entries[1].number, 0.25);
    EXPECT_DOUBLE_EQ(options.entries[2].number, 0.0);
    EXPECT_EQ(options.entries[4].text, "F%i.tsm") << "kept as typed";
    EXPECT_TRUE(std::filesystem::path(options.entries[0].text).is_absolute());
    EXPECT_EQ(options.entries[5].text, folder.file("all.tsmx")) << "an output goes to the data folder";
}

TEST_F(FormCollectionTest, TheSameTsmCollectedTwiceKeepsOneForm)
{
    const std::string a = Tsm("a.tsm", 0.55, 6.5, 0.70);
    const std::string b = Tsm("b.tsm", 0.55, 6.5, 0.76);
    const std::string printed = Collect({"/collect", a, "/collect", a, "/collect", b, "/add", a});
    EXPECT_NE(printed.find("Collect file " + a + " (current 0)\nCollect file " + a + " (current 1)\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(Results(printed), 3) << "added without the test: " << printed;
}

TEST_F(FormCollectionTest, DistanceAppliesToTheFilesAfterIt)
{
    // b differs from a by a few micrometres.
    const std::string a = Tsm("a.tsm", 0.55);
    const std::string b = Tsm("b.tsm", 0.5505);
    struct Case {
        std::vector<std::string> words;
        int forms;
    };
    const Case cases[] = {
        {{"/collect", a, "/collect", b}, 1},
        {{"/distance", "0.0001", "/collect", a, "/collect", b}, 2},
        {{"/collect", a, "/distance", "0.0001", "/collect", b}, 2},
        {{"/collect", a, "/collect", b, "/distance", "0.0001"}, 1},
    };
    for (const Case& c : cases) {
        const std::string printed = Collect(c.words);
        EXPECT_EQ(Results(printed), c.forms) << printed;
    }
    EXPECT_NE(Collect({"/distance", "0.0001"}).find("Distance 0.000\n"), std::string::npos);
}

TEST_F(FormCollectionTest, NormalisationSetsTheSizeOfWhatIsWritten)
{
    const std::string big = Tsm("big.tsm", 0.57, 8.0);
    struct Case {
        std::vector<std::string> options;
        const char* printed;
        double diameter;  // 0: check the mass
        double mass;
    };
    const Case cases[] = {
        {{}, "", 6.0, 0},
        {{"/disablenorm"}, "Disable\n", 8.0, 0},
        {{"/diameter", "5"}, "Diameter 5.000\n", 5.0, 0},
        {{"/weight", "1"}, "Weight 1.000\n", 0, 1.0},
    };
    int run = 0;
    for (const Case& c : cases) {
        const std::string dir = folder.file("out" + std::to_string(run++));
        std::vector<std::string> words = c.options;
        for (const std::string& w : {std::string("/add"), big, std::string("/out"), dir + "/F%i.tsm"})
            words.push_back(w);
        const std::string printed = Collect(words);
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        std::unique_ptr<DIAMOND_PRICE> written(LoadCutFile((dir + "/F1.tsm").c_str()));
        ASSERT_NE(written, nullptr) << dir;
        if (c.diameter > 0)
            EXPECT_NEAR(Value(*written, 1), c.diameter, 1e-9) << c.printed;
        else
            EXPECT_NEAR(written->mass(), c.mass, 1e-6) << c.printed;
    }
}

TEST_F(FormCollectionTest, TsmxFilesAreCollectedAndWrittenAsOneContainer)
{
    const std::string many = Tsmx("many.tsmx", {0.70, 0.7005, 0.76, 0.7001, 0.82});
    const std::string out = folder.file("kept.tsmx");
    EXPECT_EQ(Results(Collect({"/collect", many, "/outx", out})), 3);
    EXPECT_EQ(Results(Collect({"/add", many})), 5);
    // What /outx wrote reads back as the same three forms.
    EXPECT_EQ(Results(Collect({"/collect", out, "/collect", many})), 3);
    EXPECT_EQ(Results(Collect({"/add", out})), 3);
}

TEST_F(FormCollectionTest, UnreadableOrDamagedFilesAreSkipped)
{
    const std::string good = Tsmx("good.tsmx", {0.70, 0.76, 0.82});
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    const std::string cut = folder.write("cut.tsmx", bytes.substr(0, bytes.size() / 2));
    const std::string junk = folder.write("junk.tsmx", std::string(200, '\x7f'));
    const std::string junkTsm = folder.write("junk.tsm", "TITLE 02" + std::string(40, '\xff'));
    const std::string empty = folder.write("empty.tsm", "");
    for (int workers : {0, 2}) {
        const std::string printed = Collect({"/collect", folder.file("none.tsm"), "/add", folder.file("none.tsmx"),
                                             "/collect", cut, "/add", cut, "/collect", junk, "/add", junkTsm,
                                             "/collect", empty},
                                            workers);
        const int forms = Results(printed);
        EXPECT_GE(forms, 0) << printed;
        EXPECT_LE(forms, 6) << printed;
    }
}

TEST_F(FormCollectionTest, OutstringListsTheNamesInLinesOfAtMost120Characters)
{
    const std::string three = Collect({"/add", Tsmx("three.tsmx", {0.70, 0.76, 0.82}), "/outstring", "Form%i.tsm"});
    EXPECT_NE(three.find(" (current 0)\n    Form1.tsm Form2.tsm Form3.tsm \nResults: 3 diamonds\n"), std::string::npos)
        << three;

    std::vector<double> pavilions;
    for (int i = 0; i < 40; ++i)
        pavilions.push_back(0.66 + 0.005 * i);
    const std::string printed = Collect({"/add", Tsmx("forty.tsmx", pavilions), "/outstring", "Form%i.tsm"});
    std::istringstream lines(printed);
    std::string line, names;
    std::vector<std::string> listed;
    std::getline(lines, line);  // "Add file ..."
    while (std::getline(lines, line) && line.rfind("Results", 0) != 0) {
        ASSERT_EQ(line.rfind("   ", 0), 0u) << line;
        listed.push_back(line);
    }
    ASSERT_GE(listed.size(), 3u) << printed;
    for (size_t i = 0; i + 1 < listed.size(); ++i) {
        EXPECT_GT(listed[i].size(), 122u) << listed[i];
        EXPECT_EQ(listed[i].substr(listed[i].size() - 2), " \\") << listed[i];
        names += listed[i].substr(3, listed[i].size() - 5);
    }
    EXPECT_EQ(listed.back().back(), ' ');
    names += listed.back().substr(3, listed.back().size() - 4);
    std::string expected;
    for (int i = 1; i <= 40; ++i)
        expected += " Form" + std::to_string(i) + ".tsm";
    EXPECT_EQ(names, expected);
}

TEST_F(FormCollectionTest, NextNewFormIsTheSameWithAnyNumberOfWorkers)
{
    const std::string many = Tsmx("many.tsmx", {0.7001, 0.7005, 0.76, 0.7002, 0.80, 0.7003});
    RECORD_BUFFER_ARRAY items;
    ASSERT_GT(LoadRecordsFromFile(&items, many.c_str()), 0);
    FormCollectionOptions options;
    for (int workers : {-1, 0, 1, 2, 8}) {
        auto* collector = new FormCollector(0.1);
        collector->setWorkers(workers);
        collector->addForm(NormaliseForm(options, Brilliant(0.57, 6.5, 0.70).release()));
        int start = 0;
        std::vector<double> found;
        DIAMOND_PRICE* next = nullptr;
        while (collector->nextNewForm(start, next, items, options)) {
            found.push_back(Value(*next, 4));
            delete next;
            std::unique_ptr<DIAMOND_PRICE> before(ModelOfRecord(items.record(start - 1)));
            ASSERT_NE(before, nullptr);
            EXPECT_NEAR(Value(*before, 4), found.back(), 1e-9) << "start moves past the item found";
        }
        ASSERT_EQ(found.size(), 2u) << workers;
        EXPECT_NEAR(found[0], 0.76, 1e-9) << workers;
        EXPECT_NEAR(found[1], 0.80, 1e-9) << workers;
        EXPECT_EQ(collector->formCount(), 1) << "a pass adds nothing itself";
        collector->Release();
    }
    TakePrinted();
}

TEST_F(FormCollectionTest, SimilarityIsTheBandAroundTheSurface)
{
    FormCollectionOptions options;
    auto* collector = new FormCollector(0.1);
    EXPECT_FALSE(collector->isSimilarToAnyForm(Brilliant(0.55).get())) << "no form yet";
    collector->addForm(NormaliseForm(options, Brilliant(0.55).release()));
    struct Case {
        double diameter;
        bool similar;
    };
    // A larger copy moves every vertex outwards by up to (d - 6) / 2 and
    // more than (d - 6) x 0.3.
    const Case cases[] = {{6.0, true}, {6.05, true}, {6.5, false}, {5.5, false}};
    for (const Case& c : cases) {
        auto d = Brilliant(0.55, c.diameter);
        EXPECT_EQ(collector->isSimilarToAnyForm(d.get()), c.similar) << c.diameter;
    }
    collector->setDistance(0.0);
    EXPECT_FALSE(collector->isSimilarToAnyForm(Brilliant(0.55, 6.0).get()))
        << "no point lies from 0 up to below 0";
    collector->Release();
    EXPECT_EQ(TakePrinted(), "Results: 1 diamonds\n");
}

namespace {

class SaveBestTest : public FormCollectionTest {
protected:
    MARKING* Solution(double table, double diameter, double price)
    {
        auto* storage = new DIAMOND_STORAGE(Brilliant(table, diameter).release());
        storage->price = price;
        storage->mass = storage->model->mass();  // as a placed figure gives it
        auto* marking = new MARKING;
        marking->addDiamond(storage);
        return marking;
    }
    double SavedTable(const std::string& name)
    {
        std::unique_ptr<DIAMOND_PRICE> saved(LoadCutFile(folder.file(name).c_str()));
        return saved ? Value(*saved, 7) : -1;
    }
    int Save(const char* name)
    {
        std::vector<std::string> words = {"SaveBestTSM", name};
        std::vector<char*> argv = Args(words);
        return SaveBestTSMCommand(2, argv.data());
    }
};

}  // namespace

TEST_F(SaveBestTest, WritesTheBestByPriceThenByThirdValue)
{
    EXPECT_EQ(Save("none.tsm"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.tsm"))) << "no marking panel";

    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    Save("empty.tsm");
    EXPECT_FALSE(std::filesystem::exists(folder.file("empty.tsm"))) << "no solution";

    panel->addSolutionRow(Solution(0.55, 6.0, 100.0));
    panel->addSolutionRow(Solution(0.56, 6.5, 100.0000001));  // as dear, larger
    panel->addSolutionRow(Solution(0.57, 7.0, 99.0));
    panel->addSolutionRow(Solution(0.58, 6.5, 100.0));  // as good as the second: the first wins
    Save("best.tsm");
    EXPECT_NEAR(SavedTable("best.tsm"), 0.56, 1e-9);

    panel->addSolutionRow(Solution(0.59, 5.0, 200.0));
    Save("dearest.tsm");
    EXPECT_NEAR(SavedTable("dearest.tsm"), 0.59, 1e-9);

    auto* bare = new MARKING;
    panel.reset(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    panel->addSolutionRow(bare);
    Save("bare.tsm");
    EXPECT_FALSE(std::filesystem::exists(folder.file("bare.tsm"))) << "the best has no diamond";
}
