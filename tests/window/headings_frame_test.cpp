// Headings of the About and settings windows are drawn in the heading font, taller than the
// body text around them: measured on the glyph quads the frame really drew.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/headless.h"
#include "support/fixtures.h"
#include "support/glyph_quads.h"

namespace tarn::test {
namespace {

// The height of `letter` as drawn in the run of glyphs spelling `text`; 0 when not there.
float letter_height(const std::vector<DrawnGlyph>& run, const std::string& text, char letter) {
  std::string letters;
  for (char c : text)
    if (c != ' ') letters.push_back(c);
  for (size_t i = 0; i < run.size() && i < letters.size(); ++i)
    if (letters[i] == letter) return run[i].height();
  return 0;
}

TEST(Headings, AreTallerThanBodyTextInAboutAndSettings) {
  struct Case {
    bool about;  // else the settings window
    const char* heading;
    const char* body;
  };
  const Case cases[] = {
      {true, "Tarn", "A powerful editor. Without the clutter."},
      {false, "Editor Preferences", "Enable word wrap"},
      {false, "Updates", "Automatically check for updates on startup"},
      {false, "About Tarn", "Automatically check for updates on startup"},
  };
  for (const Case& c : cases) {
    AppState app = make_test_app();
    HeadlessUi ui{1100, 900};
    ui.attach(app);
    app.windows.about_open = c.about;
    app.windows.settings_open = !c.about;
    for (int i = 0; i < 3; ++i) ui.frame(app);
    // The window's content only (its title "About Tarn" is no heading).
    ImGuiWindow* window = ImGui::FindWindowByName(c.about ? "###about" : "###settings");
    ASSERT_NE(window, nullptr);
    std::vector<DrawnGlyph> glyphs;
    for (const DrawnGlyph& g : drawn_glyphs())
      if (g.list == window->DrawList && g.min.y >= window->InnerRect.Min.y) glyphs.push_back(g);
    const std::vector<DrawnGlyph> heading = find_drawn_text(glyphs, c.heading);
    const std::vector<DrawnGlyph> body = find_drawn_text(glyphs, c.body);
    ASSERT_FALSE(heading.empty()) << c.heading << " is not drawn";
    ASSERT_FALSE(body.empty()) << c.body << " is not drawn";
    // The same letter in both, so that only the size differs.
    const std::string body_text = c.body;
    char letter = 0;
    for (char ch : std::string(c.heading))
      if (ch != ' ' && body_text.find(ch) != std::string::npos) {
        letter = ch;
        break;
      }
    ASSERT_NE(letter, 0) << c.heading;
    const float heading_h = letter_height(heading, c.heading, letter);
    const float body_h = letter_height(body, c.body, letter);
    EXPECT_GT(heading_h, body_h * 1.2f) << c.heading << " '" << letter << "': " << heading_h << " vs " << body_h;
    EXPECT_GT(heading.front().font->FontSize, body.front().font->FontSize) << c.heading;
  }
}

}  // namespace
}  // namespace tarn::test
