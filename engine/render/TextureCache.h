#pragma once

// The texture cache: textures by key, where the key of a file is its full path (names are
// resolved through a path resolver that file utilities install; by default a name is its own
// key). Lookups and removals by key resolve the name the same way, so the name a file was
// loaded by finds it again.
//
// Asynchronous loads decode on a small pool of worker threads and complete on the main thread,
// from TaskQueue::main().drain(). A completion always runs in a later drain than the request,
// never inside addImageAsync, even when the texture is already cached. It receives the texture,
// or null when the file could not be read or decoded. Several requests for the same key share
// one decode and all complete together, in request order.
//
// decodeAsync shares the workers for pictures in memory that are not to become textures.
//
// Everything except the workers' decoding runs on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
  public:
    using PathResolver = std::function<std::string(const std::string& name)>;
    // The texture is owned by the cache (or by the completion's own delivery) during the call;
    // retain it to keep it.
    using LoadCallback = std::function<void(Texture2D* textureOrNull)>;

    static constexpr int kWorkerThreads = 2;

    // The cache the game uses.
    static TextureCache& shared();

    TextureCache();
    // Joins the workers; completions not yet delivered are dropped.
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Maps a file name to its full path. An empty result means "use the name as given".
    void setPathResolver(PathResolver resolver);
    // The cache key for a file name: the resolved path, or the name itself.
    std::string keyFor(const std::string& name) const;

    // Loads synchronously; the cached texture when there is one, null on failure.
    RefPtr<Texture2D> addImage(const std::string& path);
    // Caches a texture made from an image in memory under `key` (replacing any texture there);
    // null for an empty image.
    RefPtr<Texture2D> addImage(const Image& image, const std::string& key);
    void addImageAsync(const std::string& path, LoadCallback callback);

    // Decodes a picture held in memory on the same workers, for pictures that are checked and
    // stored rather than cached (downloads, say). onWorker, when given, then runs on the worker
    // thread with the decoded image (to encode and write it) and may refuse it by returning
    // false; it must touch nothing but its own captures. done runs on the main thread in a later
    // drain, never inside this call: true when the data decoded and onWorker accepted it.
    using WorkerStep = std::function<bool(const Image& image)>;
    using DecodeCallback = std::function<void(bool accepted)>;
    void decodeAsync(std::vector<std::uint8_t> data, WorkerStep onWorker, DecodeCallback done);
    // Calls of decodeAsync whose done has not run yet.
    std::size_t pendingDecodeCount() const { return pendingDecodes_.size(); }

    RefPtr<Texture2D> getTextureForKey(const std::string& key) const;
    // The key a texture is cached under, empty when it is not in the cache.
    std::string keyForTexture(const Texture2D* texture) const;

    // Each removal only drops the cache's reference; holders keep their textures.
    void removeTexture(const Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache holds; returns how many went.
    std::size_t removeUnusedTextures();
    void removeAllTextures();
    std::size_t textureCount() const { return textures_.size(); }

    // Stops and joins the workers and drops every pending completion without calling it. A later
    // addImageAsync starts the workers again.
    void shutdown();

  private:
    class Workers;
    struct Pending {
        std::vector<LoadCallback> callbacks;
    };

    void startWorkers();
    void scheduleDelivery();
    void deliverReady();
    void finishDecode(const std::string& key, std::unique_ptr<Image> image);

    PathResolver resolver_;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    // Keys being decoded, with the requests waiting for them.
    std::unordered_map<std::string, Pending> decoding_;
    // The completions of decodeAsync, by call.
    std::unordered_map<std::uint64_t, DecodeCallback> pendingDecodes_;
    std::uint64_t nextDecodeId_ = 1;
    // Cache hits waiting for the next drain.
    std::vector<std::pair<RefPtr<Texture2D>, LoadCallback>> ready_;
    bool deliveryScheduled_ = false;
    std::unique_ptr<Workers> workers_;
    // Tasks posted to the main queue hold a weak copy, so a task that outlives the cache, or
    // belongs to a pool that was shut down, finds it expired and does nothing.
    std::shared_ptr<int> epoch_;
};

}  // namespace engine
