// Damage between two recorded frames: matching items by key, the order kept by a longest
// increasing run, and the rectangles merged.

#include "engine/render/detail/Damage.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine::detail {

namespace {

// Extra pixels that joining two rectangles may compose for nothing: below this, one clip
// rectangle is cheaper than two.
constexpr long long kJoinSlack = 64 * 64;
// Above this share of the frame, the whole frame is composed at once.
constexpr double kWholeFrameShare = 0.7;

long long wasteOfJoining(const PixelRect& a, const PixelRect& b) {
    return a.unionWith(b).area() - (a.area() + b.area() - a.intersection(b).area());
}

// For each position of `values` (old indices, in the new order), whether it belongs to one
// longest strictly increasing run: those items kept their order against one another.
std::vector<char> longestIncreasingRun(const std::vector<int>& values) {
    std::vector<int> tails;  // positions of the smallest tail of each run length
    std::vector<int> previous(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), values[i], [&](int position, int v) {
            return values[std::size_t(position)] < v;
        });
        if (it != tails.begin()) previous[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(static_cast<int>(i));
        else
            *it = static_cast<int>(i);
    }
    std::vector<char> inRun(values.size());
    for (int p = tails.empty() ? -1 : tails.back(); p >= 0; p = previous[std::size_t(p)])
        inRun[std::size_t(p)] = 1;
    return inRun;
}

}  // namespace

std::vector<PixelRect> damageBetween(const FrameRecord& before, const FrameRecord& after) {
    const std::vector<RecordedItem>& olds = before.items;
    const std::vector<RecordedItem>& news = after.items;
    std::vector<PixelRect> damage;
    // The usual frame: the same items in the same order.
    if (olds.size() == news.size() &&
        std::equal(olds.begin(), olds.end(), news.begin(),
                   [](const RecordedItem& a, const RecordedItem& b) { return a.key == b.key; }))
        return damage;

    std::vector<std::pair<std::uint64_t, int>> byKey(olds.size());
    for (std::size_t i = 0; i < olds.size(); ++i)
        byKey[i] = {olds[i].key, static_cast<int>(i)};
    std::sort(byKey.begin(), byKey.end());
    std::vector<char> oldUsed(olds.size());
    std::vector<int> matchedOld;  // old index of each matched new item, in the new order
    std::vector<int> matchedNew;  // and the new item's index
    // The old item with `key` not yet paired, or -1.
    auto unusedOld = [&](std::uint64_t key) {
        auto it =
            std::lower_bound(byKey.begin(), byKey.end(), std::pair<std::uint64_t, int>{key, -1});
        // Equal keys (the same texture drawn twice in one place) pair up in order.
        while (it != byKey.end() && it->first == key && oldUsed[std::size_t(it->second)])
            ++it;
        return it == byKey.end() || it->first != key ? -1 : it->second;
    };
    for (std::size_t j = 0; j < news.size(); ++j) {
        const RecordedItem& item = news[j];
        int old = unusedOld(item.key);
        if (old < 0 && item.keyBeforeChange != 0) {
            // The same draw of a texture partly redrawn since: only the redrawn part changed.
            old = unusedOld(item.keyBeforeChange);
            if (old >= 0)
                damage.insert(damage.end(), after.changes.begin() + item.changeFirst,
                              after.changes.begin() + item.changeFirst + item.changeCount);
        }
        if (old < 0) {
            damage.push_back(item.bounds);
            continue;
        }
        oldUsed[std::size_t(old)] = 1;
        matchedOld.push_back(old);
        matchedNew.push_back(static_cast<int>(j));
    }
    for (std::size_t i = 0; i < olds.size(); ++i)
        if (!oldUsed[i]) damage.push_back(olds[i].bounds);
    const std::vector<char> kept = longestIncreasingRun(matchedOld);
    for (std::size_t k = 0; k < matchedNew.size(); ++k)
        if (!kept[k]) damage.push_back(news[std::size_t(matchedNew[k])].bounds);
    return damage;
}

void coalesce(std::vector<PixelRect>& rects, const PixelRect& frame, std::size_t maxRects) {
    std::vector<PixelRect> joined;
    long long total = 0;
    for (PixelRect rect : rects) {
        rect = rect.intersection(frame);
        if (rect.empty()) continue;
        // Join with whatever it overlaps or nearly touches, until nothing more joins.
        for (bool again = true; again;) {
            again = false;
            for (std::size_t i = 0; i < joined.size(); ++i)
                if (rect.intersects(joined[i]) || wasteOfJoining(rect, joined[i]) <= kJoinSlack) {
                    rect = rect.unionWith(joined[i]);
                    joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(i));
                    again = true;
                    break;
                }
        }
        joined.push_back(rect);
    }
    while (joined.size() > std::max<std::size_t>(1, maxRects)) {
        std::size_t bestA = 0, bestB = 1;
        long long best = -1;
        for (std::size_t a = 0; a < joined.size(); ++a)
            for (std::size_t b = a + 1; b < joined.size(); ++b) {
                const long long waste = wasteOfJoining(joined[a], joined[b]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        joined[bestA] = joined[bestA].unionWith(joined[bestB]);
        joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    for (const PixelRect& rect : joined)
        total += rect.area();
    if (!joined.empty() && double(total) > kWholeFrameShare * double(frame.area()))
        joined.assign(1, frame);
    rects = std::move(joined);
}

}  // namespace engine::detail
