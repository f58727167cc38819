// Registration of every suite the host serves to a module, at the versions of
// the host version it runs as.
#pragma once

namespace vlhost {

class PluginHost;

// Registers the application suites implemented here (blocks, access, user).
void RegisterApplicationSuites(PluginHost& host);

// Every suite of the module's table that nothing registered is served as an
// empty table, so that acquiring it succeeds; the plug-in calls none of its
// functions.
void ServeRemainingSuitesEmpty(PluginHost& host);

}  // namespace vlhost
