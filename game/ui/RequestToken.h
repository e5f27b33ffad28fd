#pragma once

// What the pending requests of a widget that is not itself an engine object check before they
// touch it: the widget holds one token and hands each answer a WeakRef to it. A new token (the
// widget rebuilt) or none (the widget gone) turns every earlier answer into a no-op.

#include "engine/base/Ref.h"

class RequestToken final : public engine::Ref {
  public:
    static engine::RefPtr<RequestToken> create() {
        return engine::RefPtr<RequestToken>(new RequestToken());
    }

  private:
    RequestToken() = default;
};
