/*
 * Turns a settings tree into XML and saves it to a file. SaveConfigTree has WriteConfigDocument
 * create the root element, WriteConfigNode fills it and recurses through the children, and
 * ConfigValueToText renders the values, using Base64Lines for binary ones. The bool results steer
 * the output: an item whose node reports false is removed again, and a false from the root stops
 * the save before the file is touched.
 */
#include "viewer/automation/SettingsTree.h"

#include <pugixml.hpp>

#include <cstdio>

std::string Base64Lines(const uint8_t* bytes, size_t count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Four characters per started group of three bytes, plus two for each full line: 60 bytes need
    // 80 + 2 = 82.
    text.reserve((count + 2) / 3 * 4 + count / 57 * 2);
    for (size_t i = 0; i < count; i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
        const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        // Missing bytes count as zero and their characters become padding: the single byte 77
        // gives TQ==.
        text += i + 1 < count ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < count ? alphabet[group & 63] : '=';
        // 57 bytes make 19 groups, or 76 characters. The second test keeps a padded group from
        // ending a line: 57 bytes get a line break, 56 don't.
        if ((i + 3) % 57 == 0 && i + 3 <= count)
            text += "\r\n";
    }
    return text;
}

bool ConfigValueToText(const ConfigValue* value, ConfigValueText& out)
{
    if (!value)
        return false;
    // Large enough for any finite double in fixed notation: a sign, 309 digits, the point and 17
    // decimals take 328 characters.
    char buffer[512];
    switch (value->type) {
    case CONFIG_INT:
        out.type = "int";
        std::snprintf(buffer, sizeof buffer, "%d", value->payload.integer);
        out.text = buffer;
        out.binary = false;
        return true;
    case CONFIG_DOUBLE:
        out.type = "double";
        std::snprintf(buffer, sizeof buffer, "%.17f", value->payload.number);
        out.text = buffer;
        out.binary = false;
        return true;
    case CONFIG_BINARY:
        // Zero length with a data pointer is valid and gives empty text.
        if (!value->payload.data || value->length < 0)
            return false;
        out.type = "binary";
        out.text = Base64Lines(static_cast<const uint8_t*>(value->payload.data), static_cast<size_t>(value->length));
        out.binary = true;
        return true;
    case CONFIG_STRING:
        out.type = "string";
        // Unlike binary data, a string without bytes is still saved, as empty text. The length
        // bounds the copy, so the payload needs no terminator.
        if (value->payload.data && value->length > 0)
            out.text.assign(static_cast<const char*>(value->payload.data), static_cast<size_t>(value->length));
        else
            out.text.clear();
        out.binary = false;
        return true;
    default:
        return false;
    }
}

bool WriteConfigNode(const IVitrelConfigNode* node, pugi::xml_node element)
{
    if (!node)
        return false;
    const int32_t kind = node->Kind();
    const int32_t mode = node->PersistenceMode();
    if (kind == CONFIG_VALUE_NODE) {
        if (mode == CONFIG_NEVER_SAVED)
            return false;
    } else if (kind == CONFIG_FOLDER_NODE) {
        if (!node->Persists())
            return false;
    } else {
        return false;
    }
    if (const char* name = node->Name(); name && *name)
        element.append_attribute("name") = name;
    if (mode == CONFIG_SAVED_MANUALLY)
        element.append_attribute("persistence") = "manual";
    if (kind == CONFIG_VALUE_NODE) {
        // A manually saved node writes its manual value, even when the current one differs.
        const ConfigValue* value = mode == CONFIG_SAVED_MANUALLY ? node->ManualValue() : node->CurrentValue();
        ConfigValueText text;
        // A false from here on leaves a partly filled element, which the caller must discard.
        if (!value || !ConfigValueToText(value, text))
            return false;
        element.append_attribute("type") = text.type.c_str();
        if (text.binary)
            element.text().set(text.text.c_str());
        else
            element.append_attribute("value") = text.text.c_str();
    }
    for (int i = 0; i < node->TagCount(); ++i) {
        GUID tag{};
        if (!node->TagAt(i, tag))
            return false;
        element.append_child("tag").append_attribute("value") = GuidToText(tag).c_str();
    }
    if (kind == CONFIG_VALUE_NODE)
        return true;
    // A folder counts as written only if at least one child was, so an empty folder is dropped by
    // its parent despite the attributes and tags already added.
    bool wrote = false;
    for (const auto& [id, child] : node->Children()) {
        // The item has to exist before the recursion can fill it; xml_node is a handle, so the
        // copy passed on changes this same element.
        pugi::xml_node item = element.append_child("item");
        item.append_attribute("id") = GuidToText(id).c_str();
        if (WriteConfigNode(child, item))
            wrote = true;
        else
            element.remove_child(item);
    }
    return wrote;
}

bool WriteConfigDocument(const IVitrelConfigNode* node, pugi::xml_document& document)
{
    if (!node)
        return false;
    pugi::xml_node root = document.append_child("configRoot");
    root.append_attribute("id") = GuidToText(node->Id()).c_str();
    return WriteConfigNode(node, root);
}

bool SaveConfigTree(const IVitrelConfigNode* node, const std::string& path)
{
    pugi::xml_document document;
    if (!WriteConfigDocument(node, document))
        return false;
    return document.save_file(path.c_str(), "\t", pugi::format_default);
}
