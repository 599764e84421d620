// The project's web addresses (set at build time: TARN_WEBSITE_URL, TARN_SOURCE_URL,
// TARN_RELEASES_URL, TARN_ISSUES_URL, TARN_LICENSE_URL) and the rows of the About link grid.
// No ImGui here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

struct ProjectLinks {
  std::string website;
  std::string source;
  std::string releases;
  std::string issues;
  std::string license;
};

// The addresses this build was configured with.
const ProjectLinks& project_links();

struct AboutLink {
  std::string label;  // "🌐 Website:"
  std::string text;   // what the hyperlink shows
  std::string url;    // what it opens
};

// The five rows: website (full address), source code and issue tracker (addresses without
// their scheme), releases ("Downloads & Release Notes"), licence ("MIT License").
std::vector<AboutLink> about_link_rows(const ProjectLinks& links = project_links());

// "https://host/path" → "host/path"; a text without "://" is returned unchanged.
std::string address_without_scheme(std::string_view url);

}  // namespace tarn
