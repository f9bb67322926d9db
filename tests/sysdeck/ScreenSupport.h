#pragma once

// A fixture that puts sysdeck's process-wide objects (screen device, main
// window, key queue, joystick, trace switch) back to their state at load
// around every test, chooses the display the test runs on and reads the
// trace lines the library writes.

#include "sysdeck/Input.h"
#include "sysdeck/Screen.h"
#include "sysdeck/Window.h"
#include "CommandLine.h"
#include "Testing.h"
#include "Trace.h"

#include "platform/Registry.h"

#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <cctype>
#include <string>
#include <vector>

namespace sysdeck_test {

// One line written by OutputThreadMessage.
struct TraceLine {
    int number;
    std::string text;
};

// The length of a line head "(%4d) thread %x: " at pos (its number in
// *number), or 0 when there is none.
inline size_t TraceHead(const std::string& s, size_t pos, int* number)
{
    size_t i = pos;
    if (i >= s.size() || s[i++] != '(')
        return 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const size_t digits = i;
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        n = n * 10 + (s[i++] - '0');
    const std::string thread = ") thread ";
    if (i == digits || s.compare(i, thread.size(), thread) != 0)
        return 0;
    i += thread.size();
    const size_t hex = i;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i == hex || s.compare(i, 2, ": ") != 0)
        return 0;
    *number = n;
    return i + 2 - pos;
}

// Splits captured standard error into trace lines; other output is skipped.
inline std::vector<TraceLine> TraceLines(const std::string& captured)
{
    std::vector<TraceLine> lines;
    size_t pos = 0;
    while (pos < captured.size()) {
        int number = 0;
        const size_t head = TraceHead(captured, pos, &number);
        if (head == 0) {
            pos = captured.find('\n', pos);
            pos = pos == std::string::npos ? captured.size() : pos + 1;
            continue;
        }
        // The text runs to the next line head.
        size_t end = pos + head;
        int ignored;
        while (end < captured.size() && !(captured[end - 1] == '\n' && TraceHead(captured, end, &ignored)))
            ++end;
        lines.push_back({number, captured.substr(pos + head, end - pos - head)});
        pos = end;
    }
    return lines;
}

inline std::vector<std::string> TraceTexts(const std::string& captured)
{
    std::vector<std::string> texts;
    for (const TraceLine& l : TraceLines(captured))
        texts.push_back(l.text);
    return texts;
}

class ScreenTest : public ::testing::Test, public vt_test::SdlInput {
protected:
    void SetUp() override
    {
        for (const char* name : kDisplayVariables) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        ResetSysdeckForTest();
        SetTrace(false);
        UseMemoryScreen();
    }

    void TearDown() override
    {
        ResetSysdeckForTest();
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kDisplayVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kDisplayVariables[i]);
        }
    }

    // No display at all: the display device keeps its buffer in memory.
    static void UseMemoryScreen()
    {
        for (const char* name : kDisplayVariables)
            ::unsetenv(name);
    }

    // SDL's display that shows nothing but has windows and their surfaces.
    static void UseDummyDisplay() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // The X display the tests were started with, if any.
    std::optional<std::string> StartDisplay() const { return saved_[0]; }

    static void SetArguments(std::vector<std::string> args) { SetArgumentsForTest(std::move(args)); }

    // "TraceEnabled" in the settings store; read again at the next line.
    static void SetTrace(bool on)
    {
        auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
        const char* key = "Software\\Brenlow Software\\Kavem\\Debug";
        if (on)
            store.setDword(key, "TraceEnabled", 1);
        else
            store.deleteValue(key, "TraceEnabled");
        ResetTraceForTest();
    }

    // init_video, which must work.
    static void InitVideo(int* width = nullptr, int* height = nullptr)
    {
        int status = -1, w = -1, h = -1;
        ASSERT_EQ(init_video(0, &status, &w, &h), 1);
        EXPECT_EQ(status, 0);
        if (width)
            *width = w;
        if (height)
            *height = h;
    }

    // ---- Window messages (input comes from SdlInput) -------------------------

    // Handles everything queued; false when the quit message came.
    static bool Pump() { return PumpWindowMessages(0) != 0; }

    static std::vector<int> DrainKeys()
    {
        std::vector<int> codes;
        while (keypressed())
            codes.push_back(getkey());
        return codes;
    }

private:
    static constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace sysdeck_test
