// The host's command line (see Options.h).
#include "host/Options.h"

#include "host/Url.h"

namespace host {

// Walks the arguments once, skipping the program's own name at index 0, and fills the options as
// it goes, so after a false return they may be partly set. Exactly one target is accepted; a
// second one, or none, yields the usage text. A lone "-" counts as a target, and asking for help
// also returns false, with the usage as the message.
bool ParseOptions(const std::vector<std::string>& argv, Options* o, std::string* message) {
    int argc = static_cast<int>(argv.size());
    const char* usage =
        "usage: tolmen [--trace] [--embed] [--screenshot FILE.png] [--] (URL | FILE)\n"
        "       tolmen [--trace] [--screenshot FILE.png] --start [--] FILE";
    bool options = true;  // until "--": after it every argument is the target
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // After "--" even a dashed word is the target: "-- --trace" opens a file named "--trace".
        if (!options) {
            if (!o->target.empty()) {
                *message = usage;
                return false;
            }
            o->target = a;
        } else if (a == "--")
            options = false;
        else if (a == "--trace")
            o->trace = true;
        else if (a == "--embed")
            o->embed = true;
        else if (a == "--start")
            o->start = true;
        else if (a == "--screenshot") {
            if (i + 1 >= argc) {
                *message = usage;
                return false;
            }
            // Takes the next argument whatever it looks like, and steps over it so the loop does
            // not read it again.
            o->screenshot = argv[++i];
        } else if (a == "--help" || a == "-h") {
            *message = usage;
            return false;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            *message = "unknown option " + a + "\n" + usage;
            return false;
        } else if (o->target.empty()) {
            o->target = a;
        } else {
            *message = usage;
            return false;
        }
    }
    // A frame of its own opens a local file (TolmenStart takes a file name, no URL).
    if (o->target.empty() || (o->start && (o->embed || IsHttpUrl(o->target)))) {
        *message = usage;
        return false;
    }
    return true;
}

}  // namespace host
