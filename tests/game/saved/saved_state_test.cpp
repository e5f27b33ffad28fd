// The saved-state document (its exact text, its validation) and GameHelper's saved keys: the
// percentage, the count of puzzles in progress, a saved size winning over the chosen one, the
// help-screen flag, and damaged documents that must change nothing.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

#include "engine/io/SettingsStore.h"
#include "game/play/GameHelper.h"
#include "game/play/SavedPuzzleState.h"
#include "tests/game/saved/SavedWorld.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

// Checks the saved-state format on two levels. The SavedDocument tests call buildDocument and
// parseDocument directly, comparing exact text, a round trip and a table of damaged variants of
// one good 4 x 4 document. The SavedKeysTest cases go through the shared GameHelper and then look
// at the raw keys through this accessor, which reaches the shared settings store. There init() has
// to come before saveThroughHelper(), because the save goes to whichever puzzle the helper
// currently holds.
engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

// Saves `pieces` for the helper's current puzzle through GameHelper's list interface.
void saveThroughHelper(const std::vector<SavedPiece>& pieces) {
    // One push per list and piece keeps the eight lists equally long, so index i means the same
    // piece in all of them.
    std::vector<std::vector<int>> connected;
    std::vector<engine::Vec2> positions;
    std::vector<int> left, top, right, bottom, angles;
    std::vector<bool> placed;
    for (const SavedPiece& p : pieces) {
        connected.push_back(p.connected);
        positions.push_back(p.position);
        left.push_back(p.edgeLeft);
        top.push_back(p.edgeTop);
        right.push_back(p.edgeRight);
        bottom.push_back(p.edgeBottom);
        angles.push_back(p.angle);
        placed.push_back(p.placed);
    }
    // The four edge lists share one type, so a swapped pair would still compile. The order here is
    // left, top, right, bottom, while the SavedPiece initialisers in the next test run left,
    // right, top, bottom.
    GameHelper::sharedHelper()->saveGameState(connected, positions, left, top, right, bottom,
                                              placed, angles);
}

// These two pieces are no full grid, and piece 0 names piece 1 without being named back. The
// builder writes what it is given; such rules are enforced when parsing.
TEST(SavedDocument, SmallCaseMatchesTheStoredFormByteForByte) {
    std::vector<SavedPiece> pieces(2);
    pieces[0] = {0, 2, 0, 1, true, {142.5f, 0.1f}, 90, {1}};
    pieces[1] = {1, 0, 0, 0, false, {100.0f, -47.5f}, 270, {}};
    // The text pins the key order, the absence of spaces, is_placed as 1 or 0 rather than a bool,
    // and floats widened to double: 0.1f becomes 0.10000000149011612, and 100 keeps its ".0". The
    // angles 90 and 270 are dropped because rotation is off.
    EXPECT_EQ(saved_state::buildDocument(pieces, false),
              R"({"pieces":[)"
              R"({"edge_left":0,"edge_right":2,"edge_top":0,"edge_bottom":1,"is_placed":1,)"
              R"("position_x":142.5,"position_y":0.10000000149011612,"connected_pieces":[1]},)"
              R"({"edge_left":1,"edge_right":0,"edge_top":0,"edge_bottom":0,"is_placed":0,)"
              R"("position_x":100.0,"position_y":-47.5,"connected_pieces":[]}]})");
    // With rotation on, the angle sits between position_y and connected_pieces.
    EXPECT_EQ(saved_state::buildDocument(pieces, true),
              R"({"pieces":[)"
              R"({"edge_left":0,"edge_right":2,"edge_top":0,"edge_bottom":1,"is_placed":1,)"
              R"("position_x":142.5,"position_y":0.10000000149011612,"angle":90,)"
              R"("connected_pieces":[1]},)"
              R"({"edge_left":1,"edge_right":0,"edge_top":0,"edge_bottom":0,"is_placed":0,)"
              R"("position_x":100.0,"position_y":-47.5,"angle":270,"connected_pieces":[]}]})");
}

TEST(SavedDocument, ReadsBackEveryPieceExactly) {
    for (bool rotation : {false, true}) {
        SCOPED_TRACE(rotation);
        // The angle is 0 when rotation is off, since it is then not written and a turned piece
        // could not come back equal.
        std::vector<SavedPiece> pieces = wellFormedCut(6, rotation ? 90 : 0);
        pieces[7].placed = true;
        // Neither value has a short decimal form, so a writer that rounded its digits would fail
        // the exact comparison.
        pieces[8].position = {1.0f / 3.0f, -1e-7f};
        // In a grid 6 wide, 8 and 9 are side by side and 14 lies below 8. Pieces 9 and 14 do not
        // touch yet name each other: a list holds the rest of the group, not just direct
        // neighbours, and links must go both ways to be accepted.
        pieces[8].connected = {9, 14};
        pieces[9].connected = {8, 14};
        pieces[14].connected = {8, 9};
        const auto back =
            saved_state::parseDocument(saved_state::buildDocument(pieces, rotation), 6, rotation);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, pieces);  // floats compared exactly
    }
}

