#pragma once

// Something that shows a percentage, such as a progress bar; ProgressTo animates it.

namespace engine {

class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    // 0..100.
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

}  // namespace engine
