/*
 * Walks a scene with a callback action and compares what each shape's indices and counts ask for
 * with the coordinates, normals, materials and texture coordinates in force there. During the walk
 * the Checker notes edits and warns; when the walk has ended, Apply carries them out, putting an
 * empty group in a refused shape's place or a separator around a node whose children leak state.
 * The rules work on the counts in InForce, while the test for crowded vertices goes back to the
 * traversal state for the positions themselves, so it has to run inside the callback.
 */
#include "world/screen/ShapeCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Warning.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoMultiTextureCoordinateElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoTextureCoordinateBindingElement.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoBlinker.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoCylinder.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoIndexedShape.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLOD.h>
#include <Inventor/nodes/SoLevelOfDetail.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoNonIndexedShape.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

namespace world {
namespace {

// How an attribute's values are picked, reduced to what the checks tell apart: one value per part
// or per vertex, taken in order or through an index. None and Overall ask for no check.
enum class Bind { None, Overall, PerPart, PerPartIndexed, PerVertex, PerVertexIndexed };

Bind MaterialOrNormalBind(int b) {
    // SoMaterialBindingElement and SoNormalBindingElement share their values.
    switch (b) {
        // Parts and faces fall together here, so the callers count parts for whichever of the two
        // readings needs more values.
        case SoMaterialBindingElement::PER_PART:
        case SoMaterialBindingElement::PER_FACE:
            return Bind::PerPart;
        case SoMaterialBindingElement::PER_PART_INDEXED:
        case SoMaterialBindingElement::PER_FACE_INDEXED:
            return Bind::PerPartIndexed;
        case SoMaterialBindingElement::PER_VERTEX:
            return Bind::PerVertex;
        case SoMaterialBindingElement::PER_VERTEX_INDEXED:
            return Bind::PerVertexIndexed;
        // Any other value, the overall binding among them, ends here and asks for no further
        // values.
        default:
            return Bind::Overall;
    }
}

// What is in force at one shape; a shape seen again with the same is not checked again.
struct InForce {
    int coords = 0;
    int normals = 0;    // 0: the shape makes its own
    int materials = 1;  // diffuse colours
    int texcoords = 0;  // 0: made by a function or by default
    int materialBinding = 0;
    int normalBinding = 0;
    int texcoordBinding = 0;
    uint32_t coordsId = 0;  // which coordinates (their positions decide shared vertices)

