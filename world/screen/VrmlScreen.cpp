// The grammar of the screen's pass: a VRML 1.0 file node by node and field by field,
// as Coin's SoBase::read and SoFieldData::read take it, on the tokens of VrmlTokens.h and
// the types of VrmlTypes.h, with every USE counted against the limits (VrmlLimits.h).
#include "world/screen/VrmlScreen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <Inventor/SbName.h>

#include "world/screen/VrmlLimits.h"
#include "world/screen/VrmlTokens.h"
#include "world/screen/VrmlTypes.h"

namespace world {
namespace {

using vrml::Add;
using vrml::DepthText;
using vrml::FieldKind;
using vrml::FindType;
using vrml::Got;
using vrml::KindOf;
using vrml::NodesText;
using vrml::NodeType;
using vrml::NodeTypeNamed;
using vrml::Size;
using vrml::TextText;
using vrml::Value;
using vrml::ValuesText;

// What a DEF name stands for while the text is read. An entry is open from the node's '{' until
// its '}' has been read and its limits have passed; only then does size hold the node's expanded
// size, so size must not be used while open is true.
struct Def {
    bool open = true;
    uint32_t serial = 0;
    Size size;
};

// Recursive descent over one text. Statement reads a node, ReadFields its fields, and
// ReadNodeValue goes back to Statement for a node held in a field. Sizes travel upward through the
// Size& arguments and levels downward through level. A false or Got::Error is passed straight up
// to Run, so no reading goes on after a refusal.
class Screen : private vrml::Tokenizer {
public:
    // The tokenizer reads from the text in place, and names come back as views, so a name that has
    // to outlive the current step is copied into a std::string, as the keys of m_defs are.
    Screen(std::string_view text, const ScreenLimits& limits) : Tokenizer(text, limits) {}

    ScreenResult Run() {
        ScreenResult r;
        // The header must come first: it moves m_p past the first line, where Scene begins. Scene
        // fills the counts in r only on success, so a refusal carries a reason and a line but no
        // counts.
        if (Header() && Scene(r)) {
            r.ok = true;
            return r;
        }
        r.ok = false;
        r.reason = m_error + " (line " + std::to_string(LineOf(m_errorAt)) + ")";
        return r;
    }

private:
    // -------------------------------------------------- values

    bool ReadOne(const FieldKind& kind, int level, Size& body) {
        // Each case reads exactly one value of the field's kind, which may be several numbers: a
        // kind with count 3 reads three and adds 3 to body.values.
        switch (kind.value) {
            case Value::Real:
                for (int i = 0; i < kind.count; ++i)
                    if (!ReadReal()) return false;
                body.values = Add(body.values, static_cast<uint64_t>(kind.count));
                return true;
            case Value::Int:
            case Value::UInt:
                for (int i = 0; i < kind.count; ++i)
                    if (!Integer(kind.value == Value::Int)) return false;
                body.values = Add(body.values, static_cast<uint64_t>(kind.count));
                return true;
            case Value::Bool: {
                long long v = 0;
                // A number is tried before a name. Got::None means no number starts here and the
                // name is tried next; Got::Error has already left its message.
                const Got g = ReadInteger(true, &v);
                if (g == Got::Error) return false;
                if (g == Got::Yes) return (v == 0 || v == 1) || Fail("a boolean was expected");
                std::string_view name;
                if (ReadIdent(name) != Got::Yes) return Fail("a boolean was expected");
                body.values = Add(body.values, 1);
                return true;
            }
            case Value::Enum: {
                std::string_view name;
                const Got g = ReadIdent(name);
                if (g == Got::Error) return false;
                // Only an open kind takes a number in place of a name. If Integer has already
                // recorded an error, that one is kept, since it is nearer to the cause than the
                // general message.
                if (g == Got::None && !(kind.open && Integer(true)))
                    return m_error.empty() ? Fail("an enumeration name was expected") : false;
                body.values = Add(body.values, 1);
                return true;
            }
            case Value::BitMask:
                return ReadBitMask(body);
            case Value::String:
            case Value::Name: {
                body.values = Add(body.values, 1);
                size_t length = 0;
                if (!ReadString(kind.value == Value::Name, &length)) return false;
                // Text is weighted by the field's textCost: 10 characters at a cost of 3 add 30. A
                // cost of 0 marks a field whose strings count as values but not as text.
                if (kind.textCost) body.text = Add(body.text, length * kind.textCost);
                return true;
            }
            case Value::Node:
                return ReadNodeValue(kind, level, body);
            case Value::Image:
                return ReadImage(body);
            // A trigger has no value in the text, so nothing is read and m_p stays where it is.
            // ReadValue's list loop has to allow for that.
            case Value::Trigger:
                return true;
        }
        return false;
    }

