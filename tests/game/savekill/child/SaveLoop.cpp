// A game process that does nothing but save and drop puzzles through the game's own code until
// it is killed. Usage: save_loop DATA_DIR SEED FIRST_GENERATION
//
// Before each operation it writes "begin <puzzle> <op> <generation>\n" to stdout, and
// "done\n" once the operation returned, so the test knows what may be half done when it kills.
// op is 's' (save the puzzle, its state marked with the generation) or 'd' (drop its saved
// state, as completing it or starting it afresh does).

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/play/GameHelper.h"
#include "tests/game/savekill/SaveKillModel.h"

namespace {

void say(const std::string& line) {
    // Unbuffered, so that nothing said is lost with the process.
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    engine::FileUtils::shared().setWritablePath(argv[1]);
    if (engine::SettingsStore::shared().path().empty()) return 4;
    std::mt19937 rng(static_cast<unsigned>(std::stoul(argv[2])));
    long generation = std::stol(argv[3]);
    GameHelper* helper = GameHelper::sharedHelper();
    using namespace savekill;
    say("ready");
    for (;; ++generation) {
        const int puzzle = 1 + static_cast<int>(rng() % kPuzzles);
        const bool save = rng() % 4 != 0;
        say("begin " + std::to_string(puzzle) + (save ? " s " : " d ") +
            std::to_string(generation));
        if (save) {
            helper->init(kCategory, puzzle, kGameMode, false);
            const PuzzleLists lists = listsFor(generation);
            helper->saveGameState(lists.connected, lists.positions, lists.left, lists.top,
                                  lists.right, lists.bottom, lists.placed, lists.angles);
        } else {
            helper->setPuzzleStateSaved(kCategory, puzzle, false);
        }
        say("done");
    }
}
