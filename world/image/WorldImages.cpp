/*
 * Maps URLs to shared decoded images beside a running byte total; Count must succeed before Keep,
 * which checks no cap.
 */
#include "world/image/WorldImages.h"

namespace world {

SharedImage WorldImages::Find(const std::string& url) const {
    const auto it = m_images.find(url);
    return it == m_images.end() ? nullptr : it->second;
}

bool WorldImages::Count(int64_t bytes) {
    // Compared with the room left, so m_used + bytes cannot overflow; an exact fit passes.
    if (bytes < 0 || bytes > Room()) return false;
    m_used += bytes;
    return true;
}

void WorldImages::Keep(const std::string& url, SharedImage image) {
    if (image) m_images[url] = std::move(image);
}

void WorldImages::Clear() {
    // Drops only the map's references: an image still held elsewhere lives on.
    m_images.clear();
    m_used = 0;
}

std::string PastImageCap(const std::string& what) {
    return what + " is left out: the world's images would take more than " +
           std::to_string(kMaxWorldImageBytes / (1024 * 1024)) + " MiB";
}

}  // namespace world
