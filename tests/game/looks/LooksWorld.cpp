/*
 * Builds a complete game on a headless runtime, brings it to one named screen and measures the
 * letters drawn there. Each entry of shots() starts from a fresh LooksWorld and goes through
 * showMenuScene or showGame, which wait for loading and animations, then adds taps or moves of its
 * own; false means that the screen was not reached. The sprite and texture caches are shared by
 * the whole process, so a world clears them when it starts and when it ends. The label functions
 * at the end work on any node tree and read the pixels of each label's texture.
 */
#include "tests/game/looks/LooksWorld.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/catalogue/ContentServer.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/PuzzleSelectBase.h"
#include "game/scenes/SplashScene.h"
#include "game/ui/MenuScene.h"
#include "tests/support/CatalogueWorld.h"
#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;

// The order matters: the catalogue must be in the cache before the services are relaunched, and
// the language is set on the game that the relaunch leaves in place.
LooksWorld::LooksWorld(const LooksScreen& screen, const std::string& languageCode) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env_ = std::make_unique<GameTestEnvironment>(options);
    // The first size is the phone's own screen; the second is the space in which scenes are laid
    // out, 640 wide, and in which taps such as (320, 700) are given.
    runtime_ = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{640, 1136});
    runtime_->director().setContentScaleFactor(screen.contentScale);
    // An earlier world may have left frames and textures of another density under the same names.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env_->useCachedCatalogue(readFile(std::string(MIVO_RESOURCES_DIR) + "/content/" +
                                      ContentServer::storeDocumentName(1)));
    env_->relaunchServices();
    MivoGame* game = MivoGame::sharedGame();
    game->setDeviceType(PLATFORM_16_9);
    // The game takes a language by index, so the code is looked up first; a code that is not in
    // the list leaves the language as it was.
    for (int i = 0; i < game->getTotalLanguages(); ++i)
        if (game->getLanguageCode(i) == languageCode) game->setLocalLanguage(i);
    // Both generators get a fixed seed, so that random choices come out the same in each run and
    // pictures can be compared.
    engine::random::srand48(7);
    engine::random::seedShared(7);
    // A returning player, whose games open without the help.
    GameHelper::sharedHelper()->isNewbie();
    sheets_ = play::registerGameSheets();
    installRoutes(gameRoutes());
}

// The runtime goes first, because its scenes still use the textures and the services. The caches
// are emptied next, and the environment goes last.
LooksWorld::~LooksWorld() {
    runtime_.reset();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env_.reset();
}

engine::Node* LooksWorld::running() const {
    return runtime_->director().getRunningScene();
}

bool LooksWorld::showMenuScene(const RefPtr<engine::Scene>& scene) {
    // The scene about to be shown replaces the one that owned the game, so the old pointer must
    // not be used again.
    game_ = nullptr;
    // A route that is left empty ends here as false, which callers take as a screen to skip.
    if (!scene || scene->getChildren().empty()) return false;
    showScene(*runtime_, scene);
    auto* menu = dynamic_cast<MenuScene*>(scene->getChildren().front().get());
    // Scenes whose first child is not a MenuScene have no ready state to wait for and go straight
    // on.
    if (menu && !stepUntil(*runtime_, [menu] { return menu->isReady(); })) return false;
    // Pictures decode on the workers; the entrance animations end within a second.
    stepUntil(
        *runtime_, [] { return false; }, std::chrono::milliseconds(300));
    // The wait above has a condition that never holds, so it runs its full 300 ms and its result
    // is no failure. This step then carries the entrance animations to their end.
    runtime_->advance(1.0);
    return true;
}

bool LooksWorld::showGame() {
    // The 4 is the number of pieces along a side: 4 x 4 gives the 16 pieces.
    RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, 4, false);
    if (!scene) return false;
    showScene(*runtime_, scene);
    // Set before the wait, so game() is not null even when loading fails; callers go by the
    // returned value.
    game_ = static_cast<GameScene*>(scene->getChildren().front().get());
    GameScene* game = game_;
    // A failed load ends the wait too, so it does not use up the whole time limit; the second test
    // then tells the two outcomes apart.
    if (!stepUntil(*runtime_, [game] { return game->isReady() || game->hasLoadFailed(); }) ||
        !game->isReady())
        return false;
    // Three pieces out of the tray: one in place, two loose.
    const auto& pieces = game->getAllPieces();
    for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i) {
        Piece* piece = pieces[i].get();
        // The offsets from the correct places are (0, 40), (90, 40) and (180, 40). Only the first
        // piece is handed to placePieces, so the other two stay loose.
        putOnBoard(piece, piece->getCorrectPosition() + engine::Vec2(i == 0 ? 0 : 90.0f * i, 40));
        if (i == 0) game->placePieces(piece, false);
    }
    runtime_->advance(1.0);
    return true;
}

