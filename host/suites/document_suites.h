// Serving the document suites to a module: registration at the versions of the
// host version, the entry hooks that the undo suite needs, and what the
// plug-in has not given back.
#pragma once
#include <string>

namespace vlhost {

class PluginHost;

// Registers the art, path, path style, layer, art set, matching art, MdMemory,
// tag, raster, rasterize, document, document view, undo, shape construction,
// real math and transform art suites.
void RegisterDocumentSuites(PluginHost& host);

// Opens an undo mark on every open document when the outermost entry into the
// plug-in begins and commits it when that entry has returned.
void InstallUndoHooks(PluginHost& host);

// "N art sets, M host arrays" that the plug-in still holds; empty when none.
std::string DocumentSuitesLeakReport();

}  // namespace vlhost
