/*
 * Lets the player pick a picture through an external chooser program, and turns a picture file
 * into a square JPEG. Choosing looks along PATH for a known program, runs it with its output on a
 * pipe and takes the printed line as the file's path. The two halves share no state; the path from
 * chooseImageFile is what a caller can hand to writeSquarePhoto as the source.
 */
#include "host/desktop/PhotoPicker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxChooserOutput = 4096;
constexpr int kJpegQuality = 90;

struct Chooser {
    const char* program;
    std::vector<std::string> arguments;
};

// In order of preference: the first one installed is used.
const Chooser kChoosers[] = {
    {"zenity",
     {"--file-selection", "--title=Choose a photo",
      "--file-filter=Pictures | *.jpg *.jpeg *.png *.webp *.JPG *.JPEG *.PNG *.WEBP"}},
    {"kdialog", {"--getopenfilename", ".", "*.jpg *.jpeg *.png *.webp|Pictures"}},
};

std::optional<std::string> findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string list = path;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        // The last entry has no colon after it, so its end is the end of the list. For "/a:/b" the
        // entries end at 2 and 5, then begin becomes 6 and the loop stops. Empty entries, which by
        // convention mean the current directory, are skipped.
        const auto end = std::min(list.find(':', begin), list.size());
        const std::string dir = list.substr(begin, end - begin);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        begin = end + 1;
    }
    return std::nullopt;
}

// Runs the program with its arguments and returns what it printed when it exits with 0.
std::optional<std::string> runAndRead(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of spawned programs; the copy that adddup2 makes on
    // standard output stays open in the chooser.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // These pointers borrow the strings of program and arguments, which outlive the spawn. The
    // list must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[512];
    // The read ends when no write end is left open, which is why the parent closed its own copy
    // first. Otherwise this would wait forever.
    for (;;) {
        const auto n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the limit is still read but dropped, so the program does not block on a full
        // pipe.
        if (output.size() < kMaxChooserOutput) output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting also reaps the child; a signal that interrupts the wait just starts it again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    // Output that reached the limit may have been cut, and a cut path could name another file.
    if (output.empty() || output.size() >= kMaxChooserOutput) return std::nullopt;
    return output;
}

}  // namespace

bool hasImageChooser() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    for (const auto& chooser : kChoosers)
        if (findProgram(chooser.program)) return true;
    return false;
}

std::optional<std::string> chooseImageFile() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return std::nullopt;
    for (const auto& chooser : kChoosers) {
        const auto program = findProgram(chooser.program);
        if (!program) continue;
        // A failure does not move on to the next program: a cancelled dialog also ends in null
        // here, and the player would be asked twice.
        return runAndRead(*program, chooser.arguments);
    }
    return std::nullopt;
}

bool writeSquarePhoto(const std::string& source, const std::string& destination, int side,
                      std::string* error) {
    auto image = engine::Image::fromFile(source, error);
    if (!image) return false;
    // With side 300, an 800x600 picture is cut to its middle 600x600 and then halved, so nothing
    // is stretched.
    const auto square = image->centredSquare().scaled(side, side);
    if (!square) {
        if (error) *error = "cannot scale the picture";
        return false;
    }
    const auto parent = std::filesystem::path(destination).parent_path();
    // A bare file name has no parent, and there is no directory to create for it.
    if (!parent.empty() && !engine::FileUtils::shared().createDirectory(parent.string())) {
        if (error) *error = "cannot create " + parent.string();
        return false;
    }
    return square->saveJpeg(destination, kJpegQuality, error);
}
