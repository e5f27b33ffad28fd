// Cost of the HTTP client's own machinery (queueing, the worker, delivery through the main task
// queue) for a batch like the fifteen puzzle thumbnails of a category, read from file:// so that
// no network or server time is measured.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"

namespace {

void BM_ThumbnailBatchFromFiles(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "mivo_http_bench";
    std::filesystem::create_directories(dir);
    const auto file = dir / "thumb.jpg";
    std::ofstream(file, std::ios::binary)
        << std::string(static_cast<std::size_t>(state.range(0)), 'j');
    const std::string url = "file://" + file.string();

    engine::HttpClient client;
    constexpr int kBatch = 15;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < kBatch; ++i) {
            engine::HttpRequest request;
            request.url = url;
            request.tag = std::to_string(i);
            request.callback = [&answered](engine::HttpClient&, const engine::HttpResponse& r) {
                answered += r.succeeded ? 1 : 0;
            };
            client.send(std::move(request));
        }
        while (client.pendingCount() > 0) {
            engine::TaskQueue::main().waitForTask(std::chrono::milliseconds(100));
            engine::TaskQueue::main().drain();
        }
        if (answered != kBatch) state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * state.range(0));
    client.shutdown();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ThumbnailBatchFromFiles)->Arg(30 * 1024)->Arg(300 * 1024)->UseRealTime();

}  // namespace
