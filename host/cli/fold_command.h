// `vlhost fold DOC.svg [options]`: folds a carton as a person does with the
// plug-in's palettes, through the event script's verbs: opens the document,
// sets the display choices in Display Controls, clicks the base point with
// the Set Base tool when --base is given (a point in the user's coordinates,
// or inside the largest panel), sets the board caliper with the
// plug-in's Board Caliper command when --caliper is given, presses Fold,
// lets the animation play to its end (or pauses it at --frame), saves the viewer's picture and,
// with --export, runs the plug-in's Export with the format the file's
// extension asks for. With --video or --frames it then records the whole
// fold frame by frame at rest (host/video/recording.h).
//
// Effect, orientation and background names are the palettes' own entries,
// matched without case and with hyphens for blanks ("transparent-preview",
// "front-right", "navy-blue").
//
// Without --base, when the plug-in finds no panel at the layout's centre (a
// sheet of several pieces), the base is clicked inside the largest panel and
// the command says where. --precision sets the data checker's precision
// slider first, as check does.
//
// Exit status: 0 done; 1 the plug-in reported an error (its dialog's message
// is printed) or did not produce what was asked; 2 bad usage, a document that
// cannot be read or an output that cannot be written. After a failure no
// picture or video is written and the frames folder is as it was, so that
// nothing is left as if the fold had succeeded.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/video/recording.h"
#include "host/cli/base_choice.h"

namespace vlhost {

class Workbench;

struct FoldArguments {
  std::string document;
  std::optional<BaseOption> base;
  std::optional<double> precision;                // points, as the checker's slider takes it
  std::string effect, orientation, background;    // as given; empty: the palette's own
  std::optional<int> frame;                       // none: the last frame
  std::optional<int> antialias;                   // 0, 4 or 8 passes
  std::optional<int> resolution;                  // texture side, 64 .. 1024
  std::optional<int> speed;                       // the player's playSpeed: 1 fast, 3 medium, 5 slow
  std::optional<double> caliperMm;                // board caliper; none: the document's
  std::string viewerPng;                          // empty: DOC's stem + "-folded.png" here
  std::string exportFile;
  std::optional<int> modelTexture;  // the 3D model's texture side, 2048 or 4096; none: the viewer's
  RecordingRequest recording;  // --video, --frames and their settings
  bool sort = false;
  std::string sortRules;  // empty: the built-in sort rules
  bool heal = false;
  std::optional<double> angle;  // degrees, for every crease that gives none
};

// `arguments` are those after "fold"; none with `error` on bad usage.
std::optional<FoldArguments> ParseFoldArguments(const std::vector<std::string>& arguments, std::string* error);
// Starts the plug-in, folds and stops it.
int RunFoldCommand(Workbench& bench, const FoldArguments& arguments);

extern const char* const kFoldUsage;

}  // namespace vlhost
