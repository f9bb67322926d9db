// The shader store: the GPU programs' source texts, numbered from 1, kept
// scrambled in one block of bytes built into the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace radiel {

enum ShaderStoreCode : int {
    kStoreOk = 0,
    kStoreNoMemory = 1,
    kStoreNotFound = 8,
    kStoreTooShort = 9,
    kStoreDamaged = 12,
    kStoreNone = 13,
    kStoreBadEntry = 14,
};

struct ShaderStoreData {
    uint32_t key = 0;
    uint32_t size = 0;
    // The descrambled copy, one byte longer than the store.
    std::vector<uint8_t> copy;
};

struct ShaderStoreEntry {
    uint32_t firstLength = 0;
    uint32_t secondLength = 0;
    std::vector<char> first;   // zero-terminated
    std::vector<char> second;  // zero-terminated
};

int OpenShaderStore(const uint8_t* bytes, size_t size, uint32_t key, ShaderStoreData** out);
int ReadShaderStoreEntry(const ShaderStoreData* data, uint32_t number, ShaderStoreEntry** out);
void FreeShaderStoreEntry(ShaderStoreEntry* entry);
void CloseShaderStore(ShaderStoreData* data);

// Builds a store from entries of (first part, second part), numbered from 1.
std::vector<uint8_t> PackShaderStore(const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>& entries,
                                     uint32_t key);

// The process-wide holder of the library's store.
class ShaderStore {
public:
    static ShaderStore& Instance();
    // Opens the store built into the library.
    int Open();
    // Opens a store given as bytes (copied).
    int OpenBytes(const uint8_t* bytes, size_t size, uint32_t key);
    void Close();
    bool IsOpen() const { return data_ != nullptr; }
    // A new zero-terminated copy of the entry's source text, and its size
    // with the zero; -1 when the store is not open, else the reader's code.
    int GetText(uint32_t number, char** text, int* size = nullptr);
    static int FreeText(char* text);

private:
    ShaderStoreData* data_ = nullptr;
};

}  // namespace radiel
