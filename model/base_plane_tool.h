// The "Set Base Plane" tool: registration and its messages.
#pragma once
#include "app_suites.h"

VLErr AddBasePlaneTool(HostInterfaceMessage* message);
VLErr ToolTrackCursor(HostToolMessage* message);
VLErr ToolMouseDown(HostToolMessage* message);
VLErr ToolSelected(HostToolMessage* message);
