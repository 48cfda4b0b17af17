/*
 * Builds the maker's web addresses from a host name that is read from the environment again on
 * each call.
 */
#include "resources/MakerHost.h"

#include <cstdlib>

namespace res {

std::string MakerHost() {
    const char* h = std::getenv("TOLMEN_MAKER_HOST");
    // A variable that is set but empty counts as unset, so the URLs keep a host part.
    return (h && *h) ? h : "www.tolmen.example";
}

std::string MakerHomePage() {
    return "http://" + MakerHost() + "/";
}

std::string HomeWorldUrl() {
    return "http://" + MakerHost() + "/zeb/worlds/zebhome.wrl";
}

}  // namespace res
