#pragma once
// Web reports: an HTML template whose values sit in named anchors
// (<a name="NAME">...</a>), written with its pictures, its static files and
// the stone model into a result folder beside the definition, then opened.

#include "KavemApi.h"
#include "report/ReportPrinter.h"

#include <string>
#include <vector>

class BASIS;
class POLYHEDRON;

// Writes the model with its placement as a model file; false when it
// cannot. Installed by the scanning area at start-up.
typedef bool (*STATION_MODEL_EXPORT)(POLYHEDRON* model, const BASIS& placement, const char* path);
KAVEM_API STATION_MODEL_EXPORT SetStationModelExport(STATION_MODEL_EXPORT hook);

// Text shown as it is in HTML: &, <, >, " as entities.
KAVEM_API std::string HtmlPlainText(const std::string& text);
// Puts value into every anchor of the name in the text, in order, up to the
// first occurrence of its key that is no such anchor. False when none was.
KAVEM_API bool FillHtmlAnchors(std::string& text, const std::string& name, const std::string& value);

class KAVEM_API WEB_REPORT_PRINTER final : public REPORT_PRINTER_BASE {
public:
    using REPORT_PRINTER_BASE::REPORT_PRINTER_BASE;

    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;
    void releasePicture(REPORT_PICTURE* picture) override;
    int exportModel(POLYHEDRON* model, const BASIS& placement) override;
    // Behind the result folder, the folder made.
    void readPathKey(std::string* out, const char* section, const char* key, bool* found) override;

    // The folder the page goes to, ending in "/".
    std::string resultFolder() const;
    // The page the run writes.
    std::string pagePath() const;
    const std::string& text() const { return text_; }
    const std::vector<std::string>& staticFiles() const { return static_; }

private:
    int fill(const char* name, const std::string& value);
    bool savePage();

    std::string executable_;
    std::string template_;
    std::string resultPath_;
    std::string autoParam_, autoPrefix_, autoSuffix_, autoValue_;
    std::vector<std::string> static_;
    std::string text_;
    std::string bookmark_;
};

KAVEM_API REPORT_PRINTER* CreateWebReportPrinter(REPORT_STATUS_SINK* sink);
