// The base plane tool; registered once the host's tool suite is served.
#include "model/base_plane_tool.h"

VLErr AddBasePlaneTool(HostInterfaceMessage*) { return kNoErr; }
VLErr ToolTrackCursor(HostToolMessage*) { return kNoErr; }
VLErr ToolMouseDown(HostToolMessage*) { return kNoErr; }
VLErr ToolSelected(HostToolMessage*) { return kNoErr; }
