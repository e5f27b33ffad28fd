/*
 * Parses the desktop program's arguments and writes its help text and manual page, all from one
 * table of options. parseCommandLine() looks each argument up in the table, fetches its value and
 * lets the entry's handler check and store it; rules that involve two options are checked after
 * the last argument. The first error ends the parse and discards the options gathered so far.
 * usageText() and manPageText() walk the same table, so an option added there reaches the parser,
 * the help and the manual together.
 */
#include "host/desktop/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <vector>

namespace {

// The help and error texts of --pieces repeat this list by hand, so they have to change with it.
constexpr int kPieceChoices[] = {4, 6, 8, 9, 10};
constexpr std::size_t kMaxTextArgument = 4096;

// Accepts a decimal number only when it fills the whole text and lies within low and high, both
// included. from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail, as does an
// empty text.
std::optional<long> parseNumber(const std::string& text, long low, long high) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end check refuses trailing characters: "12a" parses as 12 but stops before the "a". A
    // number too large for long is reported through ec.
    if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<engine::Size> parseSize(const std::string& text) {
    // Splits at the first x: "720x1280" gives "720" and "1280". With "1x2x3" the second part is
    // "2x3", which parseNumber() refuses, and a missing side is an empty text, refused as well.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto w = parseNumber(text.substr(0, x), 1, kMaxFrameSide);
    const auto h = parseNumber(text.substr(x + 1), 1, kMaxFrameSide);
    if (!w || !h) return std::nullopt;
    return engine::Size{static_cast<float>(*w), static_cast<float>(*h)};
}

// Two or three letters, as the game's string tables are named ("en", "ru").
bool isLanguageCode(const std::string& code) {
    // Only the form is checked, so a well-formed code for a language the game lacks passes here.
    // The lambda takes unsigned char because isalpha() is undefined for negative values.
    return code.size() >= 2 && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(),
                       [](unsigned char c) { return std::isalpha(c) != 0; });
}

// Category ids become directory names: letters, digits, '_' and '-' only.
bool isCategoryId(const std::string& id) {
    // Without dots and slashes an id stays a single directory name: ".." and "a/b" are both
    // refused.
    return !id.empty() && id.size() <= 128 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-';
           });
}

