// The decoded images of one world: each URL decoded once and shared by every node that
// names it, and all of them together within kMaxWorldImageBytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "world/image/ImageDecode.h"

namespace world {

// Pixels from malloc, freed with the image.
class DecodedImage {
public:
    DecodedImage(unsigned char* pixels, int width, int height, int components)
        : m_pixels(pixels), m_width(width), m_height(height), m_components(components) {}
    ~DecodedImage() { std::free(m_pixels); }
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    const unsigned char* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Components() const { return m_components; }
    int64_t Bytes() const { return int64_t(m_width) * m_height * m_components; }

private:
    unsigned char* m_pixels;
    int m_width, m_height, m_components;
};

using SharedImage = std::shared_ptr<const DecodedImage>;

class WorldImages {
public:
    explicit WorldImages(int64_t cap = kMaxWorldImageBytes) : m_cap(cap) {}

    // The image kept under url, or null.
    SharedImage Find(const std::string& url) const;
    // The bytes the world's images may still take.
    int64_t Room() const { return m_cap - m_used; }
    // Counts bytes against the cap; false, with nothing counted, past it.
    bool Count(int64_t bytes);
    // Keeps image for the later nodes naming url (counted already).
    void Keep(const std::string& url, SharedImage image);
    // A new world: nothing kept, nothing counted.
    void Clear();

private:
    int64_t m_cap;
    int64_t m_used = 0;
    std::map<std::string, SharedImage> m_images;
};

// The message for an image left out at the cap.
std::string PastImageCap(const std::string& what);

}  // namespace world
