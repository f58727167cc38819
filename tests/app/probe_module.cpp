// A small plug-in that exercises the application suites: at start-up it adds
// a submenu of commands under the host's palette group, a notifier for each
// host notification, two timers (one inactive), a tool with cursor tracking,
// and counts its runs in the preferences; it records every message it gets.
#include <cstdio>
#include <cstring>
#include <string>

#include "host_suites.h"
#include "tests/app/probe_log.h"

namespace {

// The suite versions asked for are host 10.0's.
constexpr int32_t kErrorDialogId = 16102;
constexpr int32_t kToolCursorId = 16500;
constexpr int32_t kToolIconId = 16750;
constexpr const char* kPrefix = "VLProbe";

struct Suites {
  const HostMenuSuite* menu = nullptr;
  const HostToolSuite* tool = nullptr;
  const HostTimerSuite* timer = nullptr;
  const HostNotifierSuite* notifier = nullptr;
  const HostPreferenceSuite* prefs = nullptr;
  const HostActionManagerSuite* actions = nullptr;
  const HostContextSuite* context = nullptr;
  const ADMDialogSuite* dialog = nullptr;
  const ProbeLogSuite* log = nullptr;
};

// Handles the host keeps for us; the module stays loaded in these tests.
HostMenuItemRef gToggleItem, gNewItem, gExportItem, gSaveItem, gFailItem, gDisabledItem;
HostTimerRef gFastTimer, gSlowTimer;

const HostBasicSuite* gBasic;
Suites gSuites;
int gNesting;

template <class T>
VLErr Acquire(const T** slot, const char* name, int32_t version) {
  const void* suite = nullptr;
  VLErr rc = gBasic->AcquireSuite(name, version, &suite);
  *slot = rc ? nullptr : static_cast<const T*>(suite);
  return rc;
}

void Record(const std::string& line) {
  if (gSuites.log)
    gSuites.log->Record(line.c_str());
  else
    std::printf("probe: %s\n", line.c_str());
  std::fflush(stdout);
}

std::string CodeText(VLErr rc) {
  if (rc == 0) return "0";
  char text[5] = {char(rc >> 24), char(rc >> 16), char(rc >> 8), char(rc), 0};
  return text;
}

// The bracket: every entry holds the suites; nested entries share them.
VLErr AcquireAll() {
  if (gNesting++ > 0) return kNoErr;
  VLErr rc = Acquire(&gSuites.menu, "AI Menu Suite", 7);
  if (!rc) rc = Acquire(&gSuites.tool, "AI Tool Suite", 9);
  if (!rc) rc = Acquire(&gSuites.timer, "AI Timer Suite", 3);
  if (!rc) rc = Acquire(&gSuites.notifier, "AI Notifier Suite", 2);
  if (!rc) rc = Acquire(&gSuites.prefs, "AI Preference Suite", 2);
  if (!rc) rc = Acquire(&gSuites.actions, "AI Action Manager Suite", 2);
  if (!rc) rc = Acquire(&gSuites.context, "AI Context Suite", 3);
  if (!rc) rc = Acquire(&gSuites.dialog, "ADM Dialog Suite", 3);
  if (!rc) Acquire(&gSuites.log, kProbeLogSuite, kProbeLogSuiteVersion);  // optional
  return rc;
}

void ReleaseAll() {
  if (--gNesting > 0) return;
  const struct {
    const void* held;
    const char* name;
    int32_t version;
  } rows[] = {{gSuites.menu, "AI Menu Suite", 7},           {gSuites.tool, "AI Tool Suite", 9},
              {gSuites.timer, "AI Timer Suite", 3},         {gSuites.notifier, "AI Notifier Suite", 2},
              {gSuites.prefs, "AI Preference Suite", 2},    {gSuites.actions, "AI Action Manager Suite", 2},
              {gSuites.context, "AI Context Suite", 3},     {gSuites.dialog, "ADM Dialog Suite", 3},
              {gSuites.log, kProbeLogSuite, kProbeLogSuiteVersion}};
  for (const auto& row : rows)
    if (row.held) gBasic->ReleaseSuite(row.name, row.version);
  gSuites = Suites{};
}

// Adds an item whose name is its length-prefixed text, as the real plug-in does.
VLErr AddItem(PluginRef self, const char* group, const char* text, HostMenuItemRef* item) {
  unsigned char prefixed[257] = {};
  prefixed[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(prefixed + 1, text, prefixed[0]);
  return gSuites.menu->AddMenuItem(self, reinterpret_cast<const char*>(prefixed), group, prefixed, 0, item);
}

VLErr Startup(HostMessageData* d) {
  HostMenuItemRef separator, parent;
  HostMenuGroupRef group;
  VLErr rc = AddItem(d->self, kHostToolPalettesMenuGroup, "-", &separator);
  if (!rc) rc = AddItem(d->self, kHostToolPalettesMenuGroup, "Probe", &parent);
  if (!rc) rc = gSuites.menu->AddMenuGroup(d->self, "Probe Menu", 0, parent, &group);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe Toggle", &gToggleItem);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe New Document", &gNewItem);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe Export", &gExportItem);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe Save", &gSaveItem);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe Fail", &gFailItem);
  if (!rc) rc = AddItem(d->self, "Probe Menu", "Probe Disabled", &gDisabledItem);
  if (!rc) rc = gSuites.menu->EnableItem(gDisabledItem, 0);