// One damaged document per row, each from a good 4 x 4 document saved with rotation on.
struct Damage {
    const char* name;
    std::function<void(rapidjson::Document&)> edit;  // null: use `text` instead
    // Read only when `edit` is null; rows with an edit leave it empty.
    std::string text;
    // The grid side handed to the parser beside the text; a side of 4 calls for 16 pieces.
    int gameMode = 4;
};

// Returns a reference into the document, so edits through it change the document in place. The
// index must exist.
rapidjson::Value& pieceAt(rapidjson::Document& doc, unsigned i) {
    return doc["pieces"][i];
}

void setInt(rapidjson::Document& doc, unsigned i, const char* key, int value) {
    pieceAt(doc, i)[key].SetInt(value);
}

// Builds a new good document on each call, so one row's damage cannot carry over to the next.
std::string editedGoodDocument(const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document doc;
    doc.Parse(saved_state::buildDocument(wellFormedCut(4, 90), true).c_str());
    edit(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

TEST(SavedDocument, DamagedDocumentsAreRefused) {
    const std::string good = saved_state::buildDocument(wellFormedCut(4, 90), true);
    // Edge codes run from 0 to 2, with 0 for a flat side, so 3 and -1 fall just outside. Piece 5
    // is in row 1, column 1 and has four neighbours, while piece 0 is a corner whose left side
    // must be flat. The row for size 5 carries a well-formed document of that size, so the size
    // alone is the reason to refuse it.
    const std::vector<Damage> cases = {
        {"empty", nullptr, ""},
        {"not JSON", nullptr, "{\"pieces\":["},
        {"text after the document", nullptr, good + "x"},
        {"root is an array", nullptr, "[]"},
        {"no pieces member", nullptr, "{}"},
        {"pieces not an array", nullptr, "{\"pieces\":{}}"},
        {"size not offered", nullptr, saved_state::buildDocument(wellFormedCut(5), true), 5},
        {"size zero", nullptr, "{\"pieces\":[]}", 0},
        {"one piece short", [](auto& d) { d["pieces"].PopBack(); }, ""},
        {"one piece more",
         [](auto& d) {
             // PushBack moves its argument, so pushing piece 0 itself would leave a null in its
             // place. The deep copy keeps all 17 entries valid objects and makes the count the
             // fault.
             rapidjson::Value copy(pieceAt(d, 0), d.GetAllocator());
             d["pieces"].PushBack(copy, d.GetAllocator());
         },
         ""},
        {"piece not an object", [](auto& d) { pieceAt(d, 3).SetInt(5); }, ""},
        {"edge missing", [](auto& d) { pieceAt(d, 5).RemoveMember("edge_top"); }, ""},
        {"edge as text", [](auto& d) { pieceAt(d, 5)["edge_left"].SetString("1"); }, ""},
        {"edge as float", [](auto& d) { pieceAt(d, 5)["edge_left"].SetDouble(1.0); }, ""},
        {"edge 3", [](auto& d) { setInt(d, 5, "edge_right", 3); }, ""},
        {"edge -1", [](auto& d) { setInt(d, 5, "edge_bottom", -1); }, ""},
        {"knob on the border", [](auto& d) { setInt(d, 0, "edge_left", 2); }, ""},
        {"flat inside", [](auto& d) { setInt(d, 5, "edge_left", 0); }, ""},
        {"knob against knob",
         [](auto& d) { setInt(d, 1, "edge_left", pieceAt(d, 0)["edge_right"].GetInt()); }, ""},
        {"placed flag missing", [](auto& d) { pieceAt(d, 2).RemoveMember("is_placed"); }, ""},
        {"placed flag as bool", [](auto& d) { pieceAt(d, 2)["is_placed"].SetBool(true); }, ""},
        {"position missing", [](auto& d) { pieceAt(d, 2).RemoveMember("position_y"); }, ""},
        {"position as text", [](auto& d) { pieceAt(d, 2)["position_x"].SetString("1"); }, ""},
        {"position beyond float", [](auto& d) { pieceAt(d, 2)["position_x"].SetDouble(1e300); },
         ""},
        {"angle missing with rotation on", [](auto& d) { pieceAt(d, 4).RemoveMember("angle"); },
         ""},
        {"angle not a quarter turn", [](auto& d) { setInt(d, 4, "angle", 45); }, ""},
        {"angle a whole turn", [](auto& d) { setInt(d, 4, "angle", 360); }, ""},
        {"connected missing", [](auto& d) { pieceAt(d, 6).RemoveMember("connected_pieces"); }, ""},
        {"connected not an array", [](auto& d) { pieceAt(d, 6)["connected_pieces"].SetInt(1); },
         ""},
        {"connected index past the grid",
         [](auto& d) { pieceAt(d, 6)["connected_pieces"].PushBack(16, d.GetAllocator()); }, ""},
        {"connected index negative",
         [](auto& d) { pieceAt(d, 6)["connected_pieces"].PushBack(-1, d.GetAllocator()); }, ""},
        {"connected to itself",
         [](auto& d) { pieceAt(d, 6)["connected_pieces"].PushBack(6, d.GetAllocator()); }, ""},
        {"connected index as text",
         [](auto& d) {
             pieceAt(d, 6)["connected_pieces"].PushBack(rapidjson::Value("7"), d.GetAllocator());
         },
         ""},
        {"joined one way only",
         [](auto& d) { pieceAt(d, 6)["connected_pieces"].PushBack(7, d.GetAllocator()); }, ""},
        {"a locked piece joined to a loose one",
         [](auto& d) {
             // Both directions are added first, so the one-way rule is satisfied and the differing
             // placed flags are what gets refused.
             pieceAt(d, 6)["connected_pieces"].PushBack(7, d.GetAllocator());
             pieceAt(d, 7)["connected_pieces"].PushBack(6, d.GetAllocator());
             setInt(d, 6, "is_placed", 1);
         },
         ""},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        const std::string text = damage.edit ? editedGoodDocument(damage.edit) : damage.text;
        // Rotation is passed as true, which is what makes a missing angle an error.
        EXPECT_FALSE(saved_state::parseDocument(text, damage.gameMode, true));
    }
    // The good document itself is fine, and so is a mutation the game could have written.
    EXPECT_TRUE(saved_state::parseDocument(good, 4, true));
    // A position may be any JSON number, so the integer -3 passes, whereas an edge written as 1.0
    // is refused above.
    EXPECT_TRUE(saved_state::parseDocument(
        editedGoodDocument([](auto& d) { pieceAt(d, 2)["position_x"].SetInt(-3); }), 4, true));
    // A group joined both ways, loose or locked as a whole.
    for (int placed : {0, 1}) {
        EXPECT_TRUE(saved_state::parseDocument(editedGoodDocument([placed](auto& d) {
                                                   for (unsigned i : {6u, 7u}) {
                                                       // 13 - i pairs the two pieces: 6 gets 7 and 7 gets
                                                       // 6.
                                                       pieceAt(d, i)["connected_pieces"].PushBack(
                                                           13 - int(i), d.GetAllocator());
                                                       setInt(d, i, "is_placed", placed);
                                                   }
                                               }),
                                               4, true))
            << placed;
    }
}

class SavedKeysTest : public ::testing::Test {
  protected:
    // Members are built in order, so the environment exists before the helper is fetched below.
    // The helper is a borrowed pointer and is not deleted here.
    GameTestEnvironment env;
    GameHelper* helper = GameHelper::sharedHelper();
};

TEST_F(SavedKeysTest, FiveOfSixteenLockedSavesThirtyOnePercent) {
    helper->init("free_pack", 3, 4, false);
    std::vector<SavedPiece> pieces = wellFormedCut(4);
    for (int i : {0, 3, 5, 9, 15})
        pieces[std::size_t(i)].placed = true;
    saveThroughHelper(pieces);
    // 5 of 16 is 31.25 percent, stored as the whole number 31.
    EXPECT_EQ(helper->getSavedPercenatgePlaced("free_pack", 3), 31);
    // The key is the value's name, the category and the puzzle index joined by underscores. Its
    // spelling is part of the stored form and has to match letter for letter.
    EXPECT_EQ(store().getIntegerForKey("percenatge_pieces_placed_free_pack_3"), 31);
    EXPECT_EQ(helper->getSavedGameMode("free_pack", 3), 4);
    EXPECT_FALSE(helper->getSavedRotationStatus("free_pack", 3));
    EXPECT_TRUE(helper->isPuzzleStateSaved("free_pack", 3));
    // Rotation off: no angle in the document.
    EXPECT_EQ(store().getStringForKey("pieces_free_pack_3").find("angle"), std::string::npos);
}

TEST_F(SavedKeysTest, ActivePuzzlesCountFollowsTheSavedFlags) {
    helper->init("free_pack", 1, 4, false);
    saveThroughHelper(wellFormedCut(4));
    // Saving the same puzzle again must not count it twice.
    saveThroughHelper(wellFormedCut(4));
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 1);
    helper->init("premium_pack", 2, 6, true);
    saveThroughHelper(wellFormedCut(6));
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 2);
    helper->setPuzzleStateSaved("free_pack", 1, false);
    // Clearing a flag that is already clear must not lower the count again: it goes from 2 to 1,
    // not to 0.
    helper->setPuzzleStateSaved("free_pack", 1, false);
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 1);
    // The document stays; only the flag decides.
    EXPECT_FALSE(store().getStringForKey("pieces_free_pack_1").empty());
}

