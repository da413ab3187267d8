// Two games started together on an empty data folder, as when a player taps the icon twice.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How a game's first start ended, as its exit status.
enum FirstStartStatus { kStarted = 0, kInMemory = 1, kNotSaved = 2, kWarned = 3 };

// One game: waits for the start signal (the pipe closing), opens the store, keeps a value of its
// own and saves it.
[[noreturn]] void FirstStart(int startSignal, const fs::path& file, const std::string& key) {
  char ignored = 0;
  while (::read(startSignal, &ignored, 1) > 0) {
  }
  Log::Reset();  // echoes to stderr, so a failing start says why in the test's output
  int status = kStarted;
  if (!Prefs::Open(file)) {
    status = kInMemory;
  } else {
    Prefs::SetInt(key, 1);
    if (!Prefs::Save()) status = kNotSaved;
  }
  for (const auto& entry : Log::Captured()) {
    if (status == kStarted && entry.type != LogType::Log) status = kWarned;
  }
  ::_exit(status);
}

pid_t StartGame(int startSignal, int startWrite, const fs::path& file, const std::string& key) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(startWrite);
    FirstStart(startSignal, file, key);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int raw = 0;
  if (::waitpid(pid, &raw, 0) != pid) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(PrefsFirstStartTest, HundredPairsOfSimultaneousFirstStartsKeepBothStores) {
  test_support::TestFolder root("prefs-first-start");
  Log::Reset();
  Log::SetEchoToStderr(false);
  Prefs::Reset();  // no connection of ours may be inherited by the games

  // Pairs run ten at a time, on folders of their own, to keep the test short.
  constexpr int kPairs = 100;
  constexpr int kPairsAtOnce = 10;
  for (int batch = 0; batch < kPairs / kPairsAtOnce; ++batch) {
    struct Pair {
      fs::path folder;
      pid_t first = -1;
      pid_t second = -1;
    };
    std::vector<Pair> pairs(kPairsAtOnce);
    int start[2] = {-1, -1};
    ASSERT_EQ(::pipe(start), 0);
    for (int i = 0; i < kPairsAtOnce; ++i) {
      Pair& pair = pairs[static_cast<std::size_t>(i)];
      pair.folder = root / std::to_string(batch * kPairsAtOnce + i) / "data";  // made by the games
      pair.first = StartGame(start[0], start[1], pair.folder / "prefs.sqlite", "first");
      pair.second = StartGame(start[0], start[1], pair.folder / "prefs.sqlite", "second");
    }
    ::close(start[0]);
    ::close(start[1]);  // all go

    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.folder.string());
      ASSERT_GT(pair.first, 0);
      ASSERT_GT(pair.second, 0);
      EXPECT_EQ(ExitStatus(pair.first), kStarted);
      EXPECT_EQ(ExitStatus(pair.second), kStarted);

      Log::ClearCaptured();
      ASSERT_TRUE(Prefs::Open(pair.folder / "prefs.sqlite"));
      EXPECT_EQ(Prefs::GetInt("first"), 1);
      EXPECT_EQ(Prefs::GetInt("second"), 1);
      Prefs::Close();
      EXPECT_TRUE(Log::Captured().empty());
      EXPECT_EQ(FileNames(pair.folder), std::vector<std::string>{"prefs.sqlite"});
    }
    if (HasFailure()) break;  // one batch's story is enough
  }
  Log::Reset();
  Log::SetEchoToStderr(false);
}

}  // namespace
}  // namespace engine
