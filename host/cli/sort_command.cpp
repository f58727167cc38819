// The `vlhost sort` command; see sort_command.h.
#include "host/cli/sort_command.h"

#include <iostream>
#include <optional>

#include "host/cli/command_arguments.h"
#include "host/doc/file_io.h"
#include "host/doc/document_open.h"
#include "host/doc/svg_writer.h"
#include "host/sort/dieline_sort.h"

namespace vlhost {

const char* const kSortUsage = "usage: vlhost sort DOC.svg -o OUT.svg [--rules FILE]\n";

namespace {

struct SortArguments {
  std::string document, output, rules;
};

std::optional<SortArguments> ParseSortArguments(const std::vector<std::string>& args, std::string* error) {
  SortArguments a;
  auto readOption = [&](const std::vector<std::string>& args, size_t* i) {
    if (args[*i] != "-o" && args[*i] != "--rules") return false;
    TakeOptionValueOnce(args, i, args[*i] == "-o" ? &a.output : &a.rules, error, "a file name");
    return true;
  };
  if (!ReadDocumentAndOutputArguments(args, &a.document, &a.output, "-o OUT.svg", readOption, error))
    return std::nullopt;
  return a;
}

void PrintHelp(std::ostream& out) {
  out << kSortUsage << "\n"
      << "Puts every path of a dieline drawn without layers into a layer \"Cut\", \"Crease\"\n"
         "or \"Artwork\" (created when missing) by rules on stroke colour, dash pattern,\n"
         "stroke width, class, id, names in many languages and what the whole drawing\n"
         "says of its styles (its outline, its dashed lines). Paths that no rule takes\n"
         "stay where they are; a document that already has a cut or crease layer is\n"
         "written out unchanged (but for art outside its layers, which goes into a layer\n"
         "of its own).\n"
         "--rules FILE replaces the built-in rules.\n\n"
      << kSortRulesFormat << "\nBuilt-in rules:\n\n"
      << kBuiltinSortRulesText;
}

}  // namespace

int RunSortCommand(const std::vector<std::string>& arguments) {
  return RunSortCommand(arguments, std::cout, std::cerr);
}

int RunSortCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    PrintHelp(out);
    return 0;
  }
  std::string error;
  auto args = ParseSortArguments(arguments, &error);
  if (!args) {
    err << "vlhost sort: " << error << "\n" << kSortUsage;
    return kExitUsage;
  }
  const std::string clash = OutputOverInput({args->document, args->rules}, {args->output});
  if (!clash.empty()) {
    err << "vlhost sort: " << clash << "\n";
    return kExitUsage;
  }
  SortRules loaded;
  if (!args->rules.empty() && !LoadSortRules(args->rules, &loaded, &error)) {
    err << "vlhost sort: " << error << "\n";
    return kExitUsage;
  }
  const SortRules& rules = args->rules.empty() ? BuiltinSortRules() : loaded;

  // The bytes are kept so that an already layered document goes out unchanged.
  std::string text;
  if (!ReadWholeFile(args->document, kMaxSvgBytes, &text, &error)) {
    err << "vlhost sort: " << args->document << ": " << error << "\n";
    return kExitUsage;
  }
  size_t slash = args->document.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : args->document.substr(0, slash);
  OpenResult opened = ReadDrawing(text, args->document, dir);
  if (!opened.doc) {
    err << "vlhost sort: " << opened.error << "\n";
    return kExitUsage;
  }
  for (const std::string& w : opened.warnings) err << "vlhost sort: warning: " << w << "\n";

  SortReport report = SortDocument(*opened.doc, rules);
  // Loose content was put into a layer that the warnings name: the output must
  // have it. Other formats than SVG are always written as SVG.
  const bool unchanged =
      report.alreadyLayered && !opened.looseContent && SniffFormat(text) == DrawingFormat::Svg;
  bool saved = unchanged ? WriteFileAtomically(args->output, text, &error)
                         : SaveSvg(*opened.doc, args->output, &error);
  if (!saved) {
    err << "vlhost sort: " << (unchanged ? args->output + ": " : "") << error << "\n";
    return kExitUsage;
  }
  out << args->document << " -> " << args->output << "\n";
  for (const std::string& line : DescribeSort(report)) out << "  " << line << "\n";
  for (const std::string& line : SortWarnings(report)) err << "vlhost sort: " << line << "\n";
  return 0;
}

}  // namespace vlhost
