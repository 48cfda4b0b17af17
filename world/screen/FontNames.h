// Font names as family names only. Coin hands a Font's name to fontconfig and, when
// fontconfig cannot parse it or has no font at all, to FreeType as a file name: a world
// could have a local file read as a font, or name a FIFO and block the user interface in
// open() for good. A read scene's Font names therefore pass this check before its first
// picture; one that is not a family fontconfig can answer with a font file becomes the
// default font, which the scene library draws from its own built-in glyphs.
#pragma once

#include <string>

class SoNode;

namespace world {

// True when Coin would find name through fontconfig, as a family, and never open the
// name itself: it holds no '/', '\\' or ':' and this machine has fonts. The default font's
// own name passes.
bool IsFontFamilyName(const std::string& name);

// Every Font and FontStyle under root (inactive switch children too) whose name fails
// IsFontFamilyName gets the default font's name, with a line on stderr for the first few
// names. Returns how many nodes were changed.
int CheckFontNames(SoNode* root);

}  // namespace world
