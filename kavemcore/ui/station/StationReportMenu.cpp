/*
 * Collects the reports offered for a cutting into a local list and turns them into check items,
 * grouped in the order of the caller's kinds, each carrying a choice object that the callback
 * receives. A cutting's stored choice decides the check mark and the clear entry.
 */
#include "ui/station/StationReportMenu.h"

#include "glue_vc/PtrArray.h"
#include "scan/StationReportChoices.h"

#include <memory>
#include <strings.h>
#include <vector>

namespace {

struct Offered {
    std::string file;
    std::string name;
    int kind;
};

void Collect(void* argument, int, const char* file, const char* visibleName, int kind)
{
    static_cast<std::vector<Offered>*>(argument)->push_back(Offered{file, visibleName, kind});
}

// The first entry with the cutting's code wins; null entries are skipped and a null list gives
// null, which leaves every item unchecked.
const REPORT_CHOICE* ChoiceFor(const PtrArray* chosen, int cuttingCode)
{
    for (int i = 0; chosen && i < chosen->getCount(); ++i)
        if (auto* c = static_cast<const REPORT_CHOICE*>(chosen->get(i)); c && c->cuttingCode == cuttingCode)
            return c;
    return nullptr;
}

}  // namespace

void BuildAvailableReportsMenu(MENU* menu, const PtrArray* chosen, MENU_CALLBACK choose, int cuttingCode,
                               const int* kinds, const unsigned char* optionsA, const unsigned char* optionsB)
{
    std::vector<Offered> offered;
    CollectStationReports(cuttingCode, &Collect, &offered);
    const REPORT_CHOICE* current = ChoiceFor(chosen, cuttingCode);
    if (offered.empty()) {
        menu->addItem(nullptr, nullptr, "Not found available reports for cutting", 2);
        return;
    }
    bool anyItem = false;
    for (int group = 0; kinds && kinds[group] != 0; ++group) {
        const int options = (optionsB && optionsB[group] ? REPORT_CHOICE_OPTION_B : 0) |
            (optionsA && optionsA[group] ? REPORT_CHOICE_OPTION_A : 0);
        bool first = true;
        for (const Offered& o : offered) {
            if (o.kind != kinds[group])
                continue;
            // The line waits until a group has its first item and an earlier group gave one, so
            // empty groups leave no stray or doubled lines.
            if (first && group > 0 && anyItem)
                menu->addSeparator();
            first = false;
            anyItem = true;
            // The kind sits above the lowest bit: kind 3 gives 6 before the options are merged in.
            auto* entry = new REPORT_CHOICE(cuttingCode, o.file.c_str(), o.name.c_str(), o.kind * 2 | options);
            const bool checked =
                current && strcasecmp(current->file.c_str(), o.file.c_str()) == 0 && current->options() == options;
            menu->addCheckItem(choose, entry, o.name.c_str(), checked ? 1 : 0);
            menu->addDependent(entry);
        }
    }
    if (current) {
        menu->addSeparator();
        auto* clear = new REPORT_CHOICE(cuttingCode, "", "", 0);
        menu->addItem(choose, clear, "Clear report", 0);
        menu->addDependent(clear);
    }
}
