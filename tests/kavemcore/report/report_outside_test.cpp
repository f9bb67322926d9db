// The printer interface's shared behaviour (definitions, picture files) and
// the printers for outside programs: the parameter file with the program it
// starts, and the parameter table growing by one column per report.

#include "../glue_vc/GlueTestSupport.h"
#include "ReportTestSupport.h"
#include "platform/Process.h"
#include "report/ReportPicture.h"
#include "report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace report_outside_test {

using report_support::ReadAll;
using report_support::Sink;

// A shell command's standard output, or empty when it failed.
std::string Output(const std::string& program, const std::vector<std::string>& argv, const std::string& folder)
{
    const std::string out = folder + "/output.txt";
    // The shell receives the program as $0 and the arguments as "$@", so a delimiter such as # or
    // an awk program needs no quoting. The output path alone is written into the command text.
    std::vector<std::string> args{"/bin/sh", "-c", "\"$0\" \"$@\" > \"" + out + "\"", program};
    // argv[0] is left out because the program's path already stands in that place as $0.
    args.insert(args.end(), argv.begin() + 1, argv.end());
    if (platform::runProcess("/bin/sh", args) != 0)
        return "";
    std::string text = ReadAll(out);
    std::filesystem::remove(out);
    return text;
}

using report_support::Printer;

TEST(ReportDefinitions, KindsAreUpperCasedAndNullPrintersIgnored)
{
    TempDir dir;
    const std::string path =
        dir.write("view.ini", "[General]\nReportType=roughrtfview\nVisibleName=View\nCuttingType=Round\n");
    std::string type, name, cutting;
    EXPECT_TRUE(ReadReportDefinition(path.c_str(), &type, &name, &cutting));
    // The report type and the cutting come back in upper case, while the visible name keeps its
    // spelling.
    EXPECT_EQ(type, "ROUGHRTFVIEW");
    EXPECT_EQ(name, "View");
    EXPECT_EQ(cutting, "ROUND");
    EXPECT_FALSE(ReadReportDefinition((dir.path() + "/none.ini").c_str(), &type, &name, &cutting));
    // The strings still held the first file's values, so the empty sum shows that a failed read
    // clears them instead of leaving an earlier definition behind.
    EXPECT_EQ(type + name + cutting, "");
    DestroyReportPrinter(nullptr);
    // The file printers' factories make the kinds they name.
    Printer numbers(CreateNumericalParametersPrinter(nullptr)), table(CreateParameterTablePrinter(nullptr));
    EXPECT_NE(dynamic_cast<NUMERICAL_PARAMETERS_PRINTER*>(numbers.get()), nullptr);
    EXPECT_NE(dynamic_cast<PARAMETER_TABLE_PRINTER*>(table.get()), nullptr);
    EXPECT_EQ(numbers->load(nullptr), 1);
}

// The slot of a virtual operation: the Itanium form of a pointer to one is
// 1 + its byte offset in the table.
template <class F>
long SlotOf(F operation)
{
    // In the Itanium form a pointer to a member function is two words, the function word and an
    // adjustment of this. Where the size differs, the decoding below would mean nothing, so the
    // build stops here.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t word = 0;
    // The language has no cast from a member pointer to an integer, so the first word is copied
    // out. With 8-byte pointers the third operation has byte offset 16 and is stored as 17; (17 -
    // 1) / 8 gives slot 2.
    std::memcpy(&word, &operation, sizeof word);
    return static_cast<long>((word - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

TEST(ReportDefinitions, PrinterOperationsKeepTheirSlots)
{
    // The numbers follow the order of declaration, so a virtual operation added or moved ahead of
    // one of these shifts the later ones and fails here. Callers built against the old order would
    // then reach the wrong operation.
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::load), 0);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::run), 1);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::setParameter), 2);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::createPicture), 3);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::insertPicture), 4);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::releasePicture), 5);
    EXPECT_EQ(SlotOf(&REPORT_PRINTER::exportModel), 6);
    // The destructor's two entries come next, then the file printers' own.
    EXPECT_EQ(SlotOf(&REPORT_PRINTER_BASE::readPathKey), 9);
}

