// The field and node types the screen's pass reads (world/screen/VrmlScreen.cpp): how
// each of Coin's field types reads one value, and what a file may hold of a node type,
// taken from Coin's own type system.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Inventor/SoType.h>

namespace world::vrml {

enum class Value { Real, Int, UInt, Bool, Enum, BitMask, String, Name, Node, Image, Trigger };

struct FieldKind {
    Value value = Value::Real;
    int count = 1;        // numbers in one value
    bool multi = false;   // [ v, v, ... ] or one value
    bool nodeOk = false;  // may hold a node (otherwise only NULL)
    bool open = false;    // an enumeration without names of its own: numbers too
    // A text node's strings: each character counts this much against the text bound.
    uint64_t textCost = 0;
    SoType type = SoType::badType();  // a built-in node's field: Coin's type of it
};

// The kind of a field type named as Coin names it ("SFVec3f", "MFString"); false for a
// type this screen does not read (paths, engines, 3D images...).
bool KindOf(const std::string& typeName, SoType type, FieldKind& kind);

struct NodeType {
    enum class Body { Leaf, Group, Unknown } body = Body::Leaf;
    std::vector<std::pair<std::string, FieldKind>> fields;
    std::string refusal;  // not empty: files may not hold this type

    const FieldKind* Find(std::string_view name) const {
        for (const auto& f : fields)
            if (f.first == name) return &f.second;
        return nullptr;
    }
};

// What files may hold of the node type named so, as Coin would make it. The description
// stays valid for the pass that holds it.
const NodeType& NodeTypeNamed(const std::string& name);
// Coin's type of that name ("Separator", or "SoSeparator" with its prefix taken off);
// badType when there is none. Never loads a library.
SoType FindType(const std::string& name);

}  // namespace world::vrml