    bool ReadBitMask(Size& body) {
        char c;
        if (!GetChar(c)) return Fail("a bit mask is missing");
        std::string_view name;
        // The whole mask counts as one value, however many names it joins: "(A | B)" adds 1, just
        // as a bare "A" does.
        body.values = Add(body.values, 1);
        if (c != '(') {
            Unget();
            const Got g = ReadIdent(name);
            return g == Got::Yes || (g == Got::None && Fail("a bit mask name was expected"));
        }
        for (;;) {
            // Only an error stops here. A missing name is let through, so "()" and "(A | )" are
            // both accepted, and the character after the name decides whether the mask goes on.
            if (ReadIdent(name) == Got::Error) return false;
            if (!GetChar(c)) return Fail("a bit mask has no ')'");
            if (c == ')') return true;
            if (c != '|') return Fail("'|' or ')' was expected in a bit mask");
        }
    }

    bool ReadNodeValue(const FieldKind& kind, int level, Size& body) {
        // VRML 1.0: NULL for no node.
        const char* save = m_p;
        // NULL has to be recognised here, before Statement: Statement answers None for it, which
        // below would become "a node was expected". It is accepted even where the field may hold
        // no node. On any other name m_p goes back, so that Statement reads the node from its
        // first character.
        std::string_view name;
        const Got g = ReadIdent(name);
        if (g == Got::Error) return false;
        if (g == Got::Yes && name == "NULL") return true;
        m_p = save;
        if (!kind.nodeOk) return Fail("a node in a field that holds none is not read");
        Size child;
        // A node in a field lies one level below the node that owns the field, just like a child,
        // so nesting through fields meets the same depth limit as nesting through groups.
        const Got s = Statement(level + 1, child);
        if (s == Got::Error) return false;
        if (s == Got::None) return Fail("a node was expected");
        Grow(body, child);
        return true;
    }

    bool ReadImage(Size& body) {
        long long w = 0, h = 0, nc = 0;
        // Width, height and component count, in that order; all three must be present, even for an
        // empty image.
        for (long long* v : {&w, &h, &nc}) {
            const Got g = ReadInteger(true, v);
            if (g != Got::Yes) return g == Got::Error ? false : Fail("an image size was expected");
        }
        // The reader keeps the sides in shorts and the components in an int.
        const int sw = static_cast<short>(static_cast<int32_t>(w));
        // The checks must work on the narrowed sides, because those are what the reader will use:
        // a width of 65537 becomes 1, and 40000 becomes -25536 and is refused below.
        const int sh = static_cast<short>(static_cast<int32_t>(h));
        const int snc = static_cast<int32_t>(nc);
        if (sw < 0 || sh < 0 || snc < 0 || snc > 4) return Fail("an image of a bad size");
        // The sides are at most 32767 and the components at most 4 here, so neither this product
        // nor the one below can overflow 64 bits.
        const uint64_t pixels = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
        // The only empty image accepted is "0 0 0". One with just some of its numbers at zero,
        // such as "0 0 3" or "4 4 0", is refused.
        if (pixels * static_cast<uint64_t>(snc) == 0) {
            if (sw != 0 || sh != 0 || snc != 0) return Fail("an image of a bad size");
            return true;
        }
        // The reader makes room for every pixel before it reads one: they must be there.
        if (pixels > static_cast<uint64_t>(m_end - m_p))
            return Fail("an image larger than its text");
        // A pixel is one integer whatever its number of components, so a 2 by 3 image of 3
        // components reads 6 integers and adds 6 values.
        for (uint64_t i = 0; i < pixels; ++i)
            if (!Integer(false)) return false;
        body.values = Add(body.values, pixels);
        return true;
    }