  const char* const notifications[][2] = {
      {"ProbeStarted", kHostApplicationStartedNotifier}, {"ProbeLayerSet", kHostLayerSetNotifier},
      {"ProbeLayerOptions", kHostLayerOptionsNotifier},  {"ProbeDocument", kHostDocumentChangedNotifier},
      {"ProbeSelection", kHostArtSelectionChangedNotifier}};
  for (const auto& n : notifications) {
    HostNotifierRef notifier;
    if (!rc) rc = gSuites.notifier->AddNotifier(d->self, n[0], n[1], &notifier);
  }

  HostToolRef tool;
  HostAddToolData data = {"Probe Tool", "Probe tooltip", kToolIconId, nullptr, nullptr};
  if (!rc) rc = gSuites.tool->AddTool(d->self, "VL Probe Tool", &data, kToolWantsToTrackCursorOption, &tool);

  if (!rc) rc = gSuites.timer->AddTimer(d->self, "ProbeFast", 6, &gFastTimer);
  if (!rc) rc = gSuites.timer->AddTimer(d->self, "ProbeSlow", 12, &gSlowTimer);
  if (!rc) rc = gSuites.timer->SetTimerActive(gSlowTimer, 0);

  // The preferences of the last run, then this run's.
  int32_t runs = 0;
  char name[64] = "none";
  HostPixelPoint where = {-1, -1};
  if (!rc) rc = gSuites.prefs->GetIntegerPreference(kPrefix, "Runs", &runs);
  if (!rc) rc = gSuites.prefs->GetStringPreference(kPrefix, "Name", name, sizeof name);
  if (!rc) rc = gSuites.prefs->GetPointPreference(kPrefix, "Where", &where);
  if (!rc) {
    Record("prefs " + std::to_string(runs) + " [" + name + "] " + std::to_string(where.h) + "," +
           std::to_string(where.v));
    rc = gSuites.prefs->PutIntegerPreference(kPrefix, "Runs", runs + 1);
  }
  if (!rc) rc = gSuites.prefs->PutStringPreference(kPrefix, "Name", "probe = \"run\"\nline two");
  if (!rc) rc = gSuites.prefs->PutPointPreference(kPrefix, "Where", HostPixelPoint{-12, 34 + runs});
  Record("startup " + CodeText(rc));
  return rc;
}

VLErr PlayWithFile(const char* event) {
  VLErr rc = gSuites.actions->PlayActionEvent(event, kActionDialogOn, nullptr);
  Record(std::string(event) + " " + CodeText(rc));
  return kNoErr;  // as the real plug-in: these errors are not reported
}

