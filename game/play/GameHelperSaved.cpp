// GameHelper: the saved states of unfinished puzzles, their companion keys, the count of puzzles
// in progress, the help-screen flag, and the stars earned.

#include "engine/io/SettingsStore.h"
#include "game/bridge/HostCalls.h"
#include "game/play/GameHelper.h"

namespace {

constexpr char kActivePuzzlesCountKey[] = "active_puzzles_count";
constexpr char kNewbieKey[] = "newbie";
// Must stay equal to the name that isPuzzleStateSaved and setPuzzleStateSaved pass to puzzleKey
// plus its underscore, or repairActivePuzzlesCount finds no flags and resets the count to 0.
constexpr char kSavedFlagPrefix[] = "puzzle_state_saved_";
constexpr char kTotalStarsKey[] = "total_star_got";

// Joins name, id and index with underscores, so "game_mode", "cats" and 7 give "game_mode_cats_7".
// The index is not zero-padded, unlike in the picture paths. Readers and writers must build a key
// from the same name, since a mismatch just reads as the default.
std::string puzzleKey(const char* name, const std::string& id, int index) {
    return std::string(name) + "_" + id + "_" + std::to_string(index);
}

engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

}  // namespace

// ---- saving and loading the current puzzle

void GameHelper::saveGameState(const std::vector<std::vector<int>>& connected,
                               const std::vector<engine::Vec2>& positions,
                               const std::vector<int>& left, const std::vector<int>& top,
                               const std::vector<int>& right, const std::vector<int>& bottom,
                               const std::vector<bool>& placed, const std::vector<int>& angles) {
    // init keeps gameMode_ within 2 to 10, so a grid has 4 to 100 pieces.
    const std::size_t count = std::size_t(gameMode_ * gameMode_);
    // Lists that do not cover the grid would store a document that can never be loaded.
    for (std::size_t size : {connected.size(), positions.size(), left.size(), top.size(),
                             right.size(), bottom.size(), placed.size(), angles.size()})
        if (size != count) return;

    engine::SettingsStore& settings = store();
    // The document, the count and the flag: a save that stops half-way would start the puzzle
    // afresh over a saved one, or leave the count wrong for good.
    engine::SettingsStore::Transaction save(settings);
    // Size and rotation get keys of their own because loadSavedGameState needs both before it can
    // parse the document, and the getters for other puzzles read them without parsing it.
    settings.setIntegerForKey(puzzleKey("game_mode", categoryId_, puzzleIndex_), gameMode_);
    settings.setBoolForKey(puzzleKey("rotation_enabled", categoryId_, puzzleIndex_),
                           rotationEnabled_);

    // Entry i is the piece at row * gameMode_ + column, so on a 4 by 4 grid row 1, column 2 is
    // entry 6. The joined-piece lists rely on the same numbering.
    std::vector<SavedPiece> pieces(count);
    int placedCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        SavedPiece& piece = pieces[i];
        piece.edgeLeft = left[i];
        piece.edgeRight = right[i];
        piece.edgeTop = top[i];
        piece.edgeBottom = bottom[i];
        piece.placed = placed[i];
        piece.position = positions[i];
        piece.angle = angles[i];
        piece.connected = connected[i];
        placedCount += placed[i] ? 1 : 0;
    }
    settings.setStringForKey(puzzleKey("pieces", categoryId_, puzzleIndex_),
                             saved_state::buildDocument(pieces, rotationEnabled_));
    settings.setIntegerForKey(puzzleKey("percenatge_pieces_placed", categoryId_, puzzleIndex_),
                              saved_state::percentagePlaced(placedCount, gameMode_));
    // Only the first save of a puzzle raises the count: later saves find the flag already set and
    // return at once.
    setPuzzleStateSaved(categoryId_, puzzleIndex_, true);
    save.commit();
}

// Does not look at the saved flag, so the caller asks isPuzzleStateSaved first, as the game scene
// does.
bool GameHelper::loadSavedGameState() {
    engine::SettingsStore& settings = store();
    const int mode =
        settings.getIntegerForKey(puzzleKey("game_mode", categoryId_, puzzleIndex_), 0);
    const bool rotation =
        settings.getBoolForKey(puzzleKey("rotation_enabled", categoryId_, puzzleIndex_), false);
    // A puzzle with no stored size passes mode 0 here. The result stays in a local until it is
    // known to be good, so a failure leaves saved_ and the geometry as they were.
    std::optional<std::vector<SavedPiece>> pieces = saved_state::parseDocument(
        settings.getStringForKey(puzzleKey("pieces", categoryId_, puzzleIndex_)), mode, rotation);
    if (!pieces) return false;
    saved_ = std::move(*pieces);
    // The saved size and rotation win over what the selection scene chose.
    const std::string id = categoryId_;
    // Recomputes the piece sizes for the saved grid, so callers must read the geometry after this
    // call. The copied id keeps init from being handed a reference to the member it assigns.
    init(id, puzzleIndex_, mode, rotation);
    return true;
}

// The order matches the edges array that GameScene::cutPiece reads, not the order in which
// saveGameState fills the fields. An index out of range gives four zeros.
std::vector<int> GameHelper::getSavedPieceEdges(int i) const {
    if (i < 0 || i >= getSavedPieceCount()) return {0, 0, 0, 0};
    const SavedPiece& piece = saved_[std::size_t(i)];
    return {piece.edgeLeft, piece.edgeTop, piece.edgeRight, piece.edgeBottom};
}

