// The `vlhost heal` command; see heal_command.h.
#include "host/cli/heal_command.h"

#include <iostream>
#include <optional>

#include "host/cli/command_arguments.h"
#include "host/cli/text_numbers.h"
#include "host/doc/document_open.h"
#include "host/doc/svg_writer.h"
#include "host/sort/dieline_heal.h"
#include "host/sort/dieline_sort.h"

namespace vlhost {

const char* const kHealUsage =
    "usage: vlhost heal DOC.svg -o OUT.svg [--gap MM]\n"
    "Mends the Cut and Crease layers: edges that two closed outlines share become\n"
    "creases, duplicate lines go, a cut under a crease that lies on it is taken out\n"
    "so that the crease hinges there, line ends closer than 0.05 mm are joined, gaps\n"
    "in cut lines up to the gap (default 3 mm) are closed and creases that stop short\n"
    "are extended to the line they point at. Every change is printed with its place.\n";

namespace {

constexpr double kMaxGapMm = 100;

struct HealArguments {
  std::string document, output;
  std::optional<double> gapMm;
};

std::optional<HealArguments> ParseHealArguments(const std::vector<std::string>& args, std::string* error) {
  HealArguments a;
  auto readOption = [&](const std::vector<std::string>& args, size_t* i) {
    std::string value;
    double mm = 0;
    if (args[*i] != "--gap") return false;
    if (a.gapMm) *error = "--gap given twice";
    else if (TakeOptionValue(args, i, &value, error)) {
      if (ParseReal(value, &mm) && mm >= 0 && mm <= kMaxGapMm) a.gapMm = mm;
      else *error = "--gap takes millimetres from 0 to 100, not \"" + value + "\"";
    }
    return true;
  };
  if (!ReadDocumentAndOutputArguments(args, &a.document, &a.output, "-o OUT.svg", readOption, error))
    return std::nullopt;
  return a;
}

}  // namespace

int RunHealCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << kHealUsage;
    return 0;
  }
  std::string error;
  auto args = ParseHealArguments(arguments, &error);
  if (!args) {
    err << "vlhost heal: " << error << "\n" << kHealUsage;
    return kExitUsage;
  }
  OpenResult opened = OpenDrawing(args->document);
  if (!opened.doc) {
    err << "vlhost heal: " << opened.error << "\n";
    return kExitUsage;
  }
  for (const std::string& w : opened.warnings) err << "vlhost heal: warning: " << w << "\n";
  if (!FindCutOrCreaseLayer(*opened.doc))
    err << "vlhost heal: " << args->document
        << " has no Cut or Crease layer; vlhost sort puts an unlayered dieline's lines into them\n";
  HealOptions options;
  if (args->gapMm) options.gap = *args->gapMm * kPointsPerMm;
  HealReport report = HealDocument(*opened.doc, options);
  if (!SaveSvg(*opened.doc, args->output, &error)) {
    err << "vlhost heal: " << error << "\n";
    return kExitUsage;
  }
  out << args->document << " -> " << args->output << "\n";
  for (const std::string& line : DescribeHeal(*opened.doc, report)) out << "  " << line << "\n";
  DielineLines lines(*opened.doc);
  for (const std::string& w : DielineWarnings(*opened.doc, lines, report.openEnds)) err << "vlhost heal: " << w << "\n";
  return 0;
}

}  // namespace vlhost
