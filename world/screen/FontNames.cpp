#include "world/screen/FontNames.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoFont.h>
#include <fontconfig/fontconfig.h>

#include <set>
#include <vector>

#include "platform/Warning.h"

namespace world {
namespace {

constexpr const char* kDefaultFont = "defaultFont";  // SoFont's own default name
constexpr size_t kNamesTold = 4;

// Whether fontconfig has any font to answer a family with. With none, Coin hands every
// name to FreeType as it stands (relative names against the working folder).
bool MachineHasFonts() {
    static const bool has = [] {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return false;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        const bool found =
            match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file;
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return found;
    }();
    return has;
}

}  // namespace

bool IsFontFamilyName(const std::string& name) {
    if (name == kDefaultFont) return true;
    // Without these, fontconfig reads the whole name as a family (and a size after a '-'),
    // and answers any family with its nearest font.
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return false;
    return MachineHasFonts();
}

namespace {

// Every Font under root, once each (a node may be met by many paths).
std::vector<SoFont*> FontsUnder(SoNode* root) {
    SoSearchAction search;
    search.setType(SoFont::getClassTypeId());  // FontStyle derives from it
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    const SoPathList& paths = search.getPaths();
    std::set<SoFont*> seen;
    std::vector<SoFont*> fonts;
    for (int i = 0; i < paths.getLength(); ++i) {
        auto* font = static_cast<SoFont*>(paths[i]->getTail());
        if (seen.insert(font).second) fonts.push_back(font);
    }
    return fonts;
}

}  // namespace

int CheckFontNames(SoNode* root) {
    if (!root) return 0;
    // A scene fresh from the reader has no reference yet: the search must not free it.
    root->ref();
    std::set<std::string> refused;
    int changed = 0;
    for (SoFont* font : FontsUnder(root)) {
        const std::string name = font->name.getValue().getString();
        if (IsFontFamilyName(name)) continue;
        font->name.setValue(kDefaultFont);
        ++changed;
        if (refused.insert(name).second && refused.size() <= kNamesTold)
            platform::Warn("the font \"" + name +
                           "\" is not a family of this machine's fonts: the default font is "
                           "drawn instead");
    }
    if (refused.size() > kNamesTold)
        platform::Warn(std::to_string(refused.size() - kNamesTold) +
                       " more font names get the default font");
    root->unrefNoDelete();
    return changed;
}

}  // namespace world
