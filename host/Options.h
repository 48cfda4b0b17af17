// The host's command line.
#pragma once
#include <string>
#include <vector>

namespace host {

struct Options {
    bool trace = false;
    bool embed = false;
    bool start = false;      // --start FILE: TolmenStart on a top-level window
    std::string screenshot;  // --screenshot FILE
    std::string target;      // the URL or file
};

// Parses the command line (bytes as they came, no encoding assumed; "--" ends the
// options); false with a message for the user when it is wrong.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* message);

}  // namespace host
