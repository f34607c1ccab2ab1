// OverlayBatch: text laid out as the text element lays it out, a draw count
// that does not follow the number of pieces, rebuilding only on change, and
// the glyph atlas.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Mesh.h"
#include "engine/text/Font.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "markers/CircleMarker.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/OverlayRingLayer.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// Hands the text on its object to the batch in every GUI pass.
class TextSubmitter : public Cloneable<TextSubmitter> {
protected:
    // Runs in every GUI pass because the batch keeps nothing that is not handed in again. The
    // object must also carry a Text, which is used without a null check, whereas an element
    // without a batch is skipped.
    void OnGui(GuiRecorder&) override {
        const Text* text = Object().GetComponent<Text>();
        if (OverlayBatch* batch = OverlayBatch::ForElement(Object())) {
            batch->AddText(*text, LocalToScreenMatrix(Object()));
        }
    }
};

// Makes an ordinary text element that draws itself. AddBatchedLine builds on it, so both variants
// share rectangle, font size and alignment and their bounds can be compared.
Text& AddLine(MarkerFixture& f, const std::string& text, int fontSize = 20) {
    SceneObject& object = f.scene.CreateObject("Line", f.canvas);
    UiRect& rect = object.AddComponent<UiRect>();
    rect.SetSize({150, 40});
    rect.SetScreenPosition({100, 60, 0});
    Text& line = object.AddComponent<Text>();
    line.SetText(text);
    line.SetFontSize(fontSize);
    line.SetAlignment(TextAlignment::MiddleCenter);
    return line;
}

Text& AddBatchedLine(MarkerFixture& f, const std::string& text, int fontSize = 20) {
    Text& line = AddLine(f, text, fontSize);
    // Switched off so that the element does not draw itself as well; the submitter still reads its
    // text and settings.
    line.enabled = false;
    line.Object().AddComponent<TextSubmitter>();
    return line;
}

TEST(OverlayBatch, ALineIsLaidOutWhereTheTextElementDrawsItPaddedByASpace) {
    MarkerFixture f;
    Text& plain = AddLine(f, "Hejfx 12");
    f.Frames();
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    // Copied by value, because the draw list it comes from is replaced by the next frames.
    const Bounds drawn = f.LastList().overlay[0].mesh->GetBounds();
    // Removed before the batched line is made, so that the one draw found afterwards must be the
    // batch's.
    f.scene.Destroy(plain.Object());

    Text& batched = AddBatchedLine(f, "Hejfx 12");
    f.Frames();
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    const Mesh& glyphs = *f.LastList().overlay[0].mesh;
    // "Hejfx 12" has eight characters, seven of them with ink, and a quad is two triangles: 14 in
    // all.
    EXPECT_EQ(glyphs.TriangleCount(), 2u * 7) << "one quad per glyph with ink; the space has none";
    const Bounds cells = glyphs.GetBounds();
    // The padding is the advance of one space at the line's font size. It widens the line to the
    // left and right and leaves its height alone.
    const float pad = static_cast<float>(batched.GetFont()->GlyphAdvance(U' ', 20));
    EXPECT_EQ(cells.Min().x, drawn.Min().x - pad);
    EXPECT_EQ(cells.Max().x, drawn.Max().x + pad);
    EXPECT_EQ(cells.Min().y, drawn.Min().y);
    EXPECT_EQ(cells.Max().y, drawn.Max().y);
}

