// ParticleSystem: loading (definition and texture), emission and motion, and drawing.

#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/render/EmbeddedImage.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/detail/ParticleDefinition.h"

namespace engine {

// Origin and offset stay apart because the accelerations act on the offset in the emitter's own
// units, while the origin is a fixed point in particle space; render joins the two. The delta
// fields are changes per second, worked out once in emit so that update only adds delta times dt.
// A particle whose timeToLive is 0 or less is dead and is erased at the end of the same update.
struct ParticleSystem::Particle {
    Vec2 origin;  // the emitter's origin in particle space at birth
    Vec2 offset;  // from that origin, in the emitter's own units
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    float size = 0, deltaSize = 0;
    float spin = 0, deltaSpin = 0;
    Color4F color, deltaColor;
    float timeToLive = 0;
};

namespace {

// Particles farther out than this (design units) are not drawn: nothing of them is on screen,
// and the backend's fixed-point coordinates would overflow.
constexpr float kFarAway = 1e6f;
// Quads smaller than this (square design units) cover no pixel.
constexpr float kTinyArea = 1e-4f;

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// "ui/fire.plist" gives "ui". A path without a slash gives an empty string, which textureFromFile
// passes over.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F sampleColor(const Color4F& base, const Color4F& variance) {
    auto one = [](float b, float v) {
        // The clamp comes after the variance, so base 0.9 with variance 0.3 samples 0.6 to 1.2 and
        // everything above 1 becomes 1. A base outside 0..1 is clamped even when its variance is
        // 0.
        return clamp01(v == 0 ? b : b + v * random::uniformReal(-1.0f, 1.0f));
    };
    return {one(base.r, variance.r), one(base.g, variance.g), one(base.b, variance.b),
            one(base.a, variance.a)};
}

// Tints come in 16 steps a channel: the renderer keeps one tinted copy of the texture per tint,
// and particles fading through every shade would make a new copy for nearly every draw.
std::uint8_t tintStep(float v, std::uint8_t node) {
    // A value of 0.5 on a node channel of 255 gives 7.5, rounded to step 8 and returned as 136.
    // Step 15 times 17 is 255, so full brightness survives the rounding.
    const int step = static_cast<int>(std::lround(clamp01(v) * node / 255.0f * 15));
    return static_cast<std::uint8_t>(step * 17);
}

// Drops the translation, leaving rotation, scale and skew: what an offset or a quad needs when its
// position is added separately.
AffineTransform linearPart(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, 0, 0};
}

RefPtr<Texture2D> textureFromFile(const std::string& name,
                                  const std::vector<std::string>& directories) {
    // The name comes from an untrusted file: it may only reach down from where it is looked up.
    if (name.empty() || !FileUtils::isSafeRelativePath(name)) return nullptr;
    FileUtils& files = FileUtils::shared();
    std::vector<std::string> candidates;
    // An empty directory is left out, since joining it would turn the name into an absolute path.
    // The given directories are tried in order, and the bare name comes last.
    for (const std::string& dir : directories)
        if (!dir.empty()) candidates.push_back(dir + "/" + name);
    candidates.push_back(name);
    for (const std::string& candidate : candidates) {
        const std::string path = files.fullPathForFilename(candidate);
        if (path.empty()) continue;
        // A candidate that is found but does not load is no failure yet; the next one gets its
        // turn.
        if (RefPtr<Texture2D> texture = TextureCache::shared().addImage(path)) return texture;
    }
    return nullptr;
}

RefPtr<Texture2D> textureFromData(const std::string& base64, const std::string& cacheKey,
                                  std::string* error) {
    TextureCache& cache = TextureCache::shared();
    // An empty key means the picture has no identity to share it by, as with createWithDictionary:
    // it is then decoded on each call and never enters the cache. With a key, a cached texture is
    // returned before any decoding.
    if (!cacheKey.empty())
        if (RefPtr<Texture2D> cached = cache.getTextureForKey(cacheKey)) return cached;
    std::string why;
    std::optional<Image> image = decodeEmbeddedImage(base64, kMaxEmbeddedImageBytes, &why);
    if (!image) {
        fail(error, "textureImageData: " + why);
        return nullptr;
    }
    RefPtr<Texture2D> texture =
        cacheKey.empty() ? Texture2D::create(std::move(*image)) : cache.addImage(*image, cacheKey);
    if (!texture) fail(error, "textureImageData: cannot make a texture");
    return texture;
}

