// The report files of a series analysis. Texts are composed in UTF-8 with
// numbers in the C locale and written as code page 1251.
#include "mainlib/Format.h"
#include "platform/CodePage1251.h"
#include "scan/defects/DefectAnalyser.h"

#include <cstdio>
#include <string>

namespace {
// The reports multiply lengths by 1000 to print microns, so this depth is one micron.
constexpr double REPORTED_DEPTH = 0.001;
constexpr int PROFILE_SAMPLES = 10;

// The text as code page 1251 into the file opened with mode; -1 when it
// cannot be opened (nothing written) or the write fails.
int WriteText(const char* path, const char* mode, const std::string& text)
{
    if (!path)
        return -1;
    FILE* file = std::fopen(path, mode);
    if (!file)
        return -1;
    // The file is already open here, so an empty text still creates or truncates it in mode "w"
    // and returns 0.
    const std::string bytes = platform::utf8ToCp1251(text.c_str());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write. The file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : -1;
}

// Groups the appended files describe: deep enough, over several contours.
bool Reported(const DEFECT_GROUP& group)
{
    return group.maxDepth >= REPORTED_DEPTH && group.firstContour() != group.lastContour();
}
}  // namespace

int DEFECT_ANALYSER::writeReport(const char* path) const
{
    std::string text = "=============\n";
    // The total includes the groups of kind 0 skipped below, and the printed numbers are list
    // indices. Kinds 1, 0, 2 give a total of 3 and entries 0 and 2.
    AppendFormatted(text, "Всего %d дефектов\n", static_cast<int>(groups.size()));
    for (size_t j = 0; j < groups.size(); ++j) {
        const DEFECT_GROUP& g = groups[j];
        if (g.kind == 0)
            continue;
        text += "=============\n";
        AppendFormatted(text, "Дефект №%d\n", static_cast<int>(j));
        AppendFormatted(text, " От %g до %g\n", g.minYStart, g.maxYEnd);
        AppendFormatted(text, " Длина   %g микрон\n", (g.maxYEnd - g.minYStart) * 1000);
        AppendFormatted(text, " Глубина %g микрон\n", g.maxDepth * 1000);
        AppendFormatted(text, " Высота пыли %g микрон\n", g.maxDustHeight * 1000);
        AppendFormatted(text, " Контура %d - %d\n", g.firstContour(), g.lastContour());
        // Both end contours count, so contours 5 to 9 make a span of 5.
        AppendFormatted(text, " Каверны встречаются на %d контурах из %d\n", g.cavityItems,
                        g.lastContour() - g.firstContour() + 1);
        AppendFormatted(text, " Среднии угол наклона дефетка %g градусов\n", g.meanSlopeAngle());
        AppendFormatted(text, " Макс изменение глубины между соседнимим контурами %g микрон\n",
                        g.maxDepthChange() * 1000);
        text += g.kind == 1 ? " КАВЕРНА\n" : " БЛИК\n";
    }
    return WriteText(path, "w", text);
}

// Adds one line of seven numbers per reported group, without a heading, so repeated calls build up
// one table.
int DEFECT_ANALYSER::appendGroupStatistics(const char* path) const
{
    std::string text;
    for (const DEFECT_GROUP& g : groups) {
        if (!Reported(g))
            continue;
        const int span = g.lastContour() - g.firstContour() + 1;
        AppendFormatted(text, " %g", g.maxYEnd - g.minYStart);
        AppendFormatted(text, " %g", g.maxDepth);
        AppendFormatted(text, " %g", g.maxDustHeight);
        // The 1.0 forces a floating division: 3 cavity items over 4 contours give 0.75, not 0.
        AppendFormatted(text, " %g", g.cavityItems / (g.lastContour() - g.firstContour() + 1.0));
        AppendFormatted(text, " %d", span);
        AppendFormatted(text, " %g", g.meanSlopeAngle());
        AppendFormatted(text, " %d\n", g.kind == 1 ? 1 : 0);
    }
    return WriteText(path, "a", text);
}

int DEFECT_ANALYSER::appendCavityProfiles(const char* path) const
{
    std::string text;
    double samples[PROFILE_SAMPLES];
    for (const DEFECT_GROUP& g : groups) {
        if (!Reported(g))
            continue;
        for (const DEFECT_CANDIDATE* item : g.items) {
            // Cavities have negative heights. Only kind 1 may be cast to CAVITY_CANDIDATE below,
            // so this test must come first.
            if (item->kind != 1 || !(item->height < -REPORTED_DEPTH))
                continue;
            // Resampling gives each row the same number of values whatever the cavity's length.
            // The row starts with its group's label, 1 for a group of kind 1 and 0 otherwise.
            static_cast<const CAVITY_CANDIDATE&>(*item).resampleProfile(samples, PROFILE_SAMPLES);
            AppendFormatted(text, " %d      ", g.kind == 1 ? 1 : 0);
            for (double v : samples)
                AppendFormatted(text, " %g ", v);
            text += '\n';
        }
    }
    return WriteText(path, "a", text);
}
