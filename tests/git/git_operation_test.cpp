// What the git panel is given to show while one of the user's git operations runs.
#include "git/git_operation.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using namespace std::chrono_literals;

TEST(GitOperationProgress, LabelSecondsAndStoppingApart) {
  EXPECT_EQ(git_operation_progress(GitOperation::SwitchBranch, 900ms, false),
            (GitOperationProgress{"Switching branch\u2026", "", false}));
  EXPECT_EQ(git_operation_progress(GitOperation::SwitchBranch, 12700ms, false),
            (GitOperationProgress{"Switching branch\u2026", "12 s", false}));
  EXPECT_EQ(git_operation_progress(GitOperation::Push, 75s, true),
            (GitOperationProgress{"Pushing\u2026", "75 s", true}));
}

}  // namespace
}  // namespace tarn
