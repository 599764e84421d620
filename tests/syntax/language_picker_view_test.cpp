/*
 * Drives the language picker through real ImGui frames without a screen, and checks its name
 * filter and what a pick does to the app. PickerHost draws the popup and passes a pick on to
 * apply_language_pick within the same frame. The filter text lives in the AppState, so it outlasts
 * the popup until a pick empties it. A test opens the popup with one frame, types or clicks, and
 * runs another frame before it looks at the result.
 */
#include "syntax/language_picker_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

#include "app/headless.h"
#include "core/lower_case.h"
#include "document/document_edit.h"
#include "syntax/language.h"
#include "window/app_state.h"
#include "support/scoped_locale.h"
#include "window/status_bar_actions.h"

namespace tarn {
namespace {

AppState app_with_document(std::optional<std::filesystem::path> path, std::string text, std::string language) {
  AppState app;
  Document doc = new_untitled_document();
  doc.path = std::move(path);
  set_document_text(doc, std::move(text));
  doc.language = std::move(language);
  app.documents.push_back(std::move(doc));
  return app;
}

// Draws the picker in a popup of a host window, as the status bar's menu does. Returns whether
// the popup was open this frame.
class PickerHost {
 public:
  PickerHost() = default;

  // Typed text is queued before NewFrame so that this same frame reads it. The frame that takes a
  // pick still returns true; the closing shows in the next one.
  bool frame(AppState& app, bool open_now = false, const char* typed = nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(ui_.width(), ui_.height());
    io.DeltaTime = 1.0f / 60.0f;
    if (typed) io.AddInputCharactersUTF8(typed);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("host");
    // ImGui derives a popup's id from the window it is opened in, so opening it must happen inside
    // "host", like BeginPopup.
    if (open_now) ImGui::OpenPopup("language");
    bool open = false;
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    if (ImGui::BeginPopup("language")) {
      open = true;
      if (auto pick = language_picker(app.windows.language_filter, app.active().language, &app.active(), input_))
        apply_language_pick(app, *pick);
      ImGui::EndPopup();
    }
    ImGui::End();
    ImGui::Render();
    return open;
  }

  // The top-left of the list's content, from the last frame.
  ImVec2 list_origin() const {
    for (ImGuiWindow* w : GImGui->Windows) {
      // ImGui puts the parent's name before a child window's own, so the name is searched for a
      // part. Active leaves out windows not drawn in the last frame.
      if (w->Active && std::strstr(w->Name, "##languages")) return w->DC.CursorStartPos;
    }
    ADD_FAILURE() << "the list is not drawn";
    return ImVec2(0, 0);
  }

  // Clicks the list's row `row` (-1: the "Auto-detect" button), over four frames.
  void click_row(AppState& app, int row) {
    ImVec2 origin = list_origin();
    float y = origin.y + ImGui::GetFrameHeight() / 2;
    // Rows start below the button, and the half aims at a row's middle: row 2 is the button's
    // height plus 2.5 lines down. Nothing scrolls, so the row must be in view.
    if (row >= 0) y = origin.y + ImGui::GetFrameHeightWithSpacing() + (static_cast<float>(row) + 0.5f) * ImGui::GetTextLineHeightWithSpacing();
    ui_.mouse_move(origin.x + 20, y);
    frame(app);  // a popup is measured, hidden, in its first frame; hovering needs it shown
    frame(app);
    ui_.mouse_button(0, true);
    frame(app);
    // The release is only queued. The caller must run one more frame, the fourth, for the click to
    // count.
    ui_.mouse_button(0, false);
  }