    // Equal counts are not enough: two coordinate nodes with 100 points each can differ in how
    // many of their points coincide, so the node id is compared as well.
    bool operator==(const InForce& o) const {
        return coords == o.coords && normals == o.normals && materials == o.materials &&
               texcoords == o.texcoords && materialBinding == o.materialBinding &&
               normalBinding == o.normalBinding && texcoordBinding == o.texcoordBinding &&
               coordsId == o.coordsId;
    }
};

InForce InForceAt(SoState* state) {
    InForce f;
    const SoCoordinateElement* coords = SoCoordinateElement::getInstance(state);
    f.coords = coords->getNum();
    f.coordsId = coords->getNodeId();
    f.normals = SoNormalElement::getInstance(state)->getNum();
    f.materials = SoLazyElement::getInstance(state)->getNumDiffuse();
    const SoMultiTextureCoordinateElement* tex =
        SoMultiTextureCoordinateElement::getInstance(state);
    // Unless unit 0 holds explicit coordinates the count stays 0, and the checks then pass over
    // texture coordinates.
    if (tex->getType(0) == SoMultiTextureCoordinateElement::EXPLICIT) f.texcoords = tex->getNum(0);
    f.materialBinding = SoMaterialBindingElement::get(state);
    f.normalBinding = SoNormalBindingElement::get(state);
    f.texcoordBinding = SoTextureCoordinateBindingElement::get(state);
    return f;
}

// An indexed shape's coordIndex: its faces (lines, strips), vertices, segments and
// triangles, counted as generously as Coin's drawing code could count them.
struct Runs {
    int64_t parts = 0;
    int64_t vertices = 0;
    int64_t segments = 0;
    int64_t triangles = 0;
    int64_t badAt = -1;  // first index outside the coordinates
};

// With {0,1,2,-1,2,3,4,5} and 6 coordinates the runs are 3 and 4 long: 2 parts, 7 vertices, 2+3=5
// segments, 1+2=3 triangles, and badAt stays -1.
Runs Scan(const int32_t* index, int n, int coords) {
    Runs r;
    int64_t run = 0;
    // Two end marks in a row close an empty run, which still counts as a part; the max keeps it
    // from taking segments or triangles away.
    auto close = [&]() {
        ++r.parts;
        r.segments += std::max<int64_t>(run - 1, 0);
        r.triangles += std::max<int64_t>(run - 2, 0);
        run = 0;
    };
    for (int i = 0; i < n; ++i) {
        const int32_t v = index[i];
        if (v == -1) {
            close();
        } else if (v < 0 || v >= coords) {
            // The first bad index is enough, because CheckIndexed refuses the shape on it and uses
            // none of the other counts.
            if (r.badAt < 0) r.badAt = i;
        } else {
            ++run;
            ++r.vertices;
        }
    }
    // A last run without its end mark is still a face, and leaving it out would make the needs too
    // small.
    if (n > 0 && index[n - 1] != -1) close();
    return r;
}

// Coin takes an index field that is empty or starts below 0 as not there.
const int32_t* Usable(const SoMFInt32& field) {
    // Null makes IndexedAttribute fall back on coordIndex.
    return field.getNum() > 0 && field[0] >= 0 ? field.getValues(0) : nullptr;
}

// How much checking a shape costs: its indices, or 1024 for counts that may stand for many
// vertices.
int CheckCost(const SoShape* shape) {
    // The flat 1024 is also the threshold in AtShape, so a non-indexed shape is remembered
    // whatever its size, and an indexed one from 1024 indices on.
    if (shape->isOfType(SoIndexedShape::getClassTypeId()))
        return static_cast<const SoIndexedShape*>(shape)->coordIndex.getNum();
    return shape->isOfType(SoNonIndexedShape::getClassTypeId()) ? 1024 : 0;
}

// Counts of equal positions in one flat table (open addressing): the vertices of a large
// mesh.
class PositionCounts {
public:
    // The size is a power of two, so that the mask can stand for a modulo, and at least twice
    // expected: 100 gives 256 slots and the mask 255. The table never grows. Callers must not add
    // more distinct positions than expected, since a probe ends at an empty slot or a match and a
    // full table might offer neither.
    explicit PositionCounts(size_t expected) {
        size_t n = 16;
        while (n < expected * 2) n *= 2;
        m_slots.assign(n, Slot{});
        m_mask = n - 1;
    }

    // Adds uses to the count of the position; the new count.
    uint32_t Add(uint32_t x, uint32_t y, uint32_t z, uint32_t uses) {
        // Float bits cluster: mixed through a 64-bit finalizer before the mask.
        uint64_t k = (uint64_t{x} | (uint64_t{y} << 32)) ^ (uint64_t{z} * 0x9E3779B97F4A7C15ull);
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ull;
        k ^= k >> 33;
        size_t h = static_cast<size_t>(k) & m_mask;
        for (;; h = (h + 1) & m_mask) {
            Slot& s = m_slots[h];
            // A count of 0 marks an empty slot, so uses must be at least 1; SharedVertices skips
            // unused coordinates for this reason.
            if (s.count == 0) {
                s = Slot{x, y, z, uses};
                return uses;
            }
            if (s.x == x && s.y == y && s.z == z) return s.count += uses;
        }
    }

private:
    struct Slot {
        uint32_t x = 0, y = 0, z = 0, count = 0;
    };
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// One check of one scene or one list of paths. The callbacks fill m_edits and leave the graph
// alone, because replacing children during the walk would change the very lists being walked.
class Checker {
public:
    explicit Checker(int maxFacesPerVertex) : m_maxFacesPerVertex(maxFacesPerVertex) {
        // SoShape is abstract; registering it covers the shape kinds derived from it.
        m_action.addPreCallback(SoShape::getClassTypeId(), &Checker::AtShape, this);
        for (SoType t : {SoLOD::getClassTypeId(), SoLevelOfDetail::getClassTypeId(),
                         SoBlinker::getClassTypeId()})
            m_action.addPreCallback(t, &Checker::AtChoice, this);
    }

