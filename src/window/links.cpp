/*
 * Supplies the project's addresses and the rows that show them in the About window. Each address
 * is a macro the build may define, with a fallback here; the rows pair a label and a shown text
 * with the address to open.
 */
#include "window/links.h"

// The build passes the addresses in (see the end of CMakeLists.txt); these keep a build
// without them compiling.
#ifndef TARN_WEBSITE_URL
#define TARN_WEBSITE_URL "https://tarn-editor.org"
#endif
#ifndef TARN_SOURCE_URL
#define TARN_SOURCE_URL "https://github.com/tarn-editor/tarn"
#endif
#ifndef TARN_RELEASES_URL
// Joined to the source address by literal concatenation, so a build that sets only TARN_SOURCE_URL
// moves this fallback too; that macro must be a string literal.
#define TARN_RELEASES_URL TARN_SOURCE_URL "/releases"
#endif
#ifndef TARN_ISSUES_URL
#define TARN_ISSUES_URL TARN_SOURCE_URL "/issues"
#endif
#ifndef TARN_LICENSE_URL
#define TARN_LICENSE_URL TARN_SOURCE_URL "/blob/main/LICENSE"
#endif

namespace tarn {

const ProjectLinks& project_links() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const ProjectLinks links{TARN_WEBSITE_URL, TARN_SOURCE_URL, TARN_RELEASES_URL, TARN_ISSUES_URL,
                                  TARN_LICENSE_URL};
  return links;
}

std::vector<AboutLink> about_link_rows(const ProjectLinks& links) {
  return {
      {"\U0001F310 Website:", links.website, links.website},
      {"\U0001F4E6 Source Code:", address_without_scheme(links.source), links.source},
      {"\U0001F680 Releases:", "Downloads & Release Notes", links.releases},
      {"\U0001F41B Report Issue:", address_without_scheme(links.issues), links.issues},
      {"\U0001F4DC License:", "MIT License", links.license},
  };
}

std::string address_without_scheme(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::string(url);
  return std::string(url.substr(sep + 3));
}

}  // namespace tarn
