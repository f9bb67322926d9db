#pragma once
// An outside library the viewer does not link at build time: loaded from
// the program folder on first use, its fixed list of entry points resolved
// by name, then handed out by index. A failed load is reported once (a
// message box) and leaves the object unusable for its whole life.

#include <string>
#include <vector>

class IVitrelArchive;

class CGenericDLL {
public:
    CGenericDLL() = default;
    CGenericDLL(const CGenericDLL&) = delete;
    CGenericDLL& operator=(const CGenericDLL&) = delete;
    virtual ~CGenericDLL();

    virtual void GetLibraryName(std::string& name) const = 0;
    virtual int GetFunctionCount() const = 0;
    virtual void GetFunctionName(std::string& name, int index) const = 0;
    // Asked once after every entry point was found.
    virtual bool CheckVersion() { return true; }

    // Does its work on the first call only.
    void Load();
    // Null for an index not below the count, or when the library is not usable.
    void* GetFunction(int index);
    bool HasFunction(int index) { return GetFunction(index) != nullptr; }
    // Calls function 0 without arguments (under the fault guard) and
    // answers its result; null when it is not available.
    void* CreateObject();

    bool IsUsable() const { return usable_; }

private:
    std::vector<void*> functions_;
    void* library_ = nullptr;
    bool usable_ = false;
    bool attempted_ = false;
};

// The compression module: "Arcshim.dll", function 0 "CreateZipper".
class C7zipperDll : public CGenericDLL {
public:
    void GetLibraryName(std::string& name) const override { name = "Arcshim.dll"; }
    int GetFunctionCount() const override { return 1; }
    void GetFunctionName(std::string& name, int index) const override;

    // A new archive object (one reference, the caller's), or null.
    IVitrelArchive* CreateArchive() { return static_cast<IVitrelArchive*>(CreateObject()); }
};