RefPtr<Texture2D> loadTexture(const detail::ParticleDefinition& def,
                              const std::vector<std::string>& directories,
                              const std::string& cacheKey, std::string* error) {
    // A file that cannot be loaded leaves no reason behind, because the embedded picture may still
    // serve. An error is written only when that fails too or is absent.
    if (RefPtr<Texture2D> texture = textureFromFile(def.textureFileName, directories))
        return texture;
    if (!def.textureImageData.empty())
        return textureFromData(def.textureImageData, cacheKey, error);
    fail(error, def.textureFileName.empty()
                    ? "no texture: neither textureFileName nor textureImageData"
                    : "textureFileName \"" + def.textureFileName +
                          "\" cannot be loaded and there is no textureImageData");
    return nullptr;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares ParticleDefinition
// and Particle, and the unique_ptr and vector members need the complete types to destroy what they
// hold.
ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// Definition, texture and set-up run in that order, and the first failure ends the load with null.
// The definition must come first, as it names the texture.
RefPtr<ParticleSystem> ParticleSystem::createFrom(const Value& dictionary,
                                                  const std::vector<std::string>& directories,
                                                  const std::string& cacheKey, std::string* error) {
    std::optional<detail::ParticleDefinition> def =
        detail::readParticleDefinition(dictionary, error);
    if (!def) return nullptr;
    RefPtr<Texture2D> texture = loadTexture(*def, directories, cacheKey, error);
    if (!texture) return nullptr;
    RefPtr<ParticleSystem> system(new ParticleSystem());
    if (!system->initWith(*def, std::move(texture))) {
        fail(error, "cannot set up the particle system");
        return nullptr;
    }
    return system;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile, std::string* error) {
    const std::string path = FileUtils::shared().fullPathForFilename(plistFile);
    if (path.empty()) {
        fail(error, "cannot find \"" + plistFile + "\"");
        return nullptr;
    }
    // Reasons are gathered locally so that the file name can be put in front of them, whether or
    // not the caller asked for an error. The suffix on the cache key keeps the embedded picture
    // apart from an image cached under the plain path.
    std::string why;
    std::optional<Value> root = PropertyList::readFile(path, &why);
    if (!root) {
        fail(error, plistFile + ": " + why);
        return nullptr;
    }
    // The embedded texture is decoded once per file, however many emitters show it.
    RefPtr<ParticleSystem> system = createFrom(*root, {directoryOf(path), directoryOf(plistFile)},
                                               path + "#textureImageData", &why);
    if (!system) fail(error, plistFile + ": " + why);
    return system;
}

RefPtr<ParticleSystem> ParticleSystem::createWithDictionary(const Value& dictionary,
                                                            const std::string& directory,
                                                            std::string* error) {
    return createFrom(dictionary, {directory}, {}, error);
}

bool ParticleSystem::initWith(const detail::ParticleDefinition& definition,
                              RefPtr<Texture2D> texture) {
    if (!init() || !texture) return false;
    // Each emitter owns a copy, which lets setDuration and setEmissionRate change it without
    // touching another emitter.
    def_ = std::make_unique<detail::ParticleDefinition>(definition);
    texture_ = std::move(texture);
    blend_ = def_->blend;
    positionType_ = static_cast<PositionType>(def_->positionType);
    // update never emits beyond maxParticles, so with this reserve push_back does not reallocate.
    particles_.reserve(static_cast<std::size_t>(def_->maxParticles));
    // No content: the emitter's origin is its position whatever the anchor point.
    setContentSize({});
    setAnchorPoint({0.5f, 0.5f});
    // This comes last because it schedules the update, which needs the definition in place.
    resetSystem();
    return true;
}

// ---- control

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // The test must come before the clear: only an emitter that had particles leaves something on
    // screen to redraw.
    if (!particles_.empty()) markDirty();
    particles_.clear();
    // A finished emitter has unscheduled itself, so a restart has to schedule it again.
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    // The update stays scheduled: it still has to move the remaining particles and do the
    // finishing work once they are gone.
    active_ = false;
    emitCounter_ = 0;
}

bool ParticleSystem::isFinished() const {
    return !active_ && particles_.empty();
}

int ParticleSystem::getParticleCount() const {
    return static_cast<int>(particles_.size());
}

int ParticleSystem::getTotalParticles() const {
    return def_ ? def_->maxParticles : 0;
}

float ParticleSystem::getDuration() const {
    return def_ ? def_->duration : 0;
}

