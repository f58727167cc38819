// The GUI's loop, the mirror of the dialog manager's dialogs, the host's own
// dialogs (files, messages), documents with their undo history, and the
// script replayed in the windows.
#include "host/gui/gui_app.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

#include "host/doc/file_io.h"
#include "host/doc/rasterizer.h"
#include "host/doc/svg_reader.h"
#include "host/doc/svg_writer.h"
#include "host/gui/animation_export.h"
#include "host/gui/document_canvas.h"
#include "host/gui/main_window.h"
#include "host/gui/status_progress.h"
#include "host/gui/palette_window.h"
#include "host/gui/pictures.h"
#include "host/gui/screenshots.h"
#include "host/sort/dieline_heal.h"
#include "host/sort/dieline_sort.h"
#include "host/gui/script_player.h"
#include "host/workbench/palette_export.h"
#include "host/platform/plat_timer.h"
#include "host/platform/plat_window.h"

// FLTK after our headers: fl_draw.H brings in X, whose macros (None, Above,
// Status...) would rewrite names of ours.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

namespace vlhost::gui {
namespace {

constexpr size_t kMaxUndoSteps = 50;
constexpr size_t kMaxRecentFiles = 8;

// The one GUI of the process, for the platform's present hook.
GuiApp* gApp = nullptr;

// A summary of a document's art that changes whenever something is drawn
// differently, to repaint the canvas after the plug-in's timers only when needed.
size_t DocumentStamp(const Document& doc) {
  size_t stamp = doc.LayerCount();
  auto mix = [&stamp](size_t v) { stamp ^= v + 0x9E3779B97F4A7C15ull + (stamp << 6) + (stamp >> 2); };
  for (size_t i = 0; i < doc.LayerCount(); i++) mix(doc.LayerAt(i)->Visible());
  doc.ForEachArtBottomUp([&](Art* a) {
    mix((size_t)a->Type());
    mix(a->UserAttrs());
    mix(a->Segments().size());
    if (!a->Segments().empty()) mix(std::hash<double>()(a->Segments().front().p.x));
  });
  return stamp;
}

int TabGroupOf(const ADMDialog& d) {
  return d.style == kADMTabbedFloatingDialogStyle ? (d.dockCode >> 8) & 0xFF : 0;
}

}  // namespace

GuiApp::GuiApp(Workbench& bench, GuiOptions options) : bench_(bench), options_(std::move(options)) { gApp = this; }

GuiApp::~GuiApp() {
  bench_.Dialogs().SetChangeListener(nullptr);
  bench_.Dialogs().SetModalPresenter(DialogManager::PresentHeadless);
  bench_.Actions().SetFileChooser(nullptr);
  for (PaletteWindow* window : windows_) delete window;
  if (gApp == this) gApp = nullptr;
}

ADMDialogRef GuiApp::ContentRef(const PaletteContent* content) { return content->Ref(); }

// ---- Running ----------------------------------------------------------------------

int GuiApp::Run() {
  if (!OpenDisplay()) {
    const char* name = getenv("DISPLAY");
    std::cerr << "vlhost gui: cannot open the X display \"" << (name ? name : "")
              << "\" (run it on a desktop, or under xvfb-run)\n";
    return 2;
  }
  Fl::scheme("gtk+");
  // The dialog manager's background colour, so that palettes and their
  // drawing meet without a seam.
  Fl::background(0xD4, 0xD0, 0xC8);
  Fl::visual(FL_RGB);
  bench_.Dialogs().SetScreenBounds({Fl::x(), Fl::y(), Fl::x() + Fl::w(), Fl::y() + Fl::h()});

  if (!options_.recentFile.empty()) {
    std::ifstream in(options_.recentFile);
    for (std::string line; std::getline(in, line) && recent_.size() < kMaxRecentFiles;)
      if (!line.empty()) recent_.emplace_back(line);
  }
  Fl_Group::current(nullptr);
  main_ = std::make_unique<MainWindow>(*this);
  main_->FitToScreen();
  bench_.Dialogs().SetChangeListener([this](ADMDialogRef d, ADMItemRef i) { OnDialogChanged(d, i); });
  InstallPresenters();
  main_->show();
  StatusProgress progress(*main_);

  int status = 0;
  if (VLErr rc = bench_.Start()) {
    ShowError("The plug-in could not start (code " + std::to_string(rc) + ").");
    status = 1;
  } else {
    // The script first: with one, the documents' alerts are printed, not
    // shown as modal windows that nobody would close.
    bool opened = true;
    if (!options_.script.empty()) {
      LoadedScript script;
      std::string error;
      if (!LoadScript(options_.script, &script, &error)) {
        std::cerr << "vlhost gui: " << error << "\n";
        status = 2;
        quit_ = true;
      } else {
        player_ = std::make_unique<ScriptPlayer>(*this, std::move(script));
      }
    }
    for (const auto& path : options_.documents)
      if (!quit_) opened = OpenDocument(path) && opened;
    main_->Refresh();
    while (!quit_) {
      Pump(player_ ? 0.0 : 0.5);
      if (player_ && !player_->Advance()) {
        // A document that could not be opened fails the scripted run.
        status = player_->ExitStatus() ? player_->ExitStatus() : opened ? 0 : 2;
        player_.reset();
        InstallPresenters();
        main_->Refresh();
        if (!options_.screenshotDir.empty()) TakeScreenshots();
        if (options_.quitAfterScript) quit_ = true;
      }
    }
  }
  stopping_ = true;
  for (PaletteWindow* window : windows_) window->hide();
  const VLErr stopRc = bench_.Stop();
  main_->hide();
  SaveRecent();
  return status ? status : stopRc ? 1 : 0;
}

bool GuiApp::ScriptRunning() const { return player_ && player_->Running(); }

void GuiApp::InstallPresenters() {
  bench_.Dialogs().SetModalPresenter([this](const ADMDialog& dialog) { return PresentModal(*this, dialog); });
  bench_.Actions().SetFileChooser([this](const FileRequest& request) -> std::optional<std::filesystem::path> {
    // The plug-in's own file dialogs (no host action): its 3D model export.
    if (request.action.empty()) return ChooseModelFile(request);
    const bool exporting = request.action.find("export") != std::string::npos;
    return ChooseFile(exporting ? "Export" : "Save As", exporting ? "Images (*.{png,jpg,jpeg})" : "SVG (*.svg)",
                      request.suggested, true);
  });
}

void GuiApp::Pump(double maxWait) {
  EventLoop& loop = bench_.Loop();
  double wait = maxWait;
  if (auto due = loop.NextDue()) {
    const uint64_t now = PlatPeekClock();
    wait = std::min(wait, *due > now ? double(*due - now) / 1000.0 : 0.0);
  }
  Fl::wait(wait);
  Document* doc = bench_.App().CurrentDocument();
  const size_t before = doc && !stopping_ ? DocumentStamp(*doc) : 0;
  const int fired = loop.RunDue();
  bench_.Dialogs().PaintInvalid();
  if (fired && !stopping_) {
    main_->Refresh();
    doc = bench_.App().CurrentDocument();
    if (doc && DocumentStamp(*doc) != before) main_->RedrawCanvas();
  }
}

EventLoop::Outcome GuiApp::PassTime(std::optional<uint64_t> ms) {
  EventLoop& loop = bench_.Loop();
  EventLoop::Outcome outcome;
  const uint64_t start = PlatPeekClock();
  for (;;) {
    const uint64_t now = PlatPeekClock();
    if (quit_) break;
    if (ms) {
      if (now >= start + *ms) break;
      Pump(std::min(0.05, double(start + *ms - now) / 1000.0));
      continue;
    }
    auto next = loop.NextDue();
    if (!next || *next > now + EventLoop::kIdleHorizonMs) break;
    if (now - start >= EventLoop::kBusyLimitMs) {
      outcome.idle = false;
      break;
    }
    Pump(0.05);
  }
  outcome.elapsedMs = PlatPeekClock() - start;
  return outcome;
}

// ---- After a person's action ---------------------------------------------------------

void GuiApp::Acted(ADMItemRef item, const ActionResult& result) {
  if (!result) Say("Not done: " + result.refusal);
  if (item)
    if (const ADMItem* state = Dialogs().Item(item))
      if (auto it = contents_.find(state->dialog->ref); it != contents_.end()) it->second->SyncItem(*state);
  DocumentEdited();
}

void GuiApp::DocumentEdited() {
  if (stopping_) return;
  if (bench_.Host().Depth() > 0) {
    // Inside the plug-in (a modal dialog's loop): the host delivers the
    // changes when the outermost entry returns, and the undo step is taken
    // after it.
    main_->Refresh();
    main_->RedrawCanvas();
    return;
  }
  bench_.Notifiers().DeliverChanges();
  Document* doc = bench_.App().CurrentDocument();
  if (doc && doc == baselineDoc_ && bench_.App().IsOpen(doc)) {
    std::string now = WriteSvg(*doc);
    if (now != baseline_) {
      History& history = histories_[doc];
      history.undo.push_back(std::move(baseline_));
      if (history.undo.size() > kMaxUndoSteps) history.undo.erase(history.undo.begin());
      history.redo.clear();
      baseline_ = std::move(now);
    }
  } else {
    ResetBaseline();
  }
  main_->Refresh();
  main_->RedrawCanvas();
}

void GuiApp::ResetBaseline() {
  for (auto it = histories_.begin(); it != histories_.end();)
    it = bench_.App().IsOpen(it->first) ? std::next(it) : histories_.erase(it);
  baselineDoc_ = bench_.App().CurrentDocument();
  baseline_ = baselineDoc_ ? WriteSvg(*baselineDoc_) : std::string();
}

void GuiApp::Say(const std::string& message) {
  if (main_) main_->Message(message);
  if (ScriptRunning()) std::cerr << "vlhost gui: " << message << "\n";
}

void GuiApp::ShowError(const std::string& message) {
  if (ScriptRunning() || !main_ || !main_->shown()) {
    std::cerr << "vlhost gui: " << message << "\n";
    return;
  }
  fl_alert("%s", message.c_str());
}

// ---- Documents -----------------------------------------------------------------------

void GuiApp::NewDocument() {
  bench_.App().NewDocument();
  DocumentEdited();
}

bool GuiApp::OpenDocument(const std::filesystem::path& path) {
  std::string error;
  std::vector<std::string> warnings;
  Document* doc;
  {
    ProgressStep step("opening " + path.filename().string());
    doc = bench_.App().OpenDocument(path, &error, &warnings);
  }
  for (const auto& warning : warnings) std::cerr << "vlhost gui: " << warning << "\n";
  if (!doc) {
    ShowError(error);
    return false;
  }
  std::error_code ec;
  AddRecent(std::filesystem::absolute(path, ec));
  DocumentEdited();
  if (!warnings.empty()) Say(warnings.front());
  else if (!FindCutOrCreaseLayer(*doc))
    Say(path.filename().string() + " has no Cut or Crease layer: Edit > Sort Lines into Layers puts its lines into them");
  return true;
}

void GuiApp::ChooseAndOpen() {
  if (auto path = ChooseFile("Open", "Dielines (*.{svg,pdf,dxf,cf2,cff2})\tAll files (*)", {}, false))
    OpenDocument(*path);
}

void GuiApp::SaveAs() {
  Document* doc = bench_.App().CurrentDocument();
  if (!doc) return;
  // A dieline read from another format is saved as SVG beside it, never over it.
  std::filesystem::path suggested = doc->FilePath();
  if (!suggested.empty() && suggested.extension() != ".svg") suggested.replace_extension(".svg");
  auto path = ChooseFile("Save As", "SVG (*.svg)", suggested, true);
  if (!path) return;
  if (path->extension().empty()) path->replace_extension(".svg");
  std::string error;
  if (!SaveSvg(*doc, path->string(), &error)) {
    ShowError(error);
    return;
  }
  doc->SetFilePath(path->string());
  AddRecent(*path);
  Say("Saved " + path->string());
  main_->Refresh();
}

void GuiApp::Export() {
  Document* doc = bench_.App().CurrentDocument();
  if (!doc) return;
  std::filesystem::path suggested = doc->FilePath().empty() ? "Untitled.png" : doc->FilePath();
  suggested.replace_extension(".png");
  auto path = ChooseFile("Export", "Images (*.{png,jpg,jpeg})", suggested, true);
  if (!path) return;
  if (path->extension().empty()) path->replace_extension(".png");
  std::string error;
  if (!ExportImage(*doc, path->string(), &error)) {
    ShowError(error);
    return;
  }
  Say("Exported " + path->string());
}

std::optional<std::filesystem::path> GuiApp::ChooseModelFile(const FileRequest& request) {
  static constexpr const char* kExtensions[] = {".glb", ".gltf", ".obj", ".html"};
  constexpr const char* kTypes =
      "Binary glTF (*.glb)\tglTF with its .bin and .png (*.gltf)\tWavefront OBJ with its .mtl and .png (*.obj)\t"
      "3D proof page (*.html)";
  // The plug-in names the file after the document; it goes beside the document.
  std::filesystem::path suggested = request.suggested;
  const Document* doc = bench_.App().CurrentDocument();
  if (!suggested.has_parent_path() && doc && !doc->FilePath().empty())
    suggested = std::filesystem::path(doc->FilePath()).parent_path() / suggested;
  auto chosen = ChooseFile(request.title.c_str(), kTypes, suggested, true, kExtensions);
  modelFile_ = chosen.value_or(std::filesystem::path());
  return chosen;
}

bool GuiApp::CanExportModel() { return ShowsFoldedModel(bench_); }

void GuiApp::ExportModel() {
  if (!CanExportModel()) {
    Say("Fold the carton first: there is no folded model to export");
    return;
  }
  modelFile_.clear();
  const auto start = std::filesystem::file_time_type::clock::now();
  const ActionResult pressed = PressExport(bench_, ExportFormat::kModel);
  Acted(nullptr, pressed);
  // The plug-in reports its own failures; a file written is said here.
  std::error_code ec;
  if (pressed && !modelFile_.empty() && std::filesystem::last_write_time(modelFile_, ec) >= start && !ec)
    Say("Exported the 3D model to " + modelFile_.string());
}

void GuiApp::ExportAnimation() {
  RunAnimationExport(*this, [this](const std::filesystem::path& suggested) {
    return ChooseFile("Export Animation", "Videos (*.{gif,webm,mp4})", suggested, true);
  });
}

void GuiApp::CloseDocument() {
  if (Document* doc = bench_.App().CurrentDocument()) bench_.App().CloseDocument(doc);
  DocumentEdited();
}

void GuiApp::SetCurrentDocument(Document* doc) {
  if (doc == bench_.App().CurrentDocument()) return;
  bench_.App().SetCurrentDocument(doc);
  DocumentEdited();
}

void GuiApp::SelectAll(bool select) {
  Document* doc = bench_.App().CurrentDocument();
  if (!doc) return;
  for (size_t i = 0; i < doc->LayerCount(); i++) {
    const Layer* layer = doc->LayerAt(i);
    if (select && !(layer->Visible() && layer->Editable())) continue;
    for (Art* a : doc->LayerArtSet(layer))
      if (!select || !(a->UserAttrs() & (kArtHidden | kArtLocked)))
        doc->SetUserAttrs(a, kArtSelected, select ? kArtSelected : 0);
  }
}

void GuiApp::SortIntoLayers() {
  Document* doc = bench_.App().CurrentDocument();
  if (!doc) return;
  SortReport report;
  {
    ProgressStep step("sorting the lines");
    report = SortDocument(*doc, BuiltinSortRules());
  }
  std::string summary;
  for (const std::string& line : DescribeSort(report)) summary += (summary.empty() ? "" : "; ") + line;
  for (const std::string& line : SortWarnings(report)) summary += "; " + line;
  Say(summary);
}

void GuiApp::HealDieline() {
  Document* doc = bench_.App().CurrentDocument();
  if (!doc) return;
  HealReport report;
  {
    ProgressStep step("healing the lines");
    report = HealDocument(*doc);
  }
  std::vector<std::string> lines = DescribeHeal(*doc, report);
  if (ScriptRunning())
    for (size_t i = 0; i + 1 < lines.size(); ++i) std::cerr << "vlhost gui: " << lines[i] << "\n";
  // The status line has room for the summary and the warning.
  std::string summary = lines.back();
  DielineLines after(*doc);
  for (const std::string& w : DielineWarnings(*doc, after, report.openEnds)) summary += "; " + w;
  Say(summary);
}

bool GuiApp::CanUndo() const {
  auto it = histories_.find(bench_.App().CurrentDocument());
  return it != histories_.end() && !it->second.undo.empty();
}

bool GuiApp::CanRedo() const {
  auto it = histories_.find(bench_.App().CurrentDocument());
  return it != histories_.end() && !it->second.redo.empty();
}

void GuiApp::Undo() { StepThroughHistory(true); }

void GuiApp::Redo() { StepThroughHistory(false); }

void GuiApp::StepThroughHistory(bool back) {
  Document* doc = bench_.App().CurrentDocument();
  if (!(back ? CanUndo() : CanRedo()) || doc != baselineDoc_) return;
  History history = std::move(histories_[doc]);
  std::vector<std::string>& from = back ? history.undo : history.redo;
  std::string text = std::move(from.back());
  from.pop_back();
  (back ? history.redo : history.undo).push_back(baseline_);
  std::filesystem::path file(doc->FilePath());
  OpenResult state = ReadSvg(text, doc->FilePath(), file.parent_path().string());
  if (!state.doc) {
    ShowError(std::string(back ? "Undo" : "Redo") + " failed: " + state.error);
    return;
  }
  histories_.erase(doc);
  Document* fresh = bench_.App().ReplaceDocument(doc, std::move(state.doc));
  histories_[fresh] = std::move(history);
  baselineDoc_ = fresh;
  baseline_ = std::move(text);
  main_->Replaced(doc, fresh);
  DocumentEdited();
}

void GuiApp::AddRecent(const std::filesystem::path& path) {
  recent_.erase(std::remove(recent_.begin(), recent_.end(), path), recent_.end());
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > kMaxRecentFiles) recent_.resize(kMaxRecentFiles);
  SaveRecent();
}

