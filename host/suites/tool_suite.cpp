// The tools and "AI Tool Suite".
#include "host/suites/tool_suite.h"

#include <algorithm>

#include "host/core/plugin_host.h"
#include "host/suites/owned_fields.h"
#include "host/suites/suite_version.h"

namespace vlhost {
namespace {

ToolSuite* Tools() { return ToolSuite::Current(); }
HostTool* Tool(HostToolRef tool) { return Tools() && Tools()->Owns(tool) ? tool : nullptr; }

VLErr SuiteAddTool(PluginRef self, const char* name, const HostAddToolData* data, int32_t options,
                   HostToolRef* tool) {
  if (!Tools() || !tool) return kBadParameterErr;
  return Tools()->AddTool(self, name, data, options, tool);
}

VLErr SuiteCountTools(int32_t* count) {
  if (!Tools() || !count) return kBadParameterErr;
  *count = static_cast<int32_t>(Tools()->Tools().size());
  return kNoErr;
}

VLErr SuiteGetNthTool(int32_t n, HostToolRef* tool) {
  if (!Tools() || !tool) return kBadParameterErr;
  auto tools = Tools()->Tools();
  if (n < 0 || static_cast<size_t>(n) >= tools.size()) return kBadParameterErr;
  *tool = tools[static_cast<size_t>(n)];
  return kNoErr;
}

VLErr SuiteGetToolName(HostToolRef tool, const char** name) {
  if (!Tool(tool) || !name) return kBadParameterErr;
  *name = tool->name.c_str();
  return kNoErr;
}

VLErr SuiteGetSelectedTool(HostToolRef* tool) {
  if (!Tools() || !tool) return kBadParameterErr;
  *tool = Tools()->Selected();
  return kNoErr;
}

VLErr SuiteSetSelectedTool(HostToolRef tool) {
  if (!Tool(tool)) return kBadParameterErr;
  return Tools()->Select(tool);
}

VLErr SuiteSetToolCursor(PluginRef, int32_t cursorId) {
  if (!Tools()) return kBadParameterErr;
  return Tools()->SetCursor(cursorId);
}

const HostToolSuite kToolSuite = {
    SuiteAddTool,         SuiteCountTools,      SuiteGetNthTool,    SuiteGetToolName,
    GetField<Tool, &HostTool::options>, SuiteGetSelectedTool, SuiteSetSelectedTool, SuiteSetToolCursor,
};

}  // namespace

ToolSuite::ToolSuite(PluginHost& host) : host_(host) {
  auto selection = std::make_unique<HostTool>();
  selection->name = selection->title = selection->tooltip = kSelectionToolName;
  selection->group = selection->toolset = nextGroup_++;
  selected_ = selection.get();
  tools_.push_back(std::move(selection));
}

ToolSuite::~ToolSuite() {
  for (auto& [id, cursor] : cursors_) {
    if (PlatGetCursor() == cursor) PlatSetCursor(nullptr);
    PlatDestroyCursor(cursor);
  }
}

void ToolSuite::Register() {
  const int v = host_.Options().hostVersion;
  host_.Suites().Register("AI Tool Suite", SuiteVersionFor(v, "AI Tool Suite"), &kToolSuite);
}

std::vector<HostTool*> ToolSuite::Tools() const {
  std::vector<HostTool*> out;
  for (const auto& t : tools_) out.push_back(t.get());
  return out;
}

HostTool* ToolSuite::FindTool(std::string_view text) const {
  for (const auto& t : tools_)
    if (t->title == text) return t.get();
  for (const auto& t : tools_)
    if (t->name == text) return t.get();
  return nullptr;
}

bool ToolSuite::Owns(const HostTool* tool) const {
  return tool && std::any_of(tools_.begin(), tools_.end(), [tool](const auto& t) { return t.get() == tool; });
}

VLErr ToolSuite::SendToTool(const char* selector, HostTool* tool, HostRealPoint point) {
  if (!tool->owner) return kNoErr;
  HostToolMessage message{};
  message.tool = tool;
  message.cursor = point;
  return host_.Send(kCallerTool, selector, &message.d);
}

VLErr ToolSuite::Select(HostTool* tool) {
  if (!Owns(tool)) return kBadParameterErr;
  if (tool == selected_) return kNoErr;
  HostTool* previous = selected_;
  selected_ = tool;
  VLErr rc = SendToTool(kSelectorToolDeselect, previous, {});
  VLErr selectRc = SendToTool(kSelectorToolSelect, tool, {});
  return rc ? rc : selectRc;
}

VLErr ToolSuite::Click(HostRealPoint point) {
  if (!selected_->owner) return kBadParameterErr;
  HostTool* tool = selected_;
  VLErr rc = kNoErr;
  if (tool->options & kToolWantsToTrackCursorOption) rc = SendToTool(kSelectorTrackCursor, tool, point);
  VLErr downRc = SendToTool(kSelectorMouseDown, tool, point);
  return rc ? rc : downRc;
}

VLErr ToolSuite::TrackCursor(HostRealPoint point) {
  if (!selected_->owner || !(selected_->options & kToolWantsToTrackCursorOption)) return kNoErr;
  return SendToTool(kSelectorTrackCursor, selected_, point);
}

int32_t ToolSuite::CursorShown() const {
  PlatCursor shown = PlatGetCursor();
  for (const auto& [id, cursor] : cursors_)
    if (shown && cursor == shown) return id;
  return 0;
}

VLErr ToolSuite::AddTool(PluginRef self, const char* name, const HostAddToolData* data,
                         int32_t options, HostTool** out) {
  if (!name || !*name || !data || FindTool(name)) return kBadParameterErr;
  if ((data->sameGroupAs && !Owns(data->sameGroupAs)) ||
      (data->sameToolsetAs && !Owns(data->sameToolsetAs)))
    return kBadParameterErr;
  if (data->iconId != 0) {
    LoadedModule* module = host_.Module();
    try {
      if (!module || !module->Resources().Picture(data->iconId)) return kNotFoundErr;
    } catch (const rsrc::ResourceError&) {
      return kBadParameterErr;
    }
  }
  auto tool = std::make_unique<HostTool>();
  tool->name = name;
  tool->title = data->title ? data->title : name;
  tool->tooltip = data->tooltip ? data->tooltip : "";
  tool->iconId = data->iconId;
  tool->options = options;
  // A tool set lives inside a group: joining a tool set joins its group.
  if (data->sameToolsetAs) {
    tool->group = data->sameToolsetAs->group;
    tool->toolset = data->sameToolsetAs->toolset;
  } else {
    tool->group = data->sameGroupAs ? data->sameGroupAs->group : nextGroup_++;
    tool->toolset = nextGroup_++;
  }
  tool->owner = self;
  *out = tool.get();
  tools_.push_back(std::move(tool));
  return kNoErr;
}

VLErr ToolSuite::SetCursor(int32_t cursorId) {
  auto found = cursors_.find(cursorId);
  if (found == cursors_.end()) {
    LoadedModule* module = host_.Module();
    if (!module) return kNotFoundErr;
    std::optional<rsrc::Image> image;
    try {
      image = module->Resources().Cursor(cursorId);
    } catch (const rsrc::ResourceError&) {
      return kBadParameterErr;
    }
    if (!image) return kNotFoundErr;
    PlatCursor cursor = PlatCreateCursor(image->rgba.data(), image->width, image->height,
                                         image->hotspotX, image->hotspotY);
    if (!cursor) return kBadParameterErr;
    found = cursors_.emplace(cursorId, cursor).first;
  }
  PlatSetCursor(found->second);
  return kNoErr;
}

}  // namespace vlhost
