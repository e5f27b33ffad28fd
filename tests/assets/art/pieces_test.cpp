// Piece masks and strokes: every combination is in the sheets at its size, neighbours interlock,
// and the stroke stays on the piece.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ArtFiles.h"

namespace {

using arttest::FrameRect;
using arttest::Plane;

constexpr int kBody = 285, kStrip = 95;

std::string name(int l, int t, int r, int b) {
    return std::to_string(l) + std::to_string(t) + std::to_string(r) + std::to_string(b);
}

class PieceSheets : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        masks_ = arttest::readSheets("common/pieces");
        strokes_ = arttest::readSheets("common/strokes");
    }
    static Plane mask(const std::string& digits) {
        return arttest::frameAlpha("common/pieces", masks_.at(digits + ".png"));
    }
    static Plane stroke(const std::string& digits) {
        return arttest::frameAlpha("common/strokes", strokes_.at("s_" + digits + ".png"));
    }
    static inline std::map<std::string, FrameRect> masks_, strokes_;
};

TEST_F(PieceSheets, EveryCombinationHasMaskAndStrokeOfTheBodyPlusKnobStrips) {
    int combos = 0;
    for (int l = 0; l < 3; ++l)
        for (int t = 0; t < 3; ++t)
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < 3; ++b) {
                    const std::string d = name(l, t, r, b);
                    SCOPED_TRACE(d);
                    ++combos;
                    ASSERT_TRUE(masks_.count(d + ".png"));
                    ASSERT_TRUE(strokes_.count("s_" + d + ".png"));
                    const int w = kBody + (l == 2) * kStrip + (r == 2) * kStrip;
                    const int h = kBody + (t == 2) * kStrip + (b == 2) * kStrip;
                    for (const FrameRect& f :
                         {masks_.at(d + ".png"), strokes_.at("s_" + d + ".png")}) {
                        EXPECT_EQ(f.w, w);
                        EXPECT_EQ(f.h, h);
                    }
                }
    // Nothing else hides in the sheets (a stray frame means a naming fault).
    EXPECT_EQ(masks_.size(), static_cast<size_t>(combos));
    EXPECT_EQ(strokes_.size(), static_cast<size_t>(combos));
}

TEST_F(PieceSheets, MaskIsOpaqueOnTheBodyAndClearOutsideThePiece) {
    // 2 1 0 2: knob left, socket top, flat right, knob bottom.
    const Plane m = mask("2102");
    ASSERT_EQ(m.width, kBody + kStrip);
    const int bx = kStrip, by = 0;
    EXPECT_EQ(m.at(bx + 20, by + kBody - 20), 255);         // body corner
    EXPECT_EQ(m.at(bx + kBody - 1, by + kBody / 2), 255);   // flat right edge reaches the frame
    EXPECT_EQ(m.at(bx + kBody / 2, by + 20), 0);            // inside the top socket
    EXPECT_EQ(m.at(bx - kStrip / 2, by + kBody / 2), 255);  // the left knob's head
    EXPECT_EQ(m.at(5, 5), 0);                               // strip beside the left knob
    EXPECT_EQ(m.at(bx + kBody / 2, by + kBody + kStrip / 2), 255);  // bottom knob
    EXPECT_EQ(m.at(bx + 5, by + kBody + kStrip - 5), 0);
}

struct Pair {
    std::string first, second;  // first is left of / above second
    bool horizontal;
};

// Places two neighbours' masks at their grid positions and sums their alpha over the band around
// the shared side: it must be about 1 everywhere (no gap, no overlap beyond antialiasing).
TEST_F(PieceSheets, NeighboursInterlockWithoutGapOrOverlap) {
    const Pair pairs[] = {
        {"0020", "1000", true},  {"0010", "2000", true},  {"2121", "1212", true},
        {"1212", "2121", true},  {"0002", "0100", false}, {"0001", "0200", false},
        {"1222", "2112", false}, {"2111", "1221", false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first + " / " + p.second);
        const Plane a = mask(p.first), b = mask(p.second);
        // Body origins inside each frame: a knob on the left / top shifts the body.
        const int ax = p.first[0] == '2' ? kStrip : 0, ay = p.first[1] == '2' ? kStrip : 0;
        const int bx = p.second[0] == '2' ? kStrip : 0, by = p.second[1] == '2' ? kStrip : 0;
        // The second body sits one body further right or down; sample along the shared side, in
        // the first piece's body coordinates, across the whole knob depth.
        int worst = 0, overlapped = 0;
        for (int along = 0; along < kBody; ++along) {
            for (int across = kBody - kStrip; across < kBody + kStrip; ++across) {
                const int u = p.horizontal ? across : along, v = p.horizontal ? along : across;
                auto sample = [](const Plane& m, int x, int y) {
                    return (x < 0 || y < 0 || x >= m.width || y >= m.height) ? 0 : m.at(x, y);
                };
                const int sa = sample(a, ax + u, ay + v);
                const int sb = p.horizontal ? sample(b, bx + u - kBody, by + v)
                                            : sample(b, bx + u, by + v - kBody);
                worst = std::max(worst, std::abs(sa + sb - 255));
                if (sa > 16 && sb > 16) ++overlapped;
            }
        }
        EXPECT_LE(worst, 8) << "summed alpha strays from opaque";
        // Only the antialiased seam may be shared: about one pixel along the outline.
        EXPECT_LT(overlapped, 900);
    }
}

TEST_F(PieceSheets, StrokeOutlinesThePieceAndStaysInsideIt) {
    for (const std::string d : {"0000", "2121", "1012", "0220"}) {
        SCOPED_TRACE(d);
        const Plane m = mask(d), s = stroke(d);
        ASSERT_EQ(m.width, s.width);
        ASSERT_EQ(m.height, s.height);
        int outside = 0, onEdge = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                if (m.at(x, y) == 0 && s.at(x, y) > 0) ++outside;
                if (m.at(x, y) > 0 && s.at(x, y) >= 64) ++onEdge;
            }
        EXPECT_EQ(outside, 0) << "the stroke would draw beyond the piece";
        // A visible line all round: at least a pixel's width of strong outline per perimeter pixel.
        EXPECT_GT(onEdge, 4 * kBody);
        // ... but the middle of the body is left to the picture.
        EXPECT_EQ(s.at(m.width / 2, m.height / 2), 0);
    }
}

}  // namespace
