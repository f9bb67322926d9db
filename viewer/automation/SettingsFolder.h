#pragma once
// The folder of the viewer's own settings and log files: the data folder
// followed by "Brenlow Software/Vitrel NP/" (with the trailing slash), or
// empty when the data folder is unknown. Nothing here creates it.

#include <string>

std::string SettingsFolder();
