/*
 * Fills a report template with a rough's figures and pictures and runs it. PrintRoughReport is the
 * entry point: it loads the template into the report's printer, sends named text parameters group
 * by group, adds the pictures and runs the printer last. The Send functions read the report and
 * the current appraisers and write through one ReportSender. Values a part does not have are
 * mostly left out rather than sent as zero. Names of part 0 go out bare, while later parts carry a
 * numbered prefix.
 */
#include "ui/report/RoughReportOutput.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/CurrentProject.h"
#include "document/DiamondPrice.h"
#include "document/GradingObject.h"
#include "document/ParameterBag.h"
#include "document/PricePanels.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "mainlib/Format.h"
#include "mainlib/TerminalOutput.h"
#include "report/ReportPicture.h"
#include "report/ReportPrinter.h"
#include "report/Sounds.h"
#include "ui/report/RoughPictures.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Indexed by the model type number, so the order of the entries matters. Entry 0 doubles as the
// text for numbers outside the table.
const char* const kRoughModelTypes[] = {
    "Unknown",
    "Polished Diamond",
    "Shadow",
    "Shadow Small",
    "Shadow Medium",
    "Shadow Large",
    "Shadow High Accuracy",
    "Shadow Previous Software",
    "Laser Mapping Small",
    "Laser Mapping Medium",
    "Laser Mapping Large",
    "Laser Mapping High Accuracy",
    "Laser Mapping Previous Software",
};

// Everything one report sends goes through here.
class ReportSender {
public:
    explicit ReportSender(REPORT_PRINTER& printer) : printer_(printer) {}

    void send(const std::string& name, const std::string& value) { printer_.setParameter(name.c_str(), value.c_str()); }
    // Part 0 keeps the bare name; part 2 turns "DIAMOND_COLOR_1" into "SOL0002_DIAMOND_COLOR_1".
    void send(int part, const std::string& name, const std::string& value)
    {
        std::string full;
        if (part > 0)
            AppendSolutionPrefix(full, part);
        send(full + name, value);
    }
    // Sends under the bare name only, with no part prefix. The argument types have to match the
    // format, since the values are handed on as they come.
    template <class... A>
    void sendFormatted(const std::string& name, const char* format, A... values)
    {
        std::string text;
        AppendFormatted(text, format, values...);
        send(name, text);
    }

private:
    // Held by reference, so the printer has to outlive the sender.
    REPORT_PRINTER& printer_;
};

// Replaces the first "%i" as plain text, so the pattern is never used as a format string. A
// pattern without it comes back unchanged.
std::string NumberedReportName(const char* pattern, int number)
{
    std::string name = pattern;
    const size_t at = name.find("%i");
    if (at != std::string::npos)
        name.replace(at, 2, std::to_string(number));
    return name;
}

std::string ReportDecimals(double value, int decimals)
{
    std::string text;
    AppendFormatted(text, "%.*f", decimals, value);
    return text;
}

// False when the part has no bag or the bag lacks the id; callers use the value only on true.
bool ReportPartValue(const ROUGH_REPORT& report, int part, int id, double* value)
{
    PARAMETER_BAG* bag = report.getParameters(part);
    return bag && bag->getDouble(id, value);
}

void SendStoneValues(ReportSender& out, const ROUGH_REPORT& report)
{
    if (const char* file = GetCurrentProjectFile())
        out.send("STONE_FILENAME", file);
    // Without a stone id the rough's name tells the stone.
    const char* id = GetStoneId();
    // An empty id counts as none. When the rough has no name either, STONE_ID is not sent at all.
    if (id && *id)
        out.send("STONE_ID", id);
    else if (!report.roughName.empty())
        out.send("STONE_ID", report.roughName.c_str());
    const double weight = GetScaleWeight();
    out.sendFormatted("STONE_WEIGHT4_CT", "%.4f", weight);
    out.sendFormatted("STONE_WEIGHT2_CT", "%.2f", weight);
}

