#pragma once

// Writes a windowed session's input down as it happens, in the format of InputScript.h: every
// touch and key the view accepts, background and foreground, and the player's quit, each with
// the frame it reaches the game in, and the time step of every frame that was not the
// animation interval. Lines go to disk as they are made, so a crash keeps the
// input that led to it. A recording stops (once, saying so) where a replay would refuse it.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/platform/Application.h"
#include "host/desktop/InputScript.h"

namespace engine {
class View;
}

class InputRecorder {
  public:
    // Null, with the reason in *error, when the file cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::string& path, engine::View& view,
                                               std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Background, foreground and quit, which the view does not see.
    void note(ScriptedInput::Kind kind);
    bool isRecording() const { return file_ != nullptr; }

  private:
    InputRecorder(std::FILE* file, engine::View& view, std::string path);
    void write(const std::string& line);
    void stop(const std::string& why);

    std::FILE* file_;
    engine::View& view_;
    std::string path_;
    // Points are written in the frame the recording began with, whatever the window does later.
    engine::Size frame_;
    std::size_t bytes_ = 0;
    std::size_t events_ = 0;
};

// Hands the application's life on to `app`, noting background and foreground on the way.
class RecordingApplication final : public engine::ApplicationDelegate {
  public:
    RecordingApplication(engine::ApplicationDelegate& app, InputRecorder& recorder)
        : app_(app), recorder_(recorder) {}
    engine::SurfaceAttributes surfaceAttributes() const override {
        return app_.surfaceAttributes();
    }
    bool applicationDidFinishLaunching() override { return app_.applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override {
        recorder_.note(ScriptedInput::Kind::Background);
        app_.applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        recorder_.note(ScriptedInput::Kind::Foreground);
        app_.applicationWillEnterForeground();
    }
    void applicationWillQuit() override { app_.applicationWillQuit(); }

  private:
    engine::ApplicationDelegate& app_;
    InputRecorder& recorder_;
};