int GameHelper::getSavedPieceAngle(int i) const {
    if (!rotationEnabled_ || i < 0 || i >= getSavedPieceCount()) return 0;
    return saved_[std::size_t(i)].angle;
}

engine::Vec2 GameHelper::getSavedPosition(int i) const {
    if (i < 0 || i >= getSavedPieceCount()) return {};
    return saved_[std::size_t(i)].position;
}

std::vector<int> GameHelper::getSavedConnectedPieces(int i) const {
    if (i < 0 || i >= getSavedPieceCount()) return {};
    return saved_[std::size_t(i)].connected;
}

// An index out of range counts as empty, in line with getSavedConnectedPieces.
bool GameHelper::IsSavedConnectedPiecesEmpty(int i) const {
    return i < 0 || i >= getSavedPieceCount() || saved_[std::size_t(i)].connected.empty();
}

bool GameHelper::isSavedPiecePlaced(int i) const {
    return i >= 0 && i < getSavedPieceCount() && saved_[std::size_t(i)].placed;
}

// ---- bookkeeping of any puzzle

bool GameHelper::isPuzzleStateSaved(const std::string& id, int index) const {
    return store().getBoolForKey(puzzleKey("puzzle_state_saved", id, index), false);
}

void GameHelper::setPuzzleStateSaved(const std::string& id, int index, bool saved) {
    // Without this check, saving the same puzzle three times would count it three times, and
    // clearing it twice would take away another puzzle's place in the count.
    if (isPuzzleStateSaved(id, index) == saved) return;
    // The count follows the flags only when both change together.
    engine::SettingsStore::Transaction change(store());
    changeActivePuzzlesCount(saved ? 1 : -1);
    store().setBoolForKey(puzzleKey("puzzle_state_saved", id, index), saved);
    change.commit();
}

void GameHelper::changeActivePuzzlesCount(int delta) {
    engine::SettingsStore& settings = store();
    const long long count = (long long)settings.getIntegerForKey(kActivePuzzlesCountKey, 0) + delta;
    // A damaged count must not go negative and hide the list of puzzles in progress for good.
    settings.setIntegerForKey(kActivePuzzlesCountKey, count < 0 ? 0 : int(count));
    settings.flush();
}

bool GameHelper::repairActivePuzzlesCount() {
    engine::SettingsStore& settings = store();
    int saved = 0;
    // A cleared flag stays in the store as false, so the values are summed rather than the keys
    // counted: two true flags and one false give 2.
    for (const std::string& key : settings.keysWithPrefix(kSavedFlagPrefix))
        saved += settings.getBoolForKey(key, false) ? 1 : 0;
    if (settings.hasKey(kActivePuzzlesCountKey) &&
        settings.getIntegerForKey(kActivePuzzlesCountKey, 0) == saved)
        return false;
    // An absent count already reads as 0, so with no saved puzzles there is nothing to write.
    if (!settings.hasKey(kActivePuzzlesCountKey) && saved == 0) return false;
    settings.setIntegerForKey(kActivePuzzlesCountKey, saved);
    settings.flush();
    return true;
}

// Clearing the saved flag leaves this value behind, so a nonzero size does not prove that a saved
// state exists. It is 0 for a puzzle never saved.
int GameHelper::getSavedGameMode(const std::string& id, int index) const {
    return store().getIntegerForKey(puzzleKey("game_mode", id, index), 0);
}

bool GameHelper::getSavedRotationStatus(const std::string& id, int index) const {
    return store().getBoolForKey(puzzleKey("rotation_enabled", id, index), false);
}

int GameHelper::getSavedPercenatgePlaced(const std::string& id, int index) const {
    return store().getIntegerForKey(puzzleKey("percenatge_pieces_placed", id, index), 0);
}

// An absent key means the question was never asked. Asking uses up the answer, so call it only
// where the help will really be shown.
bool GameHelper::isNewbie() {
    if (!store().getBoolForKey(kNewbieKey, true)) return false;
    store().setBoolForKey(kNewbieKey, false);
    store().flush();
    return true;
}

// ---- stars and the preview tool

void GameHelper::setStar(int stars) {
    engine::SettingsStore& settings = store();
    const std::string key = puzzleKey("awarded_star", categoryId_, puzzleIndex_);
    const int old = settings.getIntegerForKey(key, 0);
    // An equal or lower result changes nothing and sends nothing to the leaderboard.
    if (old >= stars) return;
    // Only the rise is added: going from 2 stars to 4 with a total of 30 makes 32.
    const int total = settings.getIntegerForKey(kTotalStarsKey, 0) + stars - old;
    // Both values change together: a total stored without the puzzle's own stars would have the
    // same rise added again at the next award.
    engine::SettingsStore::Transaction award(settings);
    settings.setIntegerForKey(kTotalStarsKey, total);
    settings.setIntegerForKey(key, stars);
    award.commit();
    PCUpdateLeaderBoardScore(total);
}

int GameHelper::getStar(const std::string& id, int index) const {
    return store().getIntegerForKey(puzzleKey("awarded_star", id, index), 0);
}

bool GameHelper::isEyeToolUsed() const {
    return store().getBoolForKey(puzzleKey("eye_tool_used", categoryId_, puzzleIndex_), false);
}

// Keyed by the current puzzle, so init must have chosen it before this is called.
void GameHelper::setEyeToolUsed(bool used) {
    store().setBoolForKey(puzzleKey("eye_tool_used", categoryId_, puzzleIndex_), used);
    store().flush();
}