    ShapeCheckCounts Run(SoNode* root) {
        m_action.apply(root);
        return Apply();
    }

    // Applying to paths gathers the state from each path's head down, so what stands above a scene
    // counts for the shapes in it.
    ShapeCheckCounts Run(const SoPathList& paths) {
        m_action.apply(paths);
        return Apply();
    }

private:
    // The parent is null when the node is itself the start of the path. With isolate the child
    // stays, under a separator; without it the child gives way to an empty group.
    struct Edit {
        SoNode* parent;
        SoNode* child;
        bool isolate;
    };

    // Each child of a node that draws one child of its choice (by distance, by screen
    // size, by time) is checked as the one drawn.
    static SoCallbackAction::Response AtChoice(void* data, SoCallbackAction* action,
                                               const SoNode* node) {
        auto* self = static_cast<Checker*>(data);
        SoState* state = action->getState();
        const auto* group = static_cast<const SoGroup*>(node);
        const InForce before = InForceAt(state);
        bool leaks = false;
        for (int i = 0; i < group->getNumChildren(); ++i) {
            SoNode* child = group->getChild(i);
            const SoAction::PathCode code = action->getCurPathCode();
            // Each child starts from the state the node was met with, as it would when drawn
            // alone. Without the push, coordinates set by the first child would be in force for
            // the second.
            state->push();
            // The child has to be on the current path during its traversal, since Record reads a
            // shape's parent from there.
            action->pushCurPath(i, child);
            action->traverse(child);
            // The comparison must come before the pop, which restores the earlier state. What
            // InForce does not hold is not compared, as the rules here do not depend on it.
            leaks = leaks || !(InForceAt(state) == before);
            action->popCurPath(code);
            state->pop();
        }
        // Such a node keeps no state of its own: what a child leaves in force reaches the
        // shapes after it, and which child that is changes while the world is shown. A
        // separator around it keeps those shapes to what was checked.
        if (leaks)
            self->Record(action, node, true,
                         "a level of detail that changes what later shapes draw with");
        // The children have been walked already, and pruning keeps the action from walking its own
        // choice of them again. Shapes after this node are therefore checked with the state from
        // before it, which the separator makes true for drawing too.
        return SoCallbackAction::PRUNE;
    }

    static SoCallbackAction::Response AtShape(void* data, SoCallbackAction* action,
                                              const SoNode* node) {
        auto* self = static_cast<Checker*>(data);
        const auto* shape = static_cast<const SoShape*>(node);
        const InForce f = InForceAt(action->getState());
        // A large shape used in many places is checked once for each state it is drawn in.
        std::vector<InForce>* seen = nullptr;
        if (CheckCost(shape) >= 1024) {
            seen = &self->m_seen[node];
            for (const InForce& s : *seen)
                if (s == f) return SoCallbackAction::CONTINUE;
        }
        const std::string why = self->Check(shape, f, action);
        if (!why.empty()) self->Record(action, node, false, why);
        if (seen) seen->push_back(f);
        return SoCallbackAction::CONTINUE;
    }

    void Record(SoCallbackAction* action, const SoNode* node, bool isolate,
                const std::string& why) {
        // A plain SoPath hides the inner children of node kits; the full path gives the real tail
        // and the real parent.
        const auto* path = static_cast<const SoFullPath*>(action->getCurPath());
        SoNode* parent = path->getLength() >= 2 ? path->getNodeFromTail(1) : nullptr;
        // One edit is enough for a parent and child, because Apply replaces all places the child
        // has in that parent. The first reason found is the one told.
        for (const Edit& e : m_edits)
            if (e.parent == parent && e.child == node) return;
        m_edits.push_back(Edit{parent, const_cast<SoNode*>(node), isolate});
        const char* name = node->getName().getString();
        platform::Warn(std::string(isolate ? "kept apart " : "left out ") +
                       node->getTypeId().getName().getString() + (*name ? " " : "") + name +
                       (isolate ? " under a separator: " : " from the scene: ") + why);
    }

