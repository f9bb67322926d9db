#pragma once
// The settings tree's XML form ("config.xml" in the settings folder): a
// tree of typed, identified values that plug-ins reach through the
// automation root. The host only writes it.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>
#include <map>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}

constexpr GUID IID_IVitrelConfigRoot = MakeGuid("{25B831B7-323D-41EA-B478-EAF92D258021}");

enum : int32_t {
    CONFIG_NEVER_SAVED = 10,
    CONFIG_SAVED_MANUALLY = 30,
    CONFIG_VALUE_NODE = 0,
    CONFIG_FOLDER_NODE = 1,
    CONFIG_INT = 1,
    CONFIG_DOUBLE = 2,
    CONFIG_BINARY = 3,
    CONFIG_STRING = 4,
};

struct ConfigValue {
    int32_t type = 0;
    union {
        int32_t integer;
        double number;
        const void* data;
    } payload{};
    int32_t length = 0;  // binary and string
};

class IVitrelConfigNode {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual GUID Id() const = 0;
    virtual const char* Name() const = 0;  // may be null
    virtual int32_t PersistenceMode() const = 0;
    virtual int32_t Kind() const = 0;
    virtual bool Persists() const = 0;  // asked of folders
    virtual int TagCount() const = 0;
    virtual bool TagAt(int index, GUID& tag) const = 0;
    virtual const std::map<GUID, IVitrelConfigNode*, GuidLess>& Children() const = 0;
    virtual const ConfigValue* CurrentValue() const = 0;  // may be null
    virtual const ConfigValue* ManualValue() const = 0;   // may be null

protected:
    virtual ~IVitrelConfigNode() = default;
};

struct ConfigValueText {
    std::string type;
    std::string text;
    bool binary = false;
};

// Base64 in lines of 76 characters, each complete line ended by CR LF.
std::string Base64Lines(const uint8_t* bytes, size_t count);
// False for a missing value, an unknown type or binary data without bytes.
bool ConfigValueToText(const ConfigValue* value, ConfigValueText& out);
// Writes node into element; true when anything of it was persisted.
bool WriteConfigNode(const IVitrelConfigNode* node, pugi::xml_node element);
bool WriteConfigDocument(const IVitrelConfigNode* node, pugi::xml_document& document);
// Nothing is written when nothing persists (false).
bool SaveConfigTree(const IVitrelConfigNode* node, const std::string& path);
