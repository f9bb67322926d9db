/*
 * Turns the page from an installed source into placed texts and draws them. Layout is kept apart
 * from drawing and needs no device context: LayoutClarityReport decides texts, positions and
 * colours, and DrawClarityReport paints them over a filled background.
 */
#include "viewer/scene/ClarityReport.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <cstdio>

namespace {

// A function-local static is built on first use, so a source may be installed during the start-up
// of other static objects.
ClarityReportSource& Source()
{
    static ClarityReportSource source;
    return source;
}

wxColour Colour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void SetClarityReportSource(ClarityReportSource source) { Source() = std::move(source); }

ClarityReportPage GetClarityReportPage()
{
    // Calling an empty std::function throws, hence the test.
    return Source() ? Source()() : ClarityReportPage{};
}

std::vector<ClarityReportText> LayoutClarityReport(const ClarityReportPage& page, int clientHeight)
{
    std::vector<ClarityReportText> out;
    // Without a document there are no texts, and only the background is drawn.
    if (!page.document)
        return out;
    if (!page.diamond) {
        out.push_back({10, 10, CLARITY_REPORT_WHITE, "No active diamond! Please select the diamond in the tree!"});
        return out;
    }
    out.push_back({10, 10, CLARITY_REPORT_TITLE, page.name});
    if (page.evaluating) {
        out.push_back({10, 30, CLARITY_REPORT_TITLE, "Evaluating, please wait..."});
        return out;
    }
    int y = 30;
    out.push_back({10, y, CLARITY_REPORT_TITLE, page.summary});
    y += 20;
    const int count = static_cast<int>(page.lines.size());
    for (int i = 0; i < count; ++i) {
        const int remaining = count - i;
        // The rest is summed up only when at least two lines remain, as a single one fits in the
        // row the note would take. With height 100 and five lines, two are drawn at y 50 and 70;
        // at 90 the note counts 3 others.
        if (remaining >= 2 && y > clientHeight - 30) {
            char text[96];
            std::snprintf(text, sizeof text, "... and %d other smaller inclusions ...", remaining);
            out.push_back({10, y, CLARITY_REPORT_LINE, text});
            break;
        }
        out.push_back({10, y, CLARITY_REPORT_LINE, page.lines[static_cast<size_t>(i)]});
        y += 20;
    }
    return out;
}

void DrawClarityReport(wxDC& dc, int width, int height, const ClarityReportPage& page)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(CLARITY_REPORT_BACKGROUND)));
    dc.DrawRectangle(0, 0, width, height);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const ClarityReportText& text : LayoutClarityReport(page, height)) {
        dc.SetTextForeground(Colour(text.colour));
        dc.DrawText(wxString::FromUTF8(text.text), text.x, text.y);
    }
}