    ShapeCheckCounts Apply() {
        ShapeCheckCounts counts;
        for (const Edit& e : m_edits) {
            // Without a group as parent there is no child slot to fill, so a refused shape is
            // emptied in place and a node to be isolated stays as it is.
            if (!e.parent || !e.parent->isOfType(SoGroup::getClassTypeId())) {
                if (!e.isolate && Neutralize(e.child)) ++counts.dropped;
                continue;
            }
            auto* parent = static_cast<SoGroup*>(e.parent);
            // The search starts afresh after each replacement, since a parent may list the same
            // child several times. It comes to an end because findChild looks at direct children
            // and does not see a child moved into its stand.
            for (int i = parent->findChild(e.child); i >= 0; i = parent->findChild(e.child)) {
                SoGroup* stand = e.isolate ? new SoSeparator : new SoGroup;
                // The stand must hold the child before the parent lets go of it: if the parent had
                // the last reference, replaceChild would delete the child.
                if (e.isolate) stand->addChild(e.child);
                // Replacing instead of removing keeps the positions of the siblings, so a switch
                // or level of detail above still picks the child it meant.
                parent->replaceChild(i, stand);
            }
            // This counts edits, not places: a shape listed three times in one parent adds 1.
            ++(e.isolate ? counts.isolated : counts.dropped);
        }
        m_edits.clear();
        return counts;
    }

    // A shape whose parent is not a group (a node's own child list) draws nothing from
    // here on.
    static bool Neutralize(SoNode* node) {
        if (node->isOfType(SoIndexedShape::getClassTypeId())) {
            static_cast<SoIndexedShape*>(node)->coordIndex.setNum(0);
            return true;
        }
        if (node->isOfType(SoPointSet::getClassTypeId())) {
            static_cast<SoPointSet*>(node)->numPoints = 0;
            return true;
        }
        if (node->isOfType(SoFaceSet::getClassTypeId())) {
            static_cast<SoFaceSet*>(node)->numVertices.setNum(0);
            return true;
        }
        if (node->isOfType(SoLineSet::getClassTypeId())) {
            static_cast<SoLineSet*>(node)->numVertices.setNum(0);
            return true;
        }
        if (node->isOfType(SoTriangleStripSet::getClassTypeId())) {
            static_cast<SoTriangleStripSet*>(node)->numVertices.setNum(0);
            return true;
        }
        if (node->isOfType(SoQuadMesh::getClassTypeId())) {
            static_cast<SoQuadMesh*>(node)->verticesPerRow = 0;
            return true;
        }
        return false;
    }

    // -------------------------------------------------- the rules

    std::string Check(const SoShape* shape, const InForce& f, SoCallbackAction* action) {
        if (shape->isOfType(SoIndexedShape::getClassTypeId()))
            return CheckIndexed(static_cast<const SoIndexedShape*>(shape), f, action);
        if (shape->isOfType(SoNonIndexedShape::getClassTypeId()))
            return CheckNonIndexed(static_cast<const SoNonIndexedShape*>(shape), f, action);
        // Solids have no indices to check, but a binding per part takes one material for each
        // part. A cylinder bound so with 2 materials in force is refused, as 3 parts need 3; with
        // an overall binding it passes.
        int parts = 0;
        if (shape->isOfType(SoCube::getClassTypeId())) parts = 6;
        if (shape->isOfType(SoCone::getClassTypeId())) parts = 2;
        if (shape->isOfType(SoCylinder::getClassTypeId())) parts = 3;
        if (shape->isOfType(SoText3::getClassTypeId())) parts = 3;
        const Bind b = MaterialOrNormalBind(f.materialBinding);
        if (parts > 0 && (b == Bind::PerPart || b == Bind::PerPartIndexed) && f.materials < parts)
            return std::to_string(parts) + " parts and " + std::to_string(f.materials) +
                   " materials";
        return {};
    }

