// Textures per context, eviction, reloads over other background colours,
// shared entries, and the spot lights with their falloff textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "GLFixtures.h"
#include "materials/ImageFile.h"
#include "tests/support/TempFolder.h"

using namespace rendertest;
using namespace gltest;

namespace {

class GLTextureTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// An image map over a 4 x 4 Targa file, with or without alpha.
struct FileMap {
    std::string path;
    ImageMap* map;
    FileMap(SceneX* scene, const char* name, bool alpha, const char* file = nullptr)
    {
        path = dmxtest::UniqueTempPath(std::string("gltex_") + (file ? file : name) + ".tga");
        RasterImage image(4, 4, alpha ? PIXEL_RGBA8 : PIXEL_RGB8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                unsigned char p[4] = {40, 80, 120, static_cast<unsigned char>(alpha ? 100 : 255)};
                if (alpha)
                    image.setPixelRGBA(x, y, p);
                else
                    image.setPixelRGB(x, y, p);
            }
        image.writeTarga(path.c_str(), 1.0);
        std::string fileName = std::string(name) + "File";
        ImageFile* f = new ImageFile(scene, fileName.c_str());
        f->setPath(path.c_str());
        map = new ImageMap(scene, name);
        map->setImageFile(fileName.c_str());
    }
    ~FileMap() { unlink(path.c_str()); }
};

}  // namespace

TEST_F(GLTextureTest, SeventhContextTakesOverTheLeastRecentlyUsedTable)
{
    std::vector<std::unique_ptr<BitmapSurface>> surfaces;
    std::vector<GLuint> firstNames;
    for (int i = 0; i < 7; ++i) {
        surfaces.emplace_back(new BitmapSurface(8, 8));
        bindMapTexture(nullptr, ColorRGBA(1, 0, 0, 1), false);
        GLContextTextures* t = findContextTextures(surfaces.back()->context);
        ASSERT_NE(t, nullptr);
        firstNames.push_back(t->entries[0]->texture);
        if (i == 1) {
            // Touch the first table again: the second becomes the least recently used.
            surfaces[0]->makeCurrent();
            bindMapTexture(nullptr, ColorRGBA(0, 1, 0, 1), false);
        }
    }
    EXPECT_EQ(contextTableCount(), 6);
    EXPECT_NE(findContextTextures(surfaces[0]->context), nullptr);
    EXPECT_EQ(findContextTextures(surfaces[1]->context), nullptr);
    // The taken-over table's names belong to its context: they were not deleted there.
    surfaces[1]->makeCurrent();
    EXPECT_TRUE(glIsTexture(firstNames[1]));
}

