#pragma once
// Content for the screens' tests, written into a harness's temporary content root: small PNG
// textures, text assets and a translations table. Also the reset of every screens static, so
// each test starts as a fresh process would.

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "screens/Interface.hpp"
#include "screens/Localizator.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/UserInterface.hpp"
#include "support/ConfigFiles.hpp"

namespace screens_test {

using test_support::WriteTextFile;

/// A width x height PNG of one colour (RGBA bytes).
inline void WritePng(const std::filesystem::path& file, int width, int height,
                     std::uint32_t rgba = 0xff8040ffu) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) {
    pixels.push_back(static_cast<std::uint8_t>(rgba >> 24));
    pixels.push_back(static_cast<std::uint8_t>(rgba >> 16));
    pixels.push_back(static_cast<std::uint8_t>(rgba >> 8));
    pixels.push_back(static_cast<std::uint8_t>(rgba));
  }
  stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4);
}

/// The textures the HUD loads, and three cup frames.
inline const std::vector<std::string>& HudTextureNames() {
  static const std::vector<std::string> names = {
      "banner", "PlayButton", "PauseButton", "MenuButton", "RestartButton", "000", "001", "002"};
  return names;
}

/// Square PNGs named `names` in Resources/Images/Interface/UI.
inline void WriteUiTextures(const std::filesystem::path& contentRoot,
                            const std::vector<std::string>& names) {
  for (const auto& name : names)
    WritePng(contentRoot / "Resources/Images/Interface/UI" / (name + ".png"), 4, 4);
}

/// English texts for the HUD's two messages.
inline void WriteTranslations(const std::filesystem::path& contentRoot) {
  WriteTextFile(contentRoot / "Resources/defaultlanguage.txt", "English\n");
  WriteTextFile(contentRoot / "Resources/loc.xml",
                "<body><Languages><English tag=\"en\"/></Languages><Text>"
                "<Line text=\"You won!\"><en>You won!</en></Line>"
                "<Line text=\"Game Over!\"><en>Game Over!</en></Line>"
                "</Text></body>");
}

/// Every per-process static of the screens, back to a fresh process.
inline void ResetScreensStatics() {
  Interface::ResetStatics();
  UserInterface::ResetStatics();
  Localizator::ResetStatics();
  MusicPlayer::ResetStatics();
  SoundPlayer::ResetStatics();
}

/// Runs `draw` in every GUI pass: lets a test call drawing operations where they are allowed.
class GuiProbe : public engine::Component {
 public:
  std::function<void()> draw;

 protected:
  void OnGui() override {
    if (draw) draw();
  }
};

}  // namespace screens_test
