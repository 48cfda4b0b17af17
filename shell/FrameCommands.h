// Settings the frame's and the view's browsing commands use.
#pragma once
#include <string>

namespace frame_commands {

// The maker's host. A setting: TOLMEN_MAKER_HOST overrides the built-in name.
std::string MakerHost();
// The maker's home page (the host alone), shown by the web browser in place of the page.
std::string MakerHomePage();
// The home world the Home command loads: the maker's host, "/zeb/worlds/zebhome.wrl".
std::string HomeWorldUrl();

// The message line's text after Stop.
constexpr const char* kDownloadsAborted = " All Network Downloads aborted by user";

}  // namespace frame_commands