void SendGradeCounts(ReportSender& out, const ROUGH_REPORT& report)
{
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    int grades = 0;
    if (!appraiser || !appraiser->optionCount(grades, GRADE_CLARITY, nullptr))
        return;
    // Grades are numbered from 1 to their count.
    for (int i = 1; i <= grades; ++i) {
        // The grade's name serves twice: as the argument for the inclusion test and as the start
        // of the parameter name. A grade called "VS1" with three inclusions gives
        // "VS1_INCLUSION_QUANTITY" = "3"; a grade with none sends nothing.
        const char* name = nullptr;
        if (!appraiser->optionText(name, GRADE_CLARITY, 1.0, i) || !name)
            continue;
        const int count = report.countInclusions(&ReportInclusionHasGrade, name);
        if (count != 0)
            out.sendFormatted(std::string(name) + "_INCLUSION_QUANTITY", "%d", count);
    }
}

void SendScanFigures(ReportSender& out, const ROUGH_REPORT& report)
{
    if (report.hasRecognition) {
        const std::pair<const char*, const std::string*> names[] = {
            {"RECOGNITION_INFORMATION_SOURCE_MODEL", &report.sourceModelName},
            {"RECOGNITION_INFORMATION_IMPORT_FILE", &report.importFileName},
            {"RECOGNITION_INFORMATION_IMPORT_MODEL", &report.importModelName},
        };
        for (const auto& [name, text] : names)
            if (!text->empty())
                out.send(name, *text);
        // The figures are sent times 100, so 0.0125 becomes "1.25000". They go out even when the
        // names above are empty.
        out.sendFormatted("RECOGNITION_INFORMATION_MODEL_MISMATCHING", "%.5f", report.modelMismatch * 100);
        out.sendFormatted("RECOGNITION_INFORMATION_CONVEX_MISMATCHING", "%.5f", report.convexMismatch * 100);
        out.sendFormatted("RECOGNITION_INFORMATION_WEIGHT_DIFFERENCE", "%.5f", report.weightDifference * 100);
    }
    if (report.hasResemblance) {
        const double estimates[] = {report.resemblance1, report.resemblance2, report.resemblance3};
        for (int i = 0; i < 3; ++i)
            out.sendFormatted("RESEMBLANCE_PRELIMINARY_ESTIMATION_" + std::to_string(i + 1), "%.5f",
                              estimates[i] * 100);
    }
}

