// The addresses and keys of the outside services. Defaults suit a local build of Tillbrook; an
// optional JSON file can override any of them, and the app can set them directly.
//
//   { "termsAddress": "...", "privacyAddress": "...", "supportEmail": "...",
//     "appMarketAddress": "...", "applicationId": "...", "adApplicationKey": "...",
//     "adMode": "normal" | "never" | "instant" }
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/RewardedAds.h"

namespace tb {

struct ServiceSettings {
  std::string termsAddress = "https://tillbrook.example/terms";
  std::string privacyAddress = "https://tillbrook.example/privacy";
  std::string supportEmail = "support@tillbrook.example";
  // The game's page in the app market is this address followed by applicationId.
  std::string appMarketAddress = "https://market.tillbrook.example/details?id=";
  std::string applicationId = "example.tillbrook";
  std::string adApplicationKey = "tillbrook-house-ads";
  AdMode adMode = AdMode::Normal;
};

// Applies the fields found in the file to `settings`. A missing file is no error (true). A file or
// field that cannot be read leaves those values as they were and returns false with `error` naming
// the file and field. Never throws.
bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& settings, std::string& error);
bool ParseServiceSettings(std::string_view text, std::string_view fileName, ServiceSettings& settings,
                          std::string& error);

}  // namespace tb
