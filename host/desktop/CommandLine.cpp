#include "host/desktop/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace {

constexpr int kPieceChoices[] = {4, 6, 8, 9, 10};
constexpr std::size_t kMaxTextArgument = 4096;

std::optional<long> parseNumber(const std::string& text, long low, long high) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<engine::Size> parseSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto w = parseNumber(text.substr(0, x), 1, kMaxFrameSide);
    const auto h = parseNumber(text.substr(x + 1), 1, kMaxFrameSide);
    if (!w || !h) return std::nullopt;
    return engine::Size{static_cast<float>(*w), static_cast<float>(*h)};
}

// Two or three letters, as the game's string tables are named ("en", "ru").
bool isLanguageCode(const std::string& code) {
    return code.size() >= 2 && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(),
                       [](unsigned char c) { return std::isalpha(c) != 0; });
}

// Category ids become directory names: letters, digits, '_' and '-' only.
bool isCategoryId(const std::string& id) {
    return !id.empty() && id.size() <= 128 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-';
           });
}

std::optional<PuzzleChoice> parsePuzzle(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    PuzzleChoice choice{text.substr(0, slash), 0};
    const auto index = parseNumber(text.substr(slash + 1), 1, 9999);
    if (!isCategoryId(choice.category) || !index) return std::nullopt;
    choice.index = static_cast<int>(*index);
    return choice;
}

bool isUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "file://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme))
            return true;
    return false;
}

std::string toLower(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An option's handler gets its value (empty for flags) and returns an error text, empty when
// the value is good.
struct OptionSpec {
    bool takesValue;
    std::function<std::string(DesktopOptions&, const std::string&)> apply;
};

const std::map<std::string, OptionSpec>& optionTable() {
    static const std::map<std::string, OptionSpec> table = {
        {"--help",
         {false,
          [](DesktopOptions& o, const std::string&) {
              o.help = true;
              return std::string();
          }}},
        {"--version",
         {false,
          [](DesktopOptions& o, const std::string&) {
              o.version = true;
              return std::string();
          }}},
        {"--headless",
         {false,
          [](DesktopOptions& o, const std::string&) {
              o.headless = true;
              return std::string();
          }}},
        {"--rotate",
         {false,
          [](DesktopOptions& o, const std::string&) {
              o.rotate = true;
              return std::string();
          }}},
        {"--size",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto size = parseSize(v);
              if (!size) return "expects WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxFrameSide);
              o.frameSize = *size;
              o.frameSizeGiven = true;
              return std::string();
          }}},
        {"--lang",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              if (!isLanguageCode(v)) return std::string("expects a language code");
              o.language = toLower(v);
              return std::string();
          }}},
        {"--data-dir",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.dataDir = v;
              return std::string();
          }}},
        {"--content-url",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              if (!isUrl(v)) return std::string("expects an http://, https:// or file:// URL");
              o.contentUrl = v;
              return std::string();
          }}},
        {"--frames",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto n = parseNumber(v, 1, kMaxFrames);
              if (!n) return std::string("expects a frame count of at least 1");
              o.frames = *n;
              return std::string();
          }}},
        {"--screenshot",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.screenshot = v;
              return std::string();
          }}},
        {"--photo",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.photo = v;
              return std::string();
          }}},
        {"--confirm",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto answer = toLower(v);
              if (answer != "yes" && answer != "no") return std::string("expects yes or no");
              o.confirmAnswer = answer == "yes";
              return std::string();
          }}},
        {"--puzzle",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto choice = parsePuzzle(v);
              if (!choice) return std::string("expects CATEGORY/INDEX, e.g. free_pack/3");
              o.puzzle = *choice;
              return std::string();
          }}},
        {"--seed",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto n = parseNumber(v, 0, kMaxSeed);
              if (!n) return std::string("expects a whole number from 0 to 2147483647");
              o.seed = *n;
              return std::string();
          }}},
        {"--touches",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.touches = v;
              return std::string();
          }}},
        {"--record",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.record = v;
              return std::string();
          }}},
        {"--replay",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.replay = v;
              return std::string();
          }}},
        {"--pieces",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              const auto n = parseNumber(v, 1, 100);
              if (!n || std::find(std::begin(kPieceChoices), std::end(kPieceChoices), *n) ==
                            std::end(kPieceChoices))
                  return std::string("expects 4, 6, 8, 9 or 10");
              o.pieces = static_cast<int>(*n);
              return std::string();
          }}},
    };
    return table;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    DesktopOptions options;
    const auto& table = optionTable();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto option = table.find(name);
        if (option == table.end()) return {std::nullopt, "unknown option '" + name + "'"};
        std::string value;
        if (option->second.takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return {std::nullopt, name + " needs a value"};
            }
            if (value.empty() || value.size() > kMaxTextArgument ||
                value.find('\0') != std::string::npos)
                return {std::nullopt, name + ": bad value"};
        } else if (inlineValue) {
            return {std::nullopt, name + " takes no value"};
        }
        if (auto error = option->second.apply(options, value); !error.empty())
            return {std::nullopt, name + " " + error + " (got '" + value + "')"};
    }
    if (options.pieces && !options.puzzle) return {std::nullopt, "--pieces needs --puzzle"};
    if (options.rotate && !options.puzzle) return {std::nullopt, "--rotate needs --puzzle"};
    if (options.touches && !options.headless)
        return {std::nullopt, "--touches needs --headless (a window has real input)"};
    if (options.record && options.headless)
        return {std::nullopt, "--record needs a window (a headless run has no input to record)"};
    if (options.replay && options.touches)
        return {std::nullopt, "--replay and --touches: one script at a time"};
    return {options, {}};
}

std::string usageText() {
    return "usage: mivo-jigsaw [options]\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --size WxH             frame size in pixels (default 720x1280)\n"
           "  --lang CODE            language instead of the locale's (en, fr, de, it, pt, ru,\n"
           "                         es, sv)\n"
           "  --data-dir DIR         where settings, downloads and photos are kept\n"
           "  --content-url URL      address of the content server (http, https or file)\n"
           "  --headless             run the real main loop without a window\n"
           "  --frames N             leave through the quit path after N frames\n"
           "  --screenshot FILE      save the last frame as PNG\n"
           "  --photo FILE           the picture that photo picking and the camera hand over\n"
           "  --confirm yes|no       answer of dialogs in a headless run (default no)\n"
           "  --puzzle CATEGORY/INDEX  start straight into a puzzle\n"
           "  --pieces N             pieces per side for --puzzle (4, 6, 8, 9 or 10)\n"
           "  --rotate               rotated pieces for --puzzle\n"
           "  --seed N               seed the random cut, turns and tray order\n"
           "  --touches FILE         play the touches in FILE into a headless run\n"
           "  --record FILE          write the input of a windowed session to FILE\n"
           "  --replay FILE          play the input in FILE (from --record) into the run\n"
           "\n"
           "Exit status: 0 on a normal end, 1 when the game cannot start, 2 for a bad command "
           "line.\n";
}
