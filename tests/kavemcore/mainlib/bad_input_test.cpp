// Every loading command of the console, run through the engine host on
// inputs that are no file of its kind: each says why in one line, leaves
// the open project (and what a save writes besides it) as it was, and
// ends within a bounded time and memory.

#include "SanitizerSlowdown.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bad_input_test {

struct HostResult {
    std::vector<std::string> lines;  // standard output, the start's plug-in lines left out
    double seconds = 0;
    long maxKilobytes = 0;
    int status = -1;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The command line with each "%s" replaced by the input.
std::string Fill(const std::string& pattern, const std::string& input)
{
    std::string out = pattern;
    for (size_t at = out.find("%s"); at != std::string::npos; at = out.find("%s", at + input.size()))
        out.replace(at, 2, input);
    return out;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = std::string(VT_BIN_DIR) + "/enginehost";
        sample_ = std::string(VT_BIN_DIR) + "/../samples/Stone.mmd";
        if (::access(host_.c_str(), X_OK) != 0 || ::access(sample_.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no engine host or sample project";
        project_ = ReadAll(sample_);
        ASSERT_GT(project_.size(), 4000u);
    }

    // Runs the host on the batch, its standard output read from a file.
    HostResult run(const std::string& batchText)
    {
        const std::string batch = dir_.write("batch.bat", batchText);
        const std::string out = dir_.file("out.txt");
        HostResult r;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int none = ::open("/dev/null", O_RDWR);
            ::dup2(fd, 1);
            ::dup2(none, 0);
            ::dup2(none, 2);
            ::execl(host_.c_str(), host_.c_str(), batch.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.maxKilobytes = usage.ru_maxrss;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(ReadAll(out));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Import cutting ", 0) != 0)
                r.lines.push_back(line);
        return r;
    }

    static std::string marker(size_t i) { return "marker_" + std::to_string(i); }
    static std::string markerLine(size_t i) { return "Command " + marker(i) + " not found."; }

    // Opens the sample, saves it, then runs the command on each input with
    // a save after it; a marker command's line closes each run's lines.
    void expectEachRefused(const std::string& pattern, const std::vector<std::string>& inputs)
    {
        std::string batch = "load " + sample_ + "\nsave " + dir_.file("before.mmd") + "\n" + marker(0) + "\n";
        for (size_t i = 0; i < inputs.size(); ++i)
            batch += Fill(pattern, inputs[i]) + "\nsave " + dir_.file("after" + std::to_string(i) + ".mmd") + "\n" +
                     marker(i + 1) + "\n";
        const HostResult r = run(batch);
        ASSERT_EQ(0, r.status) << pattern;
        EXPECT_LT(r.seconds, baseline().seconds + 2.0 * test_support::kSanitizerSlowdown) << pattern;
        EXPECT_LT(r.maxKilobytes, baseline().maxKilobytes + 64 * 1024) << pattern;
        const std::string before = ReadAll(dir_.file("before.mmd"));
        ASSERT_GT(before.size(), 4000u);
        size_t at = 0;
        while (at < r.lines.size() && r.lines[at] != markerLine(0))
            ++at;
        ASSERT_LT(at, r.lines.size()) << pattern;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::string line = Fill(pattern, inputs[i]);
            std::vector<std::string> said;
            for (++at; at < r.lines.size() && r.lines[at] != markerLine(i + 1); ++at)
                said.push_back(r.lines[at]);
            ASSERT_LT(at, r.lines.size()) << line;
            EXPECT_EQ(1u, said.size()) << line << ":\n" << ::testing::PrintToString(said);
            if (said.size() == 1) {
                EXPECT_GT(said[0].size(), 12u) << line;
            }
            EXPECT_TRUE(ReadAll(dir_.file("after" + std::to_string(i) + ".mmd")) == before) << line;
        }
    }

    const HostResult& baseline()
    {
        if (baseline_.status < 0)
            baseline_ = run("load " + sample_ + "\nsave " + dir_.file("base.mmd") + "\n" + marker(0) + "\n");
        return baseline_;
    }

    std::string missing() { return dir_.file("missing.txt"); }
    std::string folder()
    {
        const std::string f = dir_.file("folder/x");
        dir_.write("folder/x", "x");
        return f.substr(0, f.size() - 2);
    }
    std::string empty() { return dir_.write("empty.txt", ""); }
    std::string random()
    {
        std::mt19937 bits(20231);
        std::string bytes(100 * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(bits() & 0xFF);
        return dir_.write("random.bin", bytes);
    }
    std::string hugeText()
    {
        std::string text;
        while (text.size() < 2600 * 1024)
            text += "a line of words that goes on and on, " + std::to_string(text.size()) + "\n";
        return dir_.write("huge.txt", text);
    }
    // The sample project with its bytes cut or its directory's count raised.
    std::string truncatedProject() { return dir_.write("cut.mmd", project_.substr(0, 3000)); }
    std::string hugeCountProject()
    {
        std::string b = project_;
        b.replace(8, 4, std::string("\xFF\xFF\xFF\x7F", 4));
        return dir_.write("count.mmd", b);
    }
    std::string damagedOldProject()
    {
        return dir_.write("old.mmd", std::string("TITLE 01") + std::string("\xFF\xFF\xFF\x0F", 4) + std::string(40, '\0'));
    }
    // 3 GB of nothing: a sparse file costs no disk.
    std::string sparse()
    {
        const std::string path = dir_.write("sparse.bin", "");
        if (::truncate(path.c_str(), off_t(3) << 30) != 0)
            ADD_FAILURE() << "cannot make " << path;
        return path;
    }
    std::vector<std::string> unreadable() { return {missing(), folder(), "/dev/zero", sparse()}; }
    std::vector<std::string> notOfItsKind()
    {
        return {missing(), folder(), "/dev/zero", empty(), random(), sparse()};
    }

    vt_test::TempFolder dir_;
    std::string host_;
    std::string sample_;
    std::string project_;
    HostResult baseline_;
};

TEST_F(BadInput, ViewersRefuseWhatIsNoFileOrTooLarge)
{
    std::vector<std::string> inputs = unreadable();
    inputs.push_back(hugeText());
    for (const char* command : {"read %s", "readdoc %s", "readhex %s", "type %s"})
        expectEachRefused(command, inputs);
}

TEST_F(BadInput, LoadersRefuseWhatIsNoFileOfTheirKind)
{
    const std::vector<std::string> inputs = notOfItsKind();
    for (const char* command :
         {"load %s", "load %s /a", "loadAppraiser %s", "loadPriceList %s", "LoadStandardAlgorithms /file %s",
          "LoadRoughClassification %s", "LoadDevice -f %s", "LoadProjectList %s", "initdiamondform %s",
          "ReadVUZ %s", "loadParsDiscount %s", "loadParsAppraiser %s", "loadCCFAppraiser %s"})
        expectEachRefused(command, inputs);
}

TEST_F(BadInput, DamagedFilesOfEachKindAreRefusedWhole)
{
    expectEachRefused("load %s", {truncatedProject(), hugeCountProject(), damagedOldProject()});
    expectEachRefused("LoadRoughClassification %s", {truncatedProject(), hugeCountProject()});
    expectEachRefused("LoadStandardAlgorithms /file %s", {truncatedProject(), hugeCountProject()});
    const std::string head = "Title:\tT\nSerialNumber:\t3\n";
    expectEachRefused("loadAppraiser %s", {dir_.write("app-cut.txt", head),
                                           dir_.write("app-nan.txt", head + "GroupMass:\tnan\n")});
    expectEachRefused("ReadVUZ %s", {dir_.write("planes.txt", "nan 0 0 1\n0 0 0 5\nplane one two three\n")});
    expectEachRefused("LoadProjectList %s", {dir_.write("words.txt", "single\n; note\n")});
    const std::string appraiser = "[Appraiser]\nVersion: 3\nTitle: \"T\"\nSerialNumber: 1\n";
    expectEachRefused("loadParsAppraiser %s",
                      {dir_.write("pars-cut.txt", appraiser + "[quality]\nEx 1.0\n[end]\n"),
                       dir_.write("pars-nan.txt", appraiser + "[quality]\nEx nan\n[end]\n[end]\n")});
    const std::string discount = "[ParameterDiscount]\nTable: Main\nBeginData\nVersion: 1\nEndData\n[discount]\n"
                                 "Appraiser: Prices\nIntervals: 5\n";
    expectEachRefused("loadParsDiscount %s",
                      {dir_.write("discount-cut.txt", discount),
                       dir_.write("discount-nan.txt", discount + "Discount: * * 1 nan\n[end]\n[end]\n")});
}

TEST_F(BadInput, BatchesAndFileCommandsSayWhyTheyFailed)
{
    for (const char* command : {"run %s", "call %s", "RunEx %s"})
        expectEachRefused(command, unreadable());
    const std::string gone = missing();
    for (const char* command :
         {"cd %s", "del %s", "rename %s %s.new", "mkdir %s/a/b", "SetParsAppraiser %s", "SetPriceList %s",
          "SetOptimizationAppraiser %s", "RemoveCutting %s"})
        expectEachRefused(command, {gone});
}

// A batch that calls itself ends with one line at the nesting limit.
TEST_F(BadInput, ASelfCallingBatchEndsWithOneLine)
{
    const std::string self = dir_.write("self.bat", "call " + dir_.file("self.bat") + "\n");
    const HostResult r = run("call " + self + "\n");
    EXPECT_EQ(0, r.status);
    ASSERT_EQ(1u, r.lines.size()) << ::testing::PrintToString(r.lines);
    EXPECT_NE(r.lines[0].find("nested deeper than 32 levels"), std::string::npos) << r.lines[0];
    EXPECT_LT(r.seconds, baseline().seconds + 2.0 * test_support::kSanitizerSlowdown);
}

}  // namespace bad_input_test
