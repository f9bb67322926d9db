#pragma once
// The window-layout file (".vtw"): "Vtw0", the document name, the scene
// mode and interaction settings, the docking states of the main frame and
// of scene frames, the movement panel and the sizing-bar sizes. Integers
// are little-endian int32; each docking state is a length and its bytes.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

struct LayoutFileRecord {
    std::string documentName;
    int32_t sceneMode = 1;
    int32_t mouse = 0;
    int32_t shooter = 0;
    int32_t textOnToolbox = 1;
    std::string frameDockState;
    std::string sceneFrameDockState;
    // 1 shown, 0 hidden, -1 no movement panel (then no rectangle).
    int32_t movePanelVisible = -1;
    int32_t moveLeft = 0, moveTop = 0, moveRight = 0, moveBottom = 0;
    std::array<std::pair<int32_t, int32_t>, 12> barSizes{};
};

// The sizes a program run starts with: (200, 40), then (200, 200).
std::array<std::pair<int32_t, int32_t>, 12> InitialBarSizes();

std::string WriteLayoutFile(const LayoutFileRecord& record);

enum class LayoutReadResult { Ok, BadMagic, Truncated };
// Fills record only when the whole file was read.
LayoutReadResult ReadLayoutFile(const std::string& bytes, LayoutFileRecord& record);