void GuiApp::SaveRecent() const {
  if (options_.recentFile.empty()) return;
  std::string text;
  for (const auto& path : recent_) text += path.string() + "\n";
  std::string error;
  if (!WriteFileAtomically(options_.recentFile.string(), text, &error)) std::cerr << "vlhost gui: " << error << "\n";
}

std::optional<std::filesystem::path> GuiApp::ChooseFile(const char* title, const char* pattern,
                                                        const std::filesystem::path& suggested, bool save,
                                                        std::span<const char* const> extensions) {
  if (ScriptRunning()) return std::nullopt;  // the script's runner answers these
  // The chooser opens in the suggested file's folder, also for a relative name.
  std::error_code ec;
  const std::filesystem::path start = suggested.empty() ? suggested : std::filesystem::absolute(suggested, ec);
  const std::filesystem::path folder = start.empty() ? "." : std::filesystem::is_directory(start, ec) ? start : start.parent_path();
  Fl_File_Chooser chooser(folder.string().c_str(), pattern,
                          save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, title);
  if (!start.empty()) chooser.value(start.string().c_str());
  chooser.show();
  while (chooser.shown()) Pump(0.1);
  if (!chooser.value()) return std::nullopt;
  std::filesystem::path chosen(chooser.value());
  if (!extensions.empty()) {
    std::string ext = chosen.extension().string();
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) {
      const int type = chooser.filter_value();
      chosen += extensions[type >= 0 && (size_t)type < extensions.size() ? (size_t)type : 0];
    }
  }
  if (save && std::filesystem::exists(chosen, ec) &&
      fl_choice("\"%s\" exists. Replace it?", "Cancel", "Replace", nullptr, chosen.filename().string().c_str()) != 1)
    return std::nullopt;
  return chosen;
}

