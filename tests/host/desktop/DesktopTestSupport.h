#pragma once

// Helpers for the desktop host's tests: zip archives built entry by entry (hostile ones too),
// the host's answers as the game's listeners receive them, and waiting for worker threads to
// hand their results to the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/EventListenerCustom.h"
#include "game/bridge/HostAnswers.h"

struct ZipEntrySpec {
    std::string name;
    std::string content;
    // Unix file type and permissions as an archiver records them; 0 records none.
    unsigned mode = 0;
};

// The bytes of a zip archive holding the entries, in order, names taken as given.
std::vector<std::uint8_t> makeZip(const std::vector<ZipEntrySpec>& entries);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
// Every regular file and link below dir, as paths relative to it, sorted.
std::vector<std::string> listTree(const std::string& dir);

// Payloads of the bridge's four events, in arrival order.
class AnswerLog {
  public:
    AnswerLog();
    ~AnswerLog();
    std::vector<int> progress, confirmations, photos;
    // Every download report whole, parallel to progress.
    std::vector<DownloadProgress> reports;
    int logins = 0;

  private:
    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
};

// Runs the main task queue until done() holds or seconds pass; false on time-out.
bool drainUntil(const std::function<bool()>& done, double seconds = 20);

// A program run to its end: its exit status (-1 when it did not exit by itself) and what it
// wrote.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};
// An environment variable for a run: set to the value, or removed when there is none.
struct EnvSetting {
    std::string name;
    std::optional<std::string> value;
};
// Runs `program` with `args` in this process's environment changed by `env`; its output goes
// through files in `dir` (which must exist).
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<EnvSetting>& env = {});