// Loads one definition whose sections are the cases: which key names the file, which sizes are
// given, and which sections must be refused.
class ReportFilePictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        definition_ = dir_.write("export.ini",
                                 "[FileNames]\nParameterValues=params.ini\n"
                                 "[OnlyName]\nFileName=plain.bmp\n"
                                 "[Both]\nFileName=plain.bmp\nFileNameBMP=chosen.bmp\n"
                                 "[NoFile]\nWidth=100\n"
                                 "[ZeroWidth]\nFileNameBMP=a.bmp\nWidth=0\n"
                                 "[NoSize]\nFileNamePNG=a.png\n"
                                 "[Emf]\nFileNameEMF=front.emf\nWidth=120\nHeight=80\n"
                                 "[EmfAndBmp]\nFileNameEMF=two.emf\nFileNameBMP=two.bmp\nWidth=60\nHeight=60\n");
        ASSERT_EQ(printer_.load(definition_.c_str()), 0);
    }
    // The section's device, drawn on; null when there is none.
    FILE_PICTURE* picture(const char* section, int* result)
    {
        // Starts as null so that a refused request comes out as null: the cast at the end passes
        // null through.
        REPORT_PICTURE* made = nullptr;
        *result = printer_.createPicture(&made, section);
        // An empty drawing has no extent and gives no picture, so something must be drawn before
        // an insert can write a file.
        if (made)
            made->drawRectangle(0, 0, 3000, 2000);
        return dynamic_cast<FILE_PICTURE*>(made);
    }

    TempDir dir_;
    std::string definition_;
    Sink sink_;
    // Declared after the sink whose address it holds, so it is built later and destroyed earlier.
    NUMERICAL_PARAMETERS_PRINTER printer_{&sink_};
};

TEST_F(ReportFilePictures, SectionsNameTheirFilesAndSizes)
{
    int result = -1;
    FILE_PICTURE* only = picture("OnlyName", &result);
    ASSERT_EQ(result, 0);
    // FileName stands in for the BMP name when the section has no FileNameBMP. The name from the
    // definition is put in upper case, but the folder in front of it keeps its spelling.
    EXPECT_EQ(only->bmpName(), dir_.path() + "/PLAIN.BMP");
    EXPECT_EQ(only->emfName(), "");
    printer_.releasePicture(only);
    FILE_PICTURE* both = picture("Both", &result);
    ASSERT_EQ(result, 0);
    // With both keys present FileNameBMP wins over FileName.
    EXPECT_EQ(both->bmpName(), dir_.path() + "/CHOSEN.BMP");
    printer_.releasePicture(both);

    // Three reasons to refuse: a section without a file name, a width of zero, and a section that
    // does not exist. In each case the answer is 1 and no picture is made.
    for (const char* refused : {"NoFile", "ZeroWidth", "Missing"}) {
        EXPECT_EQ(picture(refused, &result), nullptr) << refused;
        EXPECT_EQ(result, 1) << refused;
    }
    REPORT_PICTURE* out = nullptr;
    EXPECT_EQ(printer_.createPicture(&out, nullptr), 1);

    FILE_PICTURE* unsized = picture("NoSize", &result);
    ASSERT_EQ(result, 0);
    int w = 0, h = 0;
    unsized->getSize(&w, &h);
    // The size reported is in drawing units, not pixels, and a section without Width and Height is
    // still accepted.
    EXPECT_EQ(w, 11000);
    EXPECT_EQ(h, 11000);
    EXPECT_EQ(unsized->pngName(), dir_.path() + "/A.PNG");
    printer_.releasePicture(unsized);
}

