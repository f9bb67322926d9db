/*
 * Opens, reads, writes and deletes registry keys and values in the settings store. A RegHandle is
 * only a store, a path and rights; RegKey's calls check the handle, ask the store about that path
 * and turn the outcome into a result code. Registry wraps one RegKey, translates its root and
 * access numbers through RegRootKey and RightsOf, and reduces the codes to true or false. A key
 * has to be opened or created before its values can be used, and RegKey's owner has to close it.
 */
#include "mainlib/Registry.h"

#include "platform/Registry.h"

#include <cstring>
#include <new>
#include <string>

struct RegHandle {
    platform::RegistryStore* store;
    std::string path;
    uint32_t rights;
    // Marks the two static root handles, which close must not delete.
    bool root;
};

namespace {

// Joins "A" and "B" to "A\B". Under a root, whose path is empty, "B" stays "B" without a leading
// backslash. An empty or null path names the parent itself.
std::string Join(const std::string& parent, const char* path)
{
    if (!path || !path[0]) {
        return parent;
    }
    return parent.empty() ? std::string(path) : parent + "\\" + path;
}

// The store knows a key's default value by the empty name.
const char* ValueName(const char* name)
{
    return name ? name : "";
}

}  // namespace

RegHandle* RegRootKey(int root)
{
    // Both handles are built on the first call and shared by all callers.
    static RegHandle currentUser{&platform::RegistryStore::get(platform::RegRoot::CurrentUser), "", REG_RIGHT_ALL,
                                 true};
    static RegHandle localMachine{&platform::RegistryStore::get(platform::RegRoot::LocalMachine), "",
                                  REG_RIGHT_ALL, true};
    switch (root) {
    case 0:
        return &currentUser;
    case 1:
        return &localMachine;
    default:
        return nullptr;
    }
}

// ---- RegKey ------------------------------------------------------------------

long RegKey::open(RegHandle* parent, const char* path, uint32_t rights)
{
    if (!parent) {
        return REG_BAD_HANDLE;
    }
    std::string full = Join(parent->path, path);
    if (!parent->store->keyExists(full)) {
        return REG_NOT_FOUND;
    }
    // The new handle is complete before close runs, because parent may be the very handle this
    // object holds. The failing returns above leave the held key open.
    auto* key = new RegHandle{parent->store, std::move(full), rights, false};
    close();
    key_ = key;
    return REG_OK;
}

long RegKey::create(RegHandle* parent, const char* path, const char*, uint32_t, uint32_t rights, const void*,
                    uint32_t* disposition)
{
    if (!parent) {
        return REG_BAD_HANDLE;
    }
    std::string full = Join(parent->path, path);
    // Asked before createKey, as afterwards the key exists either way and disposition could not
    // tell new from old.
    const bool existed = parent->store->keyExists(full);
    if (!existed && !parent->store->createKey(full)) {
        return REG_WRITE_FAULT;
    }
    auto* key = new RegHandle{parent->store, std::move(full), rights, false};
    close();
    key_ = key;
    if (disposition) {
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    }
    return REG_OK;
}

long RegKey::close()
{
    if (key_ && !key_->root) {
        delete key_;
    }
    key_ = nullptr;
    return REG_OK;
}

// Converts the stored value to raw bytes first, then applies the size rules to those bytes, so
// they are the same for all value types. The string "abc" needs 4 bytes: with *size 3 the answer
// is REG_MORE_DATA, *size becomes 4 and buffer is left untouched.
long RegKey::readValue(void* buffer, const char* name, uint32_t* size)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    if (!(key_->rights & REG_RIGHT_READ)) {
        return REG_ACCESS_DENIED;
    }
    if (!size) {
        return REG_BAD_PARAMETER;
    }
    auto value = key_->store->getValue(key_->path, ValueName(name));
    if (!value) {
        return REG_NOT_FOUND;
    }
    std::string bytes;
    switch (value->type) {
    case platform::RegType::String:
        // One more than size() takes in the terminator that c_str() guarantees.
        bytes.assign(value->text.c_str(), value->text.size() + 1);
        break;
    case platform::RegType::Dword:
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03
            // 02 01.
            bytes.push_back(static_cast<char>((value->dword >> (8 * i)) & 0xFF));
        }
        break;
    case platform::RegType::Binary:
        bytes.assign(value->bytes.begin(), value->bytes.end());
        break;
    case platform::RegType::MultiString:
        // Each string with its terminator, then the list's own.
        for (const std::string& item : value->strings) {
            bytes.append(item.c_str(), item.size() + 1);
        }
        // The strings "a" and "bc" take 2 + 3 + 1 = 6 bytes; an empty list is this single zero.
        bytes.push_back('\0');
        break;
    }
    const uint32_t needed = static_cast<uint32_t>(bytes.size());
    if (!buffer) {
        *size = needed;
        return REG_OK;
    }
    if (needed > *size) {
        *size = needed;
        return REG_MORE_DATA;
    }
    std::memcpy(buffer, bytes.data(), needed);
    *size = needed;
    return REG_OK;
}

// An empty list can also mean that the key has no values, so it does not by itself show a failure.
std::vector<std::string> RegKey::valueNames() const
{
    if (!key_ || !(key_->rights & REG_RIGHT_READ))
        return {};
    return key_->store->valueNames(key_->path);
}

long RegKey::readDword(void* buffer, const char* name)
{
    // The buffer must have room for 4 bytes. The real size stays in this local, so a caller is not
    // told of a shorter value; a longer one gives REG_MORE_DATA.
    uint32_t size = 4;
    return readValue(buffer, name, &size);
}

