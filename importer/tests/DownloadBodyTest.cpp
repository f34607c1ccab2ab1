// DownloadBody: an announced length is one buffer; any other body grows in
// chunks whose memory never passes the cap, however far it would go.
#include <gtest/gtest.h>

#include <string>

#include "importer/DownloadBody.h"

namespace siteview {
namespace {

// Feeds DownloadBody through Expect and Append until it is full or refuses a piece, then checks
// its peak memory and the bytes Take hands over. Append reports a refusal by returning false, and
// the tests rely on that to find the cap.
TEST(DownloadBody, AnAnnouncedLengthIsReadIntoOneBufferHandedOverAsItIs) {
    DownloadBody body(1000);
    body.Expect(600);
    const std::string piece(200, 'a');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(body.Append(piece.data(), piece.size()));
    EXPECT_EQ(body.PeakHeldBytes(), 600u);
    const std::vector<uint8_t> bytes = body.Take();
    EXPECT_EQ(bytes.size(), 600u);
    EXPECT_EQ(bytes.capacity(), 600u);
}

TEST(DownloadBody, AnUnannouncedOrWrongLengthGrowsInChunksWithinTheCap) {
    // The odd 123 bytes keep the cap off a chunk boundary, so growth in whole chunks alone would
    // overshoot it.
    const uint64_t cap = 8 * DownloadBody::CHUNK_BYTES + 123;
    struct Case {
        const char* name;
        uint64_t announced;  // 0: none
    };
    // The announced 4096 is smaller than the first 65536-byte piece, so it is outgrown at once.
    for (const Case& c : {Case{"no length", 0}, Case{"a compressed length", 4096}, Case{"over the cap", cap + 1}}) {
        DownloadBody body(cap);
        body.Expect(c.announced);
        const std::string piece(65536, 'z');
        uint64_t appended = 0;
        while (body.Append(piece.data(), piece.size())) appended += piece.size();
        EXPECT_EQ(body.Size(), appended) << c.name;
        // The refusal may come only when one more piece would really pass the cap, not earlier.
        EXPECT_GT(appended + piece.size(), cap) << c.name;
        EXPECT_LE(body.PeakHeldBytes(), cap) << c.name;
        const std::vector<uint8_t> bytes = body.Take();
        EXPECT_EQ(bytes.size(), appended) << c.name;
        EXPECT_EQ(bytes.back(), 'z') << c.name;
    }
}

TEST(DownloadBody, AnEmptyBodyTakesNothing) {
    DownloadBody body(10);
    EXPECT_TRUE(body.Take().empty());
    EXPECT_FALSE(body.Append("01234567890", 11));
    EXPECT_EQ(body.HeldBytes(), 0u);
}

}  // namespace
}  // namespace siteview
