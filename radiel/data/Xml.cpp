/*
 * A small tolerant XML reader and writer over a tree of xml_node_struct, in which each node owns
 * its children. Parser goes through the text once and appends nodes under cur_, which opening tags
 * move down and closing tags move up; what it cannot use it skips without an error. xml_node and
 * xml_attribute are handles that own nothing, so they are good only while the xml_parser that
 * holds the root lives and until its next create or parse. Lookups by name match patterns and
 * search depth first, and operator<< hands a tree to Writer.
 */
#include "radiel/data/Xml.h"

#include <cstring>
#include <ostream>
#include <sstream>

namespace pug {

namespace {

// Control characters count as blanks, but a null byte does not. Bytes above 127 fail the test
// whether char is signed or not.
bool isBlank(char c) { return c >= 1 && c <= 32; }

bool isNameChar(char c)
{
    // Bytes from 0x80 up pass, so names in UTF-8 are taken whole without being decoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ':' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Leading and trailing blanks dropped, inner runs made one space.
std::string normalise(const char* b, const char* e)
{
    std::string out;
    out.reserve(static_cast<size_t>(e - b));
    bool pending = false;
    for (; b < e; ++b) {
        if (isBlank(*b)) {
            // The space waits for the next visible character, so trailing blanks are never
            // written, and it is noted only once out has text, which drops the leading ones.
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ' ';
        pending = false;
        out += *b;
    }
    return out;
}

// The five predefined references; any other stays as written.
std::string decode(const std::string& s)
{
    if (s.find('&') == std::string::npos)
        return s;
    static const struct { const char* ref; char c; } refs[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&') {
            for (const auto& r : refs) {
                const size_t n = std::strlen(r.ref);
                if (s.compare(i, n, r.ref) == 0) {
                    // The scan goes on behind the replaced reference, so "&amp;lt;" becomes "&lt;"
                    // and is not decoded a second time.
                    out += r.c;
                    i += n;
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            out += s[i++];
    }
    return out;
}

std::string encode(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // The apostrophe needs no reference, since Writer puts attribute values in double quotes.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Parser::append and xml_node::append_child both ask this first, which keeps text, comments and
// processing instructions free of children.
bool takesChildren(xml_node_type t) { return t == node_document || t == node_element || t == node_doctype; }
bool takesAttributes(xml_node_type t)
{
    // This also decides who may have a name: set_name refuses the types listed here.
    return t != node_document && t != node_pcdata && t != node_cdata && t != node_comment && t != node_include &&
           t != node_null;
}

bool matchSet(const char*& p, char c)
{
    // p is just past '['.
    bool negate = false;
    if (*p == '!') {
        negate = true;
        ++p;
    }
    bool hit = false;
    while (*p && *p != ']') {
        char lo = *p++;
        char hi = lo;
        // A '-' directly before the ']' is an ordinary character: [a-c] matches a, b and c, while
        // [a-] matches a and the hyphen.
        if (*p == '-' && p[1] && p[1] != ']') {
            hi = p[1];
            p += 2;
        }
        if (c >= lo && c <= hi)
            hit = true;
    }
    if (*p == ']')
        ++p;
    // The loop above runs on after a hit because p, taken by reference, has to end behind the ']',
    // where match_pattern continues.
    return hit != negate;
}

// The 513th nested open element ends the parse; the tree read so far stays, and parse still
// answers true.
constexpr int kMaxDepth = 512;

class Parser {
public:
    // The text is bounded by the two pointers and needs no terminating null, so p_ has to be
    // tested against end_ before it is read.
    Parser(const char* b, const char* e, xml_node_struct* doc) : p_(b), end_(e), cur_(doc) {}

    void run()
    {
        // Whatever stands before the first '<' is dropped, a byte order mark for example.
        while (p_ < end_ && *p_ != '<')
            ++p_;
        while (p_ < end_) {
            if (*p_ != '<') {
                text();
                continue;
            }
            if (!tag())
                return;
        }
    }

private:
    bool startsWith(const char* s) const
    {
        const size_t n = std::strlen(s);
        return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }

    // Position of s from p_, or end_.
    const char* find(const char* s) const
    {
        const size_t n = std::strlen(s);
        for (const char* q = p_; q + n <= end_; ++q)
            if (std::memcmp(q, s, n) == 0)
                return q;
        return end_;
    }

    void skipBlanks()
    {
        while (p_ < end_ && isBlank(*p_))
            ++p_;
    }

    std::string name()
    {
        const char* b = p_;
        while (p_ < end_ && isNameChar(*p_))
            ++p_;
        return std::string(b, p_);
    }

    xml_node_struct* append(xml_node_struct* parent, xml_node_type type)
    {
        // Null means that the parent takes no children. The caller still has to get p_ past the
        // construct, which is why some callers read into a scratch node instead.
        if (!takesChildren(parent->type))
            return nullptr;
        auto n = std::make_unique<xml_node_struct>();
        n->parent = parent;
        n->type = type;
        parent->children.push_back(std::move(n));
        // The node sits on the heap behind a unique_ptr, so this pointer stays good when children
        // grows.
        return parent->children.back().get();
    }

    // A construct from p_ + open up to close; the value normalised.
    void delimited(xml_node_type type, const char* open, const char* close, xml_node_struct* parent)
    {
        p_ += std::strlen(open);
        const char* e = find(close);
        if (xml_node_struct* n = append(parent, type)) {
            // References are not decoded here, because Writer puts the values of these types out
            // as they stand.
            n->value = normalise(p_, e);
            n->hasValue = true;
        }
        // Without a closing mark the construct takes in the rest of the text.
        p_ = e == end_ ? end_ : e + std::strlen(close);
    }

    // Attributes up to '>', "/>" or "?>"; p_ left on the terminator.
    void attributes(xml_node_struct* n)
    {
        for (;;) {
            skipBlanks();
            if (p_ >= end_ || *p_ == '>' || *p_ == '/' || *p_ == '?')
                return;
            if (!isNameChar(*p_)) {
                // A byte that cannot start a name is stepped over, so the loop gets ahead on
                // malformed input too.
                ++p_;
                continue;
            }
            auto a = std::make_unique<xml_attribute_struct>();
            a->name = name();
            skipBlanks();
            if (p_ < end_ && *p_ == '=') {
                ++p_;
                skipBlanks();
                if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
                    const char q = *p_++;
                    const char* b = p_;
                    while (p_ < end_ && *p_ != q)
                        ++p_;
                    a->value = decode(normalise(b, p_));
                    if (p_ < end_)
                        ++p_;
                }
            }
            // An attribute without a quoted value is kept as well, with an empty one.
            n->attributes.push_back(std::move(a));
        }
    }

    void skipPast(char c)
    {
        while (p_ < end_ && *p_ != c)
            ++p_;
        if (p_ < end_)
            ++p_;
    }

    void dtdNode(xml_node_struct* parent, xml_node_type type, const char* open)
    {
        p_ += std::strlen(open);
        skipBlanks();
        std::string n = name();
        // What follows the name is kept with its quotes, since Writer repeats it unchanged.
        const char* b = p_;
        while (p_ < end_ && *p_ != '>')
            ++p_;
        if (xml_node_struct* node = append(parent, type)) {
            node->name = std::move(n);
            node->value = normalise(b, p_);
            node->hasValue = !node->value.empty();
        }
        if (p_ < end_)
            ++p_;
    }

    // Reads one declaration and answers true, or answers false with p_ unmoved, so that the caller
    // can try something else at the same place.
    bool dtdConstruct(xml_node_struct* parent)
    {
        if (startsWith("<!ENTITY "))
            dtdNode(parent, node_dtd_entity, "<!ENTITY ");
        else if (startsWith("<!ATTLIST "))
            dtdNode(parent, node_dtd_attlist, "<!ATTLIST ");
        else if (startsWith("<!ELEMENT "))
            dtdNode(parent, node_dtd_element, "<!ELEMENT ");
        else if (startsWith("<!NOTATION "))
            dtdNode(parent, node_dtd_notation, "<!NOTATION ");
        else
            return false;
        return true;
    }

    // False when the parse ends here (a document type with a subset).
    bool doctype()
    {
        p_ += std::strlen("<!DOCTYPE");
        xml_node_struct* n = append(cur_, node_doctype);
        xml_node_struct scratch;
        scratch.type = node_doctype;
        xml_node_struct* target = n ? n : &scratch;
        for (;;) {
            skipBlanks();
            if (p_ >= end_)
                return false;
            if (*p_ == '>') {
                ++p_;
                return true;
            }
            if (*p_ == '"' || *p_ == '\'') {
                const char q = *p_++;
                const char* b = p_;
                while (p_ < end_ && *p_ != q)
                    ++p_;
                // A quoted string becomes an attribute without a name, a bare word one without a
                // value; Writer tells them apart by the empty name. After DOCTYPE, the words note
                // SYSTEM "a.dtd" give note, SYSTEM and a nameless a.dtd.
                auto a = std::make_unique<xml_attribute_struct>();
                a->value = normalise(b, p_);
                target->attributes.push_back(std::move(a));
                if (p_ < end_)
                    ++p_;
            } else if (*p_ == '[') {
                ++p_;
                while (p_ < end_ && *p_ != ']') {
                    if (dtdConstruct(target))
                        continue;
                    if (startsWith("<!--")) {
                        // The comment goes into scratch and is lost with it. It still has to be
                        // read as a whole, because a ']' inside it would otherwise end the loop.
                        delimited(node_comment, "<!--", "-->", &scratch);
                        continue;
                    }
                    ++p_;
                }
                return false;
            } else if (isNameChar(*p_)) {
                auto a = std::make_unique<xml_attribute_struct>();
                a->name = name();
                a->hasValue = false;
                target->attributes.push_back(std::move(a));
            } else {
                ++p_;
            }
        }
    }

    void text()
    {
        const char* b = p_;
        while (p_ < end_ && *p_ != '<')
            ++p_;
        // Text directly under the document, such as the line break after the declaration, is
        // dropped.
        if (cur_->type != node_element)
            return;
        std::string v = normalise(b, p_);
        // Indentation between elements leaves no node, so child(0) is the first child with
        // content.
        if (v.empty())
            return;
        if (xml_node_struct* n = append(cur_, node_pcdata)) {
            n->value = decode(v);
            n->hasValue = true;
        }
    }

    bool tag()
    {
        // The special openings are tested before the general ones: the plain "<!" case would also
        // match a comment and stop at the first '>' inside it.
        if (startsWith("<?")) {
            p_ += 2;
            xml_node_struct* n = append(cur_, node_pi);
            std::string nm = name();
            xml_node_struct scratch;
            xml_node_struct* target = n ? n : &scratch;
            target->name = std::move(nm);
            attributes(target);
            skipPast('>');
        } else if (startsWith("<!--")) {
            delimited(node_comment, "<!--", "-->", cur_);
        } else if (startsWith("<![CDATA[")) {
            delimited(node_cdata, "<![CDATA[", "]]>", cur_);
        } else if (startsWith("<![INCLUDE[")) {
            delimited(node_include, "<![INCLUDE[", "]]>", cur_);
        } else if (startsWith("<!DOCTYPE")) {
            if (!doctype())
                return false;
        } else if (dtdConstruct(cur_)) {
        } else if (startsWith("<!")) {
            skipPast('>');
        } else if (startsWith("</")) {
            skipPast('>');
            if (cur_->type == node_element)
                --depth_;
            // The document node is its own parent, so a surplus closing tag leaves cur_ there and
            // not at null. The tag's name is not compared with the element's.
            cur_ = cur_->parent;
        } else {
            ++p_;
            std::string nm = name();
            xml_node_struct* n = append(cur_, node_element);
            xml_node_struct scratch;
            xml_node_struct* target = n ? n : &scratch;
            target->name = std::move(nm);
            attributes(target);
            if (p_ < end_ && *p_ == '/') {
                // A self-closed element never becomes cur_, so what follows it is its sibling.
                skipPast('>');
            } else if (p_ < end_ && *p_ == '>') {
                ++p_;
                if (n) {
                    // Deeper trees are not written by anybody; the walks
                    // over them recurse.
                    if (++depth_ > kMaxDepth)
                        return false;
                    cur_ = n;
                }
                skipBlanks();
            } else {
                skipPast('>');
            }
        }
        return true;
    }

    const char* p_;
    const char* end_;
    xml_node_struct* cur_;
    int depth_ = 0;
};

// Prints a node and, by recursion, its children, each with one more tab of indent. Without pretty,
// the line feeds and the indent both fall away.
struct Writer {
    std::ostream& os;
    bool pretty;

    void lf()
    {
        if (pretty)
            os << '\n';
    }

    void node(const xml_node_struct& n, const std::string& indent)
    {
        os << indent;
        const std::string inner = pretty ? indent + '\t' : indent;
        switch (n.type) {
        case node_pcdata: os << encode(n.value); break;
        case node_cdata: os << "<![CDATA[" << n.value << "]]>"; break;
        case node_comment: os << "<!--" << n.value << "-->"; break;
        case node_include: os << "<![INCLUDE[" << n.value << "]]>"; break;
        case node_doctype:
            os << "<!DOCTYPE";
            for (const auto& a : n.attributes) {
                os << ' ';
                if (a->name.empty())
                    os << '"' << a->value << '"';
                else
                    os << a->name;
            }
            if (!n.children.empty()) {
                os << (pretty ? '\n' : ' ') << '[' << (pretty ? '\n' : ' ');
                for (const auto& c : n.children)
                    if (c->type >= node_dtd_entity && c->type <= node_dtd_notation)
                        node(*c, inner);
                os << ']';
            } else if (n.hasValue) {
                os << " [" << n.value << ']';
            }
            os << '>';
            break;
        case node_dtd_entity:
        case node_dtd_attlist:
        case node_dtd_element:
        case node_dtd_notation: {
            static const char* const open[] = {"<!ENTITY ", "<!ATTLIST ", "<!ELEMENT ", "<!NOTATION "};
            // The index, like the range test for the doctype's children, relies on the four DTD
            // types following each other in the enum in the order of this table.
            os << open[n.type - node_dtd_entity] << n.name;
            if (n.hasValue)
                os << ' ' << n.value;
            os << '>';
            break;
        }
        case node_element:
        case node_pi: {
            // A tag must have a name, so an unnamed element or instruction gets a substitute.
            const std::string name = n.name.empty() ? std::string("anonymous") : encode(n.name);
            os << '<' << (n.type == node_pi ? "?" : "") << name;
            for (const auto& a : n.attributes) {
                if (a->name.empty())
                    continue;
                os << ' ' << encode(a->name);
                if (a->hasValue)
                    os << "=\"" << encode(a->value) << '"';
            }
            if (n.type == node_pi) {
                os << "?>";
            } else if (n.children.size() == 1 && n.children[0]->type == node_pcdata) {
                // A lone text child stays on the line of its tags, so an option value is printed
                // as one short line.
                os << '>' << encode(n.children[0]->value) << "</" << name << '>';
            } else if (!n.children.empty()) {
                os << '>';
                lf();
                for (const auto& c : n.children)
                    node(*c, inner);
                os << indent << "</" << name << '>';
            } else {
                os << "/>";
            }
            break;
        }
        default: break;
        }
        lf();
    }
};

void collect(const xml_node_struct* n, const char* pattern, xml_node_list& list)
{
    for (const auto& c : n->children) {
        // Nodes without a name, such as text, are passed over, so even the pattern "*" does not
        // list them.
        if (!c->name.empty() && match_pattern(pattern, c->name.c_str()))
            list.push_back(c.get());
        // The descent goes on below a match, so nested matches are listed too, the outer one
        // first.
        collect(c.get(), pattern, list);
    }
}

const xml_node_struct* findFirst(const xml_node_struct* n, const char* pattern)
{
    for (const auto& c : n->children) {
        if (!c->name.empty() && match_pattern(pattern, c->name.c_str()))
            return c.get();
        // The whole subtree of one child is searched before the next child: if a holds an x and a
        // second x stands beside a, the one inside a is found.
        if (const xml_node_struct* r = findFirst(c.get(), pattern))
            return r;
    }
    return nullptr;
}

}  // namespace

bool match_pattern(const char* p, const char* s)
{
    while (*p) {
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return true;
            // Tries the rest of the pattern at each remaining position: for "a*c" and "abcc", c
            // fails at "bcc" and "cc" and fits at the last c. The rest needs at least one
            // character, so the empty end of s is not tried.
            for (; *s; ++s)
                if (match_pattern(p, s))
                    return true;
            return false;
        }
        if (!*s)
            return false;
        if (*p == '?') {
            ++p;
        } else if (*p == '[') {
            ++p;
            if (!matchSet(p, *s))
                return false;
        } else {
            if (*p != *s)
                return false;
            ++p;
        }
        ++s;
    }
    // The name has to be used up as well: "Env" does not match "Environment".
    return *s == 0;
}

bool xml_attribute::set_name(const std::string& n)
{
    if (!attr_)
        return false;
    attr_->name = n;
    return true;
}

bool xml_attribute::set_value(const std::string& v)
{
    if (!attr_)
        return false;
    attr_->value = v;
    // With hasValue set, Writer prints the equals sign and the quotes even for an empty value.
    attr_->hasValue = true;
    return true;
}

bool xml_node::set_name(const std::string& n)
{
    if (empty() || !takesAttributes(node_->type))
        return false;
    node_->name = n;
    return true;
}

bool xml_node::set_value(const std::string& v)
{
    // An element has no text of its own; it belongs in a node_pcdata child.
    if (empty() || node_->type == node_element || node_->type == node_document || node_->type == node_pi)
        return false;
    node_->value = v;
    node_->hasValue = true;
    return true;
}

xml_node xml_node::child(size_t i) const
{
    // An index out of range gives an empty node instead of an error, so calls can be chained and
    // tested once at the end.
    if (!node_ || i >= node_->children.size())
        return xml_node();
    return xml_node(node_->children[i].get());
}

xml_attribute xml_node::attribute_at(size_t i) const
{
    if (!node_ || i >= node_->attributes.size())
        return xml_attribute();
    return xml_attribute(node_->attributes[i].get());
}

xml_node xml_node::append_child(xml_node_type type)
{
    if (empty() || !takesChildren(node_->type) || type == node_null || type == node_document)
        return xml_node();
    auto n = std::make_unique<xml_node_struct>();
    n->parent = node_;
    n->type = type;
    node_->children.push_back(std::move(n));
    return xml_node(node_->children.back().get());
}

xml_attribute xml_node::attribute(const std::string& pattern)
{
    if (empty() || !takesAttributes(node_->type))
        return xml_attribute();
    for (const auto& a : node_->attributes)
        if (match_pattern(pattern.c_str(), a->name.c_str()))
            return xml_attribute(a.get());
    // Asking for an attribute that is not there adds it, with the pattern itself as its name and
    // no text. That makes chained set_value calls work, but a mere lookup can change the tree.
    auto a = std::make_unique<xml_attribute_struct>();
    a->name = pattern;
    node_->attributes.push_back(std::move(a));
    return xml_attribute(node_->attributes.back().get());
}

xml_node xml_node::first_element_by_name(const std::string& pattern) const
{
    if (empty())
        return xml_node();
    return xml_node(const_cast<xml_node_struct*>(findFirst(node_, pattern.c_str())));
}

void xml_node::all_elements_by_name(const std::string& pattern, xml_node_list& list) const
{
    if (!empty())
        collect(node_, pattern.c_str(), list);
}

std::string xml_node::child_value(const std::string& pattern, const std::string& def) const
{
    const xml_node found = first_element_by_name(pattern);
    if (found.empty())
        return def;
    // def stands only for a missing element. One that is empty, or whose first child has no value,
    // gives an empty string.
    const xml_node first = found.child(0);
    return first.has_value() ? first.value() : std::string();
}

xml_node::xml_node_iterator xml_node::begin() const { return xml_node_iterator(node_, 0); }

xml_node::xml_node_iterator xml_node::end() const { return xml_node_iterator(node_, static_cast<int32_t>(children())); }

xml_node xml_node::xml_node_iterator::operator*() const
{
    if (pos_ < 0)
        return xml_node();
    // The iterator holds the parent and a position and looks the child up at each use, so a
    // position past the end gives an empty node.
    return xml_node(node_).child(static_cast<size_t>(pos_));
}

// growth_ is kept at 1 or more, because push_back relies on it to make room.
pointer_array::pointer_array(int32_t capacity, int32_t growth) : growth_(growth > 0 ? growth : 1)
{
    items_.reserve(static_cast<size_t>(capacity > 0 ? capacity : 0));
}

int32_t pointer_array::push_back(xml_node_struct* p)
{
    try {
        if (items_.size() == items_.capacity())
            items_.reserve(items_.capacity() + static_cast<size_t>(growth_));
        items_.push_back(p);
    } catch (const std::bad_alloc&) {
        // -1 takes the place of the new index when memory runs out; the pointers already stored
        // are unchanged.
        return -1;
    }
    return size() - 1;
}

xml_node_struct* pointer_array::at(int32_t i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    return items_[static_cast<size_t>(i)];
}

xml_parser::xml_parser(uint16_t options, int32_t growth) : growth_(growth), options_(options) { create(); }

void xml_parser::create()
{
    // Replacing the root frees the old tree, so handles taken from it must not be used afterwards.
    root_ = std::make_unique<xml_node_struct>();
    root_->type = node_document;
    root_->parent = root_.get();
}

bool xml_parser::parse(const char* text, size_t length)
{
    create();
    if (!text)
        return false;
    Parser(text, text + length, root_.get()).run();
    // True says that the text was gone through, not that it was well formed; callers have to look
    // for the elements they need.
    return true;
}

std::ostream& operator<<(std::ostream& os, const xml_node& node)
{
    if (!os || node.empty())
        return os;
    // A fresh stream has skipws and dec set, and dec survives the mask, so indented output is the
    // normal case. Clearing dec on such a stream gives the compact form.
    const bool pretty = (os.flags() & ~std::ios_base::skipws) != 0;
    Writer w{os, pretty};
    const xml_node_struct* n = node.raw();
    // The document node has no text of its own, so its children are written one after the other at
    // the outermost level.
    if (n->type == node_document) {
        for (const auto& c : n->children)
            w.node(*c, std::string());
    } else {
        w.node(*n, std::string());
    }
    return os;
}

std::string to_string(const xml_node& node)
{
    std::ostringstream os;
    os << node;
    return os.str();
}

}  // namespace pug