void LooksWorld::putOnBoard(Piece* piece, engine::Vec2 boardPoint) {
    // Keeps the piece alive between leaving the tray and joining the board, while it has no parent
    // to hold it.
    RefPtr<Piece> keep(piece);
    game_->getTray()->remove(piece);
    game_->getBoardFrame()->addChild(keep, kLooseZ);
    piece->setScale(1);
    // solveGame reads this flag to tell pieces in the tray from those on the board, so it has to
    // change together with the parent.
    piece->setStorePiece(false);
    piece->setVisible(true);
    piece->setPosition(boardPoint);
}

namespace {

// Takes a pointer to the member and not the route itself, because the list of shots can be built
// before a world has installed its routes; the table is read when the shot opens.
bool showRoute(LooksWorld& world, const Routes::SceneMaker Routes::*entry) {
    return world.showMenuScene(makeScene(routes().*entry));
}

bool solveGame(LooksWorld& world) {
    if (!world.showGame()) return false;
    GameScene* game = world.game();
    // Of the 16 pieces, showGame has put one in place and laid two loose on the board. The loose
    // ones only need moving, while the other 13 must first come out of the tray.
    for (const auto& piece : game->getAllPieces()) {
        if (piece->getPlaced()) continue;
        if (piece->getStorePiece())
            world.putOnBoard(piece.get(), piece->getCorrectPosition());
        else
            piece->setPosition(piece->getCorrectPosition());
        game->placePieces(piece.get(), false);
    }
    // The card's stars have fallen and its buttons are up.
    world.runtime().advance(6.0);
    // The game's own verdict, so a single piece that did not settle makes the shot fail.
    return game->isSolved();
}

}  // namespace

// The list is built once and holds no world, so tests can walk it or look up a name first and
// create the world for each entry afterwards.
const std::vector<LooksWorld::Shot>& LooksWorld::shots() {
    static const std::vector<Shot> all = {
        // The lobby and the store come in with their scenes; until then their entries are empty.
        {"lobby", [](LooksWorld& w) { return showRoute(w, &Routes::lobby); }},
        {"store", [](LooksWorld& w) { return showRoute(w, &Routes::store); }},
        {"splash", [](LooksWorld& w) { return w.showMenuScene(SplashScene::createScene()); }},
        {"settings", [](LooksWorld& w) { return showRoute(w, &Routes::settings); }},
        {"categories", [](LooksWorld& w) { return showRoute(w, &Routes::categories); }},
        {"puzzles",
         [](LooksWorld& w) {
             return w.showMenuScene(makeScene(routes().puzzleSelect, "free_pack"));
         }},
        {"difficulty_dialog",
         [](LooksWorld& w) {
             if (!w.showMenuScene(makeScene(routes().puzzleSelect, "free_pack"))) return false;
             auto* scene =
                 dynamic_cast<PuzzleSelectBase*>(w.running()->getChildren().front().get());
             // The tap below goes to the icon at index 1, so the grid needs at least two.
             if (!scene || scene->getGrid().getIcons().size() < 2) return false;
             const engine::Node* icon = scene->getGrid().getIcons().at(1);
             const engine::Size& size = icon->getContentSize();
             // The icon's middle is worked out in its own coordinates and converted, so the tap
             // lands right wherever the grid has put it.
             w.runtime().tap(icon->convertToWorldSpace({size.width / 2, size.height / 2}));
             w.runtime().advance(0.5);
             return true;
         }},
        {"active", [](LooksWorld& w) { return showRoute(w, &Routes::activePuzzles); }},
        {"weekly", [](LooksWorld& w) { return showRoute(w, &Routes::weeklyPuzzles); }},
        {"own", [](LooksWorld& w) { return showRoute(w, &Routes::createYourOwn); }},
        {"game", [](LooksWorld& w) { return w.showGame(); }},
        {"game_menu",
         [](LooksWorld& w) {
             if (!w.showGame()) return false;
             w.game()->getMenu()->show();
             w.runtime().advance(0.5);
             return true;
         }},
        {"game_help_1",
         [](LooksWorld& w) {
             if (!w.showGame()) return false;
             w.game()->getHelp()->show();
             w.runtime().step();
             return true;
         }},
        {"game_help_2",
         [](LooksWorld& w) {
             if (!w.showGame()) return false;
             w.game()->getHelp()->show();
             w.runtime().tap({320, 700});
             // Checks the page itself, so a tap that the help did not take fails the shot instead
             // of showing page 1 under the wrong name.
             return w.game()->getHelp()->getPage() == 2;
         }},
        {"game_help_3",
         [](LooksWorld& w) {
             if (!w.showGame()) return false;
             w.game()->getHelp()->show();
             w.runtime().tap({320, 700});
             w.runtime().tap({320, 700});
             return w.game()->getHelp()->getPage() == 3;
         }},
        {"game_backgrounds",
         [](LooksWorld& w) {
             if (!w.showGame()) return false;
             w.game()->showBackgroundChooser();
             // The same fixed wait for pictures as in showMenuScene; its result is ignored because
             // the condition never holds.
             stepUntil(
                 w.runtime(), [] { return false; }, std::chrono::milliseconds(300));
             w.runtime().advance(0.5);
             return true;
         }},
        {"game_completed", [](LooksWorld& w) { return solveGame(w); }},
        {"game_dragging",
         [](LooksWorld& w) {
             // A loose piece held up by a finger, on its way: lifted, with its deeper shadow.
             if (!w.showGame()) return false;
             // Index 1 is one of the two loose pieces; index 0 is already in place.
             Piece* held = w.game()->getAllPieces()[1].get();
             const engine::Vec2 from = held->getParent()->convertToWorldSpace(held->getPosition());
             w.runtime().touchDown(0, from);
             w.runtime().step();
             // Each move is measured from the starting point, so the finger ends at (-71.5,
             // -108.5) from it. It is never raised, which keeps the piece lifted for the picture.
             for (int i = 1; i <= 5; ++i) {
                 w.runtime().touchMove(0, from + engine::Vec2(-14.3f, -21.7f) * float(i));
                 w.runtime().step();
             }
             return held->isLifted();
         }},
        {"game_zoomed",
         [](LooksWorld& w) {
             // Zoomed in about the frame's middle and settled: the pieces composed sharp again.
             if (!w.showGame()) return false;
             PanZoomLayer* board = w.game()->getBoard();
             const engine::Node* frame = w.game()->getBoardFrame();
             const engine::Vec2 middle(frame->getContentSize().width / 2,
                                       frame->getContentSize().height / 2);
             const engine::Vec2 before = frame->convertToWorldSpace(middle);
             board->setScale(2.0f);
             // Scaling moves the frame's middle on the screen, and the board is shifted back by
             // that difference. If the middle went from x = 320 to 400, the board moves by -80.
             board->setPosition(board->getPosition() + before - frame->convertToWorldSpace(middle));
             w.runtime().advance(1.0);
             // An exact comparison is right here: the value was set directly, and a board that
             // limited or changed the zoom would fail.
             return board->getScale() == 2.0f;
         }},
    };
    return all;
}

