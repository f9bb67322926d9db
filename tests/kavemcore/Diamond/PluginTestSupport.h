#pragma once
// Helpers of the plug-in tests: the test plug-ins' paths, an empty cutting
// registry per test and a capture of everything printed.

#include "Diamond/CuttingRegistry.h"
#include "Diamond/PluginCut.h"
#include "Diamond/PluginCutAlias.h"
#include "PlugIds.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace plugtest {

// The full name of a test plug-in.
inline std::string Module(const char* name)
{
    // The test's environment names the folder, else the build's own.
    const char* folder = std::getenv("PLUGIN_MODULE_DIR");
    return std::string(folder && *folder ? folder : PLUGIN_MODULE_DIR_DEFAULT) + "/" + name + ".so";
}

// What is printed while it lives (print routine, error and message lines),
// in order. Text from the test thread is queued by the terminal (no main
// thread for output is set in these tests), and the print routine is
// pointed at the terminal.
class Printed {
public:
    Printed()
    {
        drain();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
    }
    ~Printed() { SetPrintFunction(previous_); }
    Printed(const Printed&) = delete;
    Printed& operator=(const Printed&) = delete;

    // Everything printed since the last call.
    std::string text()
    {
        std::string all;
        int colour = 0;
        std::string piece;
        while (GetTerminalQueue().pop(&colour, &piece)) {
            all += piece;
        }
        return all;
    }

private:
    void drain() { text(); }
    PRINT_FUNCTION previous_;
};

inline int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// An empty registry before and after each test.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyAllCuttings(); }
    void TearDown() override { DestroyAllCuttings(); }

    // Loads the main test plug-in; answers what it printed.
    std::string loadTestCuts()
    {
        Printed printed;
        LoadCuttingPlugin(Module("PlugTestCuts").c_str());
        return printed.text();
    }
    // The registered cube (not a copy).
    static PLUGIN_CUT* CubePrototype()
    {
        return dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&plugids::CUBE));
    }
    // A clone of the cube with geometry (the caller owns it).
    static PLUGIN_CUT* NewCube()
    {
        PLUGIN_CUT* prototype = CubePrototype();
        return prototype ? dynamic_cast<PLUGIN_CUT*>(prototype->cloneSelf()) : nullptr;
    }
    static double* Block(PLUGIN_CUT& model) { return static_cast<double*>(model.instance().parameterBlock); }
};

}  // namespace plugtest