    // A field's value as SoField::read takes it: '~' alone, a value, '~' after it; a
    // connection ('=') is refused.
    bool ReadField(const FieldKind& kind, int level, Size& body) {
        char c;
        if (!GetChar(c)) return Fail("a field value is missing");
        if (c == '=') return Fail("field connections are not read");
        // A leading '~' stands for the whole value, so nothing is read or counted. Otherwise the
        // character belongs to the value and goes back before ReadValue starts.
        if (c != '~') {
            Unget();
            if (!ReadValue(kind, level, body)) return false;
            if (GetChar(c) && c != '~') Unget();
        }
        // Looks one character ahead for a connection after the value. Reaching the end of the text
        // is no failure here; the missing '}' is reported by Statement.
        if (GetChar(c)) {
            if (c == '=') return Fail("field connections are not read");
            Unget();
        }
        return true;
    }

    bool ReadValue(const FieldKind& kind, int level, Size& body) {
        if (!kind.multi) return ReadOne(kind, level, body);
        char c;
        if (!GetChar(c)) return Fail("a field value is missing");
        // A list field may give a single value without brackets, which is read as a list of one.
        if (c != '[') {
            Unget();
            return ReadOne(kind, level, body);
        }
        if (!GetChar(c)) return Fail("a list has no ']'");
        if (c == ']') return true;
        Unget();
        // Plain numbers take the tighter loop. The first character has been put back, so
        // ReadNumberList starts on the first number, with '[' already consumed.
        if (kind.value == Value::Real || kind.value == Value::Int || kind.value == Value::UInt)
            return ReadNumberList(kind, body);
        for (;;) {
            // Every element must move m_p. A trigger reads nothing and still succeeds, so without
            // this comparison a list of them would loop forever on the same character.
            const char* at = m_p;
            if (!ReadOne(kind, level, body)) return false;
            if (m_p == at) return Fail("a list value was expected");
            if (!GetChar(c)) return Fail("a list has no ']'");
            // Commas are optional, and one may stand before the bracket: "[A B]" and "[A, B, ]"
            // both hold two elements.
            if (c == ',' && !GetChar(c)) return Fail("a list has no ']'");
            if (c == ']') return true;
            if (c == '}') return Fail("a list ends in '}'");
            Unget();
        }
    }

    // The bulk of a large world: a list of numbers, in one loop (as ReadValue's).
    bool ReadNumberList(const FieldKind& kind, Size& body) {
        const bool real = kind.value == Value::Real;
        const bool sign = kind.value == Value::Int;
        // Summed locally and added to body once at the end. Each number takes up text, so the
        // plain sum is bounded by the length of the text and needs no cap. With a count of 3, "[0
        // 0 0, 1 0 0]" gives 6.
        uint64_t numbers = 0;
        for (;;) {
            // A list must hold whole values: with a count of 3, a fourth number followed by ']'
            // fails at the fifth.
            for (int i = 0; i < kind.count; ++i)
                if (!(real ? ReadReal() : Integer(sign))) return false;
            numbers += static_cast<uint64_t>(kind.count);
            char c;
            if (!GetChar(c)) return Fail("a list has no ']'");
            if (c == ',' && !GetChar(c)) return Fail("a list has no ']'");
            if (c == ']') break;
            if (c == '}') return Fail("a list ends in '}'");
            Unget();
        }
        body.values = Add(body.values, numbers);
        return true;
    }

