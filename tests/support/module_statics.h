// The module's statics that point at its parameter blocks and its globals,
// for tests that run the static plug-in library in process.
#pragma once

namespace vltest {

// Empties the six block pointers and the globals pointer, as an unload
// leaves them; the blocks themselves are not touched.
void ForgetBlockPointers();

}  // namespace vltest