std::optional<PuzzleChoice> parsePuzzle(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    // "free_pack/3" becomes category "free_pack" and index 3; the 0 is a placeholder until the
    // number has been checked. Indexes count from 1. A second slash lands in the number part and
    // makes it fail. Whether the puzzle exists is not looked up here.
    PuzzleChoice choice{text.substr(0, slash), 0};
    const auto index = parseNumber(text.substr(slash + 1), 1, kMaxPuzzleIndex);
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

// One option: its name, the name of its value (null for a flag), the line --help and the manual
// give it, and its handler, which gets the value (empty for flags) and returns an error text,
// empty when the value is good. The table's order is the order of --help and of the manual.
struct OptionSpec {
    const char* name;
    const char* valueName;
    const char* help;
    // The parser puts the option's name in front of the error text and the value behind it, so the
    // text reads on from the name: "--confirm expects yes or no (got 'maybe')".
    std::function<std::string(DesktopOptions&, const std::string&)> apply;
};

const std::vector<OptionSpec>& optionTable() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    // Help texts carry no closing full stop, because the manual page adds one.
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show the options and exit",
         [](DesktopOptions& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
        {"--version", nullptr, "show the version and where the resources are, and exit",
         [](DesktopOptions& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
        {"--size", "WxH",
         "frame size in pixels, each side 1 to 4096 (default 720x1280, shrunk to fit the display)",
         [](DesktopOptions& o, const std::string& v) {
             const auto size = parseSize(v);
             if (!size) return "expects WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxFrameSide);
             o.frameSize = *size;
             // Tells a size typed by the user from the default, even when both have the same
             // numbers.
             o.frameSizeGiven = true;
             return std::string();
         }},
        {"--lang", "CODE", "language instead of the locale's (en, fr, de, it, pt, ru, es, sv)",
         [](DesktopOptions& o, const std::string& v) {
             if (!isLanguageCode(v)) return std::string("expects a language code");
             // Stored in lower case, so "EN" and "en" select the same language.
             o.language = toLower(v);
             return std::string();
         }},
        {"--data-dir", "DIR",
         "where settings, downloads and photos are kept (a new directory starts afresh)",
         [](DesktopOptions& o, const std::string& v) {
             o.dataDir = v;
             return std::string();
         }},
        {"--content-url", "URL", "address of the content server (http, https or file)",
         [](DesktopOptions& o, const std::string& v) {
             if (!isUrl(v)) return std::string("expects an http://, https:// or file:// URL");
             o.contentUrl = v;
             return std::string();
         }},
        {"--headless", nullptr, "run the real main loop without a window",
         [](DesktopOptions& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "leave through the quit path after N frames",
         [](DesktopOptions& o, const std::string& v) {
             const auto n = parseNumber(v, 1, kMaxFrames);
             if (!n) return std::string("expects a frame count of at least 1");
             o.frames = *n;
             return std::string();
         }},
        {"--quit-when-ready", nullptr,
         "leave through the quit path once the first screen takes touches (a menu with its "
         "content in place, or a puzzle ready for play)",
         [](DesktopOptions& o, const std::string&) {
             o.quitWhenReady = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "save the last frame as PNG",
         [](DesktopOptions& o, const std::string& v) {
             o.screenshot = v;
             return std::string();
         }},
        {"--photo", "FILE", "the picture that photo picking and the camera hand over",
         [](DesktopOptions& o, const std::string& v) {
             o.photo = v;
             return std::string();
         }},
        {"--confirm", "yes|no", "answer of dialogs in a headless run (default no)",
         [](DesktopOptions& o, const std::string& v) {
             const auto answer = toLower(v);
             if (answer != "yes" && answer != "no") return std::string("expects yes or no");
             o.confirmAnswer = answer == "yes";
             return std::string();
         }},
        {"--puzzle", "CATEGORY/INDEX", "start straight into a puzzle, e.g. free_pack/3",
         [](DesktopOptions& o, const std::string& v) {
             const auto choice = parsePuzzle(v);
             if (!choice) return std::string("expects CATEGORY/INDEX, e.g. free_pack/3");
             o.puzzle = *choice;
             return std::string();
         }},
        {"--pieces", "N", "pieces per side for --puzzle (4, 6, 8, 9 or 10)",
         [](DesktopOptions& o, const std::string& v) {
             // The range here is only a loose first filter; the list of choices decides. 7 is
             // within 1 to 100 but is not in the list, so it is refused.
             const auto n = parseNumber(v, 1, 100);
             if (!n || std::find(std::begin(kPieceChoices), std::end(kPieceChoices), *n) ==
                           std::end(kPieceChoices))
                 return std::string("expects 4, 6, 8, 9 or 10");
             o.pieces = static_cast<int>(*n);
             return std::string();
         }},
        {"--rotate", nullptr, "rotated pieces for --puzzle",
         [](DesktopOptions& o, const std::string&) {
             o.rotate = true;
             return std::string();
         }},
        {"--seed", "N",
         "seed the random cut, turns and tray order (0 to 2147483647) to repeat a run",
         [](DesktopOptions& o, const std::string& v) {
             // The limits are written out in the help and error texts, which must follow a change
             // of kMaxSeed.
             const auto n = parseNumber(v, 0, kMaxSeed);
             if (!n) return std::string("expects a whole number from 0 to 2147483647");
             o.seed = *n;
             return std::string();
         }},
        {"--touches", "FILE", "play the touches in FILE into a headless run",
         [](DesktopOptions& o, const std::string& v) {
             o.touches = v;
             return std::string();
         }},
        {"--record", "FILE", "write the input of a windowed session to FILE",
         [](DesktopOptions& o, const std::string& v) {
             o.record = v;
             return std::string();
         }},
        {"--replay", "FILE", "play the input in FILE (from --record) into the run",
         [](DesktopOptions& o, const std::string& v) {
             o.replay = v;
             return std::string();
         }},
    };
    return table;
}

// Shared by --help and the manual page, so it has to stay plain text; roff() escapes it for the
// manual.
constexpr char kExitStatus[] =
    "Exit status: 0 on a normal end, 1 when the game cannot start (no display, no resources), 2 "
    "for a bad command line or a puzzle the game does not have.";

std::string optionSynopsis(const OptionSpec& o) {
    return o.valueName ? std::string(o.name) + " " + o.valueName : std::string(o.name);
}

// `text` after `line`, wrapped at word boundaries within 79 columns, continued lines indented.
std::string wrapped(std::string line, const std::string& text, std::size_t indent) {
    constexpr std::size_t kWidth = 79;
    std::string out;
    // The length of the prefix shows whether a word has been added yet: the first word follows the
    // prefix directly, without another space or a line break.
    const std::size_t first = line.size();
    for (std::size_t at = 0; at < text.size();) {
        // The last word has no space after it, so find() gives npos and min() turns that into the
        // end of the text. Double spaces produce empty words, which are skipped below.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        // The 1 counts the joining space: on a line of 70 characters a word of 8 still fits into
        // 79, while one of 9 starts a new line. Words are not split, so an overlong one sticks
        // out.
        if (line.size() > first && line.size() + 1 + word.size() > kWidth) {
            out += line + "\n";
            line = std::string(indent, ' ');
        } else if (line.size() > first) {
            line += ' ';
        }
        line += word;
    }
    return out + line + "\n";
}

// Text for a manual page: hyphens and backslashes escaped, no line starting with a control
// character.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Added after the escaping loop, or its own backslash would be escaped too. Only the start of
    // the text is examined, so callers must pass text without line breaks. The \& prints nothing
    // but keeps a leading dot or quote from being read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

}  // namespace

// Expects the arguments without the program's name, which would be reported as an unknown option.
// When an option is repeated, the later value replaces the earlier one.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    DesktopOptions options;
    const auto& table = optionTable();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits "--size=720x1280" into name and value at the first equals sign, so later ones
        // stay in the value: "--data-dir=a=b" gives "a=b". The value has to be copied before
        // resize() cuts it off.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&](const OptionSpec& o) { return name == o.name; });
        if (option == table.end()) return {std::nullopt, "unknown option '" + name + "'"};
        std::string value;
        if (option->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like, even one starting with "--", and
                // moves the index on so that it is not read as an option itself.
                value = args[++i];
            } else {
                return {std::nullopt, name + " needs a value"};
            }
            // Applies to both ways of giving a value, so handlers of options with a value never
            // see an empty one; "--photo=" ends here.
            if (value.empty() || value.size() > kMaxTextArgument ||
                value.find('\0') != std::string::npos)
                return {std::nullopt, name + ": bad value"};
        } else if (inlineValue) {
            return {std::nullopt, name + " takes no value"};
        }
        if (auto error = option->apply(options, value); !error.empty())
            return {std::nullopt, name + " " + error + " (got '" + value + "')"};
    }
    // These checks wait until every argument has been read, so the order of the options does not
    // matter: --pieces may come before --puzzle. They also apply when --help or --version is
    // given.
    if (options.pieces && !options.puzzle) return {std::nullopt, "--pieces needs --puzzle"};
    if (options.rotate && !options.puzzle) return {std::nullopt, "--rotate needs --puzzle"};
    if (options.touches && !options.headless)
        return {std::nullopt, "--touches needs --headless (a window has real input)"};
    if (options.record && options.headless)
        return {std::nullopt, "--record needs a window (a headless run has no input to record)"};
    if (options.replay && options.touches)
        return {std::nullopt, "--replay and --touches: one script at a time"};
    // Success is a filled options member with an empty error text; the failures above return no
    // options and a message.
    return {options, {}};
}