    // -------------------------------------------------- nodes

    // "fields [ SFFloat a, MFString b ]": the fields of an extension node, or a built-in
    // node's own, which must be declared by their names and types. (Coin adds a field a
    // built-in node lacks to every node of its type.)
    bool ReadDeclarations(const NodeType& node,
                          std::vector<std::pair<std::string, FieldKind>>& declared) {
        // Selects between two uses of the same syntax: for a built-in type the declarations are
        // only checked against its own fields and declared stays as it was; for an unknown type
        // they are the only source of its fields.
        const bool builtIn = node.body != NodeType::Body::Unknown;
        char c;
        if (!GetChar(c) || c != '[') return Fail("'[' was expected after fields");
        for (;;) {
            if (!GetChar(c)) return Fail("a field list has no ']'");
            if (c == ']') return true;
            Unget();
            std::string_view typeName, fieldName;
            if (ReadIdent(typeName) != Got::Yes) return Fail("a field type was expected");
            const std::string type(typeName);
            const SoType fieldType = FindType(type);
            FieldKind kind;
            if (!KindOf(type, fieldType, kind))
                return Fail("a field of type \"" + type + "\" is not read");
            if (ReadIdent(fieldName) != Got::Yes) return Fail("a field name was expected");
            const std::string name(fieldName);
            if (builtIn) {
                const FieldKind* own = node.Find(name);
                if (!own) return Fail("a declared field \"" + name + "\" the node does not have");
                if (own->type != fieldType)
                    return Fail("the field \"" + name + "\" declared as " + type +
                                ", not as its own type " + own->type.getName().getString());
            } else {
                // Nothing is known about an extension's fields beyond their type, so they get the
                // widest reading: nodes are allowed in them, and numbers in place of enumeration
                // names.
                kind.nodeOk = true;
                kind.open = true;
                bool known = false;
                // When a name is declared twice, the first declaration stays in force and the
                // second is only checked for a readable type.
                for (const auto& f : declared) known = known || f.first == name;
                if (!known) declared.emplace_back(name, kind);
            }
            if (GetChar(c) && c != ',') Unget();
        }
    }

    // The fields of a node's body, as SoFieldData::read takes them. Stops before the first
    // name that is not a field (a group's children start there).
    bool ReadFields(const NodeType& type, std::vector<std::pair<std::string, FieldKind>>* declared,
                    int level, Size& body) {
        const bool unknown = type.body == NodeType::Body::Unknown;
        bool first = true;
        bool declaredFields = false;
        for (;;) {
            if (!SkipSpace()) break;
            // Kept so that a name which turns out to be a child's type, DEF or USE can be handed
            // back whole to Statement.
            const char* save = m_p;
            std::string_view name;
            const Got g = ReadIdent(name);
            if (g == Got::Error) return false;
            if (g == Got::None) break;
            // The type's own fields are looked up before the declared ones. The pointer into
            // declared stays valid while the value is read, because a nested node has a vector of
            // its own.
            const FieldKind* kind = type.Find(name);
            if (!kind && declared) {
                for (const auto& f : *declared)
                    if (f.first == name) kind = &f.second;
            }
            if (kind) {
                if (!ReadField(*kind, level, body)) return false;
            } else if (first && name == "fields") {
                // The list is accepted only as the first thing in the body, since the fields after
                // it depend on it. declared must not be null here; Statement passes its local
                // vector.
                if (!ReadDeclarations(type, *declared)) return false;
                declaredFields = true;
            } else if (type.body == NodeType::Body::Leaf) {
                return Fail("the field \"" + std::string(name) + "\" is unknown");
            } else {
                m_p = save;
                break;
            }
            first = false;
        }
        // An unknown type must describe itself, even if it has no fields: "Foo { fields [ ] }" is
        // accepted, while "Foo { }" is refused.
        if (unknown && !declaredFields) return Fail("a node of an unknown type");
        return true;
    }