void ParticleSystem::setDuration(float seconds) {
    // A negative duration emits forever, as update only compares durations of 0 or more. A longer
    // duration does not revive an emitter that has already stopped; that takes resetSystem.
    if (def_ && std::isfinite(seconds)) def_->duration = seconds;
}

float ParticleSystem::getEmissionRate() const {
    return def_ ? def_->emissionRate : 0;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    // A rate of 0 pauses births while the duration keeps running.
    if (def_ && std::isfinite(perSecond))
        def_->emissionRate = std::clamp(perSecond, 0.0f, detail::ParticleDefinition::kMaxMagnitude);
}

void ParticleSystem::setPositionType(PositionType type) {
    positionType_ = type;
}

void ParticleSystem::setBlendFunc(BlendFunc blend) {
    if (blend == blend_) return;
    blend_ = blend;
    markDirty();
}

// ---- emission and motion

AffineTransform ParticleSystem::nodeToParticleSpace() const {
    // The space chosen here must match the one render maps back from: the world for Free, the
    // parent for Relative, and the node itself for Grouped, where the identity is right.
    switch (positionType_) {
        case PositionType::Free:
            return getNodeToWorldTransform();
        case PositionType::Relative:
            return getNodeToParentTransform();
        case PositionType::Grouped:
            break;
    }
    return AffineTransform::identity();
}

void ParticleSystem::emit(const AffineTransform& nodeToSpace) {
    const detail::ParticleDefinition& d = *def_;
    Particle p;
    // The lifetime is sampled first because the size, spin and colour rates below divide by it. A
    // particle born dead is not stored, yet its turn in the emission count is used up.
    p.timeToLive = std::max(0.0f, d.life.sample());
    if (p.timeToLive <= 0) return;  // born dead
    p.origin = nodeToSpace.apply(Vec2());
    p.offset = {detail::ParticleRange{d.sourcePosition.x, d.sourcePositionVariance.x}.sample(),
                detail::ParticleRange{d.sourcePosition.y, d.sourcePositionVariance.y}.sample()};
    const float angle = degreesToRadians(d.angle.sample());
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * d.speed.sample();
    p.radialAccel = d.radialAccel.sample();
    p.tangentialAccel = d.tangentialAccel.sample();

    p.size = std::max(0.0f, d.startSize.sample());
    // A negative base finish size means the particle keeps its birth size, which makes deltaSize
    // 0. Otherwise growing from 10 to 30 over 2 seconds gives a rate of 10 per second.
    const float endSize = d.finishSize.base < 0 ? p.size : std::max(0.0f, d.finishSize.sample());
    p.deltaSize = (endSize - p.size) / p.timeToLive;
    p.spin = d.startSpin.sample();
    p.deltaSpin = (d.endSpin.sample() - p.spin) / p.timeToLive;

    p.color = sampleColor(d.startColor, d.startColorVariance);
    const Color4F end = sampleColor(d.finishColor, d.finishColorVariance);
    const float t = p.timeToLive;
    p.deltaColor = {(end.r - p.color.r) / t, (end.g - p.color.g) / t, (end.b - p.color.b) / t,
                    (end.a - p.color.a) / t};
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!def_ || !(dt > 0) || !std::isfinite(dt)) return;
    const detail::ParticleDefinition& d = *def_;
    // Remembered so that the frame in which the last particles die is still redrawn; otherwise
    // they would stay on screen.
    const std::size_t before = particles_.size();
    const std::size_t capacity = static_cast<std::size_t>(d.maxParticles);

    if (active_) {
        if (d.emissionRate > 0) {
            const float interval = 1.0f / d.emissionRate;
            // The counter holds time not yet turned into particles. At 10 per second the interval
            // is 0.1, so a step of 0.25 from an empty counter emits two particles and carries 0.05
            // over to the next update.
            if (particles_.size() < capacity) emitCounter_ += dt;
            // Taken once per update, so particles born in the same step share one origin even if
            // the emitter is moving.
            const AffineTransform toSpace = nodeToParticleSpace();
            while (particles_.size() < capacity && emitCounter_ > interval) {
                emit(toSpace);
                emitCounter_ -= interval;
            }
            // A full emitter does not save up a burst for when particles die.
            if (particles_.size() >= capacity) emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        // The check follows the emission, so the step that passes the duration still emits its
        // share.
        if (d.duration >= 0 && elapsed_ > d.duration) stopSystem();
    }

    // Particles born above take the full step too, and one whose life is no longer than dt is gone
    // before it is ever drawn.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        const float distance = p.offset.length();
        // A particle exactly on its origin has no outward direction; the zero vector avoids a
        // division by zero and leaves it to gravity alone.
        const Vec2 radial = distance > 0 ? p.offset / distance : Vec2();
        // The radial direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + d.gravity;
        // Velocity changes before the offset, so the move already uses this step's acceleration.
        // Swapping the two lines would alter every path.
        p.velocity += accel * dt;
        p.offset += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        // Colours are not clamped here; render clamps them when it makes the tint and opacity.
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });

    if (before > 0 || !particles_.empty()) markDirty();
    if (isFinished()) {
        // Nothing left to move: the loop may sleep again.
        unscheduleUpdate();
        if (autoRemove_ && getParent()) {
            // The parent may hold the last reference, and removal would then destroy this object
            // while its own method is still running.
            RefPtr<ParticleSystem> keepAlive(this);
            removeFromParent();
        }
    }
}

