#include "multiuser/AvatarModel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>

#include "world/screen/SceneRead.h"

namespace multiuser {

namespace {

const char kHeader[] = "#VRML V1.0 ascii";
constexpr size_t kMaxWord = 256;
constexpr size_t kMaxNumber = 64;
// Values in all lists of a model together: an avatar is a small model, and this
// keeps the scene library's per-vertex work on shared faces within bounds.
constexpr size_t kMaxListValues = 65536;
// Largest index an index field may hold.
constexpr long kMaxIndex = 65535;
// Inline texture images: at most this many pixels a side, 4 components.
constexpr long kMaxImageSide = 256;
// Nodes drawn per picture, counting every use of a shared node.
constexpr uint64_t kMaxDrawnNodes = 100000;

// What happens to a node type.
enum class Kind { Keep, Anchor, Texture, Drop };

// The VRML 1.0 node types an avatar may use (the 2D text node too, which carries the
// label). Cameras, inlines and point sets are left out: a peer's model must neither
// set our view nor fetch anything nor hand the GL driver points past its coordinates.
Kind Classify(const std::string& type) {
    static const std::set<std::string> keep = {"AsciiText",
                                               "Cone",
                                               "Coordinate3",
                                               "Cube",
                                               "Cylinder",
                                               "DirectionalLight",
                                               "FontStyle",
                                               "Group",
                                               "IndexedFaceSet",
                                               "IndexedLineSet",
                                               "Info",
                                               "LOD",
                                               "Material",
                                               "MaterialBinding",
                                               "MatrixTransform",
                                               "Normal",
                                               "NormalBinding",
                                               "PointLight",
                                               "Rotation",
                                               "Scale",
                                               "Separator",
                                               "ShapeHints",
                                               "Sphere",
                                               "SpotLight",
                                               "Switch",
                                               "Texture2Transform",
                                               "TextureCoordinate2",
                                               "Transform",
                                               "TransformSeparator",
                                               "Translation",
                                               "Text2"};
    if (type == "WWWAnchor") return Kind::Anchor;
    if (type == "Texture2") return Kind::Texture;
    return keep.count(type) ? Kind::Keep : Kind::Drop;
}

bool AllowedTypeName(const std::string& name) {
    Kind k = Classify(name);
    // What the scene library reads an anchor back as.
    return k == Kind::Keep || k == Kind::Texture || name == "Separator";
}

enum class Tok { Word, String, Open, Close, ListOpen, ListClose, Comma };
struct Token {
    Tok kind;
    std::string text;
};

bool IsNumberStart(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A number token: finite, not too long. Hex integers (colours of inline images) too.
bool CheckNumber(const std::string& w, std::string& why) {
    if (w.size() > kMaxNumber) {
        why = "a number is too long";
        return false;
    }
    const char* s = w.c_str();
    char* end = nullptr;
    const char* digits = (s[0] == '+' || s[0] == '-') ? s + 1 : s;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        std::strtoull(digits + 2, &end, 16);
        if (end == digits + 2 || *end) {
            why = "a number does not read";
            return false;
        }
        return true;
    }
    double v = std::strtod(s, &end);
    if (end == s || *end) {
        why = "a number does not read";
        return false;
    }
    if (!std::isfinite(v)) {
        why = "a number is not finite";
        return false;
    }
    return true;
}

bool Lex(const std::string& text, size_t from, std::vector<Token>& out, std::string& why) {
    const size_t n = text.size();
    size_t i = from;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '#') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            if (j >= n) {
                why = "a string has no end";
                return false;
            }
            out.push_back({Tok::String, text.substr(i, j + 1 - i)});
            i = j + 1;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',') {
            static const Tok kinds[] = {Tok::Open, Tok::Close, Tok::ListOpen, Tok::ListClose,
                                        Tok::Comma};
            out.push_back({kinds[std::strchr("{}[],", c) - "{}[],"], std::string(1, char(c))});
            ++i;
        } else if (c < 0x20 || c >= 0x7f) {
            why = "a byte that is not text";
            return false;
        } else {
            size_t j = i;
            while (j < n) {
                const unsigned char d = static_cast<unsigned char>(text[j]);
                if (d <= ' ' || d >= 0x7f || std::strchr("{}[],\"#", d)) break;
                ++j;
            }
            std::string w = text.substr(i, j - i);
            if (w.size() > kMaxWord) {
                why = "a name is too long";
                return false;
            }
            std::string lower;
            for (char ch : w) lower += char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            if (lower == "nan" || lower == "inf" || lower == "infinity") {
                why = "a number is not finite";
                return false;
            }
            if (IsNumberStart(w[0]) && !CheckNumber(w, why)) return false;
            out.push_back({Tok::Word, std::move(w)});
            i = j;
        }
    }
    return true;
}

