#pragma once
// The clarity report a scene shows instead of its 3D scene when its
// diamonds' render mode is 6: the current diamond's name, its assumed
// clarity and one line per inclusion in it, worst first. The model tree
// side installs the source that finds the current diamond and grades it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxDC;

// What the report shows.
struct ClarityReportPage {
    bool document = false;  // a document is open
    bool diamond = false;   // it has a current diamond item
    std::string name;       // the item's text
    // A worker grades the diamond now, or it could not be graded: only the
    // name and the waiting text are shown.
    bool evaluating = false;
    std::string summary;
    std::vector<std::string> lines;  // worst first
};

using ClarityReportSource = std::function<ClarityReportPage()>;
void SetClarityReportSource(ClarityReportSource source);
// The installed source's page; an empty page without one.
ClarityReportPage GetClarityReportPage();

// One text of the page at (x, y), colour 0xRRGGBB.
struct ClarityReportText {
    int x = 0;
    int y = 0;
    uint32_t colour = 0;
    std::string text;
};

enum : uint32_t {
    CLARITY_REPORT_BACKGROUND = 0x282828,  // RGB(40, 40, 40)
    CLARITY_REPORT_TITLE = 0xFF5500,       // RGB(255, 85, 0)
    CLARITY_REPORT_LINE = 0xC8C8C8,        // RGB(200, 200, 200)
    CLARITY_REPORT_WHITE = 0xFFFFFF,
};

// The texts of the page for a client area of that height, in drawing
// order.
std::vector<ClarityReportText> LayoutClarityReport(const ClarityReportPage& page, int clientHeight);
// Fills the area with the background and draws the page's texts in the
// dc's font.
void DrawClarityReport(wxDC& dc, int width, int height, const ClarityReportPage& page);
