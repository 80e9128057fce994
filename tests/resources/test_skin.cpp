// The skin ("VORNIK" 101): its header and sizes as the frame window copies it, and a face
// that covers the whole interior of the window outline.
#include <gtest/gtest.h>

#include "platform/win/win_gdi.h"
#include "render/window_outline.h"
#include "tests/resources/resource_data.h"

namespace {

constexpr int W = 356, H = 627;

class Skin : public ::testing::Test {
   protected:
    resource_bytes skin = find_resource(101, "VORNIK");
    int index(int x, int y) const {  // y from the top
        return skin.data[998 + size_t(H - 1 - y) * W + size_t(x)];
    }
};

TEST_F(Skin, HeaderAndSizes) {
    ASSERT_NE(skin.data, nullptr);
    const uint8_t* p = skin.data;
    EXPECT_EQ(skin.size, 224210u);
    EXPECT_EQ(p[0], 'B');
    EXPECT_EQ(p[1], 'M');
    EXPECT_EQ(le32(p + 2), 224210u);
    EXPECT_EQ(le32(p + 10), 998u);
    EXPECT_EQ(le32(p + 14), 40u);
    EXPECT_EQ(sle32(p + 18), W);
    EXPECT_EQ(sle32(p + 22), H);  // positive: bottom-up
    EXPECT_EQ(le16(p + 26), 1u);
    EXPECT_EQ(le16(p + 28), 8u);
    EXPECT_EQ(le32(p + 30), 0u);
    EXPECT_EQ(le32(p + 46), 236u);
    EXPECT_EQ(14 + 40 + 236 * 4, 998);
    EXPECT_EQ(998 + W * H, 224210);
}

// Every pixel of the window's region is body: index 0, the colour outside the outline, is
// used nowhere inside it, and is not repeated elsewhere in the colour table.
TEST_F(Skin, TheFaceCoversTheOutlinesInterior) {
    ASSERT_NE(skin.data, nullptr);
    win::HRGN region = win::CreatePolygonRgn(WINDOW_OUTLINE, WINDOW_OUTLINE_POINTS, win::WINDING);
    ASSERT_NE(region, nullptr);
    const uint8_t* table = skin.data + 54;
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (win::PtInRegion(region, x, y)) {
                ++inside;
                ASSERT_NE(index(x, y), 0) << "a hole in the face at " << x << "," << y;
            } else if (index(x, y) == 0) {
                ++outside;
            }
        }
    EXPECT_GT(inside, 170000);  // the outline's area: about 341 x 563 less the rounded corners
    EXPECT_GT(outside, 0);      // the corners of the picture are outside
    for (int i = 1; i < 236; ++i)
        EXPECT_FALSE(table[4 * i] == table[0] && table[4 * i + 1] == table[1] &&
                     table[4 * i + 2] == table[2])
            << "colour " << i << " repeats the outside colour";
    win::DeleteObject(region);
}

// The play screen's rectangle, where the child window sits, is framed by the bezel: the
// ring just outside it is darker than the body around the bezel.
TEST_F(Skin, TheBezelFramesThePlayScreen) {
    ASSERT_NE(skin.data, nullptr);
    auto brightness = [&](int x, int y) {
        const uint8_t* c = skin.data + 54 + 4 * index(x, y);
        return c[0] + c[1] + c[2];
    };
    struct probe {
        int x, y;
    };
    const probe BEZEL[] = {{164, 160}, {164, 455}, {64, 300}, {266, 300}};
    const probe BODY[] = {{164, 124}, {164, 470}, {30, 300}, {290, 380}};
    for (const probe& b : BEZEL)
        for (const probe& o : BODY)
            EXPECT_LT(brightness(b.x, b.y), brightness(o.x, o.y))
                << "bezel " << b.x << "," << b.y << " against body " << o.x << "," << o.y;
}

}  // namespace
