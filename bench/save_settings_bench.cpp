// A full save of the nineteen settings against two baselines measured in the same run:
// the same final file written once with a single write (the physical floor), and the
// same changes made with SimpleIni as its users write them (one load, the changes, one
// save; SimpleIni's save does not flush to the disk, so it is not crash-safe). A durable
// replace of the final file (temporary, fsync, rename) shows what crash safety costs.
// Header-only use (Debian's header compiles its implementation only when asked), with
// narrow characters, so that neither ICU nor the UTF converter is needed.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/RatioTable.h"
#include "device/SaveAllSettings.h"
#include "shared/SharedView.h"

namespace {

using namespace ozmira;

// A profile folder of the benchmark's own and two blocks in which every persisted
// setting differs (all bytes 0, all bytes 0x41), so that a save after switching from
// one to the other changes the text of every key.
struct Stage {
  SharedData zeros{};
  SharedData other{};
  std::filesystem::path folder;
  std::filesystem::path file;

  Stage() {
    char name[] = "/tmp/ozbenchXXXXXX";
    folder = mkdtemp(name);
    file = folder / kProfileFileName;
    setenv("OZMIRA_PROFILE_DIR", folder.c_str(), 1);
    std::memset(&other, 0x41, sizeof other);
    SharedView = &zeros;
  }
  ~Stage() { std::filesystem::remove_all(folder); }

  void Switch() { SharedView = SharedView == &zeros ? &other : &zeros; }

  std::string FileText() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The keys and value texts of the last save, in the file's order.
  std::vector<std::pair<std::string, std::string>> Entries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(FileText());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t equals = line.find('=');
      if (equals != std::string::npos)
        entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

// Every value changed: nineteen real rewrites of the file.
void SaveAllSettingsEveryKeyChanged(benchmark::State& state) {
  Stage& stage = TheStage();
  for (auto _ : state) {
    stage.Switch();
    SaveAllSettings();
  }
}
BENCHMARK(SaveAllSettingsEveryKeyChanged)->Unit(benchmark::kMicrosecond);

// What one setter causes: one key's text changes, eighteen stay as they are.
void SaveAllSettingsOneKeyChanged(benchmark::State& state) {
  Stage& stage = TheStage();
  SharedView = &stage.zeros;
  for (auto _ : state) {
    stage.zeros.D0 += 1;
    SaveAllSettings();
  }
}
BENCHMARK(SaveAllSettingsOneKeyChanged)->Unit(benchmark::kMicrosecond);

// Baseline: the final file, written once with a single write.
void SingleWriteOfTheFinalFile(benchmark::State& state) {
  Stage& stage = TheStage();
  SaveAllSettings();
  const std::string text = stage.FileText();
  for (auto _ : state) {
    int fd = open(stage.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(write(fd, text.data(), text.size()));
    close(fd);
  }
}
BENCHMARK(SingleWriteOfTheFinalFile)->Unit(benchmark::kMicrosecond);

// Reference: the final file replaced once the crash-safe way, as the save does it: the
// temporary written and flushed, renamed over the file, and the folder flushed so that
// the rename itself survives a power cut.
void DurableReplaceOfTheFinalFile(benchmark::State& state) {
  Stage& stage = TheStage();
  SaveAllSettings();
  const std::string text = stage.FileText();
  const std::string temp = (stage.folder / ".bench.tmp").string();
  const int folder = open(stage.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(write(fd, text.data(), text.size()));
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), stage.file.c_str());
    fsync(folder);
  }
  close(folder);
}
BENCHMARK(DurableReplaceOfTheFinalFile)->Unit(benchmark::kMicrosecond);

// Baselines: the same changes with SimpleIni, one load, the changes and one save.
void SimpleIniUpdates(benchmark::State& state, std::size_t keys) {
  Stage& stage = TheStage();
  SaveAllSettings();
  auto entries = stage.Entries();
  entries.resize(std::min(keys, entries.size()));
  for (auto _ : state) {
    CSimpleIniA ini;
    ini.LoadFile(stage.file.c_str());
    for (const auto& [key, value] : entries)
      ini.SetValue(kSettingsSection, key.c_str(), value.c_str());
    ini.SaveFile(stage.file.c_str());
  }
}
void SimpleIniEveryKeyChanged(benchmark::State& state) { SimpleIniUpdates(state, 19); }
BENCHMARK(SimpleIniEveryKeyChanged)->Unit(benchmark::kMicrosecond);
void SimpleIniOneKeyChanged(benchmark::State& state) { SimpleIniUpdates(state, 1); }
BENCHMARK(SimpleIniOneKeyChanged)->Unit(benchmark::kMicrosecond);

const ozbench::RatioRows rows{
    {"SaveAllSettingsEveryKeyChanged", "SingleWriteOfTheFinalFile", 0},
    {"SaveAllSettingsEveryKeyChanged", "SimpleIniEveryKeyChanged", 0},
    {"SaveAllSettingsEveryKeyChanged", "DurableReplaceOfTheFinalFile", 0},
    {"SaveAllSettingsOneKeyChanged", "SingleWriteOfTheFinalFile", 0},
    {"SaveAllSettingsOneKeyChanged", "SimpleIniOneKeyChanged", 0},
};

}  // namespace
