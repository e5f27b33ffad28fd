/*
 * Turns a puzzle's pieces into JSON text and back. Writing checks nothing about the puzzle; the
 * rules are enforced on reading, in two stages. Each piece is first read and range-checked alone,
 * then the whole set is checked for matching sides and mutual groups. The first failure gives up
 * the whole document, so a caller gets either a complete puzzle or nothing. No state is kept
 * between calls.
 */
#include "game/play/SavedPuzzleState.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace saved_state {
namespace {

// The largest entry also bounds the work of parsing: 10 per side means at most 100 pieces.
constexpr std::array<int, 5> kOfferedGameModes{4, 6, 8, 9, 10};
// A 10 x 10 document is about 20 KB; anything far larger is not one of ours.
constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;

// These numbers are what the document stores, so changing them would misread saved puzzles.
// readEdge also relies on kFlat being the lowest and kOut the highest.
constexpr int kFlat = 0, kIn = 1, kOut = 2;

// The iterative parser keeps deeply nested text from using up the call stack, and encoding
// validation turns malformed UTF-8 into a parse error.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// The shortest text that reads back as the same double. Whole values keep a ".0", as the
// game has always written positions, so they stay JSON floats.
void writeNumber(rapidjson::Writer<rapidjson::StringBuffer>& writer, float value) {
    // JSON has no infinity or NaN, so such a value is written as 0.0.
    const double widened = std::isfinite(value) ? double(value) : 0.0;
    char text[32];
    // Two bytes are held back for the ".0" that may be appended below.
    auto [end, ec] = std::to_chars(text, text + sizeof text - 2, widened);
    if (ec != std::errc()) end = text;  // cannot happen for a finite double in 30 characters
    const std::string_view written(text, std::size_t(end - text));
    // 300 comes out of to_chars as "300" and becomes "300.0"; "12.5" and "1e+20" already read as
    // floats and stay as they are.
    if (written.find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    writer.RawValue(text, std::size_t(end - text), rapidjson::kNumberType);
}

// A missing member and one of another type fail alike, and out is then left untouched. A number
// written as 1.0 is not an int and fails too.
bool readInt(const rapidjson::Value& object, const char* key, int& out) {
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsInt()) return false;
    out = found->value.GetInt();
    return true;
}

bool readEdge(const rapidjson::Value& object, const char* key, int& out) {
    return readInt(object, key, out) && out >= kFlat && out <= kOut;
}

bool readCoordinate(const rapidjson::Value& object, const char* key, float& out) {
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsNumber()) return false;
    const double value = found->value.GetDouble();
    // The range is tested before narrowing, because converting a double beyond float's range is
    // undefined: 1e39 is refused here.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = float(value);
    return true;
}

// Builds one piece, or nothing as soon as a member fails. The index and count are needed to judge
// the connected list, whose numbers later serve as positions in the piece vector.
std::optional<SavedPiece> readPiece(const rapidjson::Value& object, int index, int count,
                                    bool rotationEnabled) {
    if (!object.IsObject()) return std::nullopt;
    SavedPiece piece;
    int placed = 0;
    float x = 0, y = 0;
    if (!readEdge(object, "edge_left", piece.edgeLeft) ||
        !readEdge(object, "edge_right", piece.edgeRight) ||
        !readEdge(object, "edge_top", piece.edgeTop) ||
        !readEdge(object, "edge_bottom", piece.edgeBottom) ||
        !readInt(object, "is_placed", placed) || !readCoordinate(object, "position_x", x) ||
        !readCoordinate(object, "position_y", y))
        return std::nullopt;
    piece.placed = placed == 1;
    piece.position = engine::Vec2(x, y);
    // 0, 90, 180 and 270 pass; 45 and 360 do not. With rotation off the member is not even looked
    // up, and the angle keeps its default 0.
    if (rotationEnabled && (!readInt(object, "angle", piece.angle) || piece.angle < 0 ||
                            piece.angle >= 360 || piece.angle % 90 != 0))
        return std::nullopt;

    const auto connected = object.FindMember("connected_pieces");
    if (connected == object.MemberEnd() || !connected->value.IsArray()) return std::nullopt;
    // Every member of a group lists the others, so a list never outgrows the puzzle.
    if (connected->value.Size() >= unsigned(count)) return std::nullopt;
    piece.connected.reserve(connected->value.Size());
    for (const rapidjson::Value& other : connected->value.GetArray()) {
        if (!other.IsInt()) return std::nullopt;
        const int k = other.GetInt();
        // groupsAreWhole indexes the pieces with these numbers unchecked, so the bounds must hold
        // from here on.
        if (k < 0 || k >= count || k == index) return std::nullopt;
        piece.connected.push_back(k);
    }
    return piece;
}