TEST_F(SavedKeysTest, SavedSizeAndRotationWinOverTheChosenOnes) {
    helper->init("free_pack", 2, 6, true);
    saveThroughHelper(wellFormedCut(6, 90));
    // Chooses another size and the opposite rotation, so the checks below can tell loaded values
    // from chosen ones.
    helper->init("free_pack", 2, 8, false);
    ASSERT_TRUE(helper->loadSavedGameState());
    EXPECT_EQ(helper->getGameMode(), 6);
    EXPECT_TRUE(helper->getRotationEnabled());
    EXPECT_FLOAT_EQ(helper->getPieceDesignWidth(), 95);
    EXPECT_EQ(helper->getSavedPieceCount(), 36);
    EXPECT_EQ(helper->getSavedPieceAngle(1), 90);
    // The helper returns the edges as left, top, right, bottom. Piece 7 is in row 1, column 1 of
    // the 6 x 6 grid, away from the border.
    EXPECT_EQ(helper->getSavedPieceEdges(7),
              (std::vector<int>{wellFormedCut(6)[7].edgeLeft, wellFormedCut(6)[7].edgeTop,
                                wellFormedCut(6)[7].edgeRight, wellFormedCut(6)[7].edgeBottom}));
}

TEST_F(SavedKeysTest, DamagedStoredStateChangesNothing) {
    helper->init("free_pack", 4, 4, false);
    saveThroughHelper(wellFormedCut(4));
    // This good load gives the helper 16 pieces, the baseline that the failed loads below must
    // leave alone.
    ASSERT_TRUE(helper->loadSavedGameState());
    const engine::Vec2 before = helper->getSavedPosition(5);

    struct Stored {
        const char* name;
        int gameMode;
        std::string document;
    };
    // The first row is consistent in itself, 49 pieces for size 7, but that size is refused. In
    // the second, size 6 needs 36 pieces and the document has 16.
    const std::vector<Stored> damaged = {
        {"size not offered", 7, saved_state::buildDocument(wellFormedCut(7), false)},
        {"size of another document", 6, saved_state::buildDocument(wellFormedCut(4), false)},
        {"no document", 4, ""},
        {"garbage", 4, "\x01\x02pieces"},
    };
    for (const Stored& stored : damaged) {
        SCOPED_TRACE(stored.name);
        // Written straight to the store, past the helper, because saving through it would produce
        // a matching size and document.
        store().setIntegerForKey("game_mode_free_pack_4", stored.gameMode);
        store().setStringForKey("pieces_free_pack_4", stored.document);
        // Size 8 with rotation on differs from what was saved, so a load that applied some values
        // before failing would show up.
        helper->init("free_pack", 4, 8, true);
        EXPECT_FALSE(helper->loadSavedGameState());
        EXPECT_EQ(helper->getGameMode(), 8);
        EXPECT_TRUE(helper->getRotationEnabled());
        // Still the 16 pieces of the first load, although the chosen size is now 8.
        EXPECT_EQ(helper->getSavedPieceCount(), 16);
        EXPECT_EQ(helper->getSavedPosition(5), before);
    }
}

TEST_F(SavedKeysTest, NewbieOnlyTheVeryFirstTime) {
    EXPECT_TRUE(helper->isNewbie());
    // Asking uses up the answer: the first call returns true and makes later ones return false,
    // also after the relaunch below. A caller that needs the result twice must keep it.
    EXPECT_FALSE(helper->isNewbie());
    env.relaunchServices();
    EXPECT_FALSE(helper->isNewbie());
}

}  // namespace
