#pragma once
// The application's copies of four command-line switches, set before the
// workspace is made; the plug-in loader reads batch and BenchPanel.

struct AppSwitches {
    bool initZManual = false;
    bool alignPolish = false;
    bool batch = false;
    bool benchPanel = false;
};

inline AppSwitches& GetAppSwitches()
{
    static AppSwitches switches;
    return switches;
}
