// `vlhost sort DOC.svg -o OUT.svg [--rules FILE]`: puts the paths of an unlayered
// dieline into Cut, Crease and Artwork layers by their style and writes the result.
//
// Prints what it did (paths per layer, per rule) on standard output and a warning
// for each stroke colour that no rule placed on standard error. A document that
// already has a cut or crease layer is written out unchanged, byte for byte.
// Exit status: 0 done; 2 bad usage, a document that cannot be read, a bad rules
// file ("FILE:LINE: problem") or an output file that cannot be written (then no
// output file is left).
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace vlhost {

// `arguments` are those after "sort".
int RunSortCommand(const std::vector<std::string>& arguments);
int RunSortCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kSortUsage;

}  // namespace vlhost