  HeadlessUi ui_;
  FrameInput input_;
};

TEST(LanguagePicker, FilterIsCaselessAndKeepsTheListOrder) {
  auto shown = filter_language_names("SCRI");
  ASSERT_FALSE(shown.empty());
  size_t expected = 0;
  for (const auto& name : language_names()) {
    if (lower_case(name).find("scri") != std::string::npos) {
      ASSERT_LT(expected, shown.size());
      // Each matching name must be the next one shown, which checks the order; the count compared
      // after the loop rules out extra entries.
      EXPECT_EQ(*shown[expected++], name);
    }
  }
  EXPECT_EQ(expected, shown.size());
  // Named outright, because the loop above would also pass if lower_case went wrong in the same
  // way on both sides.
  for (const char* name : {"JavaScript", "TypeScript", "CoffeeScript", "PostScript"}) {
    EXPECT_NE(std::find_if(shown.begin(), shown.end(), [&](const std::string* s) { return *s == name; }), shown.end())
        << name;
  }
  EXPECT_EQ(filter_language_names("").size(), language_names().size());
  EXPECT_TRUE(filter_language_names("no language is called this").empty());
}

TEST(LanguagePicker, TypingFiltersAndTheFilterSurvivesClosing) {
  PickerHost host;
  AppState app = app_with_document(std::nullopt, "x", "Plain Text");
  ASSERT_TRUE(host.frame(app, true));
  ASSERT_TRUE(host.frame(app));  // the field takes focus
  // Typing over two frames shows that the field keeps focus and appends: "SC" and "RI" give
  // "SCRI", in the case typed.
  host.frame(app, false, "SC");
  host.frame(app, false, "RI");
  EXPECT_EQ(app.windows.language_filter, "SCRI");
  // Closed without a pick: the filter stays for the next opening.
  ImGui::NewFrame();
  ImGui::Render();
  EXPECT_EQ(app.windows.language_filter, "SCRI");
  EXPECT_EQ(app.active().language, "Plain Text");
}

// Under a Turkish locale "I" lowers to a dotless "ı" by that language's rules; the filter keeps
// to its own rule, so "INI" and "ini" both find the INI files' language.
TEST(LanguagePicker, TheFilterIgnoresTheUsersLocale) {
  const auto& names = language_names();
  const auto ini = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("INI", 0) == 0; });
  ASSERT_NE(ini, names.end()) << "no INI language in the catalogue";
  test::ScopedUserLocale turkish("tr_TR", "tr_TR.UTF-8");
  for (const char* query : {"INI", "ini", "Ini"}) {
    SCOPED_TRACE(query);
    const auto shown = filter_language_names(query);
    // Compares addresses, not text: the filter returns pointers to the catalogue's own strings.
    EXPECT_NE(std::find(shown.begin(), shown.end(), &*ini), shown.end());
  }
}

TEST(LanguagePicker, PickingANameSetsItEmptiesTheFilterAndCloses) {
  PickerHost host;
  AppState app = app_with_document(std::filesystem::path("/tmp/notes.txt"), "{}", "Plain Text");
  // Set before opening, so that JSON is row 0 for the click; the asserts below confirm it.
  app.windows.language_filter = "json";
  ASSERT_TRUE(host.frame(app, true));
  auto shown = filter_language_names("json");
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(*shown[0], "JSON");
  host.click_row(app, 0);
  host.frame(app);
  EXPECT_EQ(app.active().language, "JSON");
  EXPECT_EQ(app.windows.language_filter, "");
  EXPECT_FALSE(host.frame(app)) << "the menu closes after a pick";
  EXPECT_EQ(app.active().text, "{}");
}

TEST(LanguagePicker, AutoDetectUsesPathAndFirstLine) {
  PickerHost host;
  AppState app = app_with_document(std::nullopt, "#!/usr/bin/env python3\nprint(1)\n", "Plain Text");
  app.windows.language_filter = "ruby";
  ASSERT_TRUE(host.frame(app, true));
  host.click_row(app, -1);
  host.frame(app);
  EXPECT_EQ(app.active().language, "Python");
  EXPECT_EQ(app.windows.language_filter, "");

  app.active().language = "Plain Text";
  set_document_text(app.active(), "plain words");
  ASSERT_TRUE(host.frame(app, true));
  host.click_row(app, -1);
  host.frame(app);
  EXPECT_EQ(app.active().language, "Plain Text");
}

TEST(LanguagePicker, PickingTheCurrentLanguageAgainStillCloses) {
  AppState app = app_with_document(std::nullopt, "", "Rust");
  app.windows.language_filter = "rust";
  // First without any window: a pick that changes nothing must still empty the filter. The second
  // half checks that the menu closes too.
  apply_language_pick(app, "Rust");
  EXPECT_EQ(app.active().language, "Rust");
  EXPECT_EQ(app.windows.language_filter, "");

  PickerHost host;
  app.windows.language_filter = "Rust";
  ASSERT_TRUE(host.frame(app, true));
  host.click_row(app, 0);
  host.frame(app);
  EXPECT_EQ(app.active().language, "Rust");
  EXPECT_FALSE(host.frame(app));
}

}  // namespace
}  // namespace tarn