// ---- Palettes ------------------------------------------------------------------------

Fl_RGB_Image* GuiApp::Picture(int32_t id, Fl_Color background, bool inactive) {
  if (!id) return nullptr;
  auto key = std::make_tuple(id, background, inactive);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    std::unique_ptr<Fl_RGB_Image> image;
    if (const rsrc::Image* picture = Dialogs().Picture(id)) {
      image = MakeFlImage(*picture, background);
      if (image && inactive) image->inactive();
    }
    it = pictures_.emplace(key, std::move(image)).first;
  }
  return it->second.get();
}

std::vector<PaletteWindow*> GuiApp::PaletteWindows() const { return windows_; }

PaletteWindow* GuiApp::WindowOf(ADMDialogRef dialog) const {
  for (PaletteWindow* window : windows_)
    if (window->Holds(dialog)) return window;
  return nullptr;
}

void GuiApp::PresentThunk(PlatWindow, void* user) {
  if (gApp) gApp->OnPresent(reinterpret_cast<ADMDialogRef>(user));
}

void GuiApp::OnPresent(ADMDialogRef dialog) {
  auto it = contents_.find(dialog);
  if (it == contents_.end()) return;
  it->second->redraw();
  // Inside the plug-in (an export step, a drag) the loop does not turn:
  // show the frame now.
  if (bench_.Host().Depth() > 0) Fl::flush();
}

