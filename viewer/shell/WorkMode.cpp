/*
 * Builds the built-in work modes and converts a mode to and from lines of text. A line is a
 * four-character tag followed by numbers four characters wide, so a value is found by position
 * alone. The text carries the scene values and the panel ids; panel places, tools and scene mode
 * aren't written, and panels that are read back get the default place. The reader skips tags it
 * doesn't handle and leaves a value alone when its line is too short.
 */
#include "viewer/shell/WorkMode.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// With left and top at 0, right and bottom make the floating size equal to the docked one. Flags 4
// leave the two low bits clear, which SetBarState takes as docked.
VitrelPanelInfo ModePanel(int32_t id, int32_t dockBar, int32_t width, int32_t height)
{
    VitrelPanelInfo info;
    info.panelId = id;
    info.barState.valid = 1;
    info.barState.dockBarId = dockBar;
    info.barState.width = width;
    info.barState.height = height;
    info.barState.right = width;
    info.barState.bottom = height;
    info.barState.flags = 4;
    return info;
}

// view may hold at most 4 values and perScene at most 16, as the copies don't check; shorter lists
// leave the rest at zero.
CWorkModeDescriptor Mode(std::vector<VitrelPanelInfo> panels, uint8_t shared, std::vector<int32_t> view,
                         std::vector<int32_t> perScene, std::vector<int32_t> tools, int32_t sceneMode)
{
    CWorkModeDescriptor mode;
    mode.panels = std::move(panels);
    mode.sharedValues = shared;
    std::copy(view.begin(), view.end(), mode.viewValues);
    std::copy(perScene.begin(), perScene.end(), mode.perSceneValues);
    mode.toolKinds = std::move(tools);
    mode.sceneMode = sceneMode;
    return mode;
}

