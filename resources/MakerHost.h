// The maker's web host and the pages of it that the commands open.
#pragma once
#include <string>

namespace res {

// The maker's host. A setting: TOLMEN_MAKER_HOST overrides the built-in name.
std::string MakerHost();
// The maker's home page (the host alone), shown by the web browser in place of the page.
std::string MakerHomePage();
// The home world the Home command loads: the maker's host, "/zeb/worlds/zebhome.wrl".
std::string HomeWorldUrl();

}  // namespace res
