// The smallest module: an entry point and, through vl3d_resources, the
// resource section. The reader tests open it as a file; nothing runs it.
extern "C" __attribute__((visibility("default"))) int PluginMain(const char*, const char*, void*) { return 0; }
