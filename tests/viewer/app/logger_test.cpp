// The log file, its settings and the current logger.

#include "viewer/automation/Logger.h"

#include "platform/Paths.h"
#include "viewer/automation/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks how log settings are parsed, how the file logger filters, formats and rotates its output,
// and how loggers are combined and made current. The parsing tests work on plain text; the others
// use a fixture that points VT_DATA_HOME at a temporary folder, where the logger finds its
// settings and writes its log. Settings are written before the logger is made, and the log is read
// back after its release. Loggers are reference counted, so the tests pair AddRef with Release.
struct SettingCase {
    const char* text;
    int expected;
};

// GoogleTest finds this by argument lookup and uses it to show a parameter. Blanks and line feeds
// are made visible: " 35\n" prints as _35LF.
void PrintTo(const SettingCase& c, std::ostream* os)
{
    if (!*c.text)
        *os << "empty";
    for (const char* p = c.text; *p; ++p)
        *os << (*p == ' ' ? "_" : *p == '\n' ? "LF" : std::string(1, *p));
}

class LevelSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LevelSettingTest, NamesAndNumbers)
{
    EXPECT_EQ(ParseLogSetting(GetParam().text, LogLevelNames()), GetParam().expected) << GetParam().text;
}

// Names match in either case, and -1 marks text that is not valid, so "-5" gives -1 rather than
// -5. White space is accepted around a number but not before a name. 99999999999 does not fit a
// 32-bit int and is refused.
INSTANTIATE_TEST_SUITE_P(Texts, LevelSettingTest,
                         ::testing::Values(SettingCase{"info", 40}, SettingCase{"TRACE", 60}, SettingCase{"Warning", 30},
                                           SettingCase{"35", 35}, SettingCase{" 35\n", 35}, SettingCase{"0", 0},
                                           SettingCase{"-5", -1}, SettingCase{"35x", -1}, SettingCase{"loud", -1},
                                           SettingCase{"", -1}, SettingCase{"99999999999", -1},
                                           SettingCase{" info", -1}));

TEST(LogConfigText, ThresholdsKeepTheirValuesWhenASettingIsNotValid)
{
    int level = 0, verbosity = 20;
    EXPECT_TRUE(ParseLogConfig("<LogConfig><LogLevel>INFO</LogLevel><Verbosity>VERBOSE</Verbosity></LogConfig>", level,
                               verbosity));
    EXPECT_EQ(level, 40);
    EXPECT_EQ(verbosity, 30);
    // The result tells whether the text is a LogConfig document, not whether its settings are
    // valid: -3 is refused, yet the call succeeds and level stays 40. The absent Verbosity leaves
    // 30.
    EXPECT_TRUE(ParseLogConfig("<LogConfig><LogLevel>-3</LogLevel></LogConfig>", level, verbosity));
    EXPECT_EQ(level, 40);
    EXPECT_EQ(verbosity, 30);
    EXPECT_FALSE(ParseLogConfig("<Other/>", level, verbosity));
    EXPECT_FALSE(ParseLogConfig("<LogConfig>", level, verbosity));
}