    // One attribute (materials, normals, texture coordinates) of an indexed shape.
    static std::string IndexedAttribute(const char* what, int count, Bind bind, const int32_t* own,
                                        int ownNum, const SoMFInt32& coordIndex, int64_t parts,
                                        int64_t vertices) {
        const int32_t* ci = coordIndex.getValues(0);
        const int n = coordIndex.getNum();
        // The attribute's own index is used when there is one, else coordIndex stands in for it.
        // In the switch below, a break means too few values or indices and leads to the message at
        // the end.
        const int32_t* index = own ? own : ci;
        const int64_t indexNum = own ? ownNum : n;
        auto outside = [&](int64_t i) { return index[i] < 0 || index[i] >= count; };
        switch (bind) {
            case Bind::None:
            case Bind::Overall:
                return {};
            case Bind::PerPart:
                if (count < parts) break;
                return {};
            case Bind::PerPartIndexed:
                // The length is tested first, so that the loop never reads past the end of the
                // index.
                if (indexNum < parts) break;
                for (int64_t i = 0; i < parts; ++i)
                    if (outside(i)) return std::string(what) + " index out of range";
                return {};
            case Bind::PerVertex:
                if (count < vertices) break;
                return {};
            case Bind::PerVertexIndexed:
                // The two indices run side by side, end marks included, so the attribute's index
                // must be as long as coordIndex. With coordIndex {0,1,2,-1}, the index {5,6,7,-1}
                // and 7 values, the lengths agree but 7 is out of range; {5,6,7} is refused as too
                // short. Places where coordIndex ends a face are not looked at.
                if (indexNum < n) break;
                for (int64_t i = 0; i < n; ++i)
                    if (ci[i] >= 0 && outside(i)) return std::string(what) + " index out of range";
                return {};
        }
        return std::string("more ") + what + " needed than the " + std::to_string(count) +
               " in force";
    }

    std::string CheckIndexed(const SoIndexedShape* shape, const InForce& f,
                             SoCallbackAction* action) {
        const SoMFInt32& coordIndex = shape->coordIndex;
        // This scan comes first because the later steps rely on it: once badAt is -1, each index
        // that is not an end mark lies within the coordinates.
        const Runs runs = Scan(coordIndex.getValues(0), coordIndex.getNum(), f.coords);
        if (runs.badAt >= 0)
            return "coordinate index " + std::to_string(coordIndex[static_cast<int>(runs.badAt)]) +
                   " with " + std::to_string(f.coords) + " coordinates";
        const bool lines = shape->isOfType(SoIndexedLineSet::getClassTypeId());
        const bool strips = shape->isOfType(SoIndexedTriangleStripSet::getClassTypeId());
        // A binding per part may mean whole lines or their segments, strips or their triangles, so
        // the larger count is asked for. The line {0,1,2,3,-1} is 1 part with 3 segments and needs
        // 3 values; a run of a single index has no segment and still counts as 1.
        const int64_t parts = std::max(runs.parts, lines    ? runs.segments
                                                   : strips ? runs.triangles
                                                            : 0);
        // A VRML 1.0 face or line set takes per-vertex bindings through its coordIndex.
        const bool vrml1 = shape->getNodeType() == SoNode::VRML1;
        // Without this a VRML 1.0 box of six quads sharing 8 coordinates, with 8 normals bound per
        // vertex, would be asked for 24 normals; through the indices its 8 are enough.
        auto perVertex = [vrml1](Bind b) {
            return vrml1 && b == Bind::PerVertex ? Bind::PerVertexIndexed : b;
        };
        std::string why = IndexedAttribute(
            "materials", f.materials, perVertex(MaterialOrNormalBind(f.materialBinding)),
            Usable(shape->materialIndex), shape->materialIndex.getNum(), coordIndex, parts,
            runs.vertices);
        if (why.empty() && f.normals > 0)
            why = IndexedAttribute("normals", f.normals,
                                   perVertex(MaterialOrNormalBind(f.normalBinding)),
                                   Usable(shape->normalIndex), shape->normalIndex.getNum(),
                                   coordIndex, parts, runs.vertices);
        if (why.empty() && f.texcoords > 0)
            why = IndexedAttribute(
                "texture coordinates", f.texcoords,
                f.texcoordBinding == SoTextureCoordinateBindingElement::PER_VERTEX
                    ? Bind::PerVertex
                    : Bind::PerVertexIndexed,
                Usable(shape->textureCoordIndex), shape->textureCoordIndex.getNum(), coordIndex,
                parts, runs.vertices);
        // No vertex can have more uses than the shape has vertices in all, so a shape at or below
        // the limit skips the costly count. Lines have no faces to share.
        if (why.empty() && !lines && runs.vertices > m_maxFacesPerVertex) {
            std::vector<uint32_t> uses(static_cast<size_t>(f.coords), 0);
            size_t distinct = 0;
            const int32_t* ci = coordIndex.getValues(0);
            // The old value is tested, so a coordinate adds to distinct on its first use alone.
            for (int i = 0; i < coordIndex.getNum(); ++i)
                if (ci[i] >= 0 && uses[static_cast<size_t>(ci[i])]++ == 0) ++distinct;
            why = SharedVertices(uses, distinct, action);
        }
        return why;
    }