std::vector<engine::Label*> visibleLabels(engine::Node* root) {
    std::vector<engine::Label*> labels;
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        // A hidden node hides everything below it, so its children are not visited even if they
        // are marked visible themselves.
        if (!node->isVisible()) return;
        if (auto* label = dynamic_cast<engine::Label*>(node)) labels.push_back(label);
        for (const RefPtr<engine::Node>& child : node->getChildren())
            walk(child.get());
    };
    if (root) walk(root);
    return labels;
}

LabelInk inkOf(const engine::Label& label) {
    LabelInk ink;
    const engine::Texture2D* texture = label.getTexture();
    // A label without a texture gives the default result, with `any` false and all sizes 0.
    if (!texture) return ink;
    ink.width = texture->pixelWidth();
    ink.height = texture->pixelHeight();
    // Faint edge pixels of anti-aliasing count as ink too: a cut letter leaves them on the edge.
    constexpr std::uint32_t kInkAlpha = 8;
    bool previousRowInked = false;
    for (int y = 0; y < ink.height; ++y) {
        bool rowInked = false;
        for (int x = 0; x < ink.width; ++x) {
            // The top byte of a pixel is its alpha, so anything from 8 of 255 upwards counts.
            if ((texture->pixelAt(x, y) >> 24) < kInkAlpha) continue;
            rowInked = true;
            if (!ink.any) {
                // The first inked pixel sets all four edges at once; starting from their default
                // 0, left and top could never grow. Setting bands to 0 loses nothing, as runs are
                // counted at the end of a row.
                ink = {true, y, y, x, x, 0, ink.width, ink.height};
            }
            ink.bottom = y;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
        // Counts a run where it begins: rows blank, inked, inked, blank, inked give 2.
        if (rowInked && !previousRowInked) ++ink.bands;
        previousRowInked = rowInked;
    }
    return ink;
}

int expectLettersInsideTheirBoxes(engine::Node* root) {
    int inked = 0;
    for (const engine::Label* label : visibleLabels(root)) {
        const LabelInk ink = inkOf(*label);
        // Labels with no ink are left out of the count as well, so a caller can tell whether it
        // really checked any letters.
        if (!ink.any) continue;
        ++inked;
        SCOPED_TRACE("\"" + label->getString() + "\"");
        // One blank row or column must remain on each side: in a texture 40 rows high, ink may
        // cover rows 1 to 38. Ink on the very edge would mean that a letter may have been cut.
        EXPECT_GT(ink.top, 0);
        EXPECT_LT(ink.bottom, ink.height - 1);
        EXPECT_GT(ink.left, 0);
        EXPECT_LT(ink.right, ink.width - 1);
        // Lines that touch merge into one run of inked rows.
        EXPECT_GE(ink.bands, int(label->getLineCount()));
    }
    return inked;
}