// ---- drawing

void ParticleSystem::draw(DrawList& list, const DrawState& state) {
    if (texture_ && !particles_.empty()) list.addDraw(this, state);
}

void ParticleSystem::render(RenderContext& context, const DrawState& state) const {
    if (!texture_) return;
    const AffineTransform& toWorld = state.nodeToWorld;
    const AffineTransform linear = linearPart(toWorld);
    // world point = spaceToWorld(origin + offsetToSpace(offset))
    AffineTransform spaceToWorld, offsetToSpace;
    // Free origins are world points already, so only the offset needs the node's rotation and
    // scale. Relative origins go through the parent's transform to the world, obtained by undoing
    // the node's own transform before applying toWorld. Grouped particles are in node space
    // throughout.
    switch (positionType_) {
        case PositionType::Free:
            offsetToSpace = linear;
            break;
        case PositionType::Relative: {
            const AffineTransform& toParent = getNodeToParentTransform();
            spaceToWorld = toWorld.after(toParent.inverted());
            offsetToSpace = linearPart(toParent);
            break;
        }
        case PositionType::Grouped:
            spaceToWorld = toWorld;
            break;
    }
    // The determinant is the factor by which the node scales areas: doubling both axes gives 4, so
    // a particle of size 10 covers 400 square units.
    const float area = std::fabs(linear.a * linear.d - linear.b * linear.c);
    const float tw = static_cast<float>(texture_->pixelWidth());
    const float th = static_cast<float>(texture_->pixelHeight());
    const Rect whole(0, 0, tw, th);
    // With a destination factor of ZERO a quad replaces what is beneath it, so even a fully
    // transparent one changes the picture and has to be drawn.
    const bool skipClear = blend_.dst != BlendFunc::ZERO;
    for (const Particle& p : particles_) {
        if (!(p.size * p.size * area > kTinyArea)) continue;
        // Alpha moves in 63 steps: 0.5 rounds to step 32, and under a node opacity of 255 that
        // gives 129. Both factors at full give exactly 255.
        const int alphaStep = static_cast<int>(std::lround(clamp01(p.color.a) * 63));
        const auto opacity = static_cast<std::uint8_t>(alphaStep * state.opacity / 63);
        if (opacity == 0 && skipClear) continue;
        const Vec2 at = spaceToWorld.apply(p.origin + offsetToSpace.apply(p.offset));
        // The negated comparisons also drop positions that are NaN.
        if (!(std::fabs(at.x) < kFarAway) || !(std::fabs(at.y) < kFarAway)) continue;
        // Texture pixels (y down) onto a square of the particle's size centred on its point.
        const AffineTransform quad{p.size / tw, 0, 0, -p.size / th, -p.size / 2, p.size / 2};
        // Applied from the bottom up: the quad is built, spun about its centre, given the node's
        // rotation and scale, and moved to its point. The negated spin makes positive values turn
        // clockwise with y up.
        const AffineTransform textureToWorld =
            AffineTransform::translation(at.x, at.y)
                .after(linear)
                .after(AffineTransform::rotation(degreesToRadians(-p.spin)))
                .after(quad);
        const Color3B tint{tintStep(p.color.r, state.color.r), tintStep(p.color.g, state.color.g),
                           tintStep(p.color.b, state.color.b)};
        context.drawTexture(*texture_, whole, textureToWorld, tint, opacity, blend_);
    }
}

}  // namespace engine
