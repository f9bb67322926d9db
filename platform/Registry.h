#pragma once
// A file-backed settings store organised like a registry: two roots
// (current user, local machine), nested keys and typed values.  Key and
// value names are matched without regard to case; key paths use '\'.
//
// Each root is one XML file under the configuration folder
// ($VT_REGISTRY_DIR overrides).  Every change is saved at once, through a
// temporary file and a rename; the previous good file is kept as ".bak"
// and used when the main file is found damaged.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { CurrentUser, LocalMachine };
enum class RegType : uint32_t { String = 1, Binary = 3, Dword = 4, MultiString = 7 };

struct RegValue {
    RegType type = RegType::String;
    std::string text;            // String
    uint32_t dword = 0;          // Dword
    std::vector<uint8_t> bytes;  // Binary
    std::vector<std::string> strings;  // MultiString
};

class RegistryStore {
public:
    // The process-wide store of a root, loaded on first use. Exported from
    // every shared library that holds this code, so that the dynamic linker
    // binds them all to one definition: one store per process, whichever
    // library asks.
    __attribute__((visibility("default"))) static RegistryStore& get(RegRoot root);

    // A store over one file (tests, tools).  Call load() before use.
    explicit RegistryStore(std::string file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Keys nest at most this deep; a file with deeper keys is damaged and
    // a deeper key is not made.
    static constexpr int kMaxKeyDepth = 256;

    // Reads the file.  A missing file is an empty store.  A damaged file
    // gives false with lastError() set: it is renamed "<file>.damaged" and
    // the last good copy is used.  A missing file whose ".bak" is damaged
    // also gives false (the copy renamed the same way), the store empty.
    bool load();
    std::string lastError() const;
    const std::string& fileName() const { return file_; }

    bool keyExists(std::string_view path) const;
    // Creates a key and its parents; true when it exists afterwards.
    bool createKey(std::string_view path);
    // Removes a key with everything below it; false when it is missing.
    bool deleteKey(std::string_view path);
    std::vector<std::string> subKeys(std::string_view path) const;
    std::vector<std::string> valueNames(std::string_view path) const;

    std::optional<RegValue> getValue(std::string_view path, std::string_view name) const;
    // Setting a value creates its key.  False only when saving fails.
    bool setValue(std::string_view path, std::string_view name, const RegValue& value);
    bool setString(std::string_view path, std::string_view name, std::string_view text);
    bool setDword(std::string_view path, std::string_view name, uint32_t value);
    bool setBinary(std::string_view path, std::string_view name, const std::vector<uint8_t>& bytes);
    bool setStrings(std::string_view path, std::string_view name, const std::vector<std::string>& strings);
    bool deleteValue(std::string_view path, std::string_view name);

    struct Key;  // one node of the tree (defined in the source)

private:
    std::string file_;
    std::unique_ptr<Key> root_;
    bool mainGood_ = true;
    std::string error_;
    mutable std::mutex mutex_;

    Key* find(std::string_view path) const;
    Key* make(std::string_view path);
    bool save();
    bool parseFile(const std::string& path, std::string& error);
    // Renames a damaged file aside; the text tells the error where it went.
    std::string setAside(const std::string& path);
};

}  // namespace platform
