// Listing a folder of 10,000 files in the file browser: the folder read,
// sorted and put into the list, its rows laid out, on the memory screen.

#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenLock.h"
#include "sysdeck/Screen.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Panel.h"
#include "mainlib/ScreenOutput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace file_browser_bench {
namespace {

namespace fs = std::filesystem;

// Times one call, listFolder with a "*.mmd" filter, on a dialog opened once before the loop. The
// setup fills a folder of its own and sends it through the same request function that the owner
// callback uses to add its file type. The callback acts on the describe request alone and returns
// 0 for any kind.
int OwnerCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    if (kind == BROWSER_DESCRIBE) {
        FILE_BROWSER_VALUE v;
        v.text = "Kavem data format (*.mmd)\n*.mmd\nMmd\n2\n";
        request(BROWSER_ADD_TYPE, browser, &v, BROWSER_TEXT);
    }
    return 0;
}

void BM_ListFolderOf10000Files(benchmark::State& state)
{
    // The screen lives in memory without a display.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    int status = -1;
    init_video(0, &status, nullptr, nullptr);
    SetScreenSize(1024, 768);
    CreateEngineFonts();
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("browser-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // 7919 shares no factor with 10000, so the numbers run through 0 to 9999 once each, out of
    // order: 0, 7919, 5838. Every fourth file is a .txt, which leaves 7500 names that match the
    // filter.
    for (int i = 0; i < 10000; ++i)
        std::ofstream(folder / ("stone" + std::to_string(i * 7919 % 10000) + (i % 4 ? ".mmd" : ".txt"))) << "x";
    std::string stored = folder.string();
    // The browser is given the path with backslashes: /tmp/x becomes \tmp\x.
    for (char& c : stored)
        if (c == '/')
            c = '\\';

    FILE_BROWSER* browser = OpenFileDialog(&OwnerCallback, nullptr);
    FILE_BROWSER_VALUE v;
    v.text = stored.c_str();
    FileBrowserRequest(BROWSER_SET_FOLDER, browser, &v, BROWSER_TEXT);
    for (auto _ : state) {
        browser->listFolder("*.mmd");
        benchmark::DoNotOptimize(browser->fileList->itemCount());
    }
    // Read before the browser that holds the list is destroyed.
    state.counters["listed"] = browser->fileList->itemCount();
    PANEL::destroy(browser);
    fs::remove_all(folder);
    SetScreenSize(0, 0);
    deinit_video();
}
BENCHMARK(BM_ListFolderOf10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace file_browser_bench
