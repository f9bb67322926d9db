// A key of the settings store with its values read into entries, as the
// HDR library keeps its settings: each entry converts its value to text,
// and setting an entry writes it back to the key.
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace radiel {

// Longest value name, string or binary value taken from the key.
constexpr size_t kMaxRegValue = 2048;
// Longest value name read.
constexpr size_t kMaxRegName = 260;

// Access rights (kept for the callers' sake; the store checks none).
enum : uint32_t { kKeyQueryValue = 1, kKeySetValue = 2, kKeyCreateSubKey = 4 };

class CRegistry;

class CRegEntry {
public:
    enum Type : int32_t { None = 0, String = 1, Binary = 3, Number = 4, Strings = 7 };

    CRegEntry(CRegistry* owner, std::string name) : name(std::move(name)), owner(owner) {}
    virtual ~CRegEntry() = default;

    void SetString(const std::string& value);
    void SetNumber(uint32_t value);
    // Empty byte lists are not stored.
    void SetBytes(const std::vector<uint8_t>& value);
    void SetStrings(const std::vector<std::string>& value);
    // Numbers in decimal, bytes as they are (at most 2047), lists as their
    // zero-ended strings (at most 2048 bytes), strings as they are.
    std::string AsText();

    std::string name;
    int32_t type = None;
    CRegistry* owner;
    bool convertible = true;
    bool modified = false;
    uint32_t number = 0;
    std::string text;
    std::vector<uint8_t> bytes;
    std::vector<std::string> strings;

private:
    void store();
};

class CRegistry {
public:
    // Create the key when missing; open it for each access; read the
    // values again before each read of an entry; set while reading.
    enum Flags : int32_t { kCreate = 1, kOpenPerAccess = 2, kRefreshOnRead = 4, kLoading = 8 };

    explicit CRegistry(int32_t flags = kCreate) : flags(flags) {}
    virtual ~CRegistry() = default;
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Opens (with kCreate makes) the key and, unless keep, reads its values.
    bool Open(const std::string& keyPath, platform::RegRoot root, uint32_t rights, bool keep = false);
    // Reads every value of the key into its entry; values beyond the limits
    // are skipped.
    bool Refresh();
    // The entry named so (case-insensitive), made empty when new.
    CRegEntry& Entry(const std::string& name);
    void Close() { open_ = false; }

    bool IsOpen() const { return open_; }
    int32_t flags;
    platform::RegRoot root = platform::RegRoot::CurrentUser;
    std::string subKey;
    std::vector<std::unique_ptr<CRegEntry>> entries;

private:
    friend class CRegEntry;
    platform::RegistryStore& store() const { return platform::RegistryStore::get(root); }
    bool open_ = false;
};

}  // namespace radiel
