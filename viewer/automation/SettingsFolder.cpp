/*
 * Joins the data folder and a fixed subfolder, adding a slash only where needed.
 */
#include "viewer/automation/SettingsFolder.h"

#include "platform/Paths.h"

std::string SettingsFolder()
{
    const std::string data = platform::dataDir();
    if (data.empty())
        return {};
    return data + (data.back() == '/' ? "" : "/") + "Brenlow Software/Vitrel NP/";
}