VLErr Menu(HostMenuMessage* m) {
  unsigned char text[256];
  VLErr rc = gSuites.menu->GetItemText(m->menuItem, text);
  if (rc) return rc;
  Record("menu " + std::string(reinterpret_cast<char*>(text) + 1, text[0]));
  if (m->menuItem == gToggleItem) {
    int32_t checked = 0;
    rc = gSuites.menu->IsItemChecked(gToggleItem, &checked);
    if (!rc) rc = gSuites.menu->CheckItem(gToggleItem, !checked);
    return rc;
  }
  if (m->menuItem == gNewItem) return gSuites.actions->PlayActionEvent(kActionNewDocument, kActionDialogNone, nullptr);
  if (m->menuItem == gExportItem) return PlayWithFile(kActionExportDocument);
  if (m->menuItem == gSaveItem) return PlayWithFile(kActionSaveDocumentAs);
  if (m->menuItem == gFailItem) {
    gSuites.dialog->Modal(m->d.self, "Error Dialog", kErrorDialogId, kADMModalDialogStyle, nullptr, nullptr);
    return FourCC('f', 'e', '0', '1');
  }
  return kNoErr;
}

VLErr Tool(const char* selector, HostToolMessage* m) {
  const char* name = nullptr;
  VLErr rc = gSuites.tool->GetToolName(m->tool, &name);
  if (rc) return rc;
  char point[64];
  std::snprintf(point, sizeof point, " %.2f %.2f", m->cursor.h, m->cursor.v);
  Record(std::string("tool ") + selector + " " + name +
         (std::strcmp(selector, kSelectorMouseDown) == 0 ? point : ""));
  if (std::strcmp(selector, kSelectorTrackCursor) == 0) gSuites.tool->SetToolCursor(m->d.self, kToolCursorId);
  return kNoErr;
}

VLErr Timer(HostTimerMessage* m) {
  const char* name = nullptr;
  HostAppContextRef context = nullptr;
  VLErr rc = gSuites.context->PushAppContext(m->d.self, &context);
  if (!rc) rc = gSuites.timer->GetTimerName(m->timer, &name);
  if (!rc) Record(std::string("timer ") + name);
  if (context) gSuites.context->PopAppContext(context);
  return rc;
}

VLErr Dispatch(const char* caller, const char* selector, void* message) {
  auto* d = static_cast<HostMessageData*>(message);
  auto is = [&](const char* c, const char* s) { return !std::strcmp(caller, c) && (!s || !std::strcmp(selector, s)); };
  if (is(kCallerInterface, kSelectorStartup)) return Startup(d);
  if (is(kCallerInterface, kSelectorShutdown)) {
    Record("shutdown");
    return kNoErr;
  }
  if (is(kCallerMenu, kSelectorGo)) return Menu(static_cast<HostMenuMessage*>(message));
  if (is(kCallerTool, nullptr)) return Tool(selector, static_cast<HostToolMessage*>(message));
  if (is(kCallerTimer, kSelectorGo)) return Timer(static_cast<HostTimerMessage*>(message));
  if (is(kCallerNotifier, kSelectorNotify)) {
    Record(std::string("notify ") + static_cast<HostNotifierMessage*>(message)->type);
    return kNoErr;
  }
  Record(std::string("other ") + caller + " " + selector);
  return kNoErr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t PluginMain(const char* caller, const char* selector,
                                                                     void* message) {
  if (!std::strcmp(caller, kCallerAccess)) return kNoErr;
  gBasic = static_cast<HostMessageData*>(message)->basic;
  VLErr rc = AcquireAll();
  if (!rc) rc = Dispatch(caller, selector, message);
  if (!rc && gSuites.log && gSuites.log->OnMessage) rc = gSuites.log->OnMessage(caller, selector, message);
  ReleaseAll();
  return rc;
}
