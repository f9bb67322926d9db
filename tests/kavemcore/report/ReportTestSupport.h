#pragma once
// Helpers of the report printer tests: a sink that keeps what it was told,
// printers owned by a pointer, and a program that records its arguments.

#include "../glue_vc/GlueTestSupport.h"
#include "report/ReportPrinter.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace report_support {

class Sink : public REPORT_STATUS_SINK {
public:
    void text(const char* text) override { texts.push_back(text); }
    void done() override { ++completions; }
    // A text shown as one line.
    bool shows(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t == text + "\n")
                return true;
        return false;
    }
    std::vector<std::string> texts;
    int completions = 0;
};

struct PrinterDeleter {
    void operator()(REPORT_PRINTER* p) const { DestroyReportPrinter(p); }
};
using Printer = std::unique_ptr<REPORT_PRINTER, PrinterDeleter>;

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// record.sh in the folder: writes its argument count and arguments, one a
// line, into args.txt beside it.
inline std::string WriteRecordingProgram(const TempDir& dir)
{
    const std::string program = dir.write("record.sh", "#!/bin/sh\nd=\"${0%/*}\"\n"
                                                       "printf '%s\\n' \"$#\" \"$@\" > \"$d/args.tmp\" && /bin/mv "
                                                       "\"$d/args.tmp\" \"$d/args.txt\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

// The recorded arguments once they are there (the program runs in the
// background); empty after five seconds without.
inline std::string WaitForArguments(const TempDir& dir)
{
    const std::string path = dir.path() + "/args.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadAll(path);
}

}  // namespace report_support
