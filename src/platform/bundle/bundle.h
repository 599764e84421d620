// Application bundles on this system: unpacking a zip archive, copying a bundle, starting a
// bundle as a new instance. macOS: ditto and open -n. Linux: unzip, a file-system copy, and
// the bundle's program (Contents/MacOS/<exe>) started directly. Argument vectors only: no
// character of a path can change what runs.
#pragma once
#include <filesystem>
#include <string>

#include "core/process.h"
#include "core/result.h"

namespace tarn {

// The name of the unpacking program, for "Failed to run {}: {}".
const char* unzip_program();
// Unpacks the zip `archive` into the existing `folder`. An error only when the program cannot
// be started; its exit status and error text are in the output.
Result<ProcessOutput> unpack_zip(const std::filesystem::path& archive, const std::filesystem::path& folder);
// Copies the bundle `from` to the new path `to` (which must not exist), modes kept.
Status copy_bundle(const std::filesystem::path& from, const std::filesystem::path& to);
// Starts `bundle` as a new instance; `executable` is its program's name in Contents/MacOS.
// Nothing waits for it.
Status open_bundle(const std::filesystem::path& bundle, const std::string& executable);

}  // namespace tarn
