#pragma once
// Work modes: which panels are open, how the four scenes are set up and
// which tools the toolbox shows; their text form inside a project.

#include "viewer/shell/VitrelPanel.h"

#include <cstdint>
#include <string>
#include <vector>

struct VitrelPanelInfo {
    int32_t panelId = 0;
    GUID guid{};  // panel id 34 only
    VitrelBarState barState;
    IVitrelPanel* panel = nullptr;  // the open panel during a run
};

struct CWorkModeDescriptor {
    std::vector<VitrelPanelInfo> panels;
    int32_t viewValues[4] = {0, 0, 0, 0};
    uint8_t sharedValues = 0;
    int32_t perSceneValues[16] = {};
    std::vector<int32_t> toolKinds;
    int32_t modeState = 0;
    int32_t modeSubState = 0;
    int32_t sceneMode = 0;
    GUID id{};
    std::string name;
};

// The seven default modes.
std::vector<CWorkModeDescriptor> DefaultWorkModes();
// The panel info the view text gives a panel id: left, 250 x 300.
VitrelPanelInfo DefaultProjectPanelInfo(int32_t panelId);

// The text form ("WMV1", "SBD0x", "DMS0"/"DMM0", "DPI0" lines). False when
// a count does not fit four characters; text is then unspecified.
bool WriteWorkModeText(std::string& text, const CWorkModeDescriptor& mode);
// Reads the lines of text into mode; every field is read only from within
// its line.
bool ReadWorkModeText(const std::string& text, CWorkModeDescriptor& mode);
