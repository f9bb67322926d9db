/*
 * Keeps integers and strings in the current user's registry store, with one key per section and
 * one value per entry. Readers check the stored type before using a value, and writers pass on the
 * store's own result.
 */
#include "viewer/automation/ShellProfile.h"

#include "platform/Registry.h"

#include <string>

namespace {

std::string SectionKey(std::string_view section)
{
    return std::string("Software\\Brenlow Software\\VitrelViewer\\") + std::string(section);
}

}  // namespace

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue)
{
    auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    auto value = store.getValue(SectionKey(section), entry);
    // A value of another type is treated like a missing one, not converted.
    if (!value || value->type != platform::RegType::Dword)
        return defaultValue;
    return static_cast<int>(value->dword);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    // Negative numbers survive the round trip: -1 is stored as 4294967295 and GetProfileInt casts
    // it back to -1.
    return store.setDword(SectionKey(section), entry, static_cast<uint32_t>(value));
}

std::string GetProfileString(std::string_view section, std::string_view entry)
{
    auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    auto value = store.getValue(SectionKey(section), entry);
    return value && value->type == platform::RegType::String ? value->text : std::string();
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view text)
{
    auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    return store.setString(SectionKey(section), entry, text);
}