// A settings folder of its own for each test.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = fs::temp_directory_path() / "logger-test" / info->name();
        // Clears what an interrupted earlier run may have left, since the folder name depends on
        // the test name alone.
        fs::remove_all(data_);
        fs::create_directories(data_);
        previous_ = std::getenv("VT_DATA_HOME") ? std::getenv("VT_DATA_HOME") : "";
        setenv("VT_DATA_HOME", data_.c_str(), 1);
        // Asked for only after VT_DATA_HOME is set, so that it lies under data_. File names are
        // appended to it directly, so it has to end in a separator.
        folder_ = SettingsFolder();
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        if (previous_.empty())
            unsetenv("VT_DATA_HOME");
        else
            setenv("VT_DATA_HOME", previous_.c_str(), 1);
        fs::remove_all(data_);
    }
    void WriteConfig(const std::string& level)
    {
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before a logger is made.
        std::ofstream(folder_ + "LogConfig.xml") << "<LogConfig><LogLevel>" << level << "</LogLevel></LogConfig>";
    }
    // A log that was never created reads as an empty string.
    std::string LogText() const
    {
        std::ifstream in(folder_ + "Vitrel_log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The message lines alone: empty lines and banner lines, which start with ---, are left out.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::stringstream text(LogText());
        for (std::string line; std::getline(text, line);)
            if (!line.empty() && line.rfind("---", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    fs::path data_;
    std::string previous_;
    std::string folder_;
};

TEST_F(LoggerTest, WithoutSettingsOnlyTheDefaultsPass)
{
    auto* logger = new CVitrelLogger();
    logger->AddRef();
    // Both thresholds are inclusive: level 0 and verbosity 20 pass, while one more of either is
    // refused.
    EXPECT_TRUE(logger->IsEnabled("s", "c", 0, 20));
    EXPECT_FALSE(logger->IsEnabled("s", "c", 1, 20));
    EXPECT_FALSE(logger->IsEnabled("s", "c", 0, 21));
    logger->Log("Src", "Cat", "kept", 0, 20);
    logger->Log("Src", "Cat", "dropped", 10, 20);
    logger->Release();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d\tNONE\tSrc\tCat\tkept)"))) << lines[0];
}

TEST_F(LoggerTest, SettingsFileSetsTheLevel)
{
    WriteConfig("35");
    auto* logger = new CVitrelLogger();
    logger->AddRef();
    // The threshold 35 lies between two named levels: 30 passes and 40 does not.
    EXPECT_TRUE(logger->IsEnabled("s", "c", 30, 20));
    EXPECT_FALSE(logger->IsEnabled("s", "c", 40, 20));
    EXPECT_EQ(logger->LevelThreshold(), 35);
    logger->Release();
}

TEST_F(LoggerTest, UnnamedLevelsAreNumbered)
{
    WriteConfig("60");
    auto* logger = new CVitrelLogger();
    logger->AddRef();
    // The threshold of 60 lets both messages through. 45 has no name and is written as LEVEL45,
    // while 30 is written as WARNING.
    logger->Log("Src", "Cat", "odd", 45, 20);
    logger->Log("Src", "Cat", "named", 30, 20);
    logger->Release();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\tLEVEL45\tSrc\tCat\todd"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\tWARNING\t"), std::string::npos) << lines[1];
}