class Screen {
public:
    Screen(const std::vector<Token>& t, std::string& why) : m_t(t), m_why(why) {}

    bool Run(std::string& out) {
        while (m_i < m_t.size())
            if (!Node(1, true, out)) return false;
        return true;
    }

private:
    enum class Def { Open, Kept, Dropped };

    bool Fail(const char* why) {
        m_why = why;
        return false;
    }
    bool IsWord(size_t i, const char* w = nullptr) const {
        return i < m_t.size() && m_t[i].kind == Tok::Word && (!w || m_t[i].text == w);
    }
    bool IsKind(size_t i, Tok k) const { return i < m_t.size() && m_t[i].kind == k; }
    static bool ValidName(const std::string& s) { return !s.empty() && !IsNumberStart(s[0]); }
    static void Emit(std::string& out, const std::string& tok) {
        if (!out.empty() && out.back() != '\n') out += ' ';
        out += tok;
    }

    // USE name, at m_i.
    bool Use(bool emit, std::string& out) {
        if (!IsWord(m_i + 1) || !ValidName(m_t[m_i + 1].text)) return Fail("a USE names nothing");
        const std::string& name = m_t[m_i + 1].text;
        m_i += 2;
        auto it = m_defs.find(name);
        if (it != m_defs.end() && it->second == Def::Open)
            return Fail("a node uses itself (DEF/USE cycle)");
        // A use of a node that was dropped (or never defined) goes with it.
        if (emit && it != m_defs.end() && it->second == Def::Kept) Emit(out, "USE " + name);
        return true;
    }

    bool Node(int depth, bool emit, std::string& out) {
        if (depth > kMaxAvatarModelDepth) return Fail("the model is nested too deeply");
        if (IsWord(m_i, "USE")) return Use(emit, out);
        std::string defName;
        if (IsWord(m_i, "DEF")) {
            if (!IsWord(m_i + 1) || !ValidName(m_t[m_i + 1].text))
                return Fail("a DEF names nothing");
            defName = m_t[m_i + 1].text;
            m_i += 2;
        }
        if (!IsWord(m_i) || !IsKind(m_i + 1, Tok::Open)) return Fail("a node does not read");
        const std::string type = m_t[m_i].text;
        m_i += 2;
        const Kind kind = Classify(type);
        const bool keep = emit && kind != Kind::Drop;
        if (!defName.empty()) m_defs[defName] = Def::Open;

        std::string body;
        std::string field;  // the field whose values follow
        for (;;) {
            if (m_i >= m_t.size()) return Fail("a node has no end");
            const Token& t = m_t[m_i];
            if (t.kind == Tok::Close) {
                ++m_i;
                break;
            }
            if (t.kind == Tok::Open || t.kind == Tok::ListClose)
                return Fail("a brace out of place");
            if (t.kind == Tok::Word &&
                (t.text == "DEF" || t.text == "USE" || IsKind(m_i + 1, Tok::Open))) {
                if (!Node(depth + 1, keep, body)) return false;
                field.clear();
                continue;
            }
            // A field token: the anchor's fields (its link) all go; so do a texture's
            // file name and any declaration of fields.
            const bool dropField = kind == Kind::Anchor;
            if (t.kind == Tok::Word && kind == Kind::Texture && t.text == "filename") {
                if (m_i + 1 >= m_t.size() || m_t[m_i + 1].kind == Tok::Close)
                    return Fail("a texture's file name has no value");
                m_i += 2;
                continue;
            }
            if (t.kind == Tok::Word && (t.text == "fields" || t.text == "isA")) {
                ++m_i;
                if (IsKind(m_i, Tok::ListOpen) && !SkipList()) return false;
                continue;
            }
            if (t.kind == Tok::ListOpen) {
                std::string list;
                if (!List(field, list)) return false;
                if (keep && !dropField) Emit(body, list);
                continue;
            }
            if (t.kind == Tok::Word && !IsNumberStart(t.text[0]) && !t.text.empty()) field = t.text;
            if (t.kind == Tok::Word && kind == Kind::Texture && t.text == "image" && !Image())
                return false;
            if (keep && !dropField) Emit(body, t.text);
            ++m_i;
        }
        if (!defName.empty()) m_defs[defName] = keep ? Def::Kept : Def::Dropped;
        if (!keep) return true;
        std::string head = defName.empty() ? std::string() : "DEF " + defName + " ";
        head += kind == Kind::Anchor ? "Separator" : type;
        Emit(out, head + " {");
        if (!body.empty()) Emit(out, body);
        Emit(out, "}");
        out += '\n';
        return true;
    }

