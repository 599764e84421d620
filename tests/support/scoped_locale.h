// A user's locale for one scope: ICU's default locale (which ICU takes from LANG / LC_ALL at a
// process's first use, and uses wherever a caller names no locale) and, when the system has
// that locale installed, the C and C++ global locales too. Restores all three afterwards.
#pragma once
#include <unicode/locid.h>

#include <clocale>
#include <locale>
#include <string>

namespace tarn::test {

class ScopedUserLocale {
 public:
  // `icu_id` like "tr_TR"; `posix_name` like "tr_TR.UTF-8".
  ScopedUserLocale(const char* icu_id, const char* posix_name)
      : icu_saved_(icu::Locale::getDefault()), c_saved_(std::setlocale(LC_ALL, nullptr)), cpp_saved_() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(icu_id), status);
    if (std::setlocale(LC_ALL, posix_name)) {
      try {
        std::locale::global(std::locale(posix_name));
      } catch (const std::runtime_error&) {
      }
    }
  }
  ~ScopedUserLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu_saved_, status);
    std::locale::global(cpp_saved_);
    std::setlocale(LC_ALL, c_saved_.c_str());
  }
  ScopedUserLocale(const ScopedUserLocale&) = delete;
  ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

 private:
  icu::Locale icu_saved_;
  std::string c_saved_;
  std::locale cpp_saved_;
};

}  // namespace tarn::test
