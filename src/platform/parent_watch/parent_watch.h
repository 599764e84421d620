// A helper process of the editor (tarn-decode) ends as soon as the editor does, however the
// editor ended (a crash, a kill, its own fast exit), instead of decoding on for nobody until a
// write fails or a time limit strikes. The watch costs no wake-ups while the parent lives.
#pragma once

namespace tarn {

// Call once, early in the helper's main(): from then on the process ends (exit status 1, no
// exit handlers) when the process that started it ends. A process whose parent has already
// gone ends at once.
void end_when_parent_ends();

}  // namespace tarn
