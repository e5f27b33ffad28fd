#pragma once

// Helpers for the desktop host's tests: zip archives built entry by entry (hostile ones too),
// the host's answers as the game's listeners receive them, and waiting for worker threads to
// hand their results to the main thread.

#include <cstdint>
#include <functional>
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