    std::string CheckNonIndexed(const SoNonIndexedShape* shape, const InForce& f,
                                SoCallbackAction* action) {
        const int64_t start = shape->startIndex.getValue();
        // A start equal to the number of coordinates is allowed and leaves none, which suits an
        // empty shape.
        if (start < 0 || start > f.coords)
            return "start index " + std::to_string(start) + " with " + std::to_string(f.coords) +
                   " coordinates";
        const int64_t left = f.coords - start;
        int64_t total = 0, parts = 0;
        bool faces = false;
        // Adds up the vertices and parts of a list of counts. With 10 coordinates left and the
        // counts {4,-1}, the -1 becomes 10-4=6 and the total is 10; for lines (lessPerPart 1) the
        // parts are 1+3 and 1+5, again 10, each line counted along with its segments.
        auto sumCounts = [&](const SoMFInt32& counts, int64_t lessPerPart) -> bool {
            for (int i = 0; i < counts.getNum(); ++i) {
                int64_t n = counts[i];
                if (n == -1) n = left - total;  // the rest of the coordinates
                if (n < 0) return false;
                total += n;
                parts += 1 + std::max<int64_t>(n - lessPerPart, 0);
                // Testing at each step keeps total within left, so a later -1 cannot come out
                // negative and the sum cannot overflow.
                if (total > left) return false;
            }
            return true;
        };
        bool ok = true;
        if (shape->isOfType(SoPointSet::getClassTypeId())) {
            int64_t n = static_cast<const SoPointSet*>(shape)->numPoints.getValue();
            if (n == -1) n = left;
            ok = n >= 0 && n <= left;
            total = parts = n;
        } else if (shape->isOfType(SoQuadMesh::getClassTypeId())) {
            const auto* mesh = static_cast<const SoQuadMesh*>(shape);
            const int64_t rows = mesh->verticesPerColumn.getValue();
            const int64_t columns = mesh->verticesPerRow.getValue();
            // The factors are 64 bits wide, so the product of two 32-bit fields cannot wrap around
            // and slip under left.
            ok = rows >= 0 && columns >= 0 && rows * columns <= left;
            total = rows * columns;
            // Rows and quads are added together, which covers a binding by row as well as by face:
            // 3 rows of 4 vertices have 12 vertices and 3+2*3=9 parts.
            parts = rows + std::max<int64_t>(rows - 1, 0) * std::max<int64_t>(columns - 1, 0);
            faces = true;
        } else if (shape->isOfType(SoFaceSet::getClassTypeId())) {
            // Subtracting 2^30 leaves nothing for a face of lesser size, so such a face counts as
            // one part however many corners it has.
            ok = sumCounts(static_cast<const SoFaceSet*>(shape)->numVertices, 1 << 30);
            faces = true;
        } else if (shape->isOfType(SoLineSet::getClassTypeId())) {
            ok = sumCounts(static_cast<const SoLineSet*>(shape)->numVertices, 1);
        } else if (shape->isOfType(SoTriangleStripSet::getClassTypeId())) {
            ok = sumCounts(static_cast<const SoTriangleStripSet*>(shape)->numVertices, 2);
            faces = true;
        } else {
            // The needs of such a shape cannot be counted, so it is refused rather than let
            // through.
            return "a shape of an unknown kind";
        }
        if (!ok)
            return "more vertices than the " + std::to_string(left) + " coordinates from its start";
        auto attribute = [&](const char* what, int count, Bind bind) -> std::string {
            // Vertex needs are counted from the front of the attribute's list: a start of 5 and 10
            // vertices ask for 15 values. Part needs do not include the start.
            const int64_t need = (bind == Bind::PerPart || bind == Bind::PerPartIndexed) ? parts
                                 : (bind == Bind::PerVertex || bind == Bind::PerVertexIndexed)
                                     ? start + total
                                     : 0;
            if (count >= need) return {};
            return std::string("more ") + what + " needed than the " + std::to_string(count) +
                   " in force";
        };
        std::string why =
            attribute("materials", f.materials, MaterialOrNormalBind(f.materialBinding));
        if (why.empty() && f.normals > 0)
            why = attribute("normals", f.normals, MaterialOrNormalBind(f.normalBinding));
        if (why.empty() && f.texcoords > 0)
            why = attribute("texture coordinates", f.texcoords, Bind::PerVertex);
        if (why.empty() && faces && total > m_maxFacesPerVertex) {
            std::vector<uint32_t> uses(static_cast<size_t>(f.coords), 0);
            // Here each coordinate of the range is used once, so a count above 1 can arise solely
            // from coordinates at equal positions.
            for (int64_t i = 0; i < total; ++i) uses[static_cast<size_t>(start + i)] = 1;
            why = SharedVertices(uses, static_cast<size_t>(total), action);
        }
        return why;
    }

