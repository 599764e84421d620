/*
 * Cuts the window into panels and leaves the rest to the documents. One PanelArea goes by
 * reference from panel to panel and each shown panel takes its strip from it, so the order of the
 * blocks is the layout: an earlier panel spans the space still free, a later one has to fit beside
 * it. Palette colours are converted before they become fills and borders. The tab strip and the
 * split pane hand back requests that are applied once their panel has been drawn.
 */
#include "window/frame_panels_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "window/document_view.h"
#include "tabs/split_pane_view.h"
#include "tabs/tab_strip_view.h"
#include "window/frame_logic.h"
#include "window/status_bar_view.h"
#include "core/theme.h"
#include "window/toolbar_view.h"
#include "window/sidebar_view.h"
#include "search/find_bar_view.h"
#include "window/command_registry.h"
#include "window/find.h"
#include "terminal/drawer_view.h"
#include "ui/panels.h"
#include "updater/update_view.h"
#include "window/update_actions.h"

namespace tarn {
namespace {

// Our palette colours are premultiplied; ImGui blends straight alpha.
ImVec4 straight(Rgba c) {
  // Dividing by alpha undoes the premultiplying, so alpha 0 has to leave first. A channel of 64 at
  // alpha 128 becomes 0.251 / 0.502 = 0.5; a channel larger than its alpha is held at 1.
  if (c.a == 0) return ImVec4(0, 0, 0, 0);
  float a = c.a / 255.0f;
  auto ch = [a](uint8_t v) { return std::min(1.0f, v / 255.0f / a); };
  return ImVec4(ch(c.r), ch(c.g), ch(c.b), a);
}

// The status bar and the tab strip are the window colour at 90% and 80% over near black (the
// window's clear colour once); as opaque fills they keep that shade whatever lies beneath.
Rgba over_near_black(Rgba c) {
  // The colour is premultiplied, so the backdrop's share is simply added: 25.5 times what alpha
  // leaves over. The 0.5 rounds, as the cast truncates: 40 at alpha 204 gives 40 + 5.1 + 0.5,
  // stored as 45.
  const float keep = 1.0f - c.a / 255.0f;
  auto ch = [keep](uint8_t v) { return static_cast<uint8_t>(std::min(255.0f, v + 25.5f * keep + 0.5f)); };
  return Rgba{ch(c.r), ch(c.g), ch(c.b), 255};
}

PanelFrame themed_frame(const ThemePalette& p, Rgba fill, PanelMargins margin) {
  PanelFrame f;
  f.fill = straight(fill);
  f.border = straight(scale_color(p.extreme_bg, 0.4f));
  f.margin = margin;
  return f;
}

// The toolkit's plain panel frame: the panel colour, small margins, a line along the inner edge.
PanelFrame default_frame(const ThemePalette& p) {
  PanelFrame f;
  f.fill = straight(p.panel);
  f.edge_line = straight(scale_color(p.extreme_bg, 0.4f));
  f.margin = PanelMargins{8, 8, 2, 2};
  return f;
}

struct BannerLook {
  Rgba fill;
  Rgba border;
};

void draw_update_banner(AppState& app, PanelArea& area) {
  if (app.updater.banner_dismissed) return;
  // The look and the body both read this one copy, so they agree on the state even when acting on
  // a request replaces app.updater.status.
  UpdateState state = clone_update_state(app.updater.status);
  BannerLook look;
  if (std::holds_alternative<UpdateAvailable>(state)) look = {rgb(0x212c42), rgb(0x61afef)};
  else if (std::holds_alternative<UpdateDownloading>(state)) look = {rgb(0x282c34), rgb(0xe5c07b)};
  else if (std::holds_alternative<UpdateReady>(state)) look = {rgb(0x1e3228), rgb(0x98c379)};
  else return;
  PanelLayout layout;
  layout.id = "update_banner##panel";
  layout.side = PanelSide::Top;
  layout.frame.fill = straight(look.fill);
  layout.frame.border = straight(look.border);
  layout.frame.margin = PanelMargins{12, 12, 6, 6};
  show_panel(area, layout, [&] {
    if (std::holds_alternative<UpdateAvailable>(state)) act_on_update_request(app, update_available_banner(state));
    else if (std::holds_alternative<UpdateDownloading>(state)) act_on_update_request(app, update_downloading_banner());
    else act_on_update_request(app, update_ready_banner());
  });
}

void draw_central_area(AppState& app, PanelArea& area, const ThemePalette& p, FrameInput& input) {
  // The largest area shows the window's clear colour (window_clear_color) instead of being
  // painted over it.
  PanelFrame central;
  central.fill = ImVec4(0, 0, 0, 0);
  central.margin = PanelMargins{8, 8, 8, 8};
  show_central_panel(area, "central##panel", central, [&] {
    PanelArea inner = current_region_area();
    // Called before either pane is drawn: it moves the split pane off the active document, so the
    // two document_view calls below get different ids.
    if (std::optional<DocumentId> shown = correct_split_document(app)) {
      const float avail = inner.width();
      PanelLayout layout;
      layout.id = "split_pane##panel";
      layout.side = PanelSide::Right;
      layout.frame = default_frame(p);
      layout.frame.fill = ImVec4(0, 0, 0, 0);  // the clear colour already
      layout.resizable = true;
      layout.min_size = 180.0f;
      // The floor keeps this limit from falling below min_size, which the std::clamp below
      // requires. A width of 300 gives 180 instead of 120, and the default of 146 is raised to
      // 180; a width of 1008 gives a default of 500.
      layout.max_size = std::max(avail - 180.0f, 180.0f);
      layout.default_size = std::clamp((avail - 8.0f) / 2.0f, layout.min_size, layout.max_size);
      bool split_close_requested = false;
      show_panel(inner, layout, [&] {
        const Document* doc = find_document(app, *shown);
        if (!doc) return;
        split_pane_header(app.documents, app.active().id, *doc, app.layout.split_document, split_close_requested);
        ImGui::Separator();
        document_view(app, *shown, input);
      });
      // Applied after the pane is drawn, so this frame finishes with the layout it began.
      if (split_close_requested) app.layout.split_view = false;
    }
    PanelFrame plain;
    plain.margin = PanelMargins{0, 0, 0, 0};
    show_central_panel(inner, "document##pane", plain,
                       [&] { document_view(app, app.active().id, input); });
  });
}

}  // namespace

ImVec4 window_clear_color(const AppState& app) {
  ImVec4 c = straight(theme_palette(app.settings.theme).panel);
  // straight() has already divided alpha out of the channels; forcing it to 1 makes the clear
  // opaque even for a translucent panel colour.
  c.w = 1.0f;
  return c;
}

void draw_frame_panels(AppState& app, FrameInput& input) {
  // Copied once, so the frames built here share one theme even if a panel's body changes the
  // setting.
  const ThemePalette p = theme_palette(app.settings.theme);
  PanelArea area = viewport_area();

  if (app.terminal.visible) {
    PanelLayout layout;
    layout.id = "drawer##panel";
    layout.side = PanelSide::Bottom;
    layout.frame = themed_frame(p, p.window, PanelMargins{10, 10, 6, 6});
    layout.resizable = true;
    layout.min_size = 120.0f;
    layout.max_size = 600.0f;
    // A saved height outside the range is pulled in: 40 becomes 120 and 900 becomes 600.
    layout.default_size = std::clamp(app.terminal.height, 120.0f, 600.0f);
    show_panel(area, layout, [&] {
      DrawerFrame frame;
      frame.terminal.panel = &app.terminal;
      frame.terminal.tasks = &app.tasks;
      frame.terminal.root = &app.root;
      frame.terminal.input = &input;
      frame.terminal.focused_widget = &app.ui.focused_widget;
      frame.terminal.holds_keys = std::holds_alternative<TerminalHolder>(app.ui.keyboard_holder);
      frame.tab = &app.layout.drawer_tab;
      frame.logs = &app.git_panel.logs;
      frame.close_hover = with_keys(app, "Close Panel", "view.toggle_terminal");
      frame.clear_hover = with_keys(app, "Clear terminal screen", "terminal.clear");
      if (auto status = drawer_body(frame)) app.status_message = *status;
    });
  }
  {
    // Cut after the drawer from the same side, so it sits above the drawer, not below it.
    PanelLayout layout;
    layout.id = "status_bar##panel";
    layout.side = PanelSide::Bottom;
    layout.frame = themed_frame(p, over_near_black(scale_color(p.window, 0.9f)), PanelMargins{12, 12, 5, 5});
    show_panel(area, layout, [&] { status_bar(app, input); });
  }
  {
    PanelLayout layout;
    layout.id = "toolbar##panel";
    layout.side = PanelSide::Top;
    layout.frame = themed_frame(p, p.window, PanelMargins{10, 10, 6, 6});
    show_panel(area, layout, [&] { toolbar_panel(app, input); });
  }
  if (app.layout.sidebar_visible) {
    PanelLayout layout;
    layout.id = "sidebar##panel";
    layout.side = PanelSide::Left;
    layout.frame = themed_frame(p, p.window, PanelMargins{10, 10, 8, 8});
    layout.resizable = true;
    layout.min_size = 140.0f;
    layout.max_size = 600.0f;
    layout.default_size = std::clamp(app.layout.sidebar_width, 140.0f, 600.0f);
    // show_panel takes the sidebar's strip out of `area`, so the area it was laid out in is kept
    // for remembered_panel_size.
    const PanelArea before = area;
    show_panel(area, layout, [&] { sidebar_panel(app, input); });
    // What is saved is the width the user gave the sidebar, in the whole points ImGui draws it
    // with, so a restart shows the same width. A window too narrow for it draws it narrower
    // and leaves the width alone.
    app.layout.sidebar_width = std::floor(remembered_panel_size(before, layout));
  }
  {
    PanelLayout layout;
    layout.id = "tab_strip##panel";
    layout.side = PanelSide::Top;
    layout.frame = themed_frame(p, over_near_black(scale_color(p.window, 0.8f)), PanelMargins{8, 8, 4, 0});
    // Only collected while the strip draws; carrying them out inside the body could change
    // app.documents under the strip.
    TabStripRequests requests;
    show_panel(area, layout, [&] {
      requests = tab_strip(TabStripContext{app.documents, app.active_document, app.ui.key_map, tab_strip_hints(app)});
    });
    carry_out_tab_strip_requests(app, requests);
  }
  // By now the sidebar and tab strip are cut, so the banner lies under the tabs and beside the
  // sidebar.
  draw_update_banner(app, area);
  if (app.find.bar_visible) {
    PanelLayout layout;
    layout.id = "find_bar##panel";
    layout.side = PanelSide::Bottom;
    layout.frame = default_frame(p);
    show_panel(area, layout, [&] {
      FindBarRequests requests;
      find_replace_bar(app.find, find_bar_target(app), input, requests);
      // Runs before the central area is drawn, so the documents show what it changes in the same
      // frame.
      act_on_find_bar(app, requests);
    });
  }
  // Has to stay last: it fills whatever the panels above have left of `area`.
  draw_central_area(app, area, p, input);
}

}  // namespace tarn
