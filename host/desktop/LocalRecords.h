#pragma once

// What a phone would hand to its game service, analytics and notification scheduler, kept on
// the desktop in a small JSON file in the writable path: unlocked achievements, the leaderboard
// score, analytics events, and a count of every call that would open something elsewhere
// (sharing, rating, more apps, advertisements, notifications).
//
// Every change is written at once, atomically, so the file is always whole. A file that cannot
// be read back (damaged, not ours, too large) is set aside and a fresh record started. Main
// thread only.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct AnalyticsEvent {
    std::string kind;  // "puzzle_started" or "puzzle_completed"
    std::string name;
    int index = 0;
    int pieces = 0;
    std::string rotation;
    double time = 0;  // seconds since the epoch
    bool operator==(const AnalyticsEvent&) const = default;
};

class LocalRecords {
  public:
    static constexpr char kFileName[] = "host_records.json";
    // Only the most recent events are kept.
    static constexpr std::size_t kMaxEvents = 1000;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Reads the record from `directory` (ending with "/"), or starts an empty one.
    explicit LocalRecords(std::string directory);

    void completeAchievement(int number);
    void updateLeaderBoardScore(int score);
    void addEvent(AnalyticsEvent event);
    void setPushEnabled(bool enabled);
    // Counts one call of a host operation that has no other effect on the desktop.
    void countCall(const std::string& method);

    const std::set<int>& achievements() const { return achievements_; }
    std::optional<int> leaderBoardScore() const { return score_; }
    std::optional<int> bestScore() const { return best_; }
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::optional<bool> pushEnabled() const { return pushEnabled_; }
    int callCount(const std::string& method) const;

    // Readable texts for the message boxes of the game-service overview and the leaderboard.
    std::string achievementsSummary() const;
    std::string leaderBoardSummary() const;

    const std::string& path() const { return path_; }
    // Why the last write failed, empty when it worked.
    const std::string& lastError() const { return lastError_; }

  private:
    void load();
    void save();

    std::string path_;
    std::set<int> achievements_;
    std::optional<int> score_;
    std::optional<int> best_;
    std::vector<AnalyticsEvent> events_;
    std::optional<bool> pushEnabled_;
    std::map<std::string, int> calls_;
    std::string lastError_;
};
