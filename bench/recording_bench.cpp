// The recorder's cost per update and the size of what it writes: the encoder of
// `ozmira record` on a session of the driver's default animation (sixty updates a second,
// the driver's own simulation and camera image) against the floor: finding the changed
// eight-byte words of the block and copying them out with their places, the least any
// recorder of changes does. The counter MB_per_minute is the recording's size. And the
// replay's reader on that recording against putting those words back into a block, the
// least any player of changes does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/RatioTable.h"
#include "tools/recording/Recording.h"
#include "tools/driver/CameraImage.h"
#include "tools/driver/Simulation.h"

namespace {

using ozmira::recording::Block;
using ozmira::recording::kBlockSize;

constexpr int kRate = 60, kUpdates = 60 * kRate;  // a minute

const std::vector<Block>& Session() {
  static const std::vector<Block> session = [] {
    std::vector<Block> blocks;
    ozmira::SharedData data{};
    ozmira::driver::StartDevice(data);
    for (int update = 0; update < kUpdates; ++update) {
      ozmira::driver::AnimateHandsets(data, static_cast<double>(update) / kRate, std::nullopt);
      ozmira::driver::PublishReadings(data, update);
      ozmira::driver::DrawCameraImage(data, {}, std::nullopt);
      Block block;
      std::memcpy(block.data(), &data, kBlockSize);
      blocks.push_back(block);
    }
    return blocks;
  }();
  return session;
}

void Encoder(benchmark::State& state) {
  const auto& session = Session();
  std::size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    ozmira::recording::FrameEncoder encoder;
    bytes = 0;
    for (std::size_t i = 0; i < session.size(); ++i) {
      const auto& frame = encoder.Encode(i * 1'000'000 / kRate, session[i]);
      benchmark::DoNotOptimize(frame.data());
      bytes += frame.size();
    }
    frames += session.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["MB_per_minute"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(Encoder)->Unit(benchmark::kMillisecond);

// The changed eight-byte words of each update and their places, one list an update.
void FindChangedWords(const Block& previous, const Block& block, std::vector<std::uint64_t>& out) {
  out.clear();
  for (std::size_t at = 0; at < kBlockSize; at += 8) {
    std::uint64_t now, before;
    std::memcpy(&now, block.data() + at, 8);
    std::memcpy(&before, previous.data() + at, 8);
    if (now != before) {
      out.push_back(at);
      out.push_back(now);
    }
  }
}

void WordDiff(benchmark::State& state) {
  const auto& session = Session();
  std::vector<std::uint64_t> out;
  out.reserve(2 * kBlockSize / 8);
  std::size_t frames = 0;
  for (auto _ : state) {
    Block previous{};
    for (const Block& block : session) {
      FindChangedWords(previous, block, out);
      benchmark::DoNotOptimize(out.data());
      previous = block;
    }
    frames += session.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}
BENCHMARK(WordDiff)->Unit(benchmark::kMillisecond);

void Decoder(benchmark::State& state) {
  const auto& session = Session();
  std::vector<std::uint8_t> file = ozmira::recording::EncodeHeader(0);
  ozmira::recording::FrameEncoder encoder;
  for (std::size_t i = 0; i < session.size(); ++i) {
    const auto& frame = encoder.Encode(i * 1'000'000 / kRate, session[i]);
    file.insert(file.end(), frame.begin(), frame.end());
  }
  std::size_t frames = 0;
  for (auto _ : state) {
    auto reader = ozmira::recording::RecordingReader::FromBytes(file);
    while (reader.Next()) benchmark::DoNotOptimize(reader.state().data());
    frames += reader.frames();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}
BENCHMARK(Decoder)->Unit(benchmark::kMillisecond);

void WordPatch(benchmark::State& state) {
  const auto& session = Session();
  std::vector<std::vector<std::uint64_t>> updates(session.size());
  Block previous{};
  for (std::size_t i = 0; i < session.size(); ++i) {
    FindChangedWords(previous, session[i], updates[i]);
    previous = session[i];
  }
  std::size_t frames = 0;
  for (auto _ : state) {
    Block block{};
    for (const auto& words : updates) {
      for (std::size_t i = 0; i < words.size(); i += 2)
        std::memcpy(block.data() + words[i], &words[i + 1], 8);
      benchmark::DoNotOptimize(block.data());
    }
    frames += updates.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}
BENCHMARK(WordPatch)->Unit(benchmark::kMillisecond);

const ozbench::RatioRows rows{{"Encoder", "WordDiff", 5}, {"Decoder", "WordPatch", 0}};

}  // namespace
