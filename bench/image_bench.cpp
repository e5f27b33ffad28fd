// Picture decoding and preparation at the sizes the game uses: 600 x 600 puzzle pictures and
// 300 x 300 thumbnails.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A photo-like 600 x 600 picture: smooth gradients with some fine detail, so the codecs work as
// hard as on a real picture.
const Image& puzzlePicture() {
    static const Image image = [] {
        std::vector<std::uint32_t> pixels;
        pixels.reserve(600 * 600);
        for (unsigned y = 0; y < 600; ++y)
            for (unsigned x = 0; x < 600; ++x) {
                const unsigned r = x * 255 / 600, g = y * 255 / 600;
                const unsigned b = ((x * 7) ^ (y * 13)) & 0xff;
                pixels.push_back(0xff000000u | (r << 16) | (g << 8) | b);
            }
        return *Image::fromPixels(600, 600, std::move(pixels), false);
    }();
    return image;
}

void decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        auto image = Image::fromMemory(bytes);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeJpeg600(benchmark::State& state) {
    decode(state, puzzlePicture().encodeJpeg(90));
}
BENCHMARK(BM_DecodeJpeg600);

void BM_DecodePng600(benchmark::State& state) {
    decode(state, puzzlePicture().encodePng());
}
BENCHMARK(BM_DecodePng600);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped pictures are WebP; the generated resources hold them once the assets are built.
void BM_DecodeShippedWebp(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::path(MIVO_RESOURCES_DIR) / "puzzles";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".webp") continue;
        const auto bytes = readFile(it->path());
        if (auto image = Image::fromMemory(bytes); image && image->width() >= 600) {
            state.SetLabel(it->path().filename().string());
            decode(state, bytes);
            return;
        }
    }
    state.SkipWithError("no 600-pixel WebP picture in the resources");
}
BENCHMARK(BM_DecodeShippedWebp);

void BM_EncodeJpeg600(benchmark::State& state) {
    for (auto _ : state) {
        auto bytes = puzzlePicture().encodeJpeg(90);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeJpeg600);

// A photo to a thumbnail: centred square, then 300 x 300.
void BM_SquareAndScaleTo300(benchmark::State& state) {
    const Image photo = *puzzlePicture().scaled(800, 600);
    for (auto _ : state) {
        auto thumb = photo.centredSquare().scaled(300, 300);
        benchmark::DoNotOptimize(thumb);
    }
}
BENCHMARK(BM_SquareAndScaleTo300);

void BM_TextureFromDecodedImage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Image copy = puzzlePicture();
        state.ResumeTiming();
        auto texture = Texture2D::create(std::move(copy));
        benchmark::DoNotOptimize(texture);
    }
}
BENCHMARK(BM_TextureFromDecodedImage);

// A downloaded "thumbnail" far too large: what refusing it from its header costs the main thread,
// against what decoding it first (and refusing it then) would cost.
const std::vector<std::uint8_t>& hugePng() {
    static const std::vector<std::uint8_t> bytes = [] {
        constexpr int kSide = 4096;
        std::vector<std::uint32_t> pixels(std::size_t{kSide} * kSide, 0xff336699u);
        return Image::fromPixels(kSide, kSide, std::move(pixels), false)->encodePng();
    }();
    return bytes;
}

void BM_HugeThumbnailSizeFromHeader(benchmark::State& state) {
    const auto& bytes = hugePng();
    for (auto _ : state) {
        auto size = Image::readSize(bytes);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_HugeThumbnailSizeFromHeader);

void BM_HugeThumbnailFullDecode(benchmark::State& state) {
    decode(state, hugePng());
}
BENCHMARK(BM_HugeThumbnailFullDecode)->Unit(benchmark::kMillisecond);

}  // namespace