TEST_F(GLTextureTest, EvictionReloadsAndSharedEntries)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    BitmapSurface s(8, 8);
    // 64 maps fill the table; the 65th evicts the least recently used and deletes its name.
    std::vector<std::unique_ptr<FileMap>> maps;
    for (int i = 0; i < 65; ++i)
        maps.emplace_back(new FileMap(&t.scene, ("map" + std::to_string(i)).c_str(), false));
    for (int i = 0; i < 64; ++i)
        bindMapTexture(maps[i]->map, ColorRGBA(0, 0, 0, 1), false);
    GLContextTextures* table = findContextTextures(s.context);
    ASSERT_EQ(table->entries.size(), 64u);
    bindMapTexture(maps[0]->map, ColorRGBA(0, 0, 0, 1), false);  // map1 is now the oldest
    GLuint oldest = table->entries[1]->texture;
    bindMapTexture(maps[64]->map, ColorRGBA(0, 0, 0, 1), false);
    EXPECT_EQ(table->entries.size(), 64u);
    EXPECT_FALSE(glIsTexture(oldest));
    EXPECT_STREQ(table->entries[0]->mapName, "map0");
    EXPECT_STREQ(table->entries[1]->mapName, "map2");
    // Ramps are never found again and go at the end of a frame; maps stay.
    bindMapTexture(nullptr, ColorRGBA(1, 0, 0, 1), false);
    bindMapTexture(nullptr, ColorRGBA(1, 0, 0, 1), false);
    EXPECT_EQ(table->entries.size(), 64u);
    EXPECT_EQ(table->entries[63]->mapName[0], 0);
    releaseFrameTextures();
    EXPECT_EQ(table->entries.size(), 62u);
    while (!table->entries.empty()) {
        delete table->entries.back();
        table->entries.pop_back();
    }
    maps.clear();

    FileMap withAlpha(&t.scene, "alphaMap", true), opaque(&t.scene, "opaqueMap", false);
    int uploads = textureUploadCount();
    bindMapTexture(withAlpha.map, ColorRGBA(1, 0, 0, 1), true);
    bindMapTexture(withAlpha.map, ColorRGBA(0, 0, 1, 1), true);
    EXPECT_EQ(textureUploadCount(), uploads + 2);
    uploads = textureUploadCount();
    bindMapTexture(opaque.map, ColorRGBA(1, 0, 0, 1), true);
    bindMapTexture(opaque.map, ColorRGBA(0, 0, 1, 1), true);
    EXPECT_EQ(textureUploadCount(), uploads + 1);
    EXPECT_EQ(table->entries.size(), 2u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), table->entries[1]->texture);

    // A second map of the same file shares the entry; forgetting the map drops it.
    ImageMap* twin = new ImageMap(&t.scene, "twin");
    twin->setImageFile("opaqueMapFile");
    bindMapTexture(twin, ColorRGBA(0, 0, 0, 1), false);
    EXPECT_EQ(table->entries.size(), 2u);
    forgetMapTexture(twin);
    EXPECT_EQ(table->entries.size(), 1u);
    // A map without an image file gets no entry.
    ImageMap* bare = new ImageMap(&t.scene, "bare");
    bindMapTexture(bare, ColorRGBA(0, 0, 0, 1), false);
    EXPECT_EQ(table->entries.size(), 1u);
    // Maps gone from the scene are purged.
    purgeStaleTextures(s.context);
    EXPECT_EQ(table->entries.size(), 1u);
    SceneX other("other");
    SetGLCurrentScene(&other);
    purgeStaleTextures(s.context);
    EXPECT_EQ(table->entries.size(), 0u);
}