void GuiApp::OnDialogChanged(ADMDialogRef ref, ADMItemRef item) {
  const ADMDialog* dialog = Dialogs().Dialog(ref);
  if (!dialog) {
    DropPalette(ref);
    return;
  }
  auto it = contents_.find(ref);
  if (dialog->modal) {  // its window belongs to PresentModal
    if (it == contents_.end()) return;
    if (const ADMItem* state = item ? Dialogs().Item(item) : nullptr) it->second->SyncItem(*state);
    else it->second->SyncAll(*dialog);
    return;
  }
  if (stopping_) return;
  if (it == contents_.end()) {
    MakePalette(*dialog);
    return;
  }
  if (const ADMItem* state = item ? Dialogs().Item(item) : nullptr) {
    it->second->SyncItem(*state);
    return;
  }
  it->second->SyncAll(*dialog);
  Regroup(ref);
  if (PaletteWindow* window = WindowOf(ref)) window->SyncFromDialogs();
}

void GuiApp::Regroup(ADMDialogRef ref) {
  // The plug-in hands over the dock code after the palette exists: a palette
  // whose tab group another window shows joins that window.
  const ADMDialog* dialog = Dialogs().Dialog(ref);
  PaletteWindow* current = WindowOf(ref);
  auto it = contents_.find(ref);
  const int group = dialog ? TabGroupOf(*dialog) : 0;
  if (!group || !current || it == contents_.end()) return;
  for (PaletteWindow* window : windows_) {
    if (window == current) continue;
    for (PaletteContent* member : window->Members()) {
      const ADMDialog* other = Dialogs().Dialog(member->Ref());
      if (!other || other->dockGroup != dialog->dockGroup || TabGroupOf(*other) != group) continue;
      current->Take(it->second);
      window->Add(it->second);
      ArrangeTabs(window);
      DeleteWindowIfEmpty(current);
      window->SyncFromDialogs();
      return;
    }
  }
}

