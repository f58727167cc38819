// Menus built from the host's own commands and the plug-in's menu groups,
// the toolbox, the document tabs and the status line.
#include "host/gui/main_window.h"

#include <algorithm>
#include <filesystem>

#include "host/gui/document_canvas.h"
#include "host/gui/gui_app.h"
#include "host/gui/layers_panel.h"
#include "host/gui/pictures.h"

// FLTK after our headers: fl_draw.H brings in X, whose macros (None, Above,
// Status...) would rewrite names of ours.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>

namespace vlhost::gui {
namespace {

constexpr int kMenuHeight = 25, kToolboxWidth = 44, kLayersWidth = 220, kStatusHeight = 22;

enum Command {
  kNew, kOpen, kOpenRecent, kSaveAs, kExport, kExportModel, kExportAnimation, kClose, kQuit,
  kUndo, kRedo, kSelectAll, kDeselect, kSortIntoLayers, kHealDieline,
  kFit, kZoomIn, kZoomOut,
  kPluginItem, kAbout,
};

// A toolbox button: the tool's icon, or an arrow for the host's selection tool.
class ToolButton : public Fl_Button {
 public:
  ToolButton(int x, int y, int w, int h, HostTool* tool, Fl_RGB_Image* icon)
      : Fl_Button(x, y, w, h), tool_(tool), icon_(icon) {
    box(FL_FLAT_BOX);
    down_box(FL_DOWN_BOX);
    type(FL_TOGGLE_BUTTON);
    clear_visible_focus();
    tooltip(tool->tooltip.c_str());
  }
  HostTool* Tool() const { return tool_; }
  void draw() override {
    draw_box(value() ? FL_DOWN_BOX : FL_FLAT_BOX, value() ? fl_lighter(FL_BACKGROUND_COLOR) : FL_BACKGROUND_COLOR);
    const int cx = x() + w() / 2, cy = y() + h() / 2;
    if (icon_) {
      icon_->draw(cx - icon_->w() / 2, cy - icon_->h() / 2);
      return;
    }
    fl_color(FL_FOREGROUND_COLOR);
    fl_polygon(cx - 5, cy - 9, cx - 5, cy + 6, cx - 1, cy + 2);
    fl_polygon(cx - 5, cy - 9, cx - 1, cy + 2, cx + 5, cy + 2);
    fl_line(cx - 2, cy + 1, cx + 1, cy + 8);
  }