    // [ values ] of the field `field`, copied into `out`.
    bool List(const std::string& field, std::string& out) {
        const bool index = field.size() >= 5 && field.compare(field.size() - 5, 5, "Index") == 0;
        out = "[";
        ++m_i;
        for (;;) {
            if (m_i >= m_t.size()) return Fail("a list has no end");
            const Token& t = m_t[m_i++];
            if (t.kind == Tok::ListClose) break;
            if (t.kind != Tok::Word && t.kind != Tok::String && t.kind != Tok::Comma)
                return Fail("a list holds a node");
            if (t.kind != Tok::Comma && ++m_listValues > kMaxListValues)
                return Fail("the model has too many values");
            if (index && t.kind == Tok::Word) {
                char* end = nullptr;
                long v = std::strtol(t.text.c_str(), &end, 10);
                if (*end || v < -1 || v > kMaxIndex) return Fail("an index is out of range");
            }
            out += ' ';
            out += t.text;
        }
        out += " ]";
        return true;
    }

    bool SkipList() {
        ++m_i;
        while (m_i < m_t.size() && m_t[m_i].kind != Tok::ListClose) {
            if (m_t[m_i].kind == Tok::Open || m_t[m_i].kind == Tok::Close)
                return Fail("a list holds a node");
            ++m_i;
        }
        if (m_i >= m_t.size()) return Fail("a list has no end");
        ++m_i;
        return true;
    }

    // An inline image: width, height and components within bounds.
    bool Image() {
        long v[3];
        for (int k = 0; k < 3; ++k) {
            if (!IsWord(m_i + 1 + k)) return Fail("an image does not read");
            char* end = nullptr;
            v[k] = std::strtol(m_t[m_i + 1 + k].text.c_str(), &end, 0);
            if (*end) return Fail("an image does not read");
        }
        if (v[0] < 0 || v[1] < 0 || v[0] > kMaxImageSide || v[1] > kMaxImageSide || v[2] < 0 ||
            v[2] > 4)
            return Fail("an inline image is too large");
        return true;
    }

    const std::vector<Token>& m_t;
    std::string& m_why;
    size_t m_i = 0;
    size_t m_listValues = 0;
    std::unordered_map<std::string, Def> m_defs;
};

// What the scene library made of the screened text, checked again before it goes
// into the scene: only allowed types, no texture file name, and a bounded number of
// nodes drawn (a shared node counts once per use).
uint64_t CheckRead(SoNode* node, std::unordered_map<SoNode*, uint64_t>& drawn, bool& ok) {
    auto it = drawn.find(node);
    if (it != drawn.end()) return it->second;
    drawn[node] = kMaxDrawnNodes + 1;  // a node inside itself counts as too many
    if (!AllowedTypeName(node->getTypeId().getName().getString())) ok = false;
    if (node->isOfType(SoTexture2::getClassTypeId()) &&
        static_cast<SoTexture2*>(node)->filename.getValue().getLength() > 0)
        ok = false;
    uint64_t count = 1;
    if (node->isOfType(SoGroup::getClassTypeId())) {
        SoGroup* g = static_cast<SoGroup*>(node);
        for (int i = 0; i < g->getNumChildren() && ok && count <= kMaxDrawnNodes; ++i)
            count += CheckRead(g->getChild(i), drawn, ok);
    }
    if (count > kMaxDrawnNodes) ok = false;
    drawn[node] = count;
    return count;
}

}  // namespace

