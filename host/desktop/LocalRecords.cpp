/*
 * Keeps the player's achievements, scores, analytics events, push setting and call counts in
 * memory, with a JSON file as their lasting copy. The constructor loads the file once; after that
 * memory is what counts, and each change rewrites the whole file. Loading is forgiving: a member
 * of the wrong type is skipped and the rest still read. Texts, lists and counts are bounded so
 * that the file cannot grow without end.
 */
#include "host/desktop/LocalRecords.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"

namespace {

constexpr std::size_t kMaxText = 256;
constexpr std::size_t kMaxCallKinds = 64;

// The limit counts bytes, not characters.
std::string bounded(std::string text) {
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

// True only for whole numbers that fit an int: 3.5 and 3000000000 both fail, so `GetInt` may
// follow.
bool isInt(const rapidjson::Value& v) {
    return v.IsInt();
}

}  // namespace

// The two parts are joined as they stand, so the separator has to come from one of them. Loading
// comes before any change can save, or the first save would replace the earlier record with an
// empty one.
LocalRecords::LocalRecords(std::string directory) : path_(std::move(directory) + kFileName) {
    load();
}

void LocalRecords::completeAchievement(int number) {
    // `insert` reports whether the number was new; unlocking the same achievement again writes
    // nothing.
    if (achievements_.insert(number).second) save();
}

void LocalRecords::updateLeaderBoardScore(int score) {
    score_ = score;
    // After 500 and then 300, the score is 300 and the best stays 500. Whenever `score_` is set,
    // `best_` is too; the summary and `save` read `best_` without checking because of this.
    best_ = best_ ? std::max(*best_, score) : score;
    save();
}

void LocalRecords::addEvent(AnalyticsEvent event) {
    event.name = bounded(std::move(event.name));
    event.rotation = bounded(std::move(event.rotation));
    // Zero stands for "no time given" and becomes the present time. Infinite and NaN times are
    // replaced as well, since JSON has no way to write them.
    if (event.time == 0 || !std::isfinite(event.time)) event.time = engine::clock::wallSeconds();
    events_.push_back(std::move(event));
    // The oldest events sit at the front and go first.
    if (events_.size() > kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + (events_.size() - kMaxEvents));
    save();
}

void LocalRecords::setPushEnabled(bool enabled) {
    pushEnabled_ = enabled;
    save();
}

void LocalRecords::countCall(const std::string& method) {
    // With the table full, a name that is already in it still counts, while a new one is ignored.
    if (calls_.size() >= kMaxCallKinds && !calls_.count(method)) return;
    auto& count = calls_[bounded(method)];
    // Stops at the largest int, as going past it would be undefined behaviour.
    if (count < std::numeric_limits<int>::max()) ++count;
    save();
}

int LocalRecords::callCount(const std::string& method) const {
    // Uses `find` because the index operator would add an entry for a name that was only asked
    // about.
    const auto it = calls_.find(method);
    return it == calls_.end() ? 0 : it->second;
}

std::string LocalRecords::achievementsSummary() const {
    if (achievements_.empty()) return "No achievements unlocked yet.";
    std::string text = "Achievements unlocked: " + std::to_string(achievements_.size()) + "\n";
    std::string list;
    for (int number : achievements_)
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    return text + "Numbers: " + list;
}

std::string LocalRecords::leaderBoardSummary() const {
    if (!score_) return "No leaderboard score submitted yet.";
    return "Leaderboard score: " + std::to_string(*score_) +
           "\nBest submitted: " + std::to_string(*best_);
}

// ---- the file

void LocalRecords::load() {
    auto& files = engine::FileUtils::shared();
    // No file is the normal first run: everything stays empty and nothing is created until the
    // first save.
    if (!files.isFileExist(path_)) return;
    const auto text = files.getStringFromFile(path_, nullptr, kMaxFileBytes);
    rapidjson::Document doc;
    if (!text || doc.Parse(text->c_str(), text->size()).HasParseError() || !doc.IsObject()) {
        // Keep the damaged file for a look, out of the way of the next write.
        std::rename(path_.c_str(), (path_ + ".damaged").c_str());
        // The record starts empty in this case, as if there had been no file.
        return;
    }
    if (auto it = doc.FindMember("achievements"); it != doc.MemberEnd() && it->value.IsArray())
        for (const auto& n : it->value.GetArray())
            if (isInt(n)) achievements_.insert(n.GetInt());
    if (auto it = doc.FindMember("leaderboard"); it != doc.MemberEnd() && it->value.IsObject()) {
        const auto& board = it->value;
        if (board.HasMember("score") && isInt(board["score"])) score_ = board["score"].GetInt();
        if (board.HasMember("best") && isInt(board["best"])) best_ = board["best"].GetInt();
        // A best below the latest score (a hand-edited file) cannot be: the latest counts.
        if (score_) best_ = best_ ? std::max(*best_, *score_) : *score_;
        // A best without a score is dropped, which keeps the rule that the two are set together.
        if (!score_) best_.reset();
    }
    if (auto it = doc.FindMember("events"); it != doc.MemberEnd() && it->value.IsArray()) {
        for (const auto& e : it->value.GetArray()) {
            if (!e.IsObject()) continue;
            // A missing or mistyped text becomes empty and a number 0, so an event with one bad
            // member is kept rather than lost.
            auto textOf = [&e](const char* key) {
                return e.HasMember(key) && e[key].IsString() ? bounded(e[key].GetString())
                                                             : std::string();
            };
            auto number = [&e](const char* key) {
                return e.HasMember(key) && e[key].IsInt() ? e[key].GetInt() : 0;
            };
            AnalyticsEvent event{textOf("kind"),   textOf("name"),     number("index"),
                                 number("pieces"), textOf("rotation"), 0};
            // A number beyond a double's range reads as infinite, which JSON cannot hold: the
            // next write would cut the file short and lose the whole record with it.
            if (e.HasMember("time") && e["time"].IsNumber() && std::isfinite(e["time"].GetDouble()))
                event.time = e["time"].GetDouble();
            events_.push_back(std::move(event));
        }
        if (events_.size() > kMaxEvents)
            events_.erase(events_.begin(), events_.begin() + (events_.size() - kMaxEvents));
    }
    if (auto it = doc.FindMember("push_enabled"); it != doc.MemberEnd() && it->value.IsBool())
        pushEnabled_ = it->value.GetBool();
    // Entries are taken until the table is full. Counts of zero or less are left out, as
    // `countCall` never stores one.
    if (auto it = doc.FindMember("calls"); it != doc.MemberEnd() && it->value.IsObject())
        for (const auto& m : it->value.GetObject())
            if (m.value.IsInt() && m.value.GetInt() > 0 && calls_.size() < kMaxCallKinds)
                calls_[bounded(m.name.GetString())] = m.value.GetInt();
}

// Builds the complete document in memory before the file is touched. Member names and types must
// match what `load` looks for, or a value silently disappears at the next start.
void LocalRecords::save() {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("achievements");
    w.StartArray();
    for (int n : achievements_)
        w.Int(n);
    w.EndArray();
    // Left out until a score exists; `load` takes the missing member as no score, where a written
    // 0 would count as a real one.
    if (score_) {
        w.Key("leaderboard");
        w.StartObject();
        w.Key("score");
        w.Int(*score_);
        w.Key("best");
        w.Int(*best_);
        w.EndObject();
    }
    w.Key("events");
    w.StartArray();
    for (const auto& e : events_) {
        w.StartObject();
        w.Key("kind");
        w.String(e.kind.c_str(), static_cast<rapidjson::SizeType>(e.kind.size()));
        w.Key("name");
        w.String(e.name.c_str(), static_cast<rapidjson::SizeType>(e.name.size()));
        w.Key("index");
        w.Int(e.index);
        w.Key("pieces");
        w.Int(e.pieces);
        w.Key("rotation");
        w.String(e.rotation.c_str(), static_cast<rapidjson::SizeType>(e.rotation.size()));
        w.Key("time");
        w.Double(e.time);
        w.EndObject();
    }
    w.EndArray();
    // Three states survive a restart: on, off and never set, the last by leaving the member out.
    if (pushEnabled_) {
        w.Key("push_enabled");
        w.Bool(*pushEnabled_);
    }
    w.Key("calls");
    w.StartObject();
    for (const auto& [method, count] : calls_) {
        w.Key(method.c_str(), static_cast<rapidjson::SizeType>(method.size()));
        w.Int(count);
    }
    w.EndObject();
    w.EndObject();
    // Cleared first, so that the text tells about this write only. A failure is not reported to
    // the caller; the values stay in memory, and the next save writes them all again.
    lastError_.clear();
    engine::FileUtils::shared().writeFileAtomically(
        path_, std::string_view(buffer.GetString(), buffer.GetSize()), &lastError_);
}