std::string usageText() {
    constexpr std::size_t kHelpColumn = 25;
    std::string text = "usage: mivo-jigsaw [options]\n\n";
    for (const OptionSpec& o : optionTable()) {
        std::string line = "  " + optionSynopsis(o) + "  ";
        // Pads short entries so that the help texts line up at column 25. "--puzzle
        // CATEGORY/INDEX" takes 27 characters with its spaces, so it is left as it is and its help
        // starts two columns further right.
        if (line.size() < kHelpColumn) line.resize(kHelpColumn, ' ');
        text += wrapped(line, o.help, kHelpColumn);
    }
    return text + "\n" + wrapped("", kExitStatus, 0);
}

// Fixed parts of the page are written with their roff escapes already in place; text from the
// table, the version and the exit status goes through roff() first. Passing a fixed part through
// it as well would print its font changes as text.
std::string manPageText(const std::string& version) {
    std::string page = ".TH MIVO-JIGSAW 6 \"\" \"mivo-jigsaw " + roff(version) +
                       "\" \"Games\"\n"
                       ".SH NAME\n"
                       "mivo-jigsaw \\- a jigsaw-puzzle game for portrait screens\n"
                       ".SH SYNOPSIS\n"
                       ".B mivo-jigsaw\n"
                       "[\\fIoptions\\fR]\n"
                       ".SH DESCRIPTION\n"
                       "Pick a category of pictures, a picture and a difficulty, then drag the "
                       "pieces out of the tray onto a board that pans and zooms, where they snap, "
                       "join and lock into place. In a window the mouse is a finger: drag to move "
                       "a piece, tap or right-click to turn it, the wheel zooms, the middle button "
                       "pans and Esc goes back.\n"
                       ".SH OPTIONS\n";
    for (const OptionSpec& o : optionTable()) {
        // The tag sits on a line of its own because .TP takes the next line as the tag and what
        // follows as the indented paragraph.
        page += ".TP\n\\fB" + roff(o.name) + "\\fR";
        if (o.valueName) page += " \\fI" + roff(o.valueName) + "\\fR";
        page += "\n" + roff(o.help) + ".\n";
    }
    page +=
        ".SH EXIT STATUS\n" + roff(kExitStatus) +
        "\n"
        ".SH FILES\n"
        ".TP\n"
        "\\fI$XDG_DATA_HOME/mivo\\-jigsaw/\\fR or \\fI~/.local/share/mivo\\-jigsaw/\\fR\n"
        "Settings, saved puzzles, downloads, photos and records (see \\fB\\-\\-data\\-dir\\fR).\n"
        ".TP\n"
        "\\fI../share/mivo\\-jigsaw/resources/\\fR\n"
        "The game's pictures, art, sounds and texts, found next to the executable.\n";
    return page;
}
