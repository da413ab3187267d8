// The whole runner process to its first frame: headless, one frame, on the shipped content (the
// main menu with the start-up host) and on a content folder whose one scene is empty. Runs are
// interleaved, so that other work on the machine weighs on both alike; the counters are the
// minimum and the median of each, their ratios (goal: the menu within 1.5 times the empty
// scene), and the peak resident memory of each process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15;

struct Run {
  double seconds = 0;
  double peakMegabytes = 0;
  bool ok = false;
};

Run RunRunner(const fs::path& content, const fs::path& dataDir) {
  const std::string runner = ARTILLERY_RUNNER;
  std::vector<std::string> args{runner,      "--headless",     "--frames",   "1",
                                "--content", content.string(), "--data-dir", dataDir.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// A content root with one empty scene and the files a runner needs to start.
fs::path EmptyContent(const fs::path& root) {
  fs::create_directories(root / "scenes");
  std::ofstream(root / "build.json") << R"({"scenes": ["Empty"]})";
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": []})";
  return root;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Min(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void BM_Process_MenuFirstFrame(benchmark::State& state) {
  const fs::path temp =
      fs::temp_directory_path() / ("artillery-process-bench-" + std::to_string(::getpid()));
  const fs::path empty = EmptyContent(temp / "empty");
  const fs::path shipped = fs::path(ARTILLERY_SOURCE_DIR) / "content";
  std::vector<double> menu, bare, menuPeak, barePeak;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const Run a = RunRunner(shipped, temp / "data-menu");
      const Run b = RunRunner(empty, temp / "data-empty");
      if (!a.ok || !b.ok) {
        state.SkipWithError("a runner did not exit 0");
        fs::remove_all(temp);
        return;
      }
      menu.push_back(a.seconds);
      bare.push_back(b.seconds);
      menuPeak.push_back(a.peakMegabytes);
      barePeak.push_back(b.peakMegabytes);
    }
  }
  fs::remove_all(temp);
  state.counters["menu_min_ms"] = Min(menu) * 1e3;
  state.counters["menu_median_ms"] = Median(menu) * 1e3;
  state.counters["empty_min_ms"] = Min(bare) * 1e3;
  state.counters["empty_median_ms"] = Median(bare) * 1e3;
  state.counters["ratio_min"] = Min(menu) / Min(bare);
  state.counters["ratio_median"] = Median(menu) / Median(bare);
  state.counters["menu_peak_rss_mb"] = Median(menuPeak);
  state.counters["empty_peak_rss_mb"] = Median(barePeak);
}
BENCHMARK(BM_Process_MenuFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
