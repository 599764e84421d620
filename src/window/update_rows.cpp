/*
 * Translates an update state into a plain description of one row, in a short wording for About and
 * a longer one for Settings. Each branch fills only the fields its state needs; the others keep
 * their defaults, which mean no spinner, no text and no request.
 */
#include "window/update_rows.h"

#include "updater/update_address.h"

namespace tarn {

UpdateRowItems update_row_items(const UpdateState& state, UpdateRowForm form) {
  const bool about = form == UpdateRowForm::About;
  UpdateRowItems row;
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        // The branches must be if constexpr: the lambda is compiled once per state type, and
        // members such as s.info do not exist in all of them.
        if constexpr (std::is_same_v<S, UpdateIdle>) {
          row.button = "\u27F3 Check for Updates";
          row.request = UpdateRequest::Check;
        } else if constexpr (std::is_same_v<S, UpdateChecking>) {
          row.spinner = true;
          row.label = about ? "Checking\u2026" : "Checking " + update_host() + " for updates\u2026";
        } else if constexpr (std::is_same_v<S, UpdateUpToDate>) {
          row.color = COLOR_SUCCESS;
          row.label = about ? "\u2713 Up to date" : "\u2713 You're on the latest version!";
          // About shows the label alone here, so request stays None.
          if (!about) {
            row.button = "Check Again";
            row.small = true;
            row.request = UpdateRequest::Check;
          }
        } else if constexpr (std::is_same_v<S, UpdateAvailable>) {
          row.color = COLOR_INFO;
          row.label = about ? "\U0001F680 v" + s.info.version + " available"
                            : "\U0001F680 Version " + s.info.version + " available!";
          row.button = about ? "\u26A1 Update" : "\u26A1 Download & Update";
          row.request = UpdateRequest::Download;
        } else if constexpr (std::is_same_v<S, UpdateDownloading>) {
          row.spinner = true;
          row.label = about ? "Downloading\u2026" : "Downloading update\u2026";
          if (!about) row.color = COLOR_WARNING;
          // A download that hangs can be left.
          row.button = "Cancel";
          row.small = true;
          row.request = UpdateRequest::CancelDownload;
        } else if constexpr (std::is_same_v<S, UpdateReady>) {
          // In About the button's own text says enough, so the label stays empty.
          if (!about) {
            row.label = "\u2705 Update downloaded!";
            row.color = COLOR_SUCCESS;
          }
          row.button = about ? "\U0001F504 Restart to Update" : "\U0001F504 Restart & Apply";
          row.request = UpdateRequest::Install;
        } else if constexpr (std::is_same_v<S, UpdateError>) {
          row.color = COLOR_ERROR;
          // For the text "timeout", Settings shows it in the label, while About shows "Check
          // failed" and puts "timeout" in the hover text.
          row.label = about ? "\u26A0 Check failed" : "\u26A0 " + s.text;
          if (about) row.hover = s.text;
          row.button = "Retry";
          row.small = true;
          // A failed install also ends in this state (apply_update), and Retry then begins again
          // with a check.
          row.request = UpdateRequest::Check;
        }
      },
      state);
  return row;
}

}  // namespace tarn
