#pragma once

// A particle emitter in gravity mode, loaded from a particle property list: particles are born at
// the emission rate (at most maxParticles alive), fly with their speed under gravity and radial
// and tangential acceleration, and fade between their start and finish size, spin and colour
// over their life. Each particle is the texture drawn as a square quad of its size, tinted by its
// colour and by the node's displayed colour and opacity.
//
// Where particles live (the file's positionType):
//   Free      particles stay where they were born in the world, so a moving emitter leaves a
//             trail;
//   Relative  they stay where they were born in the parent's space, so moving the parent moves
//             them and moving the emitter alone leaves a trail;
//   Grouped   they move with the emitter.
//
// The emitter runs while its node is running (a per-frame update), emits for `duration` seconds
// (or forever), and is finished when it has stopped and its last particle has died; a finished
// emitter takes no frame time, and with autoRemoveOnFinish it leaves its parent.
//
// Files are untrusted: anything malformed, out of bounds or undrawable makes create() return null
// with a reason.

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Value.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Drawable.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

namespace detail {
struct ParticleDefinition;
}

class ParticleSystem : public Node, public Drawable {
  public:
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    // A property list found through FileUtils; the texture is the file named by textureFileName
    // (beside the property list first, then through the search paths), or else the picture
    // embedded in textureImageData.
    static RefPtr<ParticleSystem> create(const std::string& plistFile,
                                         std::string* error = nullptr);
    // The same from a parsed dictionary; a texture file name is looked up under `directory`
    // (may be empty) and then through the search paths.
    static RefPtr<ParticleSystem> createWithDictionary(const Value& dictionary,
                                                       const std::string& directory,
                                                       std::string* error = nullptr);

    // Starts over: no particles, emitting from now on for the duration.
    void resetSystem();
    // Stops emitting; the particles alive live out their lives.
    void stopSystem();
    // Emitting.
    bool isActive() const { return active_; }
    // Stopped, with no particle left.
    bool isFinished() const;

    int getParticleCount() const;
    int getTotalParticles() const;
    float getDuration() const;
    void setDuration(float seconds);
    float getEmissionRate() const;
    void setEmissionRate(float perSecond);

    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type);

    Texture2D* getTexture() const { return texture_.get(); }
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend);

    void update(float dt) override;
    void draw(DrawList& list, const DrawState& state) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    ParticleSystem();
    ~ParticleSystem() override;

  private:
    struct Particle;

    static RefPtr<ParticleSystem> createFrom(const Value& dictionary,
                                             const std::vector<std::string>& directories,
                                             const std::string& cacheKey, std::string* error);
    bool initWith(const detail::ParticleDefinition& definition, RefPtr<Texture2D> texture);
    void emit(const AffineTransform& nodeToSpace);
    // Maps the node's own coordinates into the space where particles are kept.
    AffineTransform nodeToParticleSpace() const;

    std::unique_ptr<detail::ParticleDefinition> def_;
    std::vector<Particle> particles_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = kBlendAlphaPremultiplied;
    PositionType positionType_ = PositionType::Free;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace engine
