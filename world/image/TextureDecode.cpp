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
#include "world/TextureHook.h"
#include "world/image/ImageDecode.h"
#include "world/image/ImageFile.h"
#include "world/image/WorldImages.h"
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

// Shared when the node is one read from a file (ours), copied into any other.
void Show(SoTexture2* node, const SharedImage& shown) {
    if (node->isOfType(SoHookTexture2::getClassTypeId()))
        static_cast<SoHookTexture2*>(node)->showImage(shown);
    else
        node->image.setValue(SbVec2s(short(shown->Width()), short(shown->Height())),
                             shown->Components(), shown->Pixels());
}

// Counts a new image against the world's cap and keeps it for the others naming its URL.
TextureDecodeResult Admit(SoTexture2* node, const SharedImage& shown, TextureStore* store) {
    if (store) {
        if (!store->images.Count(shown->Bytes())) return TextureDecodeResult::PastCap;
        store->images.Keep(store->url, shown);
    }
    Show(node, shown);
    return TextureDecodeResult::Decoded;
}

// What the library read into the node is counted and kept as a decode of ours is.
TextureDecodeResult AdmitLibraryImage(SoTexture2* node, TextureStore* store) {
    SbVec2s size;
    int nc = 0;
    const unsigned char* px = node->image.getValue(size, nc);
    const int64_t bytes = int64_t(size[0]) * size[1] * nc;
    if (!store || !px || bytes <= 0) return TextureDecodeResult::ToSceneLibrary;
    auto* copy = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
    if (!copy) return TextureDecodeResult::Failed;
    std::memcpy(copy, px, size_t(bytes));
    const SharedImage shown(new DecodedImage(copy, size[0], size[1], nc));
    const TextureDecodeResult r = Admit(node, shown, store);
    if (r == TextureDecodeResult::PastCap) node->image.setValue(SbVec2s(0, 0), 0, nullptr);
    return r == TextureDecodeResult::Decoded ? TextureDecodeResult::ToSceneLibrary : r;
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

TextureDecodeResult DecodeTextureImage(SoTexture2* node, const std::string& localFile,
                                       TextureFileKind kind, TextureStore* store) {
    if (!node || (kind != TextureFileKind::Gif && kind != TextureFileKind::Jpeg))
        return TextureDecodeResult::Failed;
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(localFile, bytes)) return TextureDecodeResult::Failed;
    const int64_t room = store ? store->images.Room() : INT64_MAX;
    int w = 0, h = 0;
    unsigned char* px =
        kind == TextureFileKind::Gif
            ? GifMemoryToRgbWithin(bytes.data(), bytes.size(), &w, &h, DECODE_BOTTOM_UP, room)
            : JpegMemoryToRgbWithin(bytes.data(), bytes.size(), &w, &h, DECODE_BOTTOM_UP, room);
    if (!px)
        return int64_t(w) * h * 3 > room ? TextureDecodeResult::PastCap
                                         : TextureDecodeResult::Failed;
    return Admit(node, SharedImage(new DecodedImage(px, w, h, 3)), store);
}

TextureDecodeResult DecodeTextureFile(SoTexture2* node, const std::string& localFile,
                                      const HookLift& liftHook, TextureStore* store) {
    if (!node) return TextureDecodeResult::Failed;
    if (store) {
        if (const SharedImage shown = store->images.Find(store->url)) {
            Show(node, shown);
            return TextureDecodeResult::Decoded;
        }
    }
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
            return AdmitLibraryImage(node, store);
        }
        case TextureFileKind::Fif:  // accepted by name; there is no decoder
            return TextureDecodeResult::Failed;
        default:
            return DecodeTextureImage(node, localFile, kind, store);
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
