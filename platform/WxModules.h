// The wx modules (wxModule) of wx libraries that come into the process with this
// library, after the host has started wx. wx initialises modules once, as it starts, so
// those of a library loaded later would never run: the HTML library's tag handlers among
// them, without which wx cannot show a help page. Wraps wxWidgets' module registry.
#pragma once

namespace platform {

// Initialises every module class in wx's class table that wx itself has not
// registered, once each (a later call only takes the ones that came since). Does
// nothing before wx has started: its own start takes them all then. Returns how many
// it initialised.
int InitLateWxModules();

// Ends those modules again, in the reverse order (the library's shutdown).
void CleanUpLateWxModules();

}  // namespace platform