void GuiApp::MakePalette(const ADMDialog& dialog) {
  Fl_Group::current(nullptr);
  auto* content = new PaletteContent(*this, dialog, PaletteWindow::kBorder, PaletteWindow::kStrip);
  contents_[dialog.ref] = content;
  PlatSetPresentProc(dialog.window, PresentThunk, reinterpret_cast<void*>(dialog.ref));
  // Palettes of one dock group with the same tab group share a window.
  PaletteWindow* window = nullptr;
  if (const int group = TabGroupOf(dialog))
    for (PaletteWindow* w : windows_)
      if (const ADMDialog* front = Dialogs().Dialog(w->Front()->Ref());
          front && front->dockGroup == dialog.dockGroup && TabGroupOf(*front) == group)
        window = w;
  if (!window) {
    window = new PaletteWindow(*this, dialog);
    windows_.push_back(window);
  }
  window->Add(content);
  ArrangeTabs(window);
  content->SyncAll(dialog);
  window->SyncFromDialogs();
}

void GuiApp::ArrangeTabs(PaletteWindow* window) {
  // Members in the order of their tab positions.
  std::vector<PaletteContent*> members = window->Members();
  std::stable_sort(members.begin(), members.end(), [this](PaletteContent* a, PaletteContent* b) {
    const ADMDialog* da = Dialogs().Dialog(a->Ref());
    const ADMDialog* db = Dialogs().Dialog(b->Ref());
    return (da ? da->dockCode & 0xFF : 0) < (db ? db->dockCode & 0xFF : 0);
  });
  PaletteContent* front = window->Front();
  for (PaletteContent* m : members) window->Take(m);
  for (PaletteContent* m : members) window->Add(m);
  if (front) window->SetFront(front);
  // Tabs of one window stand at its place, and the plug-in stores that place.
  for (PaletteContent* m : members)
    if (const ADMDialog* d = Dialogs().Dialog(m->Ref()); d && (d->bounds.left != window->x() || d->bounds.top != window->y()))
      Dialogs().Move(m->Ref(), window->x(), window->y());
}