std::string ScreenAvatarModel(const std::string& text, std::string* why) {
    std::string reason;
    std::string out;
    auto refuse = [&](const std::string& r) {
        if (why) *why = r;
        return std::string();
    };
    if (text.size() > kMaxAvatarModelBytes) return refuse("the model is larger than 1 MiB");
    if (text.compare(0, sizeof kHeader - 1, kHeader) != 0)
        return refuse("the model is not VRML 1.0 text");
    size_t start = text.find('\n');
    start = start == std::string::npos ? text.size() : start + 1;
    std::vector<Token> tokens;
    if (!Lex(text, start, tokens, reason)) return refuse(reason);
    Screen screen(tokens, reason);
    std::string body;
    if (!screen.Run(body)) return refuse(reason);
    if (body.empty()) return refuse("nothing of the model is left");
    out = std::string(kHeader) + "\n" + body;
    if (why) why->clear();
    return out;
}

SoSeparator* ReadAvatarModel(const std::string& text) {
    const std::string screened = ScreenAvatarModel(text);
    if (screened.empty()) return nullptr;
    // Then as the world loader reads outside text: the world's screen, on the text as
    // Coin's reader will take it (an unquoted string value takes a brace, so "Info { string
    // }" leaves the Info open), Coin's read, and the shape check as the model stands alone.
    // That is how it is drawn: it goes after the world's separator, whose state stays in.
    // The size cap above is the avatar's (the rewritten text may be a little longer); the
    // nodes drawn are bounded before Coin reads a byte, so a doubling chain is never walked.
    world::ScreenLimits limits;
    limits.maxExpandedNodes = kMaxDrawnNodes;
    SoSeparator* root = world::ReadOutsideScene(screened, nullptr, limits);
    if (!root) return nullptr;
    root->ref();
    std::unordered_map<SoNode*, uint64_t> drawn;
    bool ok = root->getNumChildren() > 0;
    for (int i = 0; ok && i < root->getNumChildren(); ++i) CheckRead(root->getChild(i), drawn, ok);
    if (!ok) {
        root->unref();
        return nullptr;
    }
    root->unrefNoDelete();
    return root;
}

bool LabelAvatarModel(SoNode* model, const std::string& handle) {
    if (!model || !model->isOfType(SoGroup::getClassTypeId())) return false;
    SoGroup* g = static_cast<SoGroup*>(model);
    const int n = g->getNumChildren();
    if (n <= 1) return false;
    SoNode* last = g->getChild(n - 1);
    if (!last->isOfType(SoText2::getClassTypeId())) return false;
    static_cast<SoText2*>(last)->string.setValue(handle.c_str());
    return true;
}

AvatarNodes BuildAvatarNodes(const std::string& modelText, const std::string& handle,
                             const SbVec3f& position, const SbRotation& rotation) {
    AvatarNodes n;
    n.root = new SoSeparator;
    n.root->ref();
    auto* front = new SoDirectionalLight;
    front->direction.setValue(0, 0, -1);
    front->intensity.setValue(0.9f);
    n.root->addChild(front);
    auto* back = new SoDirectionalLight;
    back->direction.setValue(0, 0, 1);
    back->intensity.setValue(0.9f);
    n.root->addChild(back);
    SoSeparator* read = ReadAvatarModel(modelText);
    n.modelRead = read != nullptr;
    n.model = read ? static_cast<SoNode*>(read) : new SoCone;
    n.model->ref();
    n.transform = new SoTransform;
    n.transform->translation.setValue(position);
    n.transform->rotation.setValue(rotation);
    n.root->addChild(n.transform);
    n.root->addChild(n.model);
    n.labelled = n.modelRead && LabelAvatarModel(n.model, handle);
    return n;
}

}  // namespace multiuser