TEST_F(LoggerTest, FirstCallsFromManyThreadsReadOnceAndWriteOneBanner)
{
    auto* logger = new CVitrelLogger();
    logger->AddRef();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([logger] { logger->Log("Src", "Cat", "line", 0, 0); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(logger->ConfigReads(), 1);
    logger->Release();
    const std::string text = LogText();
    // Equal first and last positions mean at most one banner. They would also be equal with none
    // at all, which the next check rules out.
    EXPECT_EQ(text.find("--- Vitrel log ("), text.rfind("--- Vitrel log ("));
    EXPECT_NE(text.find("--- Vitrel log ("), std::string::npos);
    EXPECT_EQ(LogLines().size(), 8u);
}

TEST_F(LoggerTest, MissingFolderDropsMessagesAndRetries)
{
    fs::remove_all(folder_);
    auto* logger = new CVitrelLogger();
    logger->AddRef();
    logger->Log("Src", "Cat", "lost", 0, 0);
    fs::create_directories(folder_);
    // The same logger is used again, so a failed first write must not stop it from trying later.
    logger->Log("Src", "Cat", "kept", 0, 0);
    logger->Release();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept"), std::string::npos);
}

class LogStreamTest : public LoggerTest {
protected:
    // A file of size bytes, then ten lines of two bytes each.
    void FillAndWriteTen(long size)
    {
        path_ = folder_ + "rotate.txt";
        {
            std::ofstream out(path_, std::ios::binary);
            out << std::string(static_cast<size_t>(size), 'a');
        }
        // The filling stream is closed by now, so the whole size is on disk when LogStream opens
        // the file.
        LogStream stream(path_, LogStream::DEFAULT_LIMIT);
        for (int i = 0; i < 10; ++i)
            stream.WriteLine("x\n");
        // This eleventh line shows whether the ten before it took the file past the limit.
        stream.WriteLine("y\n");
    }
    std::string path_;
};

TEST_F(LogStreamTest, FileAtTheLimitIsKept)
{
    // Ten lines bring the file to exactly the limit, which is not yet too much, so the eleventh
    // goes into the same file and ends 2 bytes over.
    FillAndWriteTen(LogStream::DEFAULT_LIMIT - 20);
    EXPECT_FALSE(fs::exists(path_ + ".0"));
    EXPECT_EQ(fs::file_size(path_), static_cast<uintmax_t>(LogStream::DEFAULT_LIMIT + 2));
}

TEST_F(LogStreamTest, OneByteMoreStartsANewFile)
{
    // An older .0 file must be replaced, not appended to: the size checked below leaves no room
    // for its text.
    std::ofstream(path_ = folder_ + "rotate.txt.0") << "older generation";
    // Ten lines now end at the limit plus 1, so the file is moved to .0 before the eleventh line
    // is written.
    FillAndWriteTen(LogStream::DEFAULT_LIMIT - 19);
    ASSERT_TRUE(fs::exists(path_ + ".0"));
    EXPECT_EQ(fs::file_size(path_ + ".0"), static_cast<uintmax_t>(LogStream::DEFAULT_LIMIT + 1));
    EXPECT_EQ(fs::file_size(path_), 2u);  // the eleventh line, in a new file
}

// Lives on the stack, so Release only counts and never deletes. The count starts at 1 for the
// test's own reference.
class CountingSink : public IVitrelLogger {
public:
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int QueryImpl(const GUID*, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    void Log(const char*, const char*, const char*, int, int) override { ++logs; }
    bool IsEnabled(const char*, const char*, int, int) override { return enabled; }
    int count = 1;
    int logs = 0;
    bool enabled = true;
};

TEST_F(LoggerTest, AggregatorFansOutAndRemovesEveryEntry)
{
    auto* aggregator = new CVitrelLoggerAggregator();
    aggregator->AddRef();
    CountingSink sink;
    EXPECT_FALSE(aggregator->AddLogger(nullptr));
    EXPECT_TRUE(aggregator->AddLogger(&sink));
    EXPECT_TRUE(aggregator->AddLogger(&sink));
    // Adding the same sink twice makes two entries, each holding a reference: 1 + 2 = 3. One
    // message therefore reaches it twice.
    EXPECT_EQ(sink.count, 3);
    aggregator->Log("s", "c", "m", 50, 0);
    EXPECT_EQ(sink.logs, 2);
    EXPECT_TRUE(aggregator->IsEnabled("s", "c", 50, 0));
    aggregator->RemoveLogger(&sink);
    // A single removal drops both entries and their references, 3 - 2 = 1.
    EXPECT_EQ(sink.count, 1);
    // The sink itself still answers true, so this false comes from the aggregator having no
    // entries.
    EXPECT_FALSE(aggregator->IsEnabled("s", "c", 50, 0));

    // The current logger is a null object until one is set, and again after a reset.
    ResetCurrentLogger();
    EXPECT_FALSE(CurrentLogger()->IsEnabled("s", "c", 0, 0));
    EXPECT_TRUE(SetCurrentLogger(aggregator));
    EXPECT_EQ(CurrentLogger(), static_cast<IVitrelLogger*>(aggregator));
    // Setting the logger that is already current succeeds, whereas null is refused.
    EXPECT_TRUE(SetCurrentLogger(aggregator));
    EXPECT_FALSE(SetCurrentLogger(nullptr));
    ResetCurrentLogger();
    EXPECT_NE(CurrentLogger(), static_cast<IVitrelLogger*>(aggregator));
    // Reaching zero shows that the current-logger functions gave back every reference they took,
    // the repeated set included.
    EXPECT_EQ(aggregator->Release(), 0);
}

}  // namespace
