#pragma once
// A report printer that records what a report sends it: the definition
// loaded, the values in order, the picture sections asked, the pictures
// inserted and whether it ran. Its pictures are those of the sections of
// its definition file that are listed in pictureSections.

#include "report/ReportPicture.h"
#include "report/ReportPrinter.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace report_test {

class RecordingPrinter final : public REPORT_PRINTER {
public:
    int load(const char* definition) override
    {
        loaded = definition ? definition : "";
        return loadAnswer;
    }
    void run() override { ++runs; }
    int setParameter(const char* name, const char* value) override
    {
        if (!name || !value)
            return 1;
        values.emplace_back(name, value);
        return 0;
    }
    int createPicture(REPORT_PICTURE** out, const char* section) override
    {
        asked.push_back(section);
        if (!pictureSections.count(section))
            return 1;
        *out = CreateSectionPicture(3200, 2400, section, loaded.c_str(), section);
        ++created;
        return 0;
    }
    int insertPicture(REPORT_PICTURE* picture) override
    {
        inserted.push_back(static_cast<SECTION_PICTURE*>(picture)->name());
        return 0;
    }
    void releasePicture(REPORT_PICTURE* picture) override
    {
        ++released;
        REPORT_PRINTER::releasePicture(picture);
    }

    // The value sent last under the name.
    std::optional<std::string> value(const std::string& name) const
    {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == name)
                return it->second;
        return std::nullopt;
    }
    int countPrefixed(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& v : values)
            n += v.first.rfind(prefix, 0) == 0;
        return n;
    }

    int loadAnswer = 0;
    std::string loaded;
    int runs = 0;
    std::vector<std::pair<std::string, std::string>> values;
    std::set<std::string> pictureSections;
    std::vector<std::string> asked;
    std::vector<std::string> inserted;
    int created = 0;
    int released = 0;
};

}  // namespace report_test
