// URL resolution on arbitrary texts: the input is "reference\ncurrent URL".
#include <cstdlib>
#include <string>

#include "world/download/UrlResolve.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t nl = in.find('\n');
    std::string ref = in.substr(0, nl);
    std::string current = nl == std::string::npos ? std::string() : in.substr(nl + 1);
    world::ResolvedUrl r = world::ResolveUrl(ref, current);
    // A file from the network never names a local file, nor anything that is not a URL.
    if (!world::IsLocalUrl(current)) {
        if (r.kind == world::UrlKind::LocalFile || r.kind == world::UrlKind::LocalName)
            std::abort();
        if (r.kind != world::UrlKind::Refused && world::IsLocalUrl(r.text)) std::abort();
    }
    // A relative result never loses the current URL's scheme and host.
    if (r.kind == world::UrlKind::Relative) {
        size_t scheme = current.find("://");
        if (scheme != std::string::npos) {
            size_t hostEnd = current.find('/', scheme + 3);
            if (hostEnd != std::string::npos && hostEnd < current.rfind('/') + 1 &&
                r.text.compare(0, hostEnd, current, 0, hostEnd) != 0)
                std::abort();
        }
    }
    return 0;
}
