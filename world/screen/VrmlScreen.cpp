#include "world/screen/VrmlScreen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <Inventor/SoType.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldContainer.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFName.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFName.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>

// The numbers of a large mesh go through these few readers.
#define TOLMEN_HOT __attribute__((always_inline)) inline

namespace world {
namespace {

// ---------------------------------------------------------------- characters
// Coin's reader for a VRML 1.0 file: whitespace (commas are not), and the characters a
// name may hold. Field, type and enumeration names are identifiers; DEF and USE names
// may also hold '&', '[' and ']'.

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsRefChar(unsigned char c) {
    if (c <= 0x20) return false;
    switch (c) {
        case '"':
        case '#':
        case '\'':
        case '(':
        case ')':
        case '+':
        case ',':
        case '.':
        case '\\':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

bool IsIdentChar(unsigned char c) {
    return IsRefChar(c) && c != '&' && c != '[' && c != ']';
}

constexpr uint64_t kCap = uint64_t{1} << 62;

uint64_t Add(uint64_t a, uint64_t b) {
    return std::min(a + b, kCap);  // both are at most kCap: no wrap
}

// ---------------------------------------------------------------- field types

enum class Value { Real, Int, UInt, Bool, Enum, BitMask, String, Name, Node, Image, Trigger };

struct FieldKind {
    Value value = Value::Real;
    int count = 1;        // numbers in one value
    bool multi = false;   // [ v, v, ... ] or one value
    bool nodeOk = false;  // may hold a node (otherwise only NULL)
    bool open = false;    // an enumeration without names of its own: numbers too
};

struct KindRow {
    const char* name;  // without SF/MF
    Value value;
    int count;
};

// How Coin's fields read one value: reals with its real reader, integers with its
// integer readers (signed or not), the rest as named.
const KindRow kKinds[] = {
    {"Float", Value::Real, 1},     {"Double", Value::Real, 1},     {"Time", Value::Real, 1},
    {"Int32", Value::Int, 1},      {"Short", Value::Int, 1},       {"UInt32", Value::UInt, 1},
    {"UShort", Value::UInt, 1},    {"Bool", Value::Bool, 1},       {"Vec2f", Value::Real, 2},
    {"Vec3f", Value::Real, 3},     {"Vec4f", Value::Real, 4},      {"Vec2d", Value::Real, 2},
    {"Vec3d", Value::Real, 3},     {"Vec4d", Value::Real, 4},      {"Color", Value::Real, 3},
    {"ColorRGBA", Value::Real, 4}, {"Rotation", Value::Real, 4},   {"Plane", Value::Real, 4},
    {"Matrix", Value::Real, 16},   {"Vec2s", Value::Int, 2},       {"Vec3s", Value::Int, 3},
    {"Vec4s", Value::Int, 4},      {"Vec2i32", Value::Int, 2},     {"Vec3i32", Value::Int, 3},
    {"Vec4i32", Value::Int, 4},    {"Box2f", Value::Real, 4},      {"Box3f", Value::Real, 6},
    {"Box2d", Value::Real, 4},     {"Box3d", Value::Real, 6},      {"Box2s", Value::Int, 4},
    {"Box3s", Value::Int, 6},      {"Box2i32", Value::Int, 4},     {"Box3i32", Value::Int, 6},
    {"Enum", Value::Enum, 1},      {"BitMask", Value::BitMask, 1}, {"String", Value::String, 1},
    {"Name", Value::Name, 1},      {"Node", Value::Node, 1},
};

// The kind of a field type named as Coin names it ("SFVec3f", "MFString"); false for a
// type this screen does not read (paths, engines, 3D images...).
bool KindOf(const std::string& typeName, SoType type, FieldKind& kind) {
    if (typeName == "SFImage") {
        kind = {Value::Image, 1, false};
        return true;
    }
    if (typeName == "SFTrigger") {
        kind = {Value::Trigger, 0, false};
        return true;
    }
    if (typeName.size() > 2 && (typeName[0] == 'S' || typeName[0] == 'M') && typeName[1] == 'F') {
        const std::string base = typeName.substr(2);
        for (const KindRow& row : kKinds) {
            if (base == row.name) {
                kind = {row.value, row.count, typeName[0] == 'M'};
                return true;
            }
        }
    }
    // Types derived from the string fields read as they do (SFFilePath).
    if (type != SoType::badType()) {
        if (type.isDerivedFrom(SoSFString::getClassTypeId())) {
            kind = {Value::String, 1, false};
            return true;
        }
        if (type.isDerivedFrom(SoMFString::getClassTypeId())) {
            kind = {Value::String, 1, true};
            return true;
        }
        if (type.isDerivedFrom(SoSFName::getClassTypeId())) {
            kind = {Value::Name, 1, false};
            return true;
        }
        if (type.isDerivedFrom(SoMFName::getClassTypeId())) {
            kind = {Value::Name, 1, true};
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- node types

// The node types a world may hold: VRML 1.0's, and Inventor's that only draw, light,
// move or group. Left out: nodes that read files or URLs themselves (File, Image,
// Texture3, cube maps, bump maps, scene textures), run code (shaders, shadows, callbacks),
// draw one subgraph many times (Array, MultipleCopy), take vertex data of their own
// (VertexProperty, a shape's vertexProperty), NURBS, geo coordinates, extra texture
// units, markers, and every VRML 2.0 and node-kit type.
const char* const kAllowedTypes[] = {
    "AntiSquish",
    "AsciiText",
    "BaseColor",
    "Blinker",
    "ClipPlane",
    "Complexity",
    "Cone",
    "Coordinate3",
    "Coordinate4",
    "Cube",
    "Cylinder",
    "DirectionalLight",
    "DrawStyle",
    "Environment",
    "FaceSet",
    "Font",
    "FontStyle",
    "Group",
    "HookTexture2",
    "IndexedFaceSet",
    "IndexedLineSet",
    "IndexedTriangleStripSet",
    "Info",
    "LOD",
    "Label",
    "LevelOfDetail",
    "LightModel",
    "LineSet",
    "Material",
    "MaterialBinding",
    "MatrixTransform",
    "Normal",
    "NormalBinding",
    "OrthographicCamera",
    "PackedColor",
    "Pendulum",
    "PerspectiveCamera",
    "PickStyle",
    "PointLight",
    "PointSet",
    "PolygonOffset",
    "QuadMesh",
    "ResetTransform",
    "Rotation",
    "RotationXYZ",
    "Rotor",
    "Scale",
    "Separator",
    "ShapeHints",
    "Shuttle",
    "Sphere",
    "SpotLight",
    "SurroundScale",
    "Switch",
    "Text2",
    "Text3",
    "Texture2",
    "Texture2Transform",
    "TextureCoordinate2",
    "TextureCoordinateBinding",
    "TextureCoordinateDefault",
    "TextureCoordinateEnvironment",
    "TextureCoordinatePlane",
    "Transform",
    "TransformSeparator",
    "Translation",
    "TransparencyType",
    "TriangleStripSet",
    "Units",
    "WWWAnchor",
    "WWWInline",
};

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

// Coin's type dictionary as Coin looks names up ("Separator", or "SoSeparator" with its
// prefix taken off), without asking SoType::fromName: for a name it does not know,
// fromName may go looking for a shared library of that name.
class TypeTable {
public:
    // What files may hold of the node type named so, as Coin would make it.
    const NodeType& Node(const std::string& name) {
        Refresh();
        auto it = m_nodes.find(name);
        if (it != m_nodes.end()) return *it->second;
        auto info = std::make_unique<NodeType>();
        Describe(name, *info);
        return *m_nodes.emplace(name, std::move(info)).first->second;
    }

    SoType Find(const std::string& name) {
        Refresh();
        auto it = m_types.find(name);
        if (it == m_types.end() && name.compare(0, 2, "So") == 0) it = m_types.find(name.substr(2));
        return it == m_types.end() ? SoType::badType() : it->second;
    }

private:
    // Types registered since (node kits, draggers) change what a name means.
    void Refresh() {
        const int n = SoType::getNumTypes();
        if (n == m_known) return;
        for (int i = m_known; i < n; ++i) {
            const SoType t = SoType::fromKey(static_cast<uint16_t>(i));
            if (t != SoType::badType()) m_types[t.getName().getString()] = t;
        }
        m_known = n;
        m_allowed.clear();
        for (const char* name : kAllowedTypes) {
            auto it = m_types.find(name);
            if (it != m_types.end()) m_allowed.insert(it->second.getKey());
        }
        // Descriptions handed out stay valid for the pass that holds them.
        for (auto& entry : m_nodes) m_retired.push_back(std::move(entry.second));
        m_nodes.clear();
    }

    // Field kinds of one node type, taken from an instance (Coin keeps them per class).
    void Describe(const std::string& name, NodeType& info) {
        const SoType type = Find(name);
        // Coin reads a type it has no class for as its UnknownNode.
        if (type == SoType::badType() || type == Find("UnknownNode")) {
            info.body = NodeType::Body::Unknown;
            // Coin would look for a library of this name to load.
            if (name.find('/') != std::string::npos) info.refusal = "a node type named as a path";
            return;
        }
        if (!type.isDerivedFrom(SoNode::getClassTypeId())) {
            info.refusal = "\"" + name + "\" is not a node type";
            return;
        }
        if (!type.canCreateInstance()) {
            info.refusal = "the node type \"" + name + "\" is abstract";
            return;
        }
        if (m_allowed.count(type.getKey()) == 0) {
            info.refusal = "the node type \"" + name + "\" is not read";
            return;
        }
        auto* node = static_cast<SoNode*>(type.createInstance());
        node->ref();
        info.body = node->isOfType(SoGroup::getClassTypeId()) ? NodeType::Body::Group
                                                              : NodeType::Body::Leaf;
        const SoFieldData* data = node->getFieldData();
        for (int i = 0; data && i < data->getNumFields(); ++i) {
            const SoType fieldType = data->getField(node, i)->getTypeId();
            const std::string fieldName = data->getFieldName(i).getString();
            FieldKind kind;
            if (!KindOf(fieldType.getName().getString(), fieldType, kind)) {
                info.refusal = "the node type \"" + name + "\" has a field of type " +
                               fieldType.getName().getString();
                break;
            }
            // A shape's vertexProperty is taken as a VertexProperty without a check of its
            // type: only the inline's stand-in may hold a node.
            kind.nodeOk = fieldName == "alternateRep";
            info.fields.emplace_back(fieldName, kind);
        }
        node->unref();
    }

    int m_known = 0;
    std::unordered_map<std::string, SoType> m_types;
    std::unordered_set<int> m_allowed;
    std::unordered_map<std::string, std::unique_ptr<NodeType>> m_nodes;
    std::vector<std::unique_ptr<NodeType>> m_retired;
};

TypeTable& Types() {
    static TypeTable table;
    return table;
}

// ---------------------------------------------------------------- the pass

enum class Got { None, Yes, Error };

struct Size {
    uint64_t nodes = 0;
    uint64_t values = 0;
    int height = 0;  // levels of nodes, this one included
};

struct Def {
    bool open = true;
    uint32_t serial = 0;
    Size size;
};

class Screen {
public:
    Screen(std::string_view text, const ScreenLimits& limits)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_lim(limits) {}

    ScreenResult Run() {
        ScreenResult r;
        if (Header() && Scene(r)) {
            r.ok = true;
            return r;
        }
        r.ok = false;
        r.reason = m_error + " (line " + std::to_string(LineOf(m_errorAt)) + ")";
        return r;
    }

private:
    // -------------------------------------------------- errors

    bool Fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = what;
            m_errorAt = m_p;
        }
        return false;
    }

    Got FailGot(const std::string& what) {
        Fail(what);
        return Got::Error;
    }

    int LineOf(const char* at) const {
        if (!at) at = m_p;
        return 1 + static_cast<int>(std::count(m_begin, std::min(at, m_end), '\n'));
    }

    // -------------------------------------------------- tokens

    // Whitespace and comments (from '#' to the end of the line); false at the end.
    TOLMEN_HOT bool SkipSpace() {
        for (;;) {
            while (m_p < m_end && IsSpace(static_cast<unsigned char>(*m_p))) ++m_p;
            if (m_p >= m_end) return false;
            if (*m_p != '#') return true;
            while (m_p < m_end && *m_p != '\n' && *m_p != '\r') ++m_p;
        }
    }

    // The next character after whitespace, taken.
    TOLMEN_HOT bool GetChar(char& c) {
        if (!SkipSpace()) return false;
        c = *m_p++;
        return true;
    }

    void Unget() { --m_p; }

    Got ReadName(std::string_view& name, bool ref) {
        if (!SkipSpace()) return Got::None;
        const char* start = m_p;
        auto ok = [ref](unsigned char c) { return ref ? IsRefChar(c) : IsIdentChar(c); };
        if (IsDigit(static_cast<unsigned char>(*m_p)) || !ok(static_cast<unsigned char>(*m_p)))
            return Got::None;
        while (m_p < m_end && ok(static_cast<unsigned char>(*m_p))) {
            ++m_p;
            if (static_cast<size_t>(m_p - start) > m_lim.maxNameChars) {
                m_p = start;
                return FailGot("a name longer than " + std::to_string(m_lim.maxNameChars) +
                               " characters");
            }
        }
        name = std::string_view(start, static_cast<size_t>(m_p - start));
        return Got::Yes;
    }

    Got ReadIdent(std::string_view& name) { return ReadName(name, false); }

    // True (and refused) when the number just read is too long.
    bool NumberTooLong(const char* start) {
        if (static_cast<size_t>(m_p - start) <= m_lim.maxNumberChars) return false;
        m_p = start;
        Fail("a number longer than " + std::to_string(m_lim.maxNumberChars) + " characters");
        return true;
    }

    TOLMEN_HOT size_t Digits(bool hex) {
        const char* s = m_p;
        while (m_p < m_end && (hex ? IsHexDigit(static_cast<unsigned char>(*m_p))
                                   : IsDigit(static_cast<unsigned char>(*m_p))))
            ++m_p;
        return static_cast<size_t>(m_p - s);
    }

    TOLMEN_HOT bool Take(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // A real as Coin reads one: sign, digits, point, digits, exponent.
    TOLMEN_HOT bool ReadReal() {
        if (!SkipSpace()) return Fail("a number is missing");
        const char* start = m_p;
        if (!Take('-')) Take('+');
        bool got = Digits(false) > 0;
        if (Take('.')) got = Digits(false) > 0 || got;
        if (!got) return Fail("a number was expected");
        if (Take('e') || Take('E')) {
            if (!Take('-')) Take('+');
            if (Digits(false) == 0) return Fail("a number was expected");
        }
        return !NumberTooLong(start);
    }

    // An integer as Coin reads one ("0x" hex, or decimal), its value as Coin's strtol
    // makes it. None leaves behind what Coin takes before it gives up (the sign, "0x"),
    // as the boolean and enumeration readers then go on from there.
    TOLMEN_HOT Got ReadInteger(bool sign, long long* value = nullptr) {
        if (!SkipSpace()) return FailGot("a number is missing");
        const char* start = m_p;
        if (sign && !Take('-')) Take('+');
        bool ok;
        if (Take('0')) {
            ok = Take('x') ? Digits(true) > 0 : (Digits(false), true);
        } else {
            ok = Digits(false) > 0;
        }
        if (!ok) return Got::None;
        if (NumberTooLong(start)) return Got::Error;
        if (value) {
            const std::string text(start, static_cast<size_t>(m_p - start));
            *value = sign ? static_cast<long long>(std::strtol(text.c_str(), nullptr, 0))
                          : static_cast<long long>(std::strtoul(text.c_str(), nullptr, 0));
        }
        return Got::Yes;
    }

    TOLMEN_HOT bool Integer(bool sign) {
        const Got g = ReadInteger(sign);
        return g == Got::Yes || (g == Got::None && Fail("a number was expected"));
    }

    // A string as Coin's string reader takes it: quoted (with Coin's VRML 1.0 escapes),
    // or everything up to the next whitespace, braces and all.
    bool ReadString(bool asName) {
        if (!SkipSpace()) return Fail("a string is missing");
        const size_t limit = asName ? m_lim.maxNameChars : m_lim.maxStringChars;
        const char* start = m_p;
        auto tooLong = [&]() {
            m_p = start;
            return Fail(std::string(asName ? "a name" : "a string") + " longer than " +
                        std::to_string(limit) + " characters");
        };
        if (*m_p != '"') {
            while (m_p < m_end && !IsSpace(static_cast<unsigned char>(*m_p))) ++m_p;
            return static_cast<size_t>(m_p - start) <= limit || tooLong();
        }
        ++m_p;
        for (;;) {
            if (m_p >= m_end) return Fail("a string has no closing quote");
            if (static_cast<size_t>(m_p - start - 1) > limit) return tooLong();
            const char c = *m_p++;
            if (c == '"') return true;
            if (c == '\\') {
                if (m_p >= m_end) return Fail("a string has no closing quote");
                // \" is a quote, unless the line ends after it: then the backslash
                // stands for itself and the quote closes the string.
                if (*m_p == '"' && !(m_p + 1 < m_end && (m_p[1] == '\n' || m_p[1] == '\r'))) ++m_p;
            }
        }
    }

    // -------------------------------------------------- values

    bool ReadOne(const FieldKind& kind, int level, Size& body) {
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
                if (g == Got::None && !(kind.open && Integer(true)))
                    return m_error.empty() ? Fail("an enumeration name was expected") : false;
                body.values = Add(body.values, 1);
                return true;
            }
            case Value::BitMask:
                return ReadBitMask(body);
            case Value::String:
            case Value::Name:
                body.values = Add(body.values, 1);
                return ReadString(kind.value == Value::Name);
            case Value::Node:
                return ReadNodeValue(kind, level, body);
            case Value::Image:
                return ReadImage(body);
            case Value::Trigger:
                return true;
        }
        return false;
    }

    bool ReadBitMask(Size& body) {
        char c;
        if (!GetChar(c)) return Fail("a bit mask is missing");
        std::string_view name;
        body.values = Add(body.values, 1);
        if (c != '(') {
            Unget();
            const Got g = ReadIdent(name);
            return g == Got::Yes || (g == Got::None && Fail("a bit mask name was expected"));
        }
        for (;;) {
            if (ReadIdent(name) == Got::Error) return false;
            if (!GetChar(c)) return Fail("a bit mask has no ')'");
            if (c == ')') return true;
            if (c != '|') return Fail("'|' or ')' was expected in a bit mask");
        }
    }

    bool ReadNodeValue(const FieldKind& kind, int level, Size& body) {
        // VRML 1.0: NULL for no node.
        const char* save = m_p;
        std::string_view name;
        const Got g = ReadIdent(name);
        if (g == Got::Error) return false;
        if (g == Got::Yes && name == "NULL") return true;
        m_p = save;
        if (!kind.nodeOk) return Fail("a node in a field that holds none is not read");
        Size child;
        const Got s = Statement(level + 1, child);
        if (s == Got::Error) return false;
        if (s == Got::None) return Fail("a node was expected");
        Grow(body, child);
        return true;
    }

    bool ReadImage(Size& body) {
        long long w = 0, h = 0, nc = 0;
        for (long long* v : {&w, &h, &nc}) {
            const Got g = ReadInteger(true, v);
            if (g != Got::Yes) return g == Got::Error ? false : Fail("an image size was expected");
        }
        // The reader keeps the sides in shorts and the components in an int.
        const int sw = static_cast<short>(static_cast<int32_t>(w));
        const int sh = static_cast<short>(static_cast<int32_t>(h));
        const int snc = static_cast<int32_t>(nc);
        if (sw < 0 || sh < 0 || snc < 0 || snc > 4) return Fail("an image of a bad size");
        const uint64_t pixels = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
        if (pixels * static_cast<uint64_t>(snc) == 0) {
            if (sw != 0 || sh != 0 || snc != 0) return Fail("an image of a bad size");
            return true;
        }
        // The reader makes room for every pixel before it reads one: they must be there.
        if (pixels > static_cast<uint64_t>(m_end - m_p))
            return Fail("an image larger than its text");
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
        if (c != '~') {
            Unget();
            if (!ReadValue(kind, level, body)) return false;
            if (GetChar(c) && c != '~') Unget();
        }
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
        if (c != '[') {
            Unget();
            return ReadOne(kind, level, body);
        }
        if (!GetChar(c)) return Fail("a list has no ']'");
        if (c == ']') return true;
        Unget();
        if (kind.value == Value::Real || kind.value == Value::Int || kind.value == Value::UInt)
            return ReadNumberList(kind, body);
        for (;;) {
            const char* at = m_p;
            if (!ReadOne(kind, level, body)) return false;
            if (m_p == at) return Fail("a list value was expected");
            if (!GetChar(c)) return Fail("a list has no ']'");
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
        uint64_t numbers = 0;
        for (;;) {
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

    void Grow(Size& body, const Size& child) {
        body.nodes = Add(body.nodes, child.nodes);
        body.values = Add(body.values, child.values);
        body.height = std::max(body.height, child.height + 1);
    }

    // "fields [ SFFloat a, MFString b ]" of an extension node.
    bool ReadDeclarations(std::vector<std::pair<std::string, FieldKind>>& declared) {
        char c;
        if (!GetChar(c) || c != '[') return Fail("'[' was expected after fields");
        for (;;) {
            if (!GetChar(c)) return Fail("a field list has no ']'");
            if (c == ']') return true;
            Unget();
            std::string_view typeName, fieldName;
            if (ReadIdent(typeName) != Got::Yes) return Fail("a field type was expected");
            const std::string type(typeName);
            FieldKind kind;
            if (!KindOf(type, Types().Find(type), kind))
                return Fail("a field of type \"" + type + "\" is not read");
            if (ReadIdent(fieldName) != Got::Yes) return Fail("a field name was expected");
            kind.nodeOk = true;
            kind.open = true;
            bool known = false;
            for (const auto& f : declared) known = known || f.first == fieldName;
            if (!known) declared.emplace_back(std::string(fieldName), kind);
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
            const char* save = m_p;
            std::string_view name;
            const Got g = ReadIdent(name);
            if (g == Got::Error) return false;
            if (g == Got::None) break;
            const FieldKind* kind = type.Find(name);
            if (!kind && declared) {
                for (const auto& f : *declared)
                    if (f.first == name) kind = &f.second;
            }
            if (kind) {
                if (!ReadField(*kind, level, body)) return false;
            } else if (first && name == "fields") {
                if (!unknown) return Fail("field declarations in a built-in node");
                if (!ReadDeclarations(*declared)) return false;
                declaredFields = true;
            } else if (type.body == NodeType::Body::Leaf) {
                return Fail("the field \"" + std::string(name) + "\" is unknown");
            } else {
                m_p = save;
                break;
            }
            first = false;
        }
        if (unknown && !declaredFields) return Fail("a node of an unknown type");
        return true;
    }

    // One node where Coin's SoBase::read would read one: None when none starts here (no
    // name, or NULL), with its size every USE expanded.
    Got Statement(int level, Size& size) {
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
            if (it->second.open)
                return FailGot("USE of \"" + std::string(ref) + "\" inside its own DEF");
            size = it->second.size;
            if (level - 1 + size.height > m_lim.maxDepth) return FailGot(DepthText());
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
        if (level > m_lim.maxDepth) return FailGot(DepthText());
        const NodeType& type = Types().Node(std::string(name));
        if (!type.refusal.empty()) return FailGot(type.refusal);

        const uint32_t serial = ++m_serial;
        if (def) m_defs[std::string(ref)] = Def{true, serial, {}};
        Size body{1, 0, 1};
        std::vector<std::pair<std::string, FieldKind>> declared;
        if (!ReadFields(type, &declared, level, body)) return Got::Error;
        if (type.body != NodeType::Body::Leaf) {
            for (;;) {
                Size child;
                g = Statement(level + 1, child);
                if (g == Got::Error) return g;
                if (g == Got::None) break;
                Grow(body, child);
                if (body.nodes > m_lim.maxExpandedNodes) return FailGot(NodesText());
            }
        }
        if (!GetChar(c) || c != '}') return FailGot("'}' was expected");
        if (body.nodes > m_lim.maxExpandedNodes) return FailGot(NodesText());
        if (body.values > m_lim.maxExpandedValues) return FailGot(ValuesText());
        if (def) {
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

    std::string DepthText() const {
        return "nodes nested deeper than " + std::to_string(m_lim.maxDepth);
    }
    std::string NodesText() const {
        return "more than " + std::to_string(m_lim.maxExpandedNodes) +
               " nodes with every USE expanded";
    }
    std::string ValuesText() const {
        return "more than " + std::to_string(m_lim.maxExpandedValues) +
               " values with every USE expanded";
    }

    // -------------------------------------------------- file

    bool Header() {
        static const char kHeader[] = "#VRML V1.0 ascii";
        const size_t n = sizeof(kHeader) - 1;
        const char* eol = m_p;
        while (eol < m_end && *eol != '\n' && *eol != '\r' &&
               static_cast<size_t>(eol - m_p) <= m_lim.maxHeaderChars)
            ++eol;
        if (static_cast<size_t>(m_end - m_p) < n || std::memcmp(m_p, kHeader, n) != 0)
            return Fail("not a VRML 1.0 text file");
        if (eol >= m_end) return Fail("the file ends in its first line");
        if (static_cast<size_t>(eol - m_p) > m_lim.maxHeaderChars)
            return Fail("a first line longer than " + std::to_string(m_lim.maxHeaderChars) +
                        " characters");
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
            if (g == Got::None) break;
            ++count;
            total.nodes = Add(total.nodes, node.nodes);
            total.values = Add(total.values, node.values);
            total.height = std::max(total.height, node.height);
            if (total.nodes > m_lim.maxExpandedNodes) return Fail(NodesText());
            if (total.values > m_lim.maxExpandedValues) return Fail(ValuesText());
            if (!SkipSpace()) break;
        }
        // Several top nodes go under a separator of the reader's own.
        if (count > 1) {
            total.nodes = Add(total.nodes, 1);
            ++total.height;
            if (total.height > m_lim.maxDepth) return Fail(DepthText());
        }
        r.expandedNodes = total.nodes;
        r.expandedValues = total.values;
        r.depth = total.height;
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const ScreenLimits& m_lim;
    std::string m_error;
    const char* m_errorAt = nullptr;
    uint32_t m_serial = 0;
    std::unordered_map<std::string, Def> m_defs;
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

ScreenResult ScreenVrmlText(std::string_view text, const ScreenLimits& limits) {
    if (text.size() > limits.maxBytes) {
        ScreenResult r;
        r.reason = "a text larger than " + std::to_string(limits.maxBytes) + " bytes";
        return r;
    }
    return Screen(text, limits).Run();
}

bool ReadSceneBytes(const std::string& path, std::string& text, std::string& why, size_t maxBytes) {
    text.clear();
    Fd file;
    // Never wait on a pipe or a device: only a regular file is read.
    file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0) {
        why = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    unsigned char magic[3] = {0, 0, 0};
    const ssize_t got = pread(file.fd, magic, sizeof magic, 0);
    if (got >= 3 && magic[0] == 'B' && magic[1] == 'Z' && magic[2] == 'h') {
        why = "a bzip2 file";
        return false;
    }
    const bool gzip = got >= 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    const size_t chunk = 1 << 16;
    if (gzip) {
        // Coin's reader hands such a file to zlib's gzread: so does this one.
        gzFile gz = gzdopen(dup(file.fd), "rb");
        if (!gz) {
            why = "cannot open the gzip stream";
            return false;
        }
        for (;;) {
            const size_t at = text.size();
            text.resize(at + chunk);
            const int n = gzread(gz, &text[at], static_cast<unsigned>(chunk));
            if (n < 0) {
                gzclose(gz);
                text.clear();
                why = "a damaged gzip stream";
                return false;
            }
            text.resize(at + static_cast<size_t>(n));
            if (text.size() > maxBytes) break;
            if (n == 0) break;
        }
        gzclose(gz);
    } else {
        if (static_cast<uint64_t>(st.st_size) <= maxBytes)
            text.reserve(static_cast<size_t>(st.st_size));
        for (;;) {
            const size_t at = text.size();
            text.resize(at + chunk);
            const ssize_t n = read(file.fd, &text[at], chunk);
            if (n < 0 && errno == EINTR) {
                text.resize(at);
                continue;
            }
            if (n < 0) {
                text.clear();
                why = std::string("cannot read the file: ") + std::strerror(errno);
                return false;
            }
            text.resize(at + static_cast<size_t>(n));
            if (n == 0 || text.size() > maxBytes) break;
        }
    }
    if (text.size() > maxBytes) {
        text.clear();
        why = "a file larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

ScreenResult ScreenVrmlFile(const std::string& path, const ScreenLimits& limits) {
    std::string text, why;
    if (!ReadSceneBytes(path, text, why, limits.maxBytes)) {
        ScreenResult r;
        r.reason = why;
        return r;
    }
    return ScreenVrmlText(text, limits);
}

}  // namespace world