TEST_F(ReportFilePictures, InsertWritesTheNamedFilesOnce)
{
    int result = -1;
    FILE_PICTURE* emf = picture("Emf", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(printer_.insertPicture(emf), 0);
    const std::string emfFile = dir_.path() + "/FRONT.EMF";
    EXPECT_EQ(printer_.lastPictureFile(), emfFile);
    EXPECT_GT(std::filesystem::file_size(emfFile), 100u);
    // The two entries are the definition and the EMF file, so the insert left no temporary file
    // and no BMP that nobody asked for.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
    EXPECT_TRUE(sink_.shows(emfFile));
    // The drawing went with the first insert.
    EXPECT_EQ(printer_.insertPicture(emf), 1);
    // A failed insert also clears the last file name, so a caller cannot mistake the earlier
    // picture's file for this one's.
    EXPECT_EQ(printer_.lastPictureFile(), "");
    EXPECT_EQ(printer_.insertPicture(nullptr), 1);

    FILE_PICTURE* two = picture("EmfAndBmp", &result);
    ASSERT_EQ(printer_.insertPicture(two), 0);
    // When a section names both kinds, both are asked for, but the BMP is the one reported as the
    // last file.
    EXPECT_EQ(printer_.lastPictureFile(), dir_.path() + "/TWO.BMP");
    EXPECT_EQ(ReadAll(dir_.path() + "/TWO.BMP").substr(0, 2), "BM");
    printer_.releasePicture(two);
    // Releasing a picture empties the last file name too, so it has to be read between the insert
    // and the release.
    EXPECT_EQ(printer_.lastPictureFile(), "");
    printer_.releasePicture(emf);
    printer_.releasePicture(nullptr);
}

// A definition of the parameter-file printer whose program records its
// arguments into args.txt beside it.
class NumericalParameters : public ::testing::Test {
protected:
    void SetUp() override { program_ = report_support::WriteRecordingProgram(dir_); }
    std::string define(const std::string& executable, const std::string& values = "params.ini")
    {
        return dir_.write("export.ini",
                          "[General]\nReportType=RoughExport\n[FileNames]\nExecutable=" + executable +
                              "\nParameterValues=" + values + "\n");
    }
    std::string waitForArguments() const { return report_support::WaitForArguments(dir_); }

    TempDir dir_;
    std::string program_;
    Sink sink_;
};

TEST_F(NumericalParameters, FileInCallOrderAndProgramGetsTheDefinition)
{
    const std::string definition = define(program_);
    Printer printer(CreateNumericalParametersPrinter(&sink_));
    ASSERT_EQ(printer->load(definition.c_str()), 0);
    // WEIGHT comes twice and RATIO holds an equals sign: the printer must keep a list in call
    // order, not a map by name, and write values as they are.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"WEIGHT", "1.0125"}, {"Cutting", "Round brilliant"}, {"RATIO", "a=b"}, {"WEIGHT", "2"}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(printer->setParameter(name.c_str(), value.c_str()), 0);
    // A null name is refused, and the file compared below shows that it adds no line.
    EXPECT_EQ(printer->setParameter(nullptr, "x"), 1);
    printer->run();

    const std::string file = dir_.path() + "/PARAMS.INI";
    EXPECT_EQ(ReadAll(file), "[NumericalParameters]\nWEIGHT=1.0125\nCutting=Round brilliant\nRATIO=a=b\nWEIGHT=2\n");
    // WEIGHT is left out here because it stands in the file twice, which makes a lookup by name
    // ambiguous.
    for (const auto& [name, value] : {values[1], values[2]})
        EXPECT_EQ(Output("/usr/bin/crudini", {"crudini", "--get", file, "NumericalParameters", name}, dir_.path()),
                  value + "\n");
    // One argument arrives, the path of the definition and not of the parameter file, so the
    // program has to find the values through the definition.
    EXPECT_EQ(waitForArguments(), "1\n" + definition + "\n");
    EXPECT_EQ(sink_.texts, (std::vector<std::string>{"Launching external program...\n", "Report done\n"}));
    EXPECT_EQ(sink_.completions, 1);
}

TEST_F(NumericalParameters, FailuresSayWhyAndStartNothing)
{
    // The first case writes the parameter file and then cannot start the program. The second has
    // no parameter file name and already fails at load. The third loads, but cannot write its
    // file.
    struct Case {
        const char* executable;
        const char* values;
        int load;
        const char* shown;
    } cases[] = {{"missing.sh", "params.ini", 0, "Failed to launch external program"},
                 {"record.sh", "", 1, "Failed to save report"},
                 {"record.sh", "folder", 0, "Failed to save report"}};
    // Names from the definition are put in upper case, so the value "folder" leads to this
    // directory, which stands where the file should go.
    std::filesystem::create_directory(dir_.path() + "/FOLDER");
    for (const Case& c : cases) {
        Sink sink;
        const std::string definition = define(c.executable, c.values);
        Printer printer(CreateNumericalParametersPrinter(&sink));
        EXPECT_EQ(printer->load(definition.c_str()), c.load) << c.values;
        printer->setParameter("A", "1");
        // Run is called even after a failed load: it must still tell the sink why and finish once,
        // or a caller waiting for the end would wait on.
        printer->run();
        EXPECT_TRUE(sink.shows(c.shown)) << c.executable << " " << c.values;
        EXPECT_FALSE(sink.shows("Report done"));
        EXPECT_EQ(sink.completions, 1);
    }
    // The missing program's parameter file stays written.
    EXPECT_EQ(ReadAll(dir_.path() + "/PARAMS.INI"), "[NumericalParameters]\nA=1\n");
    // The program would run in the background, so its file could appear a little after run
    // returns. Without the pause the next check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/args.txt"));
}

TEST_F(NumericalParameters, LineBreaksInValuesStayInTheirLine)
{
    Printer printer(CreateNumericalParametersPrinter(nullptr));
    ASSERT_EQ(printer->load(define(program_).c_str()), 0);
    // Were the break kept, the value would open a section of its own. Each break character becomes
    // one space, so \r\n leaves two: "1 [Other]  B=2".
    printer->setParameter("A", "1\n[Other]\r\nB=2");
    printer->setParameter("C\nD", "3");
    printer->run();
    const std::string file = dir_.path() + "/PARAMS.INI";
    EXPECT_EQ(ReadAll(file), "[NumericalParameters]\nA=1 [Other]  B=2\nC D=3\n");
    // Asked with a file alone, crudini lists the sections, and [Other] must not be among them.
    EXPECT_EQ(Output("/usr/bin/crudini", {"crudini", "--get", file}, dir_.path()), "NumericalParameters\n");
    // The program still writes into the test's folder, so the test waits for it before the fixture
    // goes away.
    waitForArguments();
}

class ParameterTable : public ::testing::Test {
protected:
    std::string define(const std::string& params)
    {
        // The parameter lines are joined straight to the next section header, so the text passed
        // in must end with a line break.
        return dir_.write("table.ini",
                          "[FileNames]\nParameterValues=stones.txt\n[Parameters]\n" + params +
                              "[ParameterNames]\nWEIGHT=Weight, ct\n"
                              "[Picture1]\nFileNameBMP=Pic\\front.bmp\nWidth=40\nHeight=40\n");
    }
    // One report of the values; the sink's texts.
    std::vector<std::string> report(const std::string& definition,
                                    const std::vector<std::pair<const char*, const char*>>& values,
                                    std::string* stamp = nullptr)
    {
        Sink sink;
        // Each report gets a new printer, because the time stamp that heads its column is taken
        // when the printer is made.
        Printer printer(CreateParameterTablePrinter(&sink));
        EXPECT_EQ(printer->load(definition.c_str()), 0);
        for (const auto& [name, value] : values)
            EXPECT_EQ(printer->setParameter(name, value), 0);
        printer->run();
        EXPECT_EQ(sink.completions, 1);
        // The cast relies on the factory making this very type, which the ReportDefinitions test
        // checks.
        if (stamp)
            *stamp = static_cast<PARAMETER_TABLE_PRINTER*>(printer.get())->timeStamp();
        return sink.texts;
    }
    std::string table() const { return ReadAll(dir_.path() + "/STONES.TXT"); }
    // The number of fields of each row under awk -F with the delimiter.
    std::string fieldCounts(const std::string& delimiter) const
    {
        // The first line is the column count, so it is skipped. A row has its name, its visible
        // name and one field for each report: three reports give 5 fields.
        return Output("/usr/bin/awk", {"awk", "-F", delimiter, "NR > 1 { print NF }", dir_.path() + "/STONES.TXT"},
                      dir_.path());
    }

    TempDir dir_;
};

TEST_F(ParameterTable, EachReportAddsAColumn)
{
    // ParamMaxCount is the last index looked at, not a number of entries. Param5 lies beyond 2 and
    // gets no row.
    const std::string both = define("ParamMaxCount=2\nParam0=weight\nParam1=Color\nParam5=Late\n");
    std::string s1, s2, s3;
    // Names match whatever their case: weight in the list and Weight in the report meet in the row
    // WEIGHT. A name that is not listed is accepted with 0 but not written.
    EXPECT_EQ(report(both, {{"Weight", "1.01"}, {"Unknown", "x"}}, &s1), std::vector<std::string>{"Report done\n"});
    // An empty field is written as one space, both for a missing visible name and for a value that
    // was not given.
    EXPECT_EQ(table(), "1\nTIME_STAMP# #" + s1 + "\nWEIGHT#Weight, ct#1.01\nCOLOR# # \n");
    report(both, {{"WEIGHT", "2.02"}, {"COLOR", "D"}}, &s2);
    EXPECT_EQ(table(), "2\nTIME_STAMP# #" + s1 + "#" + s2 + "\nWEIGHT#Weight, ct#1.01#2.02\nCOLOR# # #D\n");
    // COLOR is no longer listed: its row stays, blank in the new column;
    // CLARITY is new, blank in the earlier ones.
    report(define("ParamMaxCount=3\nParam0=WEIGHT\nParam3=clarity\n"), {{"WEIGHT", "3"}, {"CLARITY", "VS1"}}, &s3);
    // With a maximum of 3, Param3 is still read and the missing Param1 and Param2 are passed over.
    // Listed rows come first in the definition's order, then the rows kept from the old table.
    // CLARITY gets two blanks for the earlier reports before VS1.
    EXPECT_EQ(table(),
              "3\nTIME_STAMP# #" + s1 + "#" + s2 + "#" + s3 +
                  "\nWEIGHT#Weight, ct#1.01#2.02#3\nCLARITY# # # #VS1\nCOLOR# # #D# \n");
    EXPECT_EQ(fieldCounts("#"), "5\n5\n5\n5\n");

    // The local time of the printer's making.
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d_", &local);
    EXPECT_TRUE(std::regex_match(s3, std::regex("[0-9]{8}_[0-9]{6}"))) << s3;
    // The date and the underscore are the first nine characters of the stamp; the time after them
    // is checked for its form alone.
    EXPECT_EQ(s3.substr(0, 9), day);
}

TEST_F(ParameterTable, AFirstLineThatIsNoNumberStartsAnEmptyTable)
{
    dir_.write("STONES.TXT", "columns\r\nWEIGHT#Weight#9\r\n");
    std::string stamp;
    report(define("Param0=Weight\nDelimiter=;\n"), {{"WEIGHT", "1"}}, &stamp);
    // The old row with its 9 is gone and the count starts again at 1.
    EXPECT_EQ(table(), "1\nTIME_STAMP; ;" + stamp + "\nWEIGHT;Weight, ct;1\n");
    // CRLF rows of an earlier table are read.
    dir_.write("STONES.TXT", "1\r\nWEIGHT;Weight;9\r\n");
    report(define("Param0=Weight\nDelimiter=;\n"), {{"WEIGHT", "1"}}, &stamp);
    // The old table had no TIME_STAMP row, so the new one gets a blank for the earlier column. The
    // 9 is kept, while the visible name is replaced by the one in the definition.
    EXPECT_EQ(table(), "2\nTIME_STAMP; ; ;" + stamp + "\nWEIGHT;Weight, ct;9;1\n");
}

TEST_F(ParameterTable, ValuesWithBreaksOrTheDelimiterKeepTheLayout)
{
    const std::string definition = define("ParamMaxCount=1\nParam0=Note\nParam1=Weight\n");
    report(definition, {{"NOTE", "a#b\nc"}, {"WEIGHT", ""}});
    report(definition, {{"NOTE", "x\r\n#"}, {"WEIGHT", "#"}});
    // Each break or delimiter in a value becomes one space, so "x\r\n#" turns into x and three
    // spaces, and a lone # looks like an empty value. The search skips the count and the stamp
    // row, which change with the time.
    EXPECT_EQ(table().substr(table().find("\nNOTE")), "\nNOTE# #a b c#x   \nWEIGHT#Weight, ct# # \n");
    EXPECT_EQ(fieldCounts("#"), "4\n4\n4\n");
}

TEST_F(ParameterTable, DamagedOrUnwritableTablesStayAsTheyWere)
{
    const std::string definition = define("Param0=Weight\n");
    // Unlike a first line that is no number, these are refused: a count far above the fields
    // present, a count of 3 over two values, a number too large to hold, and a negative one.
    // Starting afresh here would destroy a table that may still be repaired.
    for (const std::string& damaged : {std::string("2000000000\nWEIGHT# #1\n"), std::string("3\nWEIGHT# #1#2\n"),
                                       std::string("99999999999999999999999\n"), std::string("-4\n")}) {
        dir_.write("STONES.TXT", damaged);
        EXPECT_EQ(report(definition, {{"WEIGHT", "1"}}), std::vector<std::string>{"Failed to save report\n"});
        EXPECT_EQ(table(), damaged);
    }
    std::filesystem::remove(dir_.path() + "/STONES.TXT");
    // A folder in the table's place can be neither read nor replaced as a file.
    std::filesystem::create_directory(dir_.path() + "/STONES.TXT");
    EXPECT_EQ(report(definition, {{"WEIGHT", "1"}}), std::vector<std::string>{"Failed to save report\n"});

    Sink sink;
    Printer printer(CreateParameterTablePrinter(&sink));
    // Without a ParameterValues name the load fails, and a later run reports the failure instead
    // of doing nothing.
    EXPECT_EQ(printer->load(dir_.write("none.ini", "[Parameters]\nParam0=A\n").c_str()), 1);
    printer->run();
    EXPECT_EQ(sink.texts, std::vector<std::string>{"Failed to save report\n"});
}

TEST_F(ParameterTable, PictureFilesCarryTheStamp)
{
    const std::string definition = define("Param0=Weight\n");
    // Made directly and not through the factory, because the path lookup and the time stamp are
    // not part of the general printer interface.
    PARAMETER_TABLE_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load(definition.c_str()), 0);
    std::string name;
    bool found = false;
    printer.readPathKey(&name, "Picture1", "FileNameBMP", &found);
    EXPECT_TRUE(found);
    // The stamp goes between the folder and the file name, so pictures of different reports do not
    // overwrite one another. The backslash from the definition is kept at this stage.
    EXPECT_EQ(name, dir_.path() + "/PIC\\" + printer.timeStamp() + "FRONT.BMP");
    printer.readPathKey(&name, "Picture1", "FileNameEMF", &found);
    EXPECT_FALSE(found);

    // The folder is spelled Pic while the looked-up path says PIC with a backslash. The file must
    // still land here, so writing has to accept the backslash as a separator and find the folder
    // whatever its case.
    std::filesystem::create_directory(dir_.path() + "/Pic");
    REPORT_PICTURE* picture = nullptr;
    ASSERT_EQ(printer.createPicture(&picture, "Picture1"), 0);
    picture->drawEllipse(0, 0, 500, 500);
    EXPECT_EQ(printer.insertPicture(picture), 0);
    printer.releasePicture(picture);
    EXPECT_EQ(ReadAll(dir_.path() + "/Pic/" + printer.timeStamp() + "FRONT.BMP").substr(0, 2), "BM");
}

}  // namespace report_outside_test
