// Assembly of the host's parts around one module.
#include "host/workbench/workbench.h"

#include <unistd.h>

#include "host/suites/suite_catalog.h"

#ifndef VL_MODULE_DIR
#error "VL_MODULE_DIR must name the folder of the built modules"
#endif

namespace vlhost {

Workbench::Workbench(const WorkbenchOptions& options) : host_(options.host), dialogs_(host_) {
  host_.LoadModule(options.modulePath.empty() ? DefaultModulePath(options.host.hostVersion)
                                              : options.modulePath);
  RegisterApplicationSuites(host_);
  dialogs_.RegisterSuites();
  ServeRemainingSuitesEmpty(host_);
}

Workbench::~Workbench() {
  if (host_.Started()) Stop();
}

std::filesystem::path Workbench::DefaultModulePath(int hostVersion) {
  const std::string relative = "modules/" + std::to_string(hostVersion) + "/Vorlap3D.so";
  // Next to the program first (build/host/cli/vlhost -> build/modules/...),
  // then where the build put it.
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = 0;
    for (auto dir = std::filesystem::path(exe).parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
      std::error_code ec;
      if (std::filesystem::exists(dir / relative, ec)) return dir / relative;
    }
  }
  return std::filesystem::path(VL_MODULE_DIR) / relative.substr(std::string("modules/").size());
}

VLErr Workbench::Start() { return host_.Startup(); }
VLErr Workbench::ShowAbout() { return host_.About(); }
VLErr Workbench::Stop() { return host_.Shutdown(); }

}  // namespace vlhost