void GuiApp::DropPalette(ADMDialogRef ref) {
  auto it = contents_.find(ref);
  if (it == contents_.end()) return;
  PaletteContent* content = it->second;
  contents_.erase(it);
  PaletteWindow* window = WindowOf(ref);
  if (!window) return;  // a modal dialog's: PresentModal deletes it
  window->Take(content);
  Fl::delete_widget(content);
  DeleteWindowIfEmpty(window);
}

void GuiApp::DeleteWindowIfEmpty(PaletteWindow* window) {
  if (!window->Members().empty()) {
    window->SyncFromDialogs();
    return;
  }
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  window->hide();
  Fl::delete_widget(window);
}

namespace {

bool Overlap(const ADMRect& a, const ADMRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::optional<std::pair<int, int>> GuiApp::PlaceBesideCanvas(const PaletteWindow& window,
                                                             const ADMRect& bounds) const {
  constexpr int kGap = 8;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (!main_ || !main_->shown()) return std::nullopt;
  if (!Overlap(bounds, main_->CanvasArea())) {
    // Off the screen's right or bottom edge (a palette wider than its
    // template): pulled back onto it.
    if (bounds.right <= sx + sw && bounds.bottom <= sy + sh) return std::nullopt;
    return std::make_pair(std::max(sx, std::min((int)bounds.left, sx + sw - w)),
                          std::max(sy, std::min((int)bounds.top, sy + sh - h)));
  }
  const int x = std::max(sx, std::min(main_->x() + main_->w() + kGap, sx + sw - w));
  int y = main_->y();
  for (bool moved = true; moved;) {
    moved = false;
    for (PaletteWindow* other : windows_)
      if (other != &window && other->shown() &&
          Overlap({x, y, x + w, y + h}, {other->x(), other->y(), other->x() + other->w(), other->y() + other->h()})) {
        y = other->y() + other->h() + kGap;
        moved = true;
      }
  }
  if (y + h > sy + sh) y = std::max(sy, sy + sh - h);
  return std::make_pair(x, y);
}

void GuiApp::DockInto(PaletteContent* content, PaletteWindow* into) {
  PaletteWindow* from = WindowOf(content->Ref());
  if (!from || from == into) return;
  from->Take(content);
  into->Add(content);
  // The window's tab group, or the first number no other window uses.
  int group = 0;
  for (PaletteContent* m : into->Members())
    if (const ADMDialog* d = Dialogs().Dialog(m->Ref()); d && m != content) group = std::max(group, TabGroupOf(*d));
  if (!group) {
    group = 1;
    for (PaletteWindow* w : windows_)
      for (PaletteContent* m : w->Members())
        if (const ADMDialog* d = Dialogs().Dialog(m->Ref())) group = std::max(group, TabGroupOf(*d) + 1);
  }
  int position = 1;
  for (PaletteContent* m : into->Members()) Acted(nullptr, Dialogs().SetDockPlace(m->Ref(), group << 8 | position++));
  into->SetFront(content);
  if (from->Members().size() == 1) Acted(nullptr, Dialogs().SetDockPlace(from->Members().front()->Ref(), 0));
  DeleteWindowIfEmpty(from);
  into->SyncFromDialogs();
}

void GuiApp::Separate(PaletteContent* content) {
  PaletteWindow* from = WindowOf(content->Ref());
  const ADMDialog* dialog = Dialogs().Dialog(content->Ref());
  if (!from || !dialog || from->Members().size() < 2) return;
  from->Take(content);
  Fl_Group::current(nullptr);
  auto* window = new PaletteWindow(*this, *dialog);
  windows_.push_back(window);
  window->Add(content);
  Acted(nullptr, Dialogs().SetDockPlace(content->Ref(), 0));
  Acted(nullptr, Dialogs().Move(content->Ref(), from->x() + 24, from->y() + 24));
  if (from->Members().size() == 1) Acted(nullptr, Dialogs().SetDockPlace(from->Members().front()->Ref(), 0));
  from->SyncFromDialogs();
  window->SyncFromDialogs();
}

void GuiApp::TakeScreenshots() {
  std::vector<std::pair<Fl_Window*, std::string>> windows;
  windows.emplace_back(main_.get(), "workbench");
  for (PaletteWindow* window : windows_)
    if (window->shown()) windows.emplace_back(window, FileNameOf(window->Titles()));
  std::string error;
  if (!gui::TakeScreenshots(options_.screenshotDir, windows, &error)) std::cerr << "vlhost gui: " << error << "\n";
  // Every palette's texts and the room they have, shown or not, for
  // checking that none is cut off: "DIALOG<tab>NEEDED<tab>ROOM<tab>TEXT".
  std::string texts;
  for (const auto& [ref, content] : contents_)
    if (const ADMDialog* dialog = Dialogs().Dialog(ref))
      for (const TextRoom& t : content->Texts())
        texts += dialog->name + "\t" + std::to_string(t.needed) + "\t" + std::to_string(t.room) + "\t" + t.text + "\n";
  if (!WriteFileAtomically((options_.screenshotDir / "texts.txt").string(), texts, &error))
    std::cerr << "vlhost gui: " << error << "\n";
}

}  // namespace vlhost::gui