    // One node where Coin's SoBase::read would read one: None when none starts here (no
    // name, or NULL), with its size every USE expanded.
    Got Statement(int level, Size& size) {
        // level is the depth at which this node would stand, 1 for a top node. size is written
        // only when a node was read to its end or taken from a USE.
        std::string_view name;
        Got g = ReadIdent(name);
        if (g != Got::Yes) return g;
        if (name == "ROUTE") return FailGot("routes are not read");
        if (name == "NULL") return Got::None;
        if (name == "USE") {
            std::string_view ref;
            g = ReadName(ref, true);
            if (g == Got::Error) return g;
            if (g == Got::None) return FailGot("a name was expected after USE");
            auto it = m_defs.find(std::string(ref));
            if (it == m_defs.end())
                return FailGot("USE of the unknown name \"" + std::string(ref) + "\"");
            // The DEF's size is not known until its '}', and a node that contains itself would
            // have no finite expansion.
            if (it->second.open)
                return FailGot("USE of \"" + std::string(ref) + "\" inside its own DEF");
            // The stored size is taken over without reading the node again, so each USE costs one
            // lookup however much it expands to. If A is 1 node, a group B with A and a USE of A
            // has 3, and a group with B and a USE of B has 7.
            size = it->second.size;
            // The DEF's own depth was checked where it stood, but a USE may stand deeper. A node
            // of height 4 used at level 3 reaches level 6.
            if (level - 1 + size.height > m_lim.maxDepth) return FailGot(DepthText(m_lim));
            return Got::Yes;
        }
        std::string_view ref;
        const bool def = name == "DEF";
        if (def) {
            if (ReadName(ref, true) != Got::Yes || ReadIdent(name) != Got::Yes)
                return m_error.empty() ? FailGot("a name and a type were expected after DEF")
                                       : Got::Error;
        }
        char c;
        if (!GetChar(c) || c != '{') return FailGot("'{' was expected");
        // Checked before the body is read, which bounds the recursion itself and not only the
        // result: both ways back into Statement pass level + 1.
        if (level > m_lim.maxDepth) return FailGot(DepthText(m_lim));
        const NodeType& type = NodeTypeNamed(std::string(name));
        if (!type.refusal.empty()) return FailGot(type.refusal);

        const uint32_t serial = ++m_serial;
        // Entered before the body is read, so that a USE inside finds the name open. A repeated
        // DEF replaces the earlier entry, and later uses get the newer node.
        if (def) m_defs[std::string(ref)] = Def{true, serial, {}};
        Size body;
        body.nodes = 1;
        body.height = 1;
        std::vector<std::pair<std::string, FieldKind>> declared;
        if (!ReadFields(type, &declared, level, body)) return Got::Error;
        // A leaf has no children: ReadFields has refused any name that is not a field. Other nodes
        // take statements until none starts, normally at '}'.
        if (type.body != NodeType::Body::Leaf) {
            for (;;) {
                Size child;
                g = Statement(level + 1, child);
                if (g == Got::Error) return g;
                if (g == Got::None) break;
                Grow(body, child);
                // Checked after each child so that a long group stops as soon as it is over the
                // limit. The check after '}' is still needed for nodes that came in through
                // fields.
                if (body.nodes > m_lim.maxExpandedNodes) return FailGot(NodesText(m_lim));
            }
        }
        if (!GetChar(c) || c != '}') return FailGot("'}' was expected");
        if (body.nodes > m_lim.maxExpandedNodes) return FailGot(NodesText(m_lim));
        if (body.values > m_lim.maxExpandedValues) return FailGot(ValuesText(m_lim));
        if (body.text > m_lim.maxExpandedText) return FailGot(TextText(m_lim));
        if (def) {
            // In "DEF A Separator { DEF A Cube {} }" the inner node has the later serial, so when
            // the outer one ends the serials differ and A keeps the size of the Cube.
            Def& d = m_defs[std::string(ref)];
            // A DEF of the same name inside this one took the name over.
            if (d.serial == serial) {
                d.open = false;
                d.size = body;
            }
        }
        size = body;
        return Got::Yes;
    }

