/*
 * Walks wx's class table and starts the module classes that wx's own list lacks. Those started are
 * kept in a list of our own, which the next call reads to skip them and the clean-up empties.
 */
#include "platform/WxModules.h"

#include <set>
#include <vector>

#include <wx/module.h>

namespace platform {

namespace {

// Reads the modules wx registered as it started.
class ModuleRegistry : public wxModule {
public:
    // ms_modules is protected in wxModule; deriving is what gives access to it.
    static const wxModuleList& Registered() { return ms_modules; }
    bool OnInit() override { return true; }
    void OnExit() override {}
};

std::vector<wxModule*>& LateModules() {
    static std::vector<wxModule*> modules;
    return modules;
}

}  // namespace

int InitLateWxModules() {
    if (!wxModule::AreInitialized()) return 0;
    std::set<const wxClassInfo*> known;
    for (const wxModule* m : ModuleRegistry::Registered()) known.insert(m->GetClassInfo());
    for (const wxModule* m : LateModules()) known.insert(m->GetClassInfo());
    int count = 0;
    for (auto it = wxClassInfo::begin_classinfo(); it != wxClassInfo::end_classinfo(); ++it) {
        const wxClassInfo* info = *it;
        // IsKindOf is also true of wxModule itself, hence the separate test for the base class.
        if (info == wxCLASSINFO(wxModule) || !info->IsKindOf(wxCLASSINFO(wxModule)) ||
            known.count(info))
            continue;
        wxObject* object = info->CreateObject();
        wxModule* module = wxDynamicCast(object, wxModule);
        // Null for a class that cannot be created dynamically, such as an abstract one.
        if (!module) {
            delete object;
            continue;
        }
        // A module that fails here is not recorded, so a later call tries its class again.
        if (!module->Init()) {
            delete module;
            continue;
        }
        LateModules().push_back(module);
        ++count;
    }
    return count;
}

void CleanUpLateWxModules() {
    auto& modules = LateModules();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        (*it)->Exit();
        delete *it;
    }
    // Drops the deleted pointers, so a second clean-up does nothing.
    modules.clear();
}

}  // namespace platform