TEST(OverlayBatch, TheDrawCountDoesNotFollowTheNumberOfPieces) {
    for (const int count : {10, 200}) {
        MarkerFixture f;
        const std::string icon = f.Icon("icon.png");
        for (int i = 0; i < count; ++i) {
            const std::string id = "m" + std::to_string(i);
            // A grid of 20 columns: marker 45 is in column 5 and row 2, which puts it at x = -5
            // and y = -3.
            const Vec3 position{static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5, 40};
            f.markers->AddMarker(id, icon, false);
            // The same id is used again, so the icon marker gets a ring too and the scene holds
            // both kinds of piece for each marker.
            f.markers->AddMarkerByColor(id, Color::White(), Color::Blue(), 0.5f);
            f.markers->SetPosition(id, position);
            if (i % 2 == 0) f.markers->ShowInfoWindow(id, "window " + std::to_string(i), "", true);
        }
        f.Frames(2);
        EXPECT_EQ(f.LastList().overlay.size(), 4u) << count << ": rings, icons, panels, texts";
        OverlayBatch& batch = *f.canvas->GetComponent<OverlayBatch>();
        // One less than the overlay list, because rings are kept in a layer of their own and are
        // not in this count.
        EXPECT_EQ(batch.DrawCount(), 3u) << "icons, panels, texts";
        EXPECT_EQ(batch.Rings().RunCount(), 1u);
        EXPECT_TRUE(f.LastList().gui.empty());
    }
}

TEST(OverlayBatch, AFrameLikeTheLastRebuildsNothingAndWhatIsNotHandedInIsGone) {
    MarkerFixture f;
    f.markers->AddMarkerByColor("a", Color::White(), Color::Blue(), 0.5f);
    f.markers->SetPosition("a", {0, 0, 10});
    f.Frames();
    const OverlayRingLayer& rings = f.canvas->GetComponent<OverlayBatch>()->Rings();
    const uint64_t rebuilds = rings.RebuildCount();
    // Held across the following frames, so that the later checks can tell whether this same object
    // was updated in place.
    const auto drawn = f.LastList().overlay.at(0).rings;
    ASSERT_NE(drawn, nullptr);
    const uint64_t version = drawn->version;
    f.Frames(3);
    EXPECT_EQ(rings.RebuildCount(), rebuilds);
    EXPECT_EQ(f.LastList().overlay.at(0).rings->version, version);

    f.markers->SetPosition("a", {1, 0, 10});
    f.Frames();
    EXPECT_EQ(rings.RebuildCount(), rebuilds);
    // Moving a ring raises the version by one on the object taken before the move, while the
    // rebuild count stays the same.
    EXPECT_EQ(drawn->version, version + 1);

    f.markers->ShowMarker("a", false);
    f.Frames();
    EXPECT_EQ(f.LastList().overlay.size(), 1u) << "the ring is an object of its own";
    // With its object inactive the ring is no longer handed in, and the next frame's list has no
    // trace of it.
    f.Get("a").mColorMarker->Object().SetActive(false);
    f.Frames();
    EXPECT_TRUE(f.LastList().overlay.empty());
}

TEST(OverlayBatch, GlyphsAreRasterisedOnceAndSpillToANewPageWhenOneIsFull) {
    MarkerFixture f;
    AddBatchedLine(f, "AAAA");
    f.Frames();
    const OverlayBatch& batch = *f.canvas->GetComponent<OverlayBatch>();
    EXPECT_EQ(batch.Glyphs().PageCount(), 1u);
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    const Mesh& quads = *f.LastList().overlay[0].mesh;
    // Four corners for each of four glyphs make 16 entries; index 12 is the first corner of the
    // fourth glyph and index 0 that of the first.
    ASSERT_EQ(quads.Uv().size(), 16u);
    EXPECT_EQ(quads.Uv()[0], quads.Uv()[12]) << "the same cell for every A";

    // Two-, three- and four-byte characters each get a cell of their own.
    AddBatchedLine(f, "\u00e9\u20ac\U0001F600");
    f.Frames();
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    // Four quads from the first line and three from the new one, all in one mesh because their
    // cells share a page.
    EXPECT_EQ(f.LastList().overlay[0].mesh->TriangleCount(), 2u * 7);

    // Cells of a few hundred pixels: a page holds only some of them.
    AddBatchedLine(f, "ABCDEFGHIJKLMNOP", 300);
    f.Frames();
    EXPECT_GT(batch.Glyphs().PageCount(), 1u);
    // Glyphs on different pages need different textures, so the number of draws equals the number
    // of pages.
    EXPECT_EQ(f.LastList().overlay.size(), batch.Glyphs().PageCount());
}

}  // namespace
}  // namespace siteview
