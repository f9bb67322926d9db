// The small XML document model of the HDR library: a lenient one-pass
// parser building a tree of nodes, handles for building and querying it,
// and a writer printing it with tab indentation.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pug {

enum xml_node_type : int32_t {
    node_null = 0,
    node_document = 1,
    node_element = 2,
    node_pcdata = 3,
    node_cdata = 4,
    node_comment = 5,
    node_pi = 6,
    node_include = 7,
    node_doctype = 8,
    node_dtd_entity = 9,
    node_dtd_attlist = 10,
    node_dtd_element = 11,
    node_dtd_notation = 12,
};

// Parse options: the library always sets all of them.
constexpr uint16_t parse_default = 0xFFFF;

struct xml_attribute_struct {
    std::string name;
    std::string value;
    bool hasValue = true;
};

struct xml_node_struct {
    xml_node_struct* parent = nullptr;
    std::string name;
    xml_node_type type = node_null;
    std::vector<std::unique_ptr<xml_attribute_struct>> attributes;
    std::vector<std::unique_ptr<xml_node_struct>> children;
    std::string value;
    bool hasValue = false;
};

// "*" any run, "?" any one character, "[a-c]" a set, "[!x]" its complement.
bool match_pattern(const char* pattern, const char* name);

class xml_attribute {
public:
    xml_attribute() = default;
    explicit xml_attribute(xml_attribute_struct* a) : attr_(a) {}
    virtual ~xml_attribute() = default;
    xml_attribute(const xml_attribute&) = default;
    xml_attribute& operator=(const xml_attribute&) = default;

    bool empty() const { return attr_ == nullptr; }
    std::string name() const { return attr_ ? attr_->name : std::string(); }
    std::string value() const { return attr_ ? attr_->value : std::string(); }
    bool has_value() const { return attr_ && attr_->hasValue; }
    bool set_name(const std::string& n);
    bool set_value(const std::string& v);
    xml_attribute_struct* raw() const { return attr_; }

private:
    xml_attribute_struct* attr_ = nullptr;
};

class xml_node_list;

class xml_node {
public:
    class xml_node_iterator;

    xml_node() = default;
    explicit xml_node(xml_node_struct* n) : node_(n) {}
    virtual ~xml_node() = default;
    xml_node(const xml_node&) = default;
    xml_node& operator=(const xml_node&) = default;

    bool empty() const { return node_ == nullptr || node_->type == node_null; }
    xml_node_type type() const { return node_ ? node_->type : node_null; }
    std::string name() const { return node_ ? node_->name : std::string(); }
    std::string value() const { return node_ ? node_->value : std::string(); }
    bool has_value() const { return node_ && node_->hasValue; }
    // Names elements, processing instructions, DTD nodes and the document
    // type; values go to text, CDATA, comment, include and DTD nodes.
    bool set_name(const std::string& n);
    bool set_value(const std::string& v);
    xml_node parent() const { return xml_node(node_ ? node_->parent : nullptr); }
    size_t children() const { return node_ ? node_->children.size() : 0; }
    size_t attributes() const { return node_ ? node_->attributes.size() : 0; }
    xml_node child(size_t i) const;
    xml_attribute attribute_at(size_t i) const;

    // Only document, element and document-type nodes take children.
    xml_node append_child(xml_node_type type);
    // The first attribute whose name matches; appended empty when none.
    xml_attribute attribute(const std::string& pattern);
    // The first matching descendant, depth first, each child before its own
    // descendants.
    xml_node first_element_by_name(const std::string& pattern) const;
    // Every matching descendant in the same order, appended to the list.
    void all_elements_by_name(const std::string& pattern, xml_node_list& list) const;
    // The value of the first child of the first descendant named so; the
    // default when there is no such descendant.
    std::string child_value(const std::string& pattern, const std::string& def) const;

    xml_node_iterator begin() const;
    xml_node_iterator end() const;

    xml_node_struct* raw() const { return node_; }
    bool operator==(const xml_node& o) const { return node_ == o.node_; }
    bool operator!=(const xml_node& o) const { return node_ != o.node_; }

private:
    xml_node_struct* node_ = nullptr;
};

class xml_node::xml_node_iterator {
public:
    xml_node_iterator(xml_node_struct* n, int32_t pos) : node_(n), pos_(pos) {}
    xml_node operator*() const;
    xml_node_iterator& operator++() { ++pos_; return *this; }
    xml_node_iterator& operator--() { --pos_; return *this; }
    int32_t position() const { return pos_; }
    void set_position(int32_t p) { pos_ = p; }
    bool operator==(const xml_node_iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const xml_node_iterator& o) const { return pos_ != o.pos_; }
    bool operator<(const xml_node_iterator& o) const { return pos_ < o.pos_; }
    bool operator>(const xml_node_iterator& o) const { return pos_ > o.pos_; }
    bool operator<=(const xml_node_iterator& o) const { return pos_ <= o.pos_; }
    bool operator>=(const xml_node_iterator& o) const { return pos_ >= o.pos_; }

private:
    xml_node_struct* node_;
    int32_t pos_;
};

// A growable array of node pointers growing by a fixed step.
class pointer_array {
public:
    explicit pointer_array(int32_t capacity = 4, int32_t growth = 4);
    virtual ~pointer_array() = default;
    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    // Index of the new entry; -1 when the array cannot grow.
    int32_t push_back(xml_node_struct* p);
    // Null when out of range.
    xml_node_struct* at(int32_t i) const;

private:
    std::vector<xml_node_struct*> items_;
    int32_t growth_;
};

class xml_node_list : public pointer_array {
public:
    using pointer_array::pointer_array;
};

class xml_parser {
public:
    explicit xml_parser(uint16_t options = parse_default, int32_t growth = 4);
    virtual ~xml_parser() = default;
    xml_parser(const xml_parser&) = delete;
    xml_parser& operator=(const xml_parser&) = delete;

    // Replaces the tree with the one read from text; false for no text.
    bool parse(const char* text, size_t length);
    bool parse(const std::string& text) { return parse(text.data(), text.size()); }
    // Replaces the tree with an empty document.
    void create();
    xml_node document() const { return xml_node(root_.get()); }

private:
    std::unique_ptr<xml_node_struct> root_;
    int32_t growth_;
    uint16_t options_;
};

// Compact (one line, no tabs) when the stream has no format flag but
// skip-whitespace; pretty otherwise. Nothing for a failed stream.
std::ostream& operator<<(std::ostream& os, const xml_node& node);
// The pretty form as text.
std::string to_string(const xml_node& node);

}  // namespace pug
