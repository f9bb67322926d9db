#pragma once
// A second, read-only look at an engine project file (".mmd") for one
// named value the engine does not hand out: the first record of type
// 0x2004 holds named values {u32 name length L, L bytes of name ending in
// a zero byte, u32 data size D, D bytes}, after a leading word and a count.
//
// Every offset, size, count and name is checked against the buffer; a
// record that does not fit is treated as absent (and logged), so the
// caller's presets stay.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum : int32_t { NAMED_VALUES_RECORD_TYPE = 0x2004 };

struct ProbeEntry {
    int32_t type = 0;
    int32_t size = 0;
    const uint8_t* data = nullptr;  // inside the scanned buffer
    int32_t index = 0;              // position in the directory
};

// The whole file; null when it cannot be opened, is empty or cannot be
// read back from the start.
std::unique_ptr<std::vector<uint8_t>> ReadWholeFile(const std::string& path);

// Counts the directory entries of a "TITLE 02" image with a non-zero size
// and, with a list, appends them in directory order. A directory whose
// first record does not start right after it is rebased. 0 for what is no
// such image, and for a directory or entry that reaches past the buffer.
int ScanProjectDirectory(std::vector<ProbeEntry>* list, const uint8_t* buffer, size_t size);

class ProjectFileProbe {
public:
    explicit ProjectFileProbe(const std::string& path);
    // The same over bytes already in memory.
    explicit ProjectFileProbe(std::vector<uint8_t> bytes);

    bool HasNamedValues() const { return record_ != nullptr; }

    // Copies into out the first doubles of every named value called name
    // (any letter case), double k only when the value holds 8 (k + 1)
    // bytes; later matches overwrite earlier ones. False, out untouched,
    // when there is no sound named-value record.
    bool GetDoubles(const char* name, int count, double* out) const;

private:
    void locate();

    std::unique_ptr<std::vector<uint8_t>> buffer_;
    const uint8_t* record_ = nullptr;
    size_t recordSize_ = 0;
};