    // Coin's normal generator looks at every face of a vertex for each of its uses, and
    // takes vertices at one position as one. uses[i]: how often coordinate i is used.
    std::string SharedVertices(const std::vector<uint32_t>& uses, size_t distinct,
                               SoCallbackAction* action) {
        const SoCoordinateElement* coords = SoCoordinateElement::getInstance(action->getState());
        auto bits = [](float v) {
            // The two zeros compare equal but differ in their sign bit, so without this they would
            // land in separate slots.
            if (v == 0.0f) v = 0.0f;  // -0 is 0 to the generator
            uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        PositionCounts at(distinct);
        for (size_t i = 0; i < uses.size(); ++i) {
            if (uses[i] == 0) continue;
            const SbVec3f p = coords->get3(static_cast<int>(i));
            // Uses add up over coinciding coordinates: with a limit of 3, two coordinates at one
            // point used twice each give 2 and then 4, and the shape is refused.
            if (at.Add(bits(p[0]), bits(p[1]), bits(p[2]), uses[i]) >
                static_cast<uint32_t>(m_maxFacesPerVertex))
                return "more than " + std::to_string(m_maxFacesPerVertex) + " faces at one vertex";
        }
        return {};
    }

    int m_maxFacesPerVertex;
    SoCallbackAction m_action;
    // The keys are plain addresses and hold no reference; the map lives for a single check.
    std::unordered_map<const SoNode*, std::vector<InForce>> m_seen;
    std::vector<Edit> m_edits;
};

}  // namespace

ShapeCheckCounts CheckShapes(SoNode* root, int maxFacesPerVertex) {
    if (!root) return {};
    // A root fresh from the reader has no reference, and the action's own ref and unref would
    // delete it. unrefNoDelete then gives it back with the count it came with.
    root->ref();
    Checker checker(maxFacesPerVertex);
    const ShapeCheckCounts counts = checker.Run(root);
    root->unrefNoDelete();
    return counts;
}

ShapeCheckCounts CheckShapes(const SoPathList& paths, int maxFacesPerVertex) {
    // The paths hold references to their nodes, so none is taken here.
    if (paths.getLength() == 0) return {};
    Checker checker(maxFacesPerVertex);
    return checker.Run(paths);
}

}  // namespace world
