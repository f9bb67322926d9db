/*
 * Writes and reads a category number and a definition name under one registry key, which both
 * functions build with ChoiceKey.
 */
#include "ui/settings/RoughReportChoice.h"

#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"

#include <vector>

namespace {

// The longest definition name the registry gives back.
constexpr uint32_t kMaxStoredName = 4096;

std::string ChoiceKey()
{
    const char* root = GetRegistryRoot();
    return std::string(root ? root : "") + "\\ReportParameters";
}

}  // namespace

bool StoreRoughReportChoice(int32_t category, const char* templateName)
{
    Registry registry;
    if (!registry.create(0, ChoiceKey().c_str(), 0))
        return false;
    registry.writeDword(static_cast<uint32_t>(category), "RoughReportCategory");
    registry.writeString(templateName, "RoughReportTemplateFileName");
    registry.close();
    return true;
}

bool ReadStoredRoughReportChoice(int32_t* category, std::string* templateName)
{
    *category = -1;
    templateName->clear();
    Registry registry;
    if (!registry.open(0, ChoiceKey().c_str(), 1))
        return false;
    uint32_t size = 0;
    std::vector<char> name;
    // The name is read only after the category, and in two steps: the call without a buffer gives
    // its size, the second its bytes.
    if (registry.readDword(category, "RoughReportCategory") &&
        registry.readValue(nullptr, "RoughReportTemplateFileName", &size) && size > 0 && size <= kMaxStoredName) {
        // One spare byte. For a stored size of 6 the buffer has 7, and byte 5 must be zero or the
        // name stays empty.
        name.assign(size + 1, '\0');
        if (registry.readValue(name.data(), "RoughReportTemplateFileName", &size) && size > 0 &&
            name[size - 1] == '\0')
            *templateName = name.data();
    }
    registry.close();
    return true;
}