// Four characters as atoi reads them: blanks, a sign, digits.
int FieldValue(std::string_view field)
{
    // One byte more than a field and filled with zeros, so a short field ends at a character that
    // isn't a digit.
    char buffer[5] = {};
    std::copy_n(field.begin(), std::min<size_t>(field.size(), 4), buffer);
    size_t i = 0;
    while (i < 4 && (buffer[i] == ' ' || buffer[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < 4 && (buffer[i] == '-' || buffer[i] == '+'))
        negative = buffer[i++] == '-';
    int value = 0;
    // Stops at the first other character: "  12" gives 12, "-003" gives -3, "12a4" gives 12 and
    // "abcd" gives 0.
    for (; i < 4 && buffer[i] >= '0' && buffer[i] <= '9'; ++i)
        value = value * 10 + (buffer[i] - '0');
    return negative ? -value : value;
}

// The field at position index of a line whose fields begin at start; false
// when the line does not hold it.
bool Field(std::string_view line, size_t start, size_t index, int& value)
{
    // Field 2 of a line whose fields begin at 8 covers characters 16 to 19, so the line needs at
    // least 20. value is untouched on failure.
    const size_t at = start + 4 * index;
    if (at + 4 > line.size())
        return false;
    value = FieldValue(line.substr(at, 4));
    return true;
}

// 7 becomes "0007" and -1 becomes "-001". 12345 is appended with all five digits and reported as
// false, since it would shift the fields after it.
bool AppendNumber(std::string& text, int value)
{
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d", value);
    text.append(buffer, static_cast<size_t>(n));
    return n == 4;
}

}  // namespace

// The order matters: WorkSpace::ModeChanged treats the modes at 0, 1, 4 and 5 specially by index.
std::vector<CWorkModeDescriptor> DefaultWorkModes()
{
    const auto photo = [] { return ModePanel(7, 0, 230, 250); };
    const auto parametric = [] { return ModePanel(10, DOCK_BAR_LEFT, 250, 315); };
    const auto tree = [] { return ModePanel(4, DOCK_BAR_LEFT, 250, 270); };
    // Four values for each scene: scene 2 starts at position 8 and gets 0, 6, 0, 2.
    const std::vector<int32_t> rows4 = {0, 1, 0, 2, 0, 1, 0, 2, 0, 6, 0, 2, 0, 1, 0, 5};
    const std::vector<int32_t> rows5 = {0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 7, 0, 0};
    std::vector<CWorkModeDescriptor> modes;
    // Mode 0 shows the rough's shape: its model solid (render mode 2 of the
    // model channel) in every scene; all zeros would draw nothing at all.
    const std::vector<int32_t> rows0 = {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    modes.push_back(Mode({}, 0, {2, 0, 0, 0}, rows0, {}, 0));
    modes.push_back(Mode({photo()}, 1, {3, 0, 0, 2}, {}, {}, 0));
    modes.push_back(Mode({photo(), parametric(), tree()}, 1, {3, 3, 1, 2}, {}, {}, 0));
    modes.push_back(Mode({parametric(), tree()}, 1, {3, 2, 1, 2}, {}, {}, 3));
    modes.push_back(Mode({parametric(), tree()}, 0, {3, 1, 1, 2}, rows4, {}, 3));
    modes.push_back(Mode({parametric(), tree()}, 0, {3, 1, 1, 2}, rows5, {0, 1}, 3));
    // sharedValues is set, so SetWorkMode applies 1, 2, 0, 0 to the scenes and rows5 is only
    // carried along.
    modes.push_back(Mode({parametric(), tree()}, 1, {1, 2, 0, 0}, rows5, {}, 3));
    return modes;
}

VitrelPanelInfo DefaultProjectPanelInfo(int32_t panelId)
{
    return ModePanel(panelId, DOCK_BAR_LEFT, 250, 300);
}

// Appends to text without clearing it. Shared values 3, 0, 0, 2 and a single panel 7 give the
// lines "WMV1", "SBD01", "DMS000040003000000000002" and "DPI000010007".
bool WriteWorkModeText(std::string& text, const CWorkModeDescriptor& mode)
{
    text += "WMV1\n";
    text += mode.sharedValues ? "SBD01\n" : "SBD00\n";
    if (mode.sharedValues) {
        text += "DMS0";
        AppendNumber(text, 4);
        for (int32_t value : mode.viewValues)
            AppendNumber(text, value);
    } else {
        text += "DMM0";
        AppendNumber(text, 4);
        AppendNumber(text, 4);
        for (int32_t value : mode.perSceneValues)
            AppendNumber(text, value);
    }
    text += "\n";
    text += "DPI0";
    if (!AppendNumber(text, static_cast<int>(mode.panels.size())))
        return false;
    for (const VitrelPanelInfo& info : mode.panels)
        AppendNumber(text, info.panelId);
    text += "\n";
    return true;
}

// Whether the values are shared is taken from the DMS0 or DMM0 tag, not from the SBD line. What no
// line mentions keeps the value mode came with, and the result is true for any text.
bool ReadWorkModeText(const std::string& text, CWorkModeDescriptor& mode)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        // Accepts text with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Advanced before parsing, so the continue statements below go on to the next line instead
        // of repeating this one.
        begin = end + 1;
        const std::string_view tag = line.substr(0, std::min<size_t>(line.size(), 4));
        int count = 0;
        if (tag == "DMS0") {
            mode.sharedValues = 1;
            if (!Field(line, 4, 0, count))
                continue;
            for (int i = 0; i < std::min(count, 4); ++i)
                if (!Field(line, 8, static_cast<size_t>(i), mode.viewValues[i]))
                    break;
        } else if (tag == "DMM0") {
            mode.sharedValues = 0;
            int columns = 0, rows = 0;
            if (!Field(line, 4, 0, columns) || !Field(line, 4, 1, rows) || columns <= 0)
                continue;
            for (int r = 0; r < std::min(rows, 4); ++r)
                for (int c = 0; c < std::min(columns, 4); ++c) {
                    // Steps by the line's own column count, while mode uses four per scene: with
                    // six columns, field 6 goes to perSceneValues[4] and fields 4 and 5 are
                    // skipped.
                    const size_t index = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
                    // A short line has to leave both loops, which a break wouldn't do.
                    if (!Field(line, 12, index, mode.perSceneValues[4 * r + c]))
                        goto next_line;
                }
        } else if (tag == "DPI0") {
            if (!Field(line, 4, 0, count))
                continue;
            mode.panels.clear();
            // A count larger than the line is harmless, as the first missing field ends the loop.
            for (int i = 0; i < count; ++i) {
                int id = 0;
                if (!Field(line, 8, static_cast<size_t>(i), id))
                    break;
                mode.panels.push_back(DefaultProjectPanelInfo(id));
            }
        }
    next_line:;
    }
    return true;
}
