#include "tests/support/workbench_fixture.h"

namespace vltest {

std::filesystem::path ModulePath(int hostVersion) {
  return std::filesystem::path(VL_MODULE_DIR) / std::to_string(hostVersion) / "Vorlap3D.so";
}

vlhost::WorkbenchOptions RecordingWorkbench::Options(int hostVersion, bool reload) {
  vlhost::WorkbenchOptions options;
  options.host.hostVersion = hostVersion;
  options.host.reloadBetweenMessages = reload;
  options.modulePath = ModulePath(hostVersion);
  return options;
}

RecordingWorkbench::RecordingWorkbench(int hostVersion, bool reloadBetweenMessages)
    : bench_(Options(hostVersion, reloadBetweenMessages)) {
  bench_.Dialogs().SetModalPresenter([this](const ADMDialog& dialog) {
    ShownDialog shown{dialog.name, dialog.title, {}};
    for (const auto& item : dialog.items) shown.texts.push_back(item->text);
    shown_.push_back(shown);
    if (whileDialogUp) whileDialogUp();
    return 1;
  });
}

}  // namespace vltest
