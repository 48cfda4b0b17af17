#include "world/image/TextureDecode.h"

#include <Inventor/SbImage.h>
#include <Inventor/SbString.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/nodes/SoTexture2.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Text.h"
#include "world/image/ImageDecode.h"
#include "world/image/ImageFile.h"
#include "world/screen/SgiCheck.h"

namespace world {
namespace {

// The scene library offers every image file to this reader before its own: take BMPs only.
SbBool ReadBmpForScene(const SbString& filename, SbImage* image, void*) {
    std::string name(filename.getString());
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool bmpName = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bmp") == 0;
    if (!bmpName) {
        // Not named as a BMP: look for the file header's "BM" before reading it all.
        unsigned char magic[2] = {0, 0};
        if (!ReadImageFileStart(name, magic, 2) || magic[0] != 'B' || magic[1] != 'M') return FALSE;
    }
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(name, bytes)) return FALSE;
    int w = 0, h = 0;
    unsigned char* px = BmpMemoryToRgb(bytes.data(), bytes.size(), &w, &h, DECODE_BOTTOM_UP);
    if (!px) return FALSE;
    image->setValue(SbVec2s(short(w), short(h)), 3, px);
    std::free(px);
    return TRUE;
}

}  // namespace

TextureFileKind TextureKindOf(const std::string& f) {
    if (platform::Contains(f, ".rgb") || platform::Contains(f, ".RGB"))
        return TextureFileKind::SgiRgb;
    if (platform::Contains(f, ".GIF") || platform::Contains(f, ".gif")) return TextureFileKind::Gif;
    if (platform::Contains(f, ".JPG") || platform::Contains(f, ".jpg"))
        return TextureFileKind::Jpeg;
    if (platform::Contains(f, ".FIF") || platform::Contains(f, ".fif")) return TextureFileKind::Fif;
    return TextureFileKind::Unknown;
}

bool DecodeTextureImage(SoTexture2* node, const std::string& localFile, TextureFileKind kind) {
    if (!node || (kind != TextureFileKind::Gif && kind != TextureFileKind::Jpeg)) return false;
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(localFile, bytes)) return false;
    int w = 0, h = 0;
    unsigned char* px = kind == TextureFileKind::Gif
                            ? GifMemoryToRgb(bytes.data(), bytes.size(), &w, &h, DECODE_BOTTOM_UP)
                            : JpegMemoryToRgb(bytes.data(), bytes.size(), &w, &h, DECODE_BOTTOM_UP);
    if (!px) return false;
    // The decoders refuse sides beyond 16 bits, so the sizes fit the field.
    node->image.setValue(SbVec2s(short(w), short(h)), 3, px);
    std::free(px);
    return true;
}

TextureDecodeResult DecodeTextureFile(SoTexture2* node, const std::string& localFile,
                                      const HookLift& liftHook) {
    if (!node) return TextureDecodeResult::Failed;
    TextureFileKind kind = TextureKindOf(localFile);
    switch (kind) {
        case TextureFileKind::Unknown:
            node->filename.setValue("");
            return TextureDecodeResult::NoKind;
        case TextureFileKind::SgiRgb: {
            // The library reads what it is given by name, in any format it knows: only a
            // file that is an SGI RGB image its reader takes safely goes to it.
            if (!IsSafeSgiRgbFile(localFile)) return TextureDecodeResult::Failed;
            // Only this one file: the hook is back before any other name is read.
            const auto handOver = [&] { node->filename.setValue(localFile.c_str()); };
            if (liftHook)
                liftHook(handOver);
            else
                handOver();
            return TextureDecodeResult::ToSceneLibrary;
        }
        case TextureFileKind::Fif:  // accepted by name; there is no decoder
            return TextureDecodeResult::Failed;
        default:
            return DecodeTextureImage(node, localFile, kind) ? TextureDecodeResult::Decoded
                                                             : TextureDecodeResult::Failed;
    }
}

void InstallSceneImageReaders() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SbImage::addReadImageCB(ReadBmpForScene, nullptr);
    InstallSgiRgbCheck();
}

}  // namespace world
