// Exports an entry point but carries no property list: the host must refuse it.
#include <cstdint>

extern "C" int32_t PluginMain(const char*, const char*, void*) { return 0; }
