#pragma once

// Photos for the create-your-own puzzles: choosing a picture file on the desktop and turning it
// into the square JPEGs the game asks for.

#include <optional>
#include <string>

// Asks the player for a picture file with the desktop's file chooser (zenity or kdialog, when
// one is installed and a display is there), run directly with its arguments, no shell. Blocks
// until the chooser closes; null when there is no chooser or the player cancelled.
std::optional<std::string> chooseImageFile();
// Whether chooseImageFile can show a chooser here (a display and one of the programs).
bool hasImageChooser();
// What the player is told when there is none.
inline constexpr char kNoImageChooserMessage[] =
    "No file chooser was found (the desktop portal, zenity or kdialog). Drop a picture file onto "
    "the game window, "
    "or start the game with --photo FILE.";

// Reads `source` (PNG, JPEG or WebP), crops the largest centred square, scales it to side x side
// and saves it as a JPEG at `destination` (creating its directory). False with a reason when the
// source cannot be decoded or the file cannot be written.
bool writeSquarePhoto(const std::string& source, const std::string& destination, int side,
                      std::string* error = nullptr);

// Side of the photo the game shows in its dialog and uses as the puzzle's thumbnail.
inline constexpr int kPhotoSide = 300;
// Side of the picture the puzzle is cut from.
inline constexpr int kPuzzlePictureSide = 600;
