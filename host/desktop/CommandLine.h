#pragma once

// The desktop executable's command line: what a run asks for, parsed and checked before
// anything starts. Bad input is refused with a message that names the option; it never reaches
// the game half-parsed.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"

struct PuzzleChoice {
    std::string category;
    int index = 0;
};

struct DesktopOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    // The window's (or the headless view's) frame size in pixels.
    engine::Size frameSize{720, 1280};
    bool frameSizeGiven = false;
    std::optional<std::string> language;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentUrl;
    // Frames to run before leaving through the quit path; unset runs until the game ends.
    std::optional<long> frames;
    // Leave through the quit path as soon as the first screen takes touches.
    bool quitWhenReady = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> photo;
    // The answer a headless run gives to confirmation and login dialogs.
    bool confirmAnswer = false;
    std::optional<PuzzleChoice> puzzle;
    std::optional<int> pieces;
    bool rotate = false;
    // Seeds the random cut, turns and tray order, for reproducible runs.
    std::optional<long> seed;
    // A file of touches to play into a headless run (see InputScript.h).
    std::optional<std::string> touches;
    // Where a windowed session's input is written, and a file of input to play into a run
    // (both in the format of InputScript.h).
    std::optional<std::string> record;
    std::optional<std::string> replay;
};

struct CommandLineResult {
    // Set when the command line is usable; otherwise `error` says why.
    std::optional<DesktopOptions> options;
    std::string error;
};

// args excludes the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The text printed by --help, and the manual page (roff), both from the one option table.
std::string usageText();
std::string manPageText(const std::string& version);

// Bounds of the numeric options.
// A frame buffer of 8192 x 8192 took 3.3 GB and 25 s to start; 4096 covers every real screen.
inline constexpr int kMaxFrameSide = 4096;
inline constexpr long kMaxFrames = 100'000'000;
inline constexpr long kMaxSeed = 2'147'483'647;
inline constexpr int kMaxPuzzleIndex = 9999;