// Measures the box around the rough's vertices after turning them into the front view, where y
// gives the width, z the height and x the depth. Positions are left out because a shift cancels in
// the differences. For y from -2 to 3 and a rough scale of 2 the width is "10.000".
void SendFrontViewExtents(ReportSender& out, const ROUGH_REPORT& report)
{
    const POLYHEDRON* rough = report.getRough();
    if (!rough || rough->vertexCount == 0 || !rough->vertices)
        return;
    const BASIS roughBasis = report.getRoughBasis();
    const SPIN q = report.getViewBasis().spin * roughBasis.spin;
    // The box starts from a real vertex, not from zero, which would stretch it to the origin. This
    // is why an empty rough has to return earlier.
    DEVORU low = q(rough->vertices[0]), high = low;
    for (int i = 1; i < rough->vertexCount; ++i) {
        const DEVORU p = q(rough->vertices[i]);
        low = DEVORU(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = DEVORU(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const double s = roughBasis.scale;
    out.sendFormatted("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_WIDTH", "%.3f", (high.y - low.y) * s);
    out.sendFormatted("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_HEIGHT", "%.3f", (high.z - low.z) * s);
    out.sendFormatted("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_DEPTH", "%.3f", (high.x - low.x) * s);
}

// Per part: "***" for the first, "base" for the last, the difference to
// the next part between them.
std::vector<std::string> PriceDifferenceTexts(const ROUGH_REPORT& report)
{
    const int n = report.getRoughPartCount();
    std::vector<std::string> texts(static_cast<size_t>(n));
    // A part without a total price counts as 0 in the differences.
    auto total = [&](int part) {
        double price = 0;
        return ReportPartValue(report, part, RP_DIAMOND_PRICE_TOTAL, &price) ? price : 0.0;
    };
    // The first-part test comes before the last-part test, so a lone part gets "***", not "base".
    // Four parts give "***", 1 against 2, 2 against 3, "base". The last part is kept out of the
    // final branch because it has no next part to read.
    for (int j = 0; j < n; ++j) {
        if (j == 0) {
            texts[0] = "***";
        } else if (j == n - 1) {
            texts[static_cast<size_t>(j)] = "base";
        } else {
            FormatPriceDifference(&texts[static_cast<size_t>(j)], total(j), total(j + 1));
        }
    }
    return texts;
}

bool IsPerDiamondPriceId(int id)
{
    return id >= RP_DIAMOND_PRICE && id < static_cast<int>(RP_DIAMOND_PRICE) + static_cast<int>(REPORT_DIAMOND_SLOTS);
}

// Walks the table up to the entry with a null name. An indexed entry reads the ids baseId, baseId
// + 1 and so on, and numbers its names from 1. When differences is given it needs one text per
// part, as it is indexed by part.
void SendValueTable(ReportSender& out, const ROUGH_REPORT& report, const std::vector<std::string>* differences)
{
    const int parts = report.getRoughPartCount();
    for (const REPORT_VALUE_ENTRY* e = RoughReportValueTable; e->name; ++e) {
        // An entry with a single instance but "%i" in its name is also treated as indexed, so that
        // the placeholder becomes 1.
        const bool indexed = e->instances > 1 || std::strstr(e->name, "%i");
        for (int k = 0; k < (indexed ? e->instances : 1); ++k) {
            const int id = e->baseId + k;
            const std::string name = indexed ? NumberedReportName(e->name, k + 1) : e->name;
            for (int j = 0; j < parts; ++j) {
                double value = 0;
                if (!ReportPartValue(report, j, id, &value))
                    continue;
                std::string text = ReportDecimals(value, e->decimals);
                // The value is still looked up first, so a part without a total gets no difference
                // text either. Prices of single diamonds are masked with "***" in this mode.
                if (differences && id == RP_DIAMOND_PRICE_TOTAL && !indexed)
                    text = (*differences)[static_cast<size_t>(j)];
                else if (differences && IsPerDiamondPriceId(id))
                    text = "***";
                out.send(j, name, text);
            }
        }
    }
}

// The parameter appraiser's grade of the code for the model; null when it
// has none.
const char* CutGradeText(GradingObject& appraiser, int code, DIAMOND_PRICE* model)
{
    // The code is a local copy, so the table entry it came from stays as it is. It is tested after
    // the query, and a 0 there means no grade.
    if (!appraiser.query(code, KIND_SECONDARY, model) || code == 0)
        return nullptr;
    // The second query starts from what the first left in code, and its result is then turned into
    // a name for the model's mass. A failure at any step ends in null, and the caller sends
    // nothing.
    int grade = code;
    const char* text = nullptr;
    if (!appraiser.query(grade, KIND_GRADE, model) || !appraiser.text(text, KIND_QUALITY_NAME, model->mass(), grade))
        return nullptr;
    return text;
}

void SendCutGrades(ReportSender& out, const ROUGH_REPORT& report)
{
    GradingObject* grades = CurrentParameterAppraiser();
    // Clarity and colour are sent in the loop below too, so without a parameter appraiser they are
    // left out along with the cut grades.
    if (!grades)
        return;
    out.send("APPRAISER_TITLE", grades->title() ? grades->title() : "");
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    for (int j = 0; j < report.getRoughPartCount(); ++j)
        for (int k = 0; k < report.getDiamondCount(j); ++k) {
            // A diamond without a model is skipped but keeps its number: if the second has none,
            // the third is still sent as 3.
            DIAMOND_PRICE* model = report.getDiamondModel(j, k);
            if (!model)
                continue;
            for (const REPORT_CUT_GRADE_ENTRY* e = RoughReportCutGradeTable; e->name; ++e)
                if (const char* text = CutGradeText(*grades, e->code, model))
                    out.send(j, NumberedReportName(e->name, k + 1), text);
            if (!appraiser)
                continue;
            const char* text = nullptr;
            if (appraiser->gradeText(text, GRADE_CLARITY, model) && text)
                out.send(j, "DIAMOND_CLARITY_" + std::to_string(k + 1), text);
            // Cleared so that the clarity text cannot go out as the colour.
            text = nullptr;
            if (appraiser->gradeText(text, GRADE_COLOUR, model) && text)
                out.send(j, "DIAMOND_COLOR_" + std::to_string(k + 1), text);
        }
}

// A separate pass that needs no appraiser, so shapes are sent even when the grades are not. A
// missing shape name goes out as empty text.
void SendShapes(ReportSender& out, const ROUGH_REPORT& report)
{
    for (int j = 0; j < report.getRoughPartCount(); ++j)
        for (int k = 0; k < report.getDiamondCount(j); ++k)
            if (DIAMOND_PRICE* model = report.getDiamondModel(j, k)) {
                const char* name = model->cuttingName();
                out.send(j, "DIAMOND_SHAPE_" + std::to_string(k + 1), name ? name : "");
            }
}

std::string ReportToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    return ReportDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Pictures "Picture1", "Picture2", ... while fewer than 100 numbers lie
// past the last one found.
void InsertPictures(REPORT_PRINTER& printer, const ROUGH_REPORT& report)
{
    int last = 0;
    // Gaps in the numbering are allowed: with nothing found it tries 1 to 99, and after finding
    // Picture5 it goes on to Picture104.
    for (int u = 1; u - last < 100; ++u) {
        REPORT_PICTURE* picture = nullptr;
        if (printer.createPicture(&picture, ("Picture" + std::to_string(u)).c_str()) != 0)
            continue;
        // Set before the null check, so a number that succeeds without yielding a picture still
        // extends the search.
        last = u;
        if (!picture)
            continue;
        DrawRoughReportPicture(*picture, report);
        // The picture's settings decide this, not whether anything was drawn, as the result of the
        // drawing call is not used.
        if (IsInsertedRoughPicture(*picture, report))
            printer.insertPicture(picture);
        // Runs for each picture obtained, inserted or not, and only after the insertion.
        printer.releasePicture(picture);
    }
}

}  // namespace

// Appends to what text already holds. Four digits are a minimum: 3 gives "SOL0003_" and 12345
// gives "SOL12345_". Leaving out part 0 is up to the caller.
void AppendSolutionPrefix(std::string& text, int part)
{
    AppendFormatted(text, "SOL%04d_", part);
}

const char* RoughModelTypeText(int type)
{
    const int count = static_cast<int>(sizeof kRoughModelTypes / sizeof kRoughModelTypes[0]);
    return type >= 0 && type < count ? kRoughModelTypes[type] : kRoughModelTypes[0];
}

std::string ReportDateText(int year, int month, int day)
{
    // The month is clamped, so 0 reads as January and 13 as December instead of indexing past the
    // table. 2024, 3, 5 gives "March 05, 2024".
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::string text;
    AppendFormatted(text, "%s %02d, %d", months[std::clamp(month, 1, 12) - 1], day, year);
    return text;
}

void PrintRoughReport(ROUGH_REPORT* report)
{
    if (!report)
        return;
    const std::string templateName = report->getTemplateName();
    if (templateName.empty()) {
        error_printf("Rough report template name was not found.\n");
        return;
    }
    REPORT_PRINTER* printer = report->getPrinter();
    if (!printer) {
        error_printf("Rough report object was not found.\n");
        return;
    }
    // A non-zero result means failure. Nothing has been sent by then, so a failed load ends the
    // report without output.
    if (printer->load(templateName.c_str()) != 0) {
        error_printf("Failed to open the file \"%s\" as a rough report template.\n", templateName.c_str());
        PlaySoundSync("System\\MoveError.wav");
        return;
    }
    ReportSender out(*printer);
    SendStoneValues(out, *report);
    // Part 0 is not counted as a solution: four parts give "3".
    out.sendFormatted("SOLUTION_QUANTITY", "%d", report->getRoughPartCount() - 1);
    out.sendFormatted("INCLUSION_QUANTITY", "%d", report->countInclusions(nullptr, nullptr));
    SendGradeCounts(out, *report);
    SendScanFigures(out, *report);
    SendFrontViewExtents(out, *report);
    out.sendFormatted("ROUGH_MODEL_TYPE_INT", "%d", report->getModelType());
    out.send("ROUGH_MODEL_TYPE_STR", RoughModelTypeText(report->getModelType()));
    // Read once, so that the texts built here and the pointer passed to the table always agree on
    // the mode.
    const bool differenceMode = IsPriceDifferenceMode() != 0;
    const std::vector<std::string> differences = differenceMode ? PriceDifferenceTexts(*report)
                                                                : std::vector<std::string>();
    SendValueTable(out, *report, differenceMode ? &differences : nullptr);
    SendCutGrades(out, *report);
    if (DiamondAppraiser* appraiser = CurrentDiamondAppraiser())
        out.send("PRICELIST_TITLE", appraiser->name() ? appraiser->name() : "");
    out.send("REPORT_DATE", ReportToday());
    SendShapes(out, *report);
    InsertPictures(*printer, *report);
    // Comes last, once the parameters and pictures are all in the printer.
    printer->run();
}
