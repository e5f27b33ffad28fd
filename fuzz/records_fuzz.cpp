// Feeds arbitrary bytes to the desktop host's records file (host_records.json). Whatever the
// file holds, loading it gives a bounded record; a change then writes the file afresh, and
// reading that back must give the same record.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "host/desktop/LocalRecords.h"

namespace {

// RapidJSON 1.1 reads some numbers far from any real time (1.7e44) one unit in the last place
// off, in either of its parsing modes; a time may move by that much, nothing else may move.
bool sameTime(double a, double b) {
    return a == b || std::fabs(a - b) <= std::fabs(a) * 4 * DBL_EPSILON;
}

bool sameEvents(const std::vector<AnalyticsEvent>& a, const std::vector<AnalyticsEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        AnalyticsEvent other = b[i];
        other.time = a[i].time;
        if (!(a[i] == other) || !sameTime(a[i].time, b[i].time)) return false;
    }
    return true;
}

bool sameRecord(const LocalRecords& a, const LocalRecords& b) {
    return a.achievements() == b.achievements() && a.leaderBoardScore() == b.leaderBoardScore() &&
           a.bestScore() == b.bestScore() && sameEvents(a.events(), b.events()) &&
           a.pushEnabled() == b.pushEnabled() && a.callCount("share") == b.callCount("share") &&
           a.achievementsSummary() == b.achievementsSummary() &&
           a.leaderBoardSummary() == b.leaderBoardSummary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string directory = fuzz::scratchDirectory() + "records/";
    fuzz::resetDirectory(directory);
    {
        std::ofstream out(directory + LocalRecords::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    LocalRecords loaded(directory);
    if (loaded.events().size() > LocalRecords::kMaxEvents) std::abort();
    if (loaded.bestScore() && loaded.leaderBoardScore() &&
        *loaded.bestScore() < *loaded.leaderBoardScore())
        std::abort();

    loaded.countCall("share");  // writes the whole record
    if (!loaded.lastError().empty()) std::abort();
    const LocalRecords reread(directory);
    if (!sameRecord(loaded, reread)) std::abort();
    return 0;
}
