#include "world/screen/VrmlTypes.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldContainer.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFName.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFName.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoAsciiText.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>

#include "world/screen/VrmlScreen.h"

namespace world::vrml {
namespace {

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

}  // namespace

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

namespace {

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

// What one character of a text node of this type costs against the text bound (0: not a
// text node).
uint64_t TextCharCost(SoType type) {
    if (type.isDerivedFrom(SoText2::getClassTypeId())) return 1;
    if (type.isDerivedFrom(SoAsciiText::getClassTypeId()) ||
        type.isDerivedFrom(SoText3::getClassTypeId()))
        return kSolidTextCharCost;
    return 0;
}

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
            if (fieldName == "string") kind.textCost = TextCharCost(type);
            kind.type = fieldType;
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

}  // namespace

const NodeType& NodeTypeNamed(const std::string& name) {
    return Types().Node(name);
}

SoType FindType(const std::string& name) {
    return Types().Find(name);
}

}  // namespace world::vrml