TEST_F(GLTextureTest, SpotFalloffTexturesAndSpotLights)
{
    TestScene t;
    BitmapSurface s(8, 8);
    const double inner = 30 * 3.141592 / 180, outer = 40 * 3.141592 / 180;
    updateSpotTexture(2, static_cast<float>(inner), static_cast<float>(outer));
    int uploads = textureUploadCount();
    updateSpotTexture(2, static_cast<float>(inner), static_cast<float>(outer));
    EXPECT_EQ(textureUploadCount(), uploads);
    bindSpotTexture(2);
    std::vector<unsigned char> expected(128 * 128), level0(128 * 128);
    float fi = static_cast<float>(inner), fo = static_cast<float>(outer);
    buildSpotFalloff(expected.data(), 128, spotTextureHalfAngle(fo, 128), fi, fo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, level0.data());
    EXPECT_EQ(level0, expected);
    EXPECT_EQ(expected[64 + 128 * 64], 255);  // the centre is full
    EXPECT_EQ(expected[0], 0);                // the corner lies outside the cone
    unsigned char small[16];
    glGetTexImage(GL_TEXTURE_2D, 5, GL_LUMINANCE, GL_UNSIGNED_BYTE, small);
    for (unsigned char v : small)
        EXPECT_EQ(v, 0);
    EXPECT_NEAR(spotTextureHalfAngle(outer, 128), std::atan(std::tan(outer) * 64 / 62), 1e-12);

    // An ordinary spot: exponent from the middle of the cone, cutoff outer + 1.
    LightX* spot = t.light("spot", LightSpot);
    spot->setConeAngles(30, 40);
    GLDrawState state;
    glLightTable().reset();
    placeLight(spot, &state);
    GLfloat exponent = 0, cutoff = 0;
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_NEAR(exponent, std::log(0.9) / std::log(std::cos(35 * 3.14159265358979 / 180)), 1e-3);
    EXPECT_NEAR(exponent, 0.53, 0.01);
    EXPECT_FLOAT_EQ(cutoff, 41.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

    // With high-quality textures it becomes a projected spot, not enabled in the ordinary pass.
    glDisable(GL_LIGHT0);
    glLightTable().reset();
    state.displayFlags |= DisplayHighQualityTextures;
    placeLight(spot, &state);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 89.5f);
    EXPECT_FLOAT_EQ(exponent, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(glLightTable().spotCount, 1);
    EXPECT_EQ(glLightTable().litCount, 0);

    // Nine point lights place eight; ambient lights and style 0 place none.
    glLightTable().reset();
    state.displayFlags = 0;
    for (int i = 0; i < 9; ++i)
        placeLight(t.light(("p" + std::to_string(i)).c_str(), LightPoint), &state);
    EXPECT_EQ(glLightTable().used, 8);
    EXPECT_EQ(glLightTable().litCount, 8);
    glLightTable().reset();
    placeLight(t.light("amb", LightAmbient), &state);
    state.shadingStyle = 0;
    placeLight(spot, &state);
    EXPECT_EQ(glLightTable().used, 0);
    EXPECT_FLOAT_EQ(spotExponent(89.9, 89.9), spotExponent(89.9, 89.9));  // never NaN
    EXPECT_EQ(spotExponent(0, 0), 0.0f);
}

TEST_F(GLTextureTest, MissingImagesAndLongNames)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    BitmapSurface s(8, 8);
    ImageFile* file = new ImageFile(&t.scene, "goneFile");
    file->setPath("/nonexistent/dmx/gone.tga");
    std::string longName(300, 'm');
    ImageMap* map = new ImageMap(&t.scene, longName.c_str());
    map->setImageFile("goneFile");
    bindMapTexture(map, ColorRGBA(0, 0, 0, 1), true);
    GLContextTextures* table = findContextTextures(s.context);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->entries.size(), 1u);
    // No image: an entry without a texture name, drawn untextured.
    EXPECT_EQ(table->entries[0]->texture, 0u);
    EXPECT_EQ(std::strlen(table->entries[0]->mapName), 255u);
    bindMapTexture(map, ColorRGBA(0, 0, 0, 1), true);
    EXPECT_EQ(table->entries.size(), 1u);
}

TEST_F(GLTextureTest, ReflectionAndColourMapsOnObjects)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    FileMap map(&t.scene, "shiny", false);
    MaterialX* chrome = t.material("chrome", ColorRGBA(0, 0, 0, 1));
    chrome->setFlag(MaterialSpecularFlag, false);
    chrome->setReflectionMap("shiny");
    chrome->setFlag(MaterialReflectionMapFlag, true);
    chrome->setReflectivity(1.0);
    t.square("plate", 0, 1000, chrome);
    BitmapSurface s(32, 24);
    GLDrawState state;
    state.drawSize = Vector2(32, 24);
    state.drawModeFlags = 0;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    GLPixel plain = s.at(16, 12);
    EXPECT_EQ(plain.r + plain.g + plain.b, 0);  // black without reflections shown
    state.displayFlags = DisplayReflectionMaps;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    GLPixel reflected = s.at(16, 12);
    EXPECT_GT(reflected.r + reflected.g + reflected.b, 100);  // the map's colour added
    EXPECT_EQ(reflected.a, plain.a);                          // alpha untouched by the pass

    // A colour map replaces the diffuse colour: the map's texels show on a lit, white-lit plate.
    TestScene u;
    SetGLCurrentScene(&u.scene);
    FileMap second(&u.scene, "paint", false);
    MaterialX* p2 = u.material("painted", ColorRGBA(1, 0, 0, 1), MaterialAbsolute);
    p2->setColorMap("paint");
    p2->setFlag(MaterialColorMapFlag, true);
    u.square("plate", 0, 1000, p2);
    state.displayFlags = DisplayColorMaps;
    ASSERT_EQ(drawScene(&u.scene, &state, nullptr, nullptr, 1.0, true), 0);
    GLPixel texel = s.at(16, 12);
    EXPECT_NE(texel.r, 255);  // not the red diffuse colour
    EXPECT_GT(texel.g, 0);
}
