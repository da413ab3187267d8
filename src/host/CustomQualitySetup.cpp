/*
 * Merges the scene's memory thresholds with the project's, sorts them and applies the entry that
 * fits the device. The first OnStart in the process claims the static used flag and registers for
 * the end of configuration parsing; that callback runs StartCustomQuality, which leads through
 * Calculate to SetLevel. Calculate needs the list in ascending order of ram, which the sort before
 * it provides. The text gathered on the way is what OnGui draws in debug builds.
 */
#include "host/CustomQualitySetup.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/ZQParseJsonConfig.hpp"
#include "config/ZQProjectInfo.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/gui/GUISkin.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Quality.hpp"
#include "engine/platform/Screen.hpp"

namespace CustomQualitySetup {

using ZQConfigsParser::ZQParseJsonConfig;

void CustomQualitySetup::BindFields(engine::FieldBinder& b) {
  b.Field("CustomMode", CustomMode);
  // [{"ram": 2048, "qualityLevel": 1, "overrideMasterTextureLevel": 1}, ...]
  b.Custom("customQualitySettings", [this](const nlohmann::json& json, std::string& error) {
    constexpr const char* kExpected =
        "expected an array of {\"ram\": int, \"qualityLevel\": int, "
        "\"overrideMasterTextureLevel\": int}";
    if (!json.is_array()) {
      error = kExpected;
      return false;
    }
    // Entries are collected aside, so an error halfway leaves the current list as it was.
    std::vector<CustomQualitySetting> entries;
    for (const auto& item : json) {
      if (!item.is_object()) {
        error = kExpected;
        return false;
      }
      // A key absent from the item keeps its default of 0.
      CustomQualitySetting entry;
      for (const auto& [key, value] : item.items()) {
        int* target = key == "ram"                          ? &entry.ram
                      : key == "qualityLevel"               ? &entry.qualityLevel
                      : key == "overrideMasterTextureLevel" ? &entry.overrideMasterTextureLevel
                                                            : nullptr;
        // Refuses unknown keys, non-integers and numbers outside int: 3000000000 changes when cast
        // to int, so the comparison fails.
        if (target == nullptr || !value.is_number_integer() ||
            value.get<long long>() != static_cast<int>(value.get<long long>())) {
          error = kExpected;
          return false;
        }
        *target = value.get<int>();
      }
      entries.push_back(entry);
    }
    customQualitySettings = std::move(entries);
    return true;
  });
}

void CustomQualitySetup::OnStart() {
  // Under the host the hosted value replaces the scene's, once, at start; later changes of
  // ccCustomMode do not reach this component.
  if (customCodeEnable) CustomMode = ccCustomMode;
  if (used) {
    engine::Destroy(&sceneObject());
    return;
  }
  engine::DontDestroyOnLoad(&sceneObject());
  used = true;
  if (!ZQParseJsonConfig::instance)
    engine::SceneObject::Create("ZQConfigsParser")->AddComponent<ZQParseJsonConfig>();
  // The Ref is tested when the callback runs, because the component may be gone by the time
  // parsing ends.
  ZQParseJsonConfig::isParseEnd([self = engine::Ref<CustomQualitySetup>(this)] {
    if (self) self->StartCustomQuality();
  });
}

void CustomQualitySetup::StartCustomQuality() {
  const ZQConfigsParser::ZQProjectInfo info;
  // Without project entries the scene's own entries are not applied either.
  if (info.customQualitySettings.empty()) return;
  for (const auto& entry : info.customQualitySettings) {
    customQualitySettings.push_back(
        CustomQualitySetting{entry.ram, entry.qualityLevel, entry.masterTextureLimit});
  }
  // Stable, so among equal ram values the scene's entries stay ahead of the project's, and
  // Calculate meets them first.
  std::stable_sort(customQualitySettings.begin(), customQualitySettings.end(),
                   [](const auto& a, const auto& b) { return a.ram < b.ram; });
  Calculate();
}

void CustomQualitySetup::Calculate() {
  const int memory = engine::Device::systemMemorySize();
  testInfo = "RAM: " + std::to_string(memory);
  const auto size = static_cast<int>(customQualitySettings.size());
  for (int i = 0; i < size; ++i) {
    // With thresholds 1024, 2048 and 4096, a device reporting 2048 gets index 2, since an equal
    // threshold does not count as above. One reporting 8192 falls through to SetLevel(3).
    if (customQualitySettings[i].ram > memory) {
      SetLevel(i);
      return;
    }
  }
  SetLevel(size);
}

void CustomQualitySetup::SetLevel(int index) {
  // Appends to the text that Calculate has just restarted, and does so before clamping: index 3 of
  // three entries is reported as 3 but applies entry 2.
  testInfo += " Level " + std::to_string(index);
  // An empty list has no entry to apply.
  if (customQualitySettings.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(customQualitySettings.size()) - 1);
  const auto& entry = customQualitySettings[static_cast<std::size_t>(index)];
  engine::Quality::SetQualityLevel(entry.qualityLevel, true);
  if (!CustomMode) engine::Quality::SetMasterTextureLimit(entry.overrideMasterTextureLevel);
}

void CustomQualitySetup::OnGui() {
  if (!engine::Application::isDebugBuild()) return;
  const auto w = static_cast<float>(engine::Screen::width());
  const auto smaller =
      static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
  // At 1920 x 1080 the font size is 43 and the box is 960 x 72.
  engine::GUIStyle style = engine::GUI::Skin().box;
  style.fontSize = static_cast<int>(smaller / 25);
  style.alignment = engine::TextAnchor::UpperLeft;
  engine::GUI::Box({0, 0, w / 2, smaller / 15}, engine::GUIContent(testInfo), style);
}

void CustomQualitySetup::ResetStatics() {
  ccCustomMode = false;
  customCodeEnable = false;
  used = false;
}

}  // namespace CustomQualitySetup
