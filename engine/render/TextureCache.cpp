// TextureCache: the key map, the worker pool that decodes files, and the main-thread delivery of
// completions.

#include "engine/render/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/TaskQueue.h"

namespace engine {

// Runs decode jobs on its threads; each job posts its own result to the main queue, guarded by
// the cache's epoch. Touches nothing of the cache itself.
class TextureCache::Workers {
  public:
    using Job = std::function<void()>;

    Workers() {
        for (int i = 0; i < kWorkerThreads; ++i)
            threads_.emplace_back([this] { run(); });
    }

    // Jobs still queued are skipped; a decode under way finishes and its result is dropped by
    // the expired epoch.
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    void enqueue(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : epoch_(std::make_shared<int>(0)) {
    // Statics die in reverse order of construction: making sure the main queue exists first keeps
    // it alive until this cache has joined its workers.
    TaskQueue::main();
}

TextureCache::~TextureCache() {
    shutdown();
}

void TextureCache::setPathResolver(PathResolver resolver) {
    resolver_ = std::move(resolver);
}

std::string TextureCache::keyFor(const std::string& name) const {
    if (!resolver_) return name;
    std::string path = resolver_(name);
    return path.empty() ? name : path;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& path) {
    const std::string key = keyFor(path);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    auto image = Image::fromFile(key);
    if (!image) return nullptr;
    RefPtr<Texture2D> texture = Texture2D::create(std::move(*image));
    if (texture) textures_[key] = texture;
    return texture;
}

RefPtr<Texture2D> TextureCache::addImage(const Image& image, const std::string& key) {
    RefPtr<Texture2D> texture = Texture2D::create(image);
    if (texture) textures_[keyFor(key)] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, LoadCallback callback) {
    if (!callback) callback = [](Texture2D*) {};
    const std::string key = keyFor(path);
    if (auto it = textures_.find(key); it != textures_.end()) {
        ready_.emplace_back(it->second, std::move(callback));
        scheduleDelivery();
        return;
    }
    auto [entry, isNew] = decoding_.try_emplace(key);
    entry->second.callbacks.push_back(std::move(callback));
    if (!isNew) return;
    startWorkers();
    workers_->enqueue([this, epoch = std::weak_ptr<int>(epoch_), key] {
        auto decoded = Image::fromFile(key);
        // shared_ptr: the task queue's std::function needs a copyable task.
        std::shared_ptr<Image> image =
            decoded ? std::make_shared<Image>(std::move(*decoded)) : nullptr;
        TaskQueue::main().post([this, epoch, key, image] {
            if (epoch.expired()) return;
            finishDecode(key, image ? std::make_unique<Image>(std::move(*image)) : nullptr);
        });
    });
}

void TextureCache::decodeAsync(std::vector<std::uint8_t> data, WorkerStep onWorker,
                               DecodeCallback done) {
    if (!done) done = [](bool) {};
    const std::uint64_t id = nextDecodeId_++;
    pendingDecodes_.emplace(id, std::move(done));
    startWorkers();
    workers_->enqueue([this, epoch = std::weak_ptr<int>(epoch_), id, data = std::move(data),
                       onWorker = std::move(onWorker)] {
        auto image = Image::fromMemory(data);
        const bool accepted = image && (!onWorker || onWorker(*image));
        TaskQueue::main().post([this, epoch, id, accepted] {
            if (epoch.expired()) return;
            auto node = pendingDecodes_.extract(id);
            if (!node.empty()) node.mapped()(accepted);
        });
    });
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (const auto& [key, cached] : textures_)
        if (cached.get() == texture) return key;
    return {};
}

void TextureCache::removeTexture(const Texture2D* texture) {
    if (!texture) return;
    std::erase_if(textures_,
                  [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(keyFor(key));
}

std::size_t TextureCache::removeUnusedTextures() {
    return std::erase_if(textures_,
                         [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    // Moved out first: a texture's last holder may be destroyed here and call back into the cache.
    auto dropped = std::move(textures_);
    textures_.clear();
}

void TextureCache::shutdown() {
    workers_.reset();
    epoch_ = std::make_shared<int>(*epoch_ + 1);
    // Moved out before they are destroyed, so a callback whose captures call back into the cache
    // finds it consistent.
    auto droppedDecodes = std::move(decoding_);
    auto droppedReady = std::move(ready_);
    auto droppedMemoryDecodes = std::move(pendingDecodes_);
    decoding_.clear();
    ready_.clear();
    pendingDecodes_.clear();
    deliveryScheduled_ = false;
}

void TextureCache::startWorkers() {
    if (!workers_) workers_ = std::make_unique<Workers>();
}

void TextureCache::scheduleDelivery() {
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    TaskQueue::main().post([this, epoch = std::weak_ptr<int>(epoch_)] {
        if (!epoch.expired()) deliverReady();
    });
}

void TextureCache::deliverReady() {
    deliveryScheduled_ = false;
    // Requests made by these callbacks go into a fresh list for the next drain.
    auto batch = std::move(ready_);
    ready_.clear();
    for (auto& [texture, callback] : batch)
        callback(texture.get());
}

void TextureCache::finishDecode(const std::string& key, std::unique_ptr<Image> image) {
    auto node = decoding_.extract(key);
    if (node.empty()) return;
    RefPtr<Texture2D> texture;
    if (auto it = textures_.find(key); it != textures_.end()) {
        // Loaded synchronously while the decode ran: keep the texture that callers already share.
        texture = it->second;
    } else if (image) {
        texture = Texture2D::create(std::move(*image));
        if (texture) textures_[key] = texture;
    }
    // The local reference keeps the texture valid even if a callback removes it from the cache.
    for (auto& callback : node.mapped().callbacks)
        callback(texture.get());
}

}  // namespace engine