long RegKey::writeString(const char* text, const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    if (!(key_->rights & REG_RIGHT_WRITE)) {
        return REG_ACCESS_DENIED;
    }
    // The handle holds just a path, so the key may have been deleted since it was opened.
    if (!key_->store->keyExists(key_->path)) {
        return REG_NOT_FOUND;
    }
    return key_->store->setString(key_->path, ValueName(name), text ? text : "") ? REG_OK : REG_WRITE_FAULT;
}

long RegKey::writeDword(uint32_t value, const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    if (!(key_->rights & REG_RIGHT_WRITE)) {
        return REG_ACCESS_DENIED;
    }
    if (!key_->store->keyExists(key_->path)) {
        return REG_NOT_FOUND;
    }
    return key_->store->setDword(key_->path, ValueName(name), value) ? REG_OK : REG_WRITE_FAULT;
}

long RegKey::deleteKey(const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    // An empty name would make Join answer the held key's own path, and the held key would be
    // deleted.
    if (!name || !name[0]) {
        return REG_BAD_PARAMETER;
    }
    const std::string sub = Join(key_->path, name);
    if (!key_->store->keyExists(sub)) {
        return REG_NOT_FOUND;
    }
    // The store's deleteKey takes everything below the key with it, so a key that has sub-keys is
    // refused here; deleteTree is the call for those.
    if (!key_->store->subKeys(sub).empty()) {
        return REG_ACCESS_DENIED;
    }
    return key_->store->deleteKey(sub) ? REG_OK : REG_WRITE_FAULT;
}

long RegKey::deleteValue(const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    if (!(key_->rights & REG_RIGHT_WRITE)) {
        return REG_ACCESS_DENIED;
    }
    // Looked up first to tell a missing value from a store that could not be written.
    if (!key_->store->getValue(key_->path, ValueName(name))) {
        return REG_NOT_FOUND;
    }
    return key_->store->deleteValue(key_->path, ValueName(name)) ? REG_OK : REG_WRITE_FAULT;
}

long RegKey::setSubkeyValue(const char* subkey, const char* text, const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    // A temporary key, so the held one stays open and unchanged. If the write fails, a sub-key
    // created here remains.
    RegKey sub;
    long result = sub.create(key_, subkey, nullptr, 0, REG_RIGHT_ALL, nullptr, nullptr);
    if (result == REG_OK) {
        result = sub.writeString(text, name);
    }
    // Needed on both paths, since the destructor would not free the handle; after a failed create
    // it does nothing.
    sub.close();
    return result;
}

long RegKey::deleteTree(const char* name)
{
    if (!key_) {
        return REG_BAD_HANDLE;
    }
    if (!name || !name[0]) {
        return REG_BAD_PARAMETER;
    }
    const std::string sub = Join(key_->path, name);
    if (!key_->store->keyExists(sub)) {
        return REG_NOT_FOUND;
    }
    // The store removes a key with everything below it.
    return key_->store->deleteKey(sub) ? REG_OK : REG_WRITE_FAULT;
}

// ---- Registry ----------------------------------------------------------------

namespace {

// Answers false for an unknown access number and leaves rights as it was.
bool RightsOf(int access, uint32_t& rights)
{
    switch (access) {
    case 0:
        rights = REG_RIGHT_ALL;
        return true;
    case 1:
        rights = REG_RIGHT_READ;
        return true;
    case 2:
        rights = REG_RIGHT_WRITE;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool Registry::open(int root, const char* path, int access)
{
    uint32_t rights = 0;
    RegHandle* parent = RegRootKey(root);
    // Both numbers are checked before key_ is touched, so a bad one cannot cost the caller the key
    // already held.
    if (!parent || !RightsOf(access, rights)) {
        return false;
    }
    return key_.open(parent, path, rights) == REG_OK;
}

bool Registry::create(int root, const char* path, int access)
{
    uint32_t rights = 0;
    RegHandle* parent = RegRootKey(root);
    if (!parent || !RightsOf(access, rights)) {
        return false;
    }
    // Not passed on: the caller cannot tell a new key from an existing one.
    uint32_t disposition = 0;
    return key_.create(parent, path, nullptr, 0, rights, nullptr, &disposition) == REG_OK;
}

bool Registry::close()
{
    return key_.close() == REG_OK;
}

bool Registry::deleteKey(const char* name)
{
    return key_.deleteKey(name) == REG_OK;
}

bool Registry::deleteValue(const char* name)
{
    return key_.deleteValue(name) == REG_OK;
}

bool Registry::deleteTree(const char* name)
{
    return key_.deleteTree(name) == REG_OK;
}

// False also covers a buffer that is too small; *size then holds the needed size, so the caller
// can try again with a larger one.
bool Registry::readValue(void* buffer, const char* name, uint32_t* size)
{
    return key_.readValue(buffer, name, size) == REG_OK;
}

bool Registry::readDword(void* buffer, const char* name)
{
    return key_.readDword(buffer, name) == REG_OK;
}

bool Registry::setSubkeyValue(const char* subkey, const char* text, const char* name)
{
    return key_.setSubkeyValue(subkey, text, name) == REG_OK;
}

bool Registry::writeString(const char* text, const char* name)
{
    return key_.writeString(text, name) == REG_OK;
}

bool Registry::writeDword(uint32_t value, const char* name)
{
    return key_.writeDword(value, name) == REG_OK;
}

Registry::~Registry()
{
    // RegKey's own destructor leaves the handle allocated, so it is freed here.
    key_.close();
}

Registry* MakeRegistry()
{
    // The nothrow form turns a failed allocation into null instead of an exception.
    return new (std::nothrow) Registry;
}

void FreeRegistry(Registry* registry)
{
    delete registry;
}