    // -------------------------------------------------- file

    bool Header() {
        static const char kHeader[] = "#VRML V1.0 ascii";
        const size_t n = sizeof(kHeader) - 1;
        const char* eol = m_p;
        // The scan stops one character past the limit, so a huge first line is never walked to its
        // end. A line of exactly maxHeaderChars passes; one character more is refused below.
        while (eol < m_end && *eol != '\n' && *eol != '\r' &&
               static_cast<size_t>(eol - m_p) <= m_lim.maxHeaderChars)
            ++eol;
        if (static_cast<size_t>(m_end - m_p) < n || std::memcmp(m_p, kHeader, n) != 0)
            return Fail("not a VRML 1.0 text file");
        if (eol >= m_end) return Fail("the file ends in its first line");
        if (static_cast<size_t>(eol - m_p) > m_lim.maxHeaderChars)
            return Fail("a first line longer than " + std::to_string(m_lim.maxHeaderChars) +
                        " characters");
        // Only one line-end character is skipped: after "\r\n" the '\n' is still the next
        // character to be read.
        m_p = eol + 1;
        return true;
    }

    bool Scene(ScreenResult& r) {
        Size total;
        int count = 0;
        for (;;) {
            Size node;
            const Got g = Statement(1, node);
            if (g == Got::Error) return false;
            // A text with nothing after its header ends here at once and passes with every count
            // at zero.
            if (g == Got::None) break;
            ++count;
            // Top nodes stand side by side, so their sizes are added without the extra level that
            // Grow gives a child. The limits are checked again on the sums, since nodes that each
            // fit may not fit together.
            total.nodes = Add(total.nodes, node.nodes);
            total.values = Add(total.values, node.values);
            total.text = Add(total.text, node.text);
            total.height = std::max(total.height, node.height);
            if (total.nodes > m_lim.maxExpandedNodes) return Fail(NodesText(m_lim));
            if (total.values > m_lim.maxExpandedValues) return Fail(ValuesText(m_lim));
            if (total.text > m_lim.maxExpandedText) return Fail(TextText(m_lim));
            if (!SkipSpace()) break;
        }
        // Several top nodes go under a separator of the reader's own.
        if (count > 1) {
            // The separator is one more node and pushes everything down a level: top nodes of
            // heights 3 and 5 give a depth of 6. Each was read as if at level 1, so the depth must
            // be checked again here.
            total.nodes = Add(total.nodes, 1);
            ++total.height;
            if (total.height > m_lim.maxDepth) return Fail(DepthText(m_lim));
        }
        r.expandedNodes = total.nodes;
        r.expandedValues = total.values;
        r.expandedText = total.text;
        r.depth = total.height;
        return true;
    }

    // Numbers the nodes in the order their '{' is read, so that two DEFs of the same name can be
    // told apart.
    uint32_t m_serial = 0;
    std::unordered_map<std::string, Def> m_defs;
};

}  // namespace

ScreenResult ScreenVrmlText(std::string_view text, const ScreenLimits& limits) {
    // Turned away by size alone, before anything is read from the text.
    if (text.size() > limits.maxBytes) {
        ScreenResult r;
        r.reason = "a text larger than " + std::to_string(limits.maxBytes) + " bytes";
        return r;
    }
    return Screen(text, limits).Run();
}

ScreenResult ScreenVrmlFile(const std::string& path, const ScreenLimits& limits) {
    // The byte limit goes along to the read, and a failed read becomes a refusal with the read's
    // own reason, so callers handle both in the same way.
    const platform::Result<std::string> text = ReadSceneBytes(path, limits.maxBytes);
    if (!text) {
        ScreenResult r;
        r.reason = text.reason();
        return r;
    }
    return ScreenVrmlText(*text, limits);
}

}  // namespace world
