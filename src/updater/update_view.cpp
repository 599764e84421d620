// FIXME(updater step): the banners' actions come with the updater step.
#include "updater/update_view.h"

#include <imgui.h>

#include "updater/update_check.h"

namespace tarn {

void update_available_banner(AppState& app) {
  if (const auto* a = std::get_if<UpdateAvailable>(&app.updater.status))
    ImGui::Text("Version %s is available", a->info.version.c_str());
}
void update_downloading_banner() { ImGui::TextUnformatted("Downloading update\xE2\x80\xA6"); }
void update_ready_banner(AppState&) { ImGui::TextUnformatted("Update ready"); }
void updates_settings_section(AppState& app) {
  if (ImGui::Button("\xE2\x9F\xB3 Check for Updates")) start_update_check(app.updater);
}
void update_status_row(AppState& app) {
  if (ImGui::Button("\xE2\x9F\xB3 Check for Updates")) start_update_check(app.updater);
}

}  // namespace tarn
