// "AI Undo Suite" and the entry hooks behind it: every open document records
// its changes from the moment the outermost entry into the plug-in begins until
// it has returned, so UndoChanges can revert exactly what the plug-in did.
#include "host/core/plugin_host.h"
#include "host/suites/application.h"
#include "host/suites/document_suite_tables.h"
#include "host/suites/document_suites.h"

namespace vlhost {
namespace {

template <void (Document::*Step)()>
void ForEachOpenDocument() {
  Application* app = Application::Current();
  if (!app) return;
  for (size_t i = 0; i < app->DocumentCount(); ++i) (app->DocumentAt(i)->*Step)();
}

// Documents made during the entry have no mark: they keep their changes.
VLErr UndoChanges() {
  ForEachOpenDocument<&Document::RevertToMark>();
  return kNoErr;
}

}  // namespace

void InstallUndoHooks(PluginHost& host) {
  host.AddEntryHooks(ForEachOpenDocument<&Document::BeginUndoMark>,
                     ForEachOpenDocument<&Document::CommitMark>);
}

const HostUndoSuite kUndoSuite = {UndoChanges};

}  // namespace vlhost