// The sides must make a whole cut: flat on the picture's border, knob against socket inside.
bool edgesFitGrid(const std::vector<SavedPiece>& pieces, int n) {
    const auto opposite = [](int a, int b) {
        return (a == kIn && b == kOut) || (a == kOut && b == kIn);
    };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const SavedPiece& p = pieces[std::size_t(r * n + c)];
            // Each comparison works both ways: a border side must be flat and an inner side must
            // not be.
            if ((p.edgeLeft == kFlat) != (c == 0) || (p.edgeRight == kFlat) != (c == n - 1) ||
                (p.edgeTop == kFlat) != (r == 0) || (p.edgeBottom == kFlat) != (r == n - 1))
                return false;
            // Looking only right and down still meets every inner seam once. In a 4 x 4 grid,
            // piece 5 (row 1, column 1) is compared with 6 and 9; its seams with 4 and 1 were
            // checked from those pieces.
            if (c < n - 1 && !opposite(p.edgeRight, pieces[std::size_t(r * n + c + 1)].edgeLeft))
                return false;
            if (r < n - 1 && !opposite(p.edgeBottom, pieces[std::size_t((r + 1) * n + c)].edgeTop))
                return false;
        }
    }
    return true;
}

// Joining is mutual, and a group locks as a whole: a list naming a piece that does not name it
// back, or a locked piece joined to a loose one, would let a drag carry a locked piece away.
bool groupsAreWhole(const std::vector<SavedPiece>& pieces) {
    // Each link is tested from the piece that holds it. If 2 lists 3 but 3 does not list 2, the
    // search fails at i = 2.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (int k : pieces[i].connected) {
            const SavedPiece& other = pieces[std::size_t(k)];
            if (other.placed != pieces[i].placed) return false;
            if (std::find(other.connected.begin(), other.connected.end(), int(i)) ==
                other.connected.end())
                return false;
        }
    }
    return true;
}

}  // namespace

bool isOfferedGameMode(int gameMode) {
    for (int offered : kOfferedGameModes)
        if (offered == gameMode) return true;
    return false;
}

// The pieces must come in grid order, since no index is written and the reader takes the position
// in the array as the piece's place.
std::string buildDocument(const std::vector<SavedPiece>& pieces, bool rotationEnabled) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("pieces");
    writer.StartArray();
    for (const SavedPiece& piece : pieces) {
        writer.StartObject();
        writer.Key("edge_left");
        writer.Int(piece.edgeLeft);
        writer.Key("edge_right");
        writer.Int(piece.edgeRight);
        writer.Key("edge_top");
        writer.Int(piece.edgeTop);
        writer.Key("edge_bottom");
        writer.Int(piece.edgeBottom);
        writer.Key("is_placed");
        writer.Int(piece.placed ? 1 : 0);
        writer.Key("position_x");
        writeNumber(writer, piece.position.x);
        writer.Key("position_y");
        writeNumber(writer, piece.position.y);
        if (rotationEnabled) {
            writer.Key("angle");
            writer.Int(piece.angle);
        }
        writer.Key("connected_pieces");
        writer.StartArray();
        for (int index : piece.connected)
            writer.Int(index);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<std::vector<SavedPiece>> parseDocument(std::string_view text, int gameMode,
                                                     bool rotationEnabled) {
    // Tested before parsing, so an oversized text costs no parse and gameMode is known to be small
    // when it is squared below.
    if (!isOfferedGameMode(gameMode) || text.empty() || text.size() > kMaxDocumentBytes)
        return std::nullopt;
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    const auto list = doc.FindMember("pieces");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return std::nullopt;
    const int count = gameMode * gameMode;
    // The exact size makes the element access in the loop valid and fills every grid cell that
    // edgesFitGrid will visit.
    if (list->value.Size() != unsigned(count)) return std::nullopt;

    std::vector<SavedPiece> pieces;
    pieces.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        std::optional<SavedPiece> piece =
            readPiece(list->value[rapidjson::SizeType(i)], i, count, rotationEnabled);
        if (!piece) return std::nullopt;
        pieces.push_back(std::move(*piece));
    }
    // These checks look at neighbours and partners, so they can run only once all pieces are read.
    if (!edgesFitGrid(pieces, gameMode) || !groupsAreWhole(pieces)) return std::nullopt;
    return pieces;
}

int percentagePlaced(int placedCount, int gameMode) {
    // Multiplying before dividing keeps the share: 7 of 16 gives 700 / 16 = 43, whereas 7 / 16
    // would already be 0.
    const int count = gameMode * gameMode;
    return count > 0 ? placedCount * 100 / count : 0;
}

}  // namespace saved_state
