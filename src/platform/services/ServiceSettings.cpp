/*
 * Reads the optional settings file whole, then applies its fields one by one over the values
 * already in the settings. A bad field does not stop the rest: the good ones take effect even when
 * the result is false. Unknown keys are ignored, and the error text is written only on failure.
 */
#include "platform/services/ServiceSettings.h"

#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

namespace tb {

bool ParseServiceSettings(std::string_view text, std::string_view fileName, ServiceSettings& settings,
                          std::string& error) {
  const std::string file(fileName);
  // The last argument turns parse exceptions off; bad syntax comes back as a discarded value
  // instead.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    error = file + ": not valid JSON";
    return false;
  }
  if (!root.is_object()) {
    error = file + ": expected an object of settings";
    return false;
  }
  std::string problems;
  // Collects every bad field into one message, separated by "; ", so a single run reports them
  // all.
  auto note = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  auto text_field = [&](const char* key, std::string& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      note(std::string("field \"") + key + "\": expected text");
  };
  text_field("termsAddress", settings.termsAddress);
  text_field("privacyAddress", settings.privacyAddress);
  text_field("supportEmail", settings.supportEmail);
  text_field("appMarketAddress", settings.appMarketAddress);
  text_field("applicationId", settings.applicationId);
  text_field("adApplicationKey", settings.adApplicationKey);
  if (auto it = root.find("adMode"); it != root.end()) {
    // A value that is not text and an unknown name both end up as none, and so share one message.
    const auto mode = it->is_string() ? AdModeFromName(it->get<std::string>()) : std::nullopt;
    if (mode)
      settings.adMode = *mode;
    else
      note("field \"adMode\": expected \"normal\", \"never\" or \"instant\"");
  }
  if (problems.empty()) return true;
  error = file + ": " + problems;
  return false;
}

bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& settings, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = file.string() + ": cannot be opened";
    return false;
  }
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return ParseServiceSettings(text, file.string(), settings, error);
}

}  // namespace tb
