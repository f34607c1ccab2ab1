// DrawState resolution: the four render modes of the standard shader, the
// fixed states of the other shaders, lines and the overlay.
#include "render/DrawState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"

namespace siteview {
namespace {

// Checks how a material's shader, integer states and keywords become the DrawState that a mesh, a
// line or the overlay is drawn with. MakeMaterial turns a MaterialSetup into a Material, and the
// parameterized suite hands that to MeshDrawState and compares the result with an expected state
// written as changes to OPAQUE_LIT. The plain tests below it check single fields for the factor
// numbers, the other shaders, a null material, lines and the overlay.
struct MaterialSetup {
    int source = Material::BLEND_ONE;
    int destination = Material::BLEND_ZERO;
    int depthWrite = 1;
    int cull = Material::CULL_BACK;
    bool alphaTest = false;
    bool alphaBlend = false;
    bool premultiplied = false;
};

// Writes all four integers even where the setup keeps its defaults, so a case does not depend on
// what a new Material starts with. Keywords are only switched on: a false flag leaves the material
// as its constructor made it.
Material MakeMaterial(const Shader& shader, const MaterialSetup& setup) {
    Material material(shader);
    material.SetInt(MaterialInt::SourceBlend, setup.source);
    material.SetInt(MaterialInt::DestinationBlend, setup.destination);
    material.SetInt(MaterialInt::DepthWrite, setup.depthWrite);
    material.SetInt(MaterialInt::Cull, setup.cull);
    if (setup.alphaTest) material.EnableKeyword(MaterialKeyword::AlphaTest);
    if (setup.alphaBlend) material.EnableKeyword(MaterialKeyword::AlphaBlend);
    if (setup.premultiplied) material.EnableKeyword(MaterialKeyword::PremultipliedAlpha);
    return material;
}

struct StandardCase {
    std::string name;
    MaterialSetup setup;
    DrawState expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a
    // dump of its bytes.
    friend void PrintTo(const StandardCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class StandardLitState : public testing::TestWithParam<StandardCase> {};

TEST_P(StandardLitState, FollowsTheMaterial) {
    const Material material = MakeMaterial(Shader::Standard(), GetParam().setup);
    EXPECT_EQ(MeshDrawState(&material), GetParam().expected);
}

// The expected opaque state is DrawState's own set of default values. Changing a default there
// moves the expectation of the cases built on it here.
constexpr DrawState OPAQUE_LIT{};

// Takes the state by value, so the change is made to a copy and OPAQUE_LIT can serve as the base
// of the next case.
DrawState With(DrawState state, auto&& change) {
    change(state);
    return state;
}

// The lambda at the end makes each case's name part of the test name, so names must be unique and
// hold only letters, digits and underscores. The designated initializers must follow the order of
// MaterialSetup's members; those left out keep its defaults.
INSTANTIATE_TEST_SUITE_P(
    RenderModes, StandardLitState,
    testing::Values(
        StandardCase{"Opaque", {}, OPAQUE_LIT},
        StandardCase{"Cutout", {.alphaTest = true}, With(OPAQUE_LIT, [](DrawState& s) { s.alphaTest = true; })},
        StandardCase{"Fade",
                     {.source = 5, .destination = 10, .depthWrite = 0, .alphaBlend = true},
                     With(OPAQUE_LIT,
                          [](DrawState& s) {
                              s.blend = true;
                              // Source 5 and destination 10 weigh the two colours by alpha: at
                              // alpha 0.25 the result is a quarter of the new colour plus three
                              // quarters of what was there.
                              s.source = BlendFactor::SourceAlpha;
                              s.destination = BlendFactor::OneMinusSourceAlpha;
                              s.depthWrite = false;
                              s.alphaOutput = AlphaOutput::Straight;
                          })},
        StandardCase{"Transparent",
                     {.source = 1, .destination = 10, .depthWrite = 0, .premultiplied = true},
                     With(OPAQUE_LIT,
                          [](DrawState& s) {
                              s.blend = true;
                              // The source factor is not listed because source 1 is One, as in the
                              // opaque state. A premultiplied colour already carries its alpha,
                              // and SourceAlpha would apply it a second time.
                              s.destination = BlendFactor::OneMinusSourceAlpha;
                              s.depthWrite = false;
                              s.alphaOutput = AlphaOutput::Premultiplied;
                          })},
        // Factors alone do not blend: the keywords choose blending.
        StandardCase{"FactorsWithoutKeyword", {.source = 5, .destination = 10}, OPAQUE_LIT},
        StandardCase{"PremultipliedWinsOverBlend",
                     {.source = 1, .destination = 10, .alphaBlend = true, .premultiplied = true},
                     With(OPAQUE_LIT,
                          [](DrawState& s) {
                              s.blend = true;
                              s.destination = BlendFactor::OneMinusSourceAlpha;
                              // Both keywords are on, and the output form shows which one won.
                              // Depth writing stays as in OPAQUE_LIT because this setup leaves
                              // depthWrite at 1: blending alone does not turn it off.
                              s.alphaOutput = AlphaOutput::Premultiplied;
                          })},
        // Unknown numbers: "one" as a source, "zero" as a destination, which is no blending at all.
        StandardCase{"UnknownFactorsReplace",
                     {.source = 3, .destination = 7, .alphaBlend = true},
                     With(OPAQUE_LIT, [](DrawState& s) { s.alphaOutput = AlphaOutput::Straight; })},
        StandardCase{"CullOff", {.cull = 0}, With(OPAQUE_LIT, [](DrawState& s) { s.cull = CullMode::Off; })},
        StandardCase{"CullFront", {.cull = 1}, With(OPAQUE_LIT, [](DrawState& s) { s.cull = CullMode::Front; })},
        StandardCase{"CullUnknown", {.cull = -4}, With(OPAQUE_LIT, [](DrawState& s) { s.cull = CullMode::Off; })}),
    [](const testing::TestParamInfo<StandardCase>& info) { return info.param.name; });

TEST(DrawState, FactorNumbering) {
    EXPECT_EQ(SourceBlendFactor(0), BlendFactor::Zero);
    EXPECT_EQ(SourceBlendFactor(1), BlendFactor::One);
    EXPECT_EQ(SourceBlendFactor(5), BlendFactor::SourceAlpha);
    EXPECT_EQ(SourceBlendFactor(10), BlendFactor::OneMinusSourceAlpha);
    // 2 is not among the mapped numbers, so the source side falls back to One. The destination
    // side falls back to Zero, as -1 shows below, and the pair One and Zero simply replaces the
    // old colour.
    EXPECT_EQ(SourceBlendFactor(2), BlendFactor::One);
    EXPECT_EQ(DestinationBlendFactor(1), BlendFactor::One);
    EXPECT_EQ(DestinationBlendFactor(5), BlendFactor::SourceAlpha);
    EXPECT_EQ(DestinationBlendFactor(10), BlendFactor::OneMinusSourceAlpha);
    EXPECT_EQ(DestinationBlendFactor(-1), BlendFactor::Zero);
}

TEST(DrawState, TransparentShadersBlendAndKeepDepth) {
    // Whatever the material says about blending and depth, these shaders blend with alpha.
    const MaterialSetup writesDepth{.cull = Material::CULL_OFF};
    const Material lit = MakeMaterial(Shader::TransparentLit(), writesDepth);
    const Material textured = MakeMaterial(Shader::UnlitTransparentTexture(), writesDepth);
    for (const Material* material : {&lit, &textured}) {
        const DrawState state = MeshDrawState(material);
        EXPECT_TRUE(state.blend);
        EXPECT_EQ(state.source, BlendFactor::SourceAlpha);
        EXPECT_EQ(state.destination, BlendFactor::OneMinusSourceAlpha);
        // The setup leaves depthWrite at 1 and the factors at one and zero, so this value and the
        // blending above must come from the shader.
        EXPECT_FALSE(state.depthWrite);
        EXPECT_EQ(state.cull, CullMode::Off);
        EXPECT_EQ(state.alphaOutput, AlphaOutput::Straight);
    }
    // The program is what tells the two shaders apart, so it is checked outside the shared loop.
    EXPECT_EQ(MeshDrawState(&lit).program, ProgramKind::Lit);
    EXPECT_EQ(MeshDrawState(&textured).program, ProgramKind::Textured);
}

// No keyword is set here. Unlike the standard shader, this one blends on the factors alone: 1 and
// 0 replace, 5 and 10 blend.
TEST(DrawState, VertexColorBlendsWhenTheFactorsSaySo) {
    const Material replace = MakeMaterial(Shader::UnlitVertexColor(), {});
    EXPECT_FALSE(MeshDrawState(&replace).blend);
    EXPECT_EQ(MeshDrawState(&replace).program, ProgramKind::VertexColor);
    const Material blended = MakeMaterial(Shader::UnlitVertexColor(), {.source = 5, .destination = 10});
    EXPECT_TRUE(MeshDrawState(&blended).blend);
    // Depth writing still follows the material's 1, even while blending.
    EXPECT_TRUE(MeshDrawState(&blended).depthWrite);
}

// A null material is valid input. The comparison uses a freshly constructed Material, not
// MakeMaterial, so it covers the defaults a standard material really starts with.
TEST(DrawState, NoMaterialDrawsAsDefaultStandard) {
    const Material standard(Shader::Standard());
    EXPECT_EQ(MeshDrawState(nullptr), MeshDrawState(&standard));
}

// For lines, null does not mean the default standard material. Solid shapes in front still hide
// the lines through the depth test, but a line leaves no depth behind that could hide a later one.
TEST(DrawState, LinesWithoutMaterialBlendWithoutDepthWrite) {
    const DrawState state = LineDrawState(nullptr);
    EXPECT_EQ(state.program, ProgramKind::VertexColor);
    EXPECT_TRUE(state.blend);
    EXPECT_EQ(state.source, BlendFactor::SourceAlpha);
    EXPECT_EQ(state.destination, BlendFactor::OneMinusSourceAlpha);
    EXPECT_TRUE(state.depthTest);
    EXPECT_FALSE(state.depthWrite);
    EXPECT_EQ(state.cull, CullMode::Off);
}

TEST(DrawState, LinesWithMaterialTakeItsState) {
    const Material material =
        MakeMaterial(Shader::Standard(), {.source = 1, .destination = 1, .depthWrite = 1, .cull = 0});
    const DrawState state = LineDrawState(&material);
    // The material supplies factors, depth writing and culling but not the program: lines keep
    // VertexColor even with the standard shader.
    EXPECT_EQ(state.program, ProgramKind::VertexColor);
    // Factors 1 and 1 add the line's colour to the picture. They are enough to blend without a
    // keyword, unlike for a mesh with this shader.
    EXPECT_TRUE(state.blend);
    EXPECT_EQ(state.source, BlendFactor::One);
    EXPECT_EQ(state.destination, BlendFactor::One);
    EXPECT_TRUE(state.depthWrite);
    EXPECT_EQ(state.cull, CullMode::Off);
}

TEST(DrawState, OverlayIgnoresDepth) {
    const DrawState state = OverlayDrawState();
    EXPECT_EQ(state.program, ProgramKind::Textured);
    EXPECT_FALSE(state.depthTest);
    EXPECT_FALSE(state.depthWrite);
    EXPECT_TRUE(state.blend);
    EXPECT_EQ(state.cull, CullMode::Off);
    const Material overlay(Shader::Overlay());
    // The overlay shader on a mesh must lead to the same state as the direct call.
    EXPECT_EQ(MeshDrawState(&overlay), state);
}

}  // namespace
}  // namespace siteview
