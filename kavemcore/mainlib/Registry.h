#pragma once
// Registry access over the settings store (platform::RegistryStore): a key
// class that owns one open key and wraps the store's calls with the
// registry's result codes, and the access object that other parts of the
// engine get from MakeRegistry.

#include "KavemApi.h"

#include <cstdint>
#include <string>
#include <vector>

// Results of the key calls.
enum : long {
    REG_OK = 0,
    REG_NOT_FOUND = 2,
    REG_ACCESS_DENIED = 5,
    REG_BAD_HANDLE = 6,
    REG_WRITE_FAULT = 29,  // the store could not be saved
    REG_BAD_PARAMETER = 87,
    REG_MORE_DATA = 234,
};

// Rights of an open key.
enum : uint32_t {
    REG_RIGHT_READ = 1,
    REG_RIGHT_WRITE = 2,
    REG_RIGHT_ALL = REG_RIGHT_READ | REG_RIGHT_WRITE,
};

// What RegKey::create did.
enum : uint32_t {
    REG_CREATED_NEW_KEY = 1,
    REG_OPENED_EXISTING_KEY = 2,
};

// An open key: a root and a path in it, with the rights it was opened with.
struct RegHandle;

// The roots: 0 the current user, 1 the local machine; null for any other.
// Root handles are never freed.
KAVEM_API RegHandle* RegRootKey(int root);

class KAVEM_API RegKey {
public:
    RegKey() : key_(nullptr) {}
    // Does not close the key: owners close it.
    ~RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    RegHandle* handle() const { return key_; }

    // Opens path below parent (a root or an open key) with rights; on
    // success closes the key held before and keeps the new one.
    long open(RegHandle* parent, const char* path, uint32_t rights);
    // Creates path below parent (with the keys on the way) or opens it;
    // keyClass, options and security are accepted for form and not used.
    // On success replaces the held key as open does and tells through
    // disposition (may be null) whether the key was new.
    long create(RegHandle* parent, const char* path, const char* keyClass, uint32_t options, uint32_t rights,
                const void* security, uint32_t* disposition);
    // Closes the held key (REG_OK when none) and forgets it.
    long close();

    // Reads a value into buffer (size bytes, updated to the value's size):
    // a string with its terminator, a DWORD as 4 little-endian bytes, binary
    // data as it is. A null buffer only tells the size; a buffer too small
    // gives REG_MORE_DATA. A null name is the key's default value.
    long readValue(void* buffer, const char* name, uint32_t* size);
    // readValue with 4 bytes: any value of at most 4 bytes.
    long readDword(void* buffer, const char* name);
    long writeString(const char* text, const char* name);
    long writeDword(uint32_t value, const char* name);
    // Deletes a sub-key that has no sub-keys of its own.
    long deleteKey(const char* name);
    long deleteValue(const char* name);
    // Creates or opens the sub-key with all rights and writes text as its
    // string value name.
    long setSubkeyValue(const char* subkey, const char* text, const char* name);
    // Deletes the sub-key with everything below it.
    long deleteTree(const char* name);
    // The names of the held key's values in their stored case; none when
    // no key is held or it cannot be read.
    std::vector<std::string> valueNames() const;

private:
    RegHandle* key_;
};

// The access object: every operation answers true on success.
class KAVEM_API Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // root 0 the current user, 1 the local machine; access 0 all, 1 read,
    // 2 write. Any other root or access answers false and keeps the held
    // key; so does a failed open.
    virtual bool open(int root, const char* path, int access);
    virtual bool create(int root, const char* path, int access);
    // True when closed or nothing was open.
    virtual bool close();
    virtual bool deleteKey(const char* name);
    virtual bool deleteValue(const char* name);
    virtual bool deleteTree(const char* name);
    virtual bool readValue(void* buffer, const char* name, uint32_t* size);
    virtual bool readDword(void* buffer, const char* name);
    virtual bool setSubkeyValue(const char* subkey, const char* text, const char* name);
    virtual bool writeString(const char* text, const char* name);
    virtual bool writeDword(uint32_t value, const char* name);
    // Closes the key.
    virtual ~Registry();

    RegKey& key() { return key_; }

private:
    RegKey key_;
};

// A new Registry with no key open; null when memory is short.
KAVEM_API Registry* MakeRegistry();
// Destroys it; null is allowed.
KAVEM_API void FreeRegistry(Registry* registry);
