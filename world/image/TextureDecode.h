// Putting a downloaded texture file into its SoTexture2 node.
#pragma once

#include <functional>
#include <string>

class SoTexture2;

namespace world {

class WorldImages;

enum class TextureFileKind { Unknown, SgiRgb, Gif, Jpeg, Fif };

// The kind a texture's local file has: the first of ".rgb"/".RGB", ".GIF"/".gif",
// ".JPG"/".jpg", ".FIF"/".fif" that the name contains anywhere, case as written.
TextureFileKind TextureKindOf(const std::string& localFile);

enum class TextureDecodeResult {
    NoKind,          // the name has no known extension: filename emptied, nothing read
    ToSceneLibrary,  // SGI RGB: filename set with the hook lifted, the library read it
                     // (only a file that passes IsSafeSgiRgbFile; others are Failed)
    Decoded,         // GIF or JPEG decoded into the node's image field: redraw the view
    Failed,          // a file of a known kind that gave no image: the node is left as it was
    PastCap,         // the world's images would pass kMaxWorldImageBytes with it: left out
};

// Where a decode keeps what it decoded: the world's images, under the URL the node named.
struct TextureStore {
    WorldImages& images;
    std::string url;
};

// Runs handOver (which gives the library a file name) with the view's texture file-name
// hook lifted, and puts the hook back after it.
using HookLift = std::function<void(const std::function<void()>& handOver)>;

// The decoding core of the view's DecodeTexture. An SGI RGB file is handed to the library
// by name inside liftHook (null: without lifting anything). The image field's first row
// is the picture's bottom row. With a store, an image its URL has already given is shown
// again (Decoded) and a new one counts against the world's cap and is kept there.
TextureDecodeResult DecodeTextureFile(SoTexture2* node, const std::string& localFile,
                                      const HookLift& liftHook, TextureStore* store = nullptr);

// Decodes a GIF or JPEG file into node->image (3 components, bottom row first): Decoded,
// Failed or PastCap; a file past the store's room is refused before it is decoded.
TextureDecodeResult DecodeTextureImage(SoTexture2* node, const std::string& localFile,
                                       TextureFileKind kind, TextureStore* store = nullptr);

// Lets the scene library read BMP files itself, with our BMP reader (simage has none), and
// puts the SGI RGB check in front of every image it reads. Call once after SoDB::init;
// later calls do nothing.
void InstallSceneImageReaders();

}  // namespace world