 private:
  HostTool* tool_;
  Fl_RGB_Image* icon_;
};

}  // namespace

struct MainWindow::MenuCommand {
  MenuCommand(MainWindow* w, int c, HostMenuItem* i = nullptr, std::filesystem::path r = {})
      : window(w), command(c), item(i), recent(std::move(r)) {}
  MainWindow* window;
  int command;
  HostMenuItem* item;
  std::filesystem::path recent;
};

MainWindow::MainWindow(GuiApp& app) : Fl_Double_Window(1040, 720, "vlhost"), app_(app) {
  const int W = w(), H = h();
  menuBar_ = new Fl_Menu_Bar(0, 0, W, kMenuHeight);
  menuBar_->textsize(13);
  toolbox_ = new Fl_Group(0, kMenuHeight, kToolboxWidth, H - kMenuHeight - kStatusHeight);
  toolbox_->box(FL_FLAT_BOX);
  toolbox_->end();
  const int tabsW = W - kToolboxWidth - kLayersWidth, tabsH = H - kMenuHeight - kStatusHeight;
  empty_ = new Fl_Box(kToolboxWidth, kMenuHeight, tabsW, tabsH, "Open a dieline with File > Open...");
  empty_->box(FL_FLAT_BOX);
  empty_->color(fl_rgb_color(0x8C, 0x8F, 0x94));
  empty_->labelcolor(FL_WHITE);
  tabs_ = new Fl_Tabs(kToolboxWidth, kMenuHeight, tabsW, tabsH);
  tabs_->end();
  tabs_->callback(TabCallback, this);
  tabs_->when(FL_WHEN_CHANGED);
  layers_ = new LayersPanel(app, W - kLayersWidth, kMenuHeight, kLayersWidth, tabsH);
  message_ = new Fl_Box(0, H - kStatusHeight, W - 260, kStatusHeight);
  message_->box(FL_THIN_UP_BOX);
  message_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  message_->labelsize(12);
  pointer_ = new Fl_Box(W - 260, H - kStatusHeight, 260, kStatusHeight);
  pointer_->box(FL_THIN_UP_BOX);
  pointer_->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  pointer_->labelsize(12);
  cancel_ = new Fl_Button(W - 260 - 70, H - kStatusHeight, 70, kStatusHeight, "Cancel");
  cancel_->labelsize(12);
  cancel_->callback([](Fl_Widget*, void* self) { static_cast<MainWindow*>(self)->cancelPressed_ = true; }, this);
  cancel_->hide();
  end();
  resizable(tabs_);
  size_range(640, 420);
  callback([](Fl_Widget* w, void*) { static_cast<MainWindow*>(w)->app_.Quit(); });
  Refresh();
}

MainWindow::~MainWindow() = default;

ADMRect MainWindow::CanvasArea() const {
  return {x() + tabs_->x(), y() + tabs_->y(), x() + tabs_->x() + tabs_->w(), y() + tabs_->y() + tabs_->h()};
}

void MainWindow::FitToScreen() {
  // The column is as wide as the viewer palette and a margin, on screens
  // wide enough for it.
  constexpr int kPaletteColumn = 430, kMargin = 8, kTitleBar = 32;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int column = std::min(kPaletteColumn, sw / 3);
  resize(sx + kMargin, sy + kMargin, std::max(640, sw - column - 2 * kMargin),
         std::max(420, sh - 2 * kMargin - kTitleBar));
}

DocumentCanvas* MainWindow::Canvas() const {
  Document* doc = app_.Bench().App().CurrentDocument();
  for (size_t i = 0; i < tabDocs_.size(); i++)
    if (tabDocs_[i] == doc) return canvases_[i];
  return nullptr;
}

void MainWindow::Replaced(Document* old, Document* fresh) {
  for (size_t i = 0; i < tabDocs_.size(); i++)
    if (tabDocs_[i] == old) {
      tabDocs_[i] = fresh;
      canvases_[i]->SetDoc(fresh);
    }
}

void MainWindow::RedrawCanvas() {
  if (DocumentCanvas* canvas = Canvas()) canvas->redraw();
}

void MainWindow::Message(const std::string& text) {
  message_text_ = PlainLabel(text);
  if (inProgress_) return;  // shown again when the work is over
  message_->label(message_text_.c_str());
  message_->redraw();
}

void MainWindow::Rest(bool rest) {
  Fl_Widget* const widgets[] = {menuBar_, toolbox_, tabs_, layers_};
  for (Fl_Widget* w : widgets) {
    if (rest) w->deactivate();
    else w->activate();
  }
}

void MainWindow::ShowProgress(const std::string& text, bool cancellable) {
  if (!inProgress_) {
    inProgress_ = true;
    cancelPressed_ = false;
    Rest(true);
  }
  progress_text_ = PlainLabel(text);
  progress_title_ = text;
  message_->label(progress_text_.c_str());
  message_->redraw();
  // The button lies over the message's box: drawn after it, or covered by it.
  if (cancellable) {
    cancel_->show();
    cancel_->redraw();
  } else {
    cancel_->hide();
  }
  ShowTitle();
}

void MainWindow::EndProgress() {
  if (!inProgress_) return;
  inProgress_ = false;
  cancel_->hide();
  Rest(false);
  message_->label(message_text_.c_str());
  message_->redraw();
  ShowTitle();
}

void MainWindow::Pointer(const std::string& text) {
  pointer_text_ = text;
  pointer_->label(pointer_text_.c_str());
  pointer_->redraw();
}

void MainWindow::Refresh() {
  if (MenuSignature() != menuSignature_) BuildMenus();
  SyncTools();
  SyncTabs();
  layers_->Refresh();
  ShowTitle();
}

void MainWindow::ShowTitle() {
  Document* doc = app_.Bench().App().CurrentDocument();
  std::string title = "vlhost - Vorlap3D workbench";
  if (doc) title = (doc->FilePath().empty() ? std::string("Untitled") : std::filesystem::path(doc->FilePath()).filename().string()) + " - " + title;
  // Long work shows in the title too, where a covered or minimised window still shows it.
  if (inProgress_) title = progress_title_ + " - " + title;
  if (!label() || title != label()) copy_label(title.c_str());
}

// ---- Menus -------------------------------------------------------------------------

std::string MainWindow::MenuSignature() const {
  MenuSuite& menus = app_.Bench().Menus();
  std::string s;
  for (HostMenuGroup* g : menus.Groups()) {
    s += g->name + "{";
    for (HostMenuItem* item : menus.ItemsOf(g))
      s += item->text + (item->checked ? "+" : "-") + (item->enabled ? "e" : "d") + (item->submenu ? ">" : "") + ";";
    s += "}";
  }
  for (const auto& path : app_.RecentFiles()) s += path.string() + ";";
  s += app_.CanUndo() ? "U" : "u";
  s += app_.CanRedo() ? "R" : "r";
  s += app_.Bench().App().CurrentDocument() ? "D" : "d";
  s += app_.CanExportModel() ? "M" : "m";
  return s;
}

void MainWindow::BuildMenus() {
  menuSignature_ = MenuSignature();
  std::deque<std::string> labels;
  std::vector<Fl_Menu_Item> items;
  std::deque<MenuCommand> commands;
  const bool hasDoc = app_.Bench().App().CurrentDocument() != nullptr;
  auto add = [&](std::string label, int shortcut, MenuCommand command, int flags) {
    labels.push_back(std::move(label));
    commands.push_back(command);
    Fl_Menu_Item m{};
    m.text = labels.back().c_str();
    m.shortcut_ = shortcut;
    m.callback_ = CommandCallback;
    m.user_data_ = &commands.back();
    m.flags = flags;
    items.push_back(m);
  };
  auto submenu = [&](std::string label, int flags = 0) {
    labels.push_back(std::move(label));
    Fl_Menu_Item m{};
    m.text = labels.back().c_str();
    m.flags = FL_SUBMENU | flags;
    items.push_back(m);
  };
  auto endMenu = [&] { items.push_back(Fl_Menu_Item{}); };
  auto divider = [&] {
    if (!items.empty()) items.back().flags |= FL_MENU_DIVIDER;
  };
  const int docFlags = hasDoc ? 0 : FL_MENU_INACTIVE;

  submenu("&File");
  add("&New", FL_CTRL + 'n', MenuCommand(this, kNew), 0);
  add("&Open...", FL_CTRL + 'o', MenuCommand(this, kOpen), 0);
  submenu("Open &Recent", app_.RecentFiles().empty() ? FL_MENU_INACTIVE : 0);
  for (const auto& path : app_.RecentFiles()) add(PlainLabel(path.string()), 0, MenuCommand(this, kOpenRecent, nullptr, path), 0);
  endMenu();
  divider();
  add("Save &As...", FL_CTRL + FL_SHIFT + 's', MenuCommand(this, kSaveAs), docFlags);
  add("&Export...", FL_CTRL + 'e', MenuCommand(this, kExport), docFlags);
  add("Export 3D &Model...", 0, MenuCommand(this, kExportModel), app_.CanExportModel() ? 0 : FL_MENU_INACTIVE);
  add("Export An&imation...", 0, MenuCommand(this, kExportAnimation), docFlags | FL_MENU_DIVIDER);
  add("&Close", FL_CTRL + 'w', MenuCommand(this, kClose), docFlags);
  add("&Quit", FL_CTRL + 'q', MenuCommand(this, kQuit), 0);
  endMenu();

  submenu("&Edit");
  add("&Undo", FL_CTRL + 'z', MenuCommand(this, kUndo), app_.CanUndo() ? 0 : FL_MENU_INACTIVE);
  add("&Redo", FL_CTRL + FL_SHIFT + 'z', MenuCommand(this, kRedo), (app_.CanRedo() ? 0 : FL_MENU_INACTIVE) | FL_MENU_DIVIDER);
  add("Select &All", FL_CTRL + 'a', MenuCommand(this, kSelectAll), docFlags);
  add("&Deselect", FL_CTRL + FL_SHIFT + 'a', MenuCommand(this, kDeselect), docFlags | FL_MENU_DIVIDER);
  add("Sort Lines into &Layers", 0, MenuCommand(this, kSortIntoLayers), docFlags);
  add("&Heal Dieline", 0, MenuCommand(this, kHealDieline), docFlags);
  endMenu();

  submenu("&View");
  add("&Fit to Window", FL_CTRL + '0', MenuCommand(this, kFit), docFlags);
  add("Zoom &In", FL_CTRL + '=', MenuCommand(this, kZoomIn), docFlags);
  add("Zoom &Out", FL_CTRL + '-', MenuCommand(this, kZoomOut), docFlags);
  endMenu();

  // The host's palette group with what the plug-in put into it.
  MenuSuite& menus = app_.Bench().Menus();
  const int hostVersion = app_.Bench().Host().Options().hostVersion;
  std::function<void(const HostMenuGroup*)> addGroup = [&](const HostMenuGroup* group) {
    for (HostMenuItem* item : menus.ItemsOf(group)) {
      if (item->IsSeparator()) {
        divider();
        continue;
      }
      if (item->submenu) {
        submenu(PlainLabel(item->text), item->enabled ? 0 : FL_MENU_INACTIVE);
        addGroup(item->submenu);
        endMenu();
        continue;
      }
      add(PlainLabel(item->text), 0, MenuCommand(this, kPluginItem, item),
          FL_MENU_TOGGLE | (item->checked ? FL_MENU_VALUE : 0) | (item->enabled ? 0 : FL_MENU_INACTIVE));
    }
  };
  if (const HostMenuGroup* palettes = menus.FindGroup(MenuSuite::PaletteGroupName(hostVersion))) {
    submenu(PlainLabel(palettes->name));
    addGroup(palettes);
    endMenu();
  }

  submenu("&Help");
  add("About the Plug-ins...", 0, MenuCommand(this, kAbout), 0);
  endMenu();
  endMenu();

  menuBar_->menu(items.data());
  // Moving keeps the buffers, so the menu bar's pointers stay good.
  menuItems_ = std::move(items);
  menuLabels_ = std::move(labels);
  menuCommands_ = std::move(commands);
  menuBar_->redraw();
}

void MainWindow::CommandCallback(Fl_Widget*, void* data) {
  const MenuCommand command = *static_cast<MenuCommand*>(data);  // the menus may be rebuilt meanwhile
  GuiApp& app = command.window->app_;
  DocumentCanvas* canvas = command.window->Canvas();
  switch (command.command) {
    case kNew: app.NewDocument(); break;
    case kOpen: app.ChooseAndOpen(); break;
    case kOpenRecent: app.OpenDocument(command.recent); break;
    case kSaveAs: app.SaveAs(); break;
    case kExport: app.Export(); break;
    case kExportModel: app.ExportModel(); break;
    case kExportAnimation: app.ExportAnimation(); break;
    case kClose: app.CloseDocument(); break;
    case kQuit: app.Quit(); break;
    case kUndo: app.Undo(); break;
    case kRedo: app.Redo(); break;
    case kSelectAll: app.SelectAll(true); app.DocumentEdited(); break;
    case kDeselect: app.SelectAll(false); app.DocumentEdited(); break;
    case kSortIntoLayers: app.SortIntoLayers(); app.DocumentEdited(); break;
    case kHealDieline: app.HealDieline(); app.DocumentEdited(); break;
    case kFit: if (canvas) canvas->FitToWindow(); break;
    case kZoomIn: if (canvas) canvas->ZoomBy(1.5, canvas->x() + canvas->w() / 2, canvas->y() + canvas->h() / 2); break;
    case kZoomOut: if (canvas) canvas->ZoomBy(1 / 1.5, canvas->x() + canvas->w() / 2, canvas->y() + canvas->h() / 2); break;
    case kPluginItem:
      if (app.Bench().Menus().Choose(command.item)) app.Say("the plug-in answered the menu command with an error");
      app.DocumentEdited();
      break;
    case kAbout:
      app.Bench().ShowAbout();
      app.DocumentEdited();
      break;
    default: break;
  }
}

// ---- Toolbox ------------------------------------------------------------------------

void MainWindow::SyncTools() {
  ToolSuite& tools = app_.Bench().Tools();
  const auto all = tools.Tools();
  if (all.size() != toolCount_) {
    toolCount_ = all.size();
    toolbox_->clear();
    toolbox_->begin();
    int y = toolbox_->y() + 4;
    for (HostTool* tool : all) {
      Fl_RGB_Image* icon = tool->iconId ? app_.Picture(tool->iconId, FL_BACKGROUND_COLOR, false) : nullptr;
      auto* button = new ToolButton(4, y, kToolboxWidth - 8, kToolboxWidth - 8, tool, icon);
      button->callback([](Fl_Widget* w, void* data) {
        auto* self = static_cast<MainWindow*>(data);
        HostTool* tool = static_cast<ToolButton*>(w)->Tool();
        if (self->app_.Bench().Tools().Select(tool)) self->app_.Say("the tool answered its selection with an error");
        self->app_.DocumentEdited();
      }, this);
      y += kToolboxWidth - 6;
    }
    toolbox_->end();
  }
  for (int i = 0; i < toolbox_->children(); i++) {
    auto* button = static_cast<ToolButton*>(toolbox_->child(i));
    const int on = button->Tool() == tools.Selected();
    if (button->value() != on) {
      button->value(on);
      button->redraw();
    }
  }
  toolbox_->redraw();
}

// ---- Document tabs ----------------------------------------------------------------------

void MainWindow::SyncTabs() {
  Application& docs = app_.Bench().App();
  std::vector<Document*> open;
  for (size_t i = 0; i < docs.DocumentCount(); i++) open.push_back(docs.DocumentAt(i));
  // Redrawn only when something changed: the tabs hold the canvas, whose
  // drawing costs as much as the document's art, and this runs on every timer.
  bool changed = false;
  if (open != tabDocs_) {
    changed = true;
    // Canvases of documents still open are kept with their zoom and pan.
    std::vector<Fl_Group*> groups;
    std::vector<DocumentCanvas*> canvases;
    for (Document* doc : open) {
      auto it = std::find(tabDocs_.begin(), tabDocs_.end(), doc);
      if (it != tabDocs_.end()) {
        groups.push_back(tabGroups_[size_t(it - tabDocs_.begin())]);
        canvases.push_back(canvases_[size_t(it - tabDocs_.begin())]);
        continue;
      }
      tabs_->begin();
      auto* group = new Fl_Group(tabs_->x(), tabs_->y() + 24, tabs_->w(), tabs_->h() - 24);
      auto* canvas = new DocumentCanvas(app_, doc, group->x(), group->y(), group->w(), group->h());
      group->end();
      group->resizable(canvas);
      tabs_->end();
      groups.push_back(group);
      canvases.push_back(canvas);
    }
    for (size_t i = 0; i < tabDocs_.size(); i++)
      if (std::find(open.begin(), open.end(), tabDocs_[i]) == open.end()) {
        tabs_->remove(tabGroups_[i]);
        Fl::delete_widget(tabGroups_[i]);
      }
    tabDocs_ = open;
    tabGroups_ = groups;
    canvases_ = canvases;
    // Children in document order.
    for (size_t i = 0; i < tabGroups_.size(); i++) tabs_->insert(*tabGroups_[i], (int)i);
  }
  for (size_t i = 0; i < tabDocs_.size(); i++) {
    const std::string& path = tabDocs_[i]->FilePath();
    const std::string name = path.empty() ? "Untitled" : std::filesystem::path(path).filename().string();
    if (!tabGroups_[i]->label() || PlainLabel(name) != tabGroups_[i]->label()) {
      tabGroups_[i]->copy_label(PlainLabel(name).c_str());
      changed = true;
    }
  }
  if (tabDocs_.empty()) {
    tabs_->hide();
    empty_->show();
  } else {
    empty_->hide();
    tabs_->show();
    for (size_t i = 0; i < tabDocs_.size(); i++)
      if (tabDocs_[i] == docs.CurrentDocument() && tabs_->value() != tabGroups_[i]) {
        tabs_->value(tabGroups_[i]);
        changed = true;
      }
  }
  if (changed) tabs_->redraw();
}

void MainWindow::TabCallback(Fl_Widget*, void* data) {
  auto* self = static_cast<MainWindow*>(data);
  Fl_Widget* shown = self->tabs_->value();
  for (size_t i = 0; i < self->tabGroups_.size(); i++)
    if (self->tabGroups_[i] == shown) self->app_.SetCurrentDocument(self->tabDocs_[i]);
}

}  // namespace vlhost::gui
