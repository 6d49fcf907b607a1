// Profiles: the geometry cache and its stamps, the library profile, profile
// sequences switched by frame, text-character outlines, and their blocks.

#include "tests/objects/ObjectXFixtures.h"
#include "tests/objects/SceneText.h"

#include <cstring>
#include <set>

namespace {

// Shared by the tests and the hook below. It holds plain pointers and deletes nothing, so whoever
// fills it must keep the profiles alive while the hook is set.
std::vector<Profile*> gLibrary;

// A plain function handed to SetLibraryProfileHook, which is why the list it reads is a global. An
// index outside the list gives null, and that is what makes the loads of -1 and 99 fail below.
Profile* TestLibrary(int index)
{
    return index >= 0 && index < static_cast<int>(gLibrary.size()) ? gLibrary[index] : nullptr;
}

class Profiles : public ObjectXTest {
protected:
    // The hook, the frame count and the current frame are program-wide and would outlive a test.
    // Resetting them here lets the next test begin at frame 0 of 30 whatever this one changed,
    // even after a failed ASSERT.
    ~Profiles() override
    {
        SetLibraryProfileHook(nullptr);
        gLibrary.clear();
        SetProfileMFrameCount(30);
        SetProfileFrame(0);
    }

    ProfileM* sequence(int n, int cycle, int counter, int start)
    {
        ProfileM* m = new ProfileM(&scene, unique("seq").c_str());
        // The sides are 10, 11, 12 and so on, so no two profiles of a sequence have the same
        // outline.
        for (int i = 0; i < n; ++i)
            m->appendProfile(face({Square(0, 0, 10.0 + i)}));
        m->setCycleOption(cycle);
        m->setChangeCounter(counter);
        m->setStartFrame(start);
        return m;
    }

    // The list index shown at each frame from 0 (-1 for none).
    std::vector<int> run(ProfileM* m, int frames)
    {
        std::vector<int> shown;
        for (int f = 0; f < frames; ++f) {
            // The current frame is global state. After a run it stays on the last frame asked for,
            // so a test that goes on with single queries sets its own frame first.
            SetProfileFrame(f);
            shown.push_back(m->currentIndex());
        }
        return shown;
    }
};

TEST_F(Profiles, GeometryIsCachedByStampAndFlatness)
{
    ProfileI* p = face({Square(0, 0, 10)});
    int stamp = 0;
    Path2* g = p->geometry(1.0, 40.0, &stamp);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->segments.count(), 1);
    int first = stamp;
    EXPECT_EQ(p->geometry(1.0, 40.0, &stamp), g);
    EXPECT_EQ(stamp, first);
    EXPECT_EQ(p->geometry(1.0, 10.0, &stamp), g);  // only the crease angle changed
    EXPECT_EQ(stamp, first);
    // The flatness is part of the cache key: going from 1.0 to 0.5 rebuilds the geometry and
    // raises the stamp by exactly one, which tells holders of the old geometry to refresh.
    p->geometry(0.5, 40.0, &stamp);
    EXPECT_EQ(stamp, first + 1);

    // Loops enclosing less than 0.001 are dropped; with none left, no geometry.
    ProfileI* mixed = face({Square(0, 0, 10), {{0, 0}, {1, 0}, {2, 0}}});
    ASSERT_NE(mixed->geometry(1.0, 40.0, nullptr), nullptr);
    EXPECT_EQ(mixed->geometry(1.0, 40.0, nullptr)->segments.count(), 1);
    ProfileI* thin = face({{{0, 0}, {1, 0}, {2, 0}}});
    // A value no call here would produce, to show that a failed request leaves the caller's stamp
    // alone.
    stamp = -7;
    EXPECT_EQ(thin->geometry(1.0, 40.0, &stamp), nullptr);
    EXPECT_EQ(stamp, -7);

    // A library profile without curves has geometry without paths.
    ProfileL empty(&scene, "empty");
    ASSERT_NE(empty.geometry(1.0, 40.0, nullptr), nullptr);
    EXPECT_EQ(empty.geometry(1.0, 40.0, nullptr)->segments.count(), 0);

    // Adding one to -1 would give 0, the stamp a sequence without a current profile reports, so
    // invalidate passes over it and returns 1.
    empty.setStampForTest(-1);
    EXPECT_EQ(empty.invalidate(), 1);

    Box2 box = p->bounds();
    EXPECT_NEAR(box.x.min, -5.0, 1e-9);
    EXPECT_NEAR(box.y.max, 5.0, 1e-9);
}

TEST_F(Profiles, LibraryProfilesLoadByIndex)
{
    ProfileL* a = bevel(kStraight);
    ProfileL* b = bevel(kBevel45);
    // Only index 3 holds b. The index is read before the load line runs, so the four points
    // checked below come from that entry.
    gLibrary = {a, a, a, b};
    SetLibraryProfileHook(TestLibrary);
    ProfileL target(&scene, "target");
    EXPECT_EQ(ReadBlockText(&target, "libIdx 3\nload\n"), 0);
    EXPECT_EQ(target.libIdx(), 3);
    ASSERT_EQ(target.curves()->loops.count(), 1);
    EXPECT_EQ(target.curves()->loops.item(0).curves.item(0).pointCount(), 4);
    // The hook answers null for both indices, and the failed load makes the whole read return -1.
    EXPECT_EQ(ReadBlockText(&target, "libIdx -1\nload\n"), -1);
    EXPECT_EQ(ReadBlockText(&target, "libIdx 99\nload\n"), -1);
    SetLibraryProfileHook(nullptr);
    EXPECT_EQ(target.load(), -1);
    EXPECT_EQ(target.curves()->loops.count(), 1);  // left as it was

    ProfileI artwork(&scene, "artwork");
    artwork.setFileName("/art/logo.ai");
    artwork.setLayer("Layer 1");
    // Even a failed artwork load raises the stamp by one, so users of the profile look at it
    // again.
    int before = artwork.stamp();
    EXPECT_EQ(ReadBlockText(&artwork, "load\n"), -1);
    EXPECT_EQ(artwork.stamp(), before + 1);
}

TEST_F(Profiles, BlocksRoundTrip)
{
    ProfileI* art = face({Square(0, 0, 10), Square(0, 0, 4)});
    art->setFileName("/art/logo.ai");
    // The quotes inside the name check that the writer and the reader agree on how to escape them.
    art->setLayer("Layer \"1\"");
    ProfileL* lib = bevel(kBevel45);
    lib->setLibIdx(4);
    // Five entries are needed for index 4, set above, to be in range for the hook.
    gLibrary = {lib, lib, lib, lib, lib};
    SetLibraryProfileHook(TestLibrary);
    ProfileM* seq = sequence(2, CyclePingPong, 3, 2);
    seq->setRandomSeed(9);
    seq->setShowBeforeStart(false);
    ProfileT* glyph = new ProfileT(&scene, "glyph");
    glyph->setCharIndex(5);
    InputProfile2 outline;
    outline.loops.append(ClosedLoop(Square(0, 0, 10)));
    // A second loop of two pieces: a curve from (0, 0) over (1, 2) to (2, 0), and a line back to
    // the start. It gives the block text both piece types and more than one piece in a loop.
    CompositeCurve2 counter;
    counter.setFlag(CompositeCurve2::Closed, 1);
    Curve2 curve;
    curve.setType(Curve2::Bezier);
    for (const Vector2& p : {Vector2(0, 0), Vector2(1, 2), Vector2(2, 0)})
        curve.addPoint(p);
    counter.curves.append(curve);
    Curve2 line;
    line.setType(Curve2::Linear);
    line.addPoint(Vector2(2, 0));
    line.addPoint(Vector2(0, 0));
    counter.curves.append(line);
    outline.loops.append(counter);
    glyph->setCurves(outline);

    // Each block is read into an empty scene and written again; equal texts mean nothing written
    // was lost in reading. A field the writer left out would go unnoticed, so the glyph's lines
    // are also looked up by content below.
    for (Profile* p : std::vector<Profile*>{art, lib, seq, glyph}) {
        std::string text = WriteBlockText(p);
        SceneX other("other");
        ASSERT_EQ(ReadBlockText(&other, text), 0) << text;
        SceneItem* back = other.findProfile(p->name());
        ASSERT_NE(back, nullptr) << text;
        EXPECT_EQ(WriteBlockText(back), text);
    }
    std::string text = WriteBlockText(glyph);
    // A closed loop of two pieces, then a piece of three points, then its point 1 at (1, 2).
    EXPECT_NE(text.find("cc 1 2"), std::string::npos) << text;
    EXPECT_NE(text.find("c 0 2 3"), std::string::npos) << text;
    EXPECT_NE(text.find("p 1 1.000000 2.000000"), std::string::npos) << text;

    // The layer name keeps at most 255 characters.
    ProfileI longLayer(&scene, "long");
    std::string token(300, 'x');
    EXPECT_EQ(ReadBlockText(&longLayer, "layer " + token + "\n"), 0);
    EXPECT_EQ(std::strlen(longLayer.layer()), 255u);
}

TEST_F(Profiles, TextCharacterLines)
{
    ProfileT glyph(&scene, "glyph");
    // Lines without their enclosing loop or piece, indices outside the piece,
    // negative and absurd counts.
    const char* refused[] = {"c 0 0 2\n",       "p 0 1 1\n", "ip -1\n",
                             "ip 2000000000\n", "cc 1 -3\n", "cc 1 2000000000\n"};
    for (const char* line : refused)
        EXPECT_EQ(ReadBlockText(&glyph, line), -1) << line;
    // The lines build on each other, also across separate reads: ip makes the loops, cc the pieces
    // of one, c the points of a piece, and p fills a point in. Here the open piece has two points,
    // so 0 and 1 are its only valid indices.
    EXPECT_EQ(ReadBlockText(&glyph, "ip 1\ncc 1 1\nc 0 0 2\n"), 0);
    EXPECT_EQ(ReadBlockText(&glyph, "p 2 1 1\n"), -1);
    EXPECT_EQ(ReadBlockText(&glyph, "p -1 1 1\n"), -1);
    // The refused count must leave the open piece usable, since the next lines still fill its
    // points.
    EXPECT_EQ(ReadBlockText(&glyph, "c 0 0 2000000000\n"), -1);
    EXPECT_EQ(ReadBlockText(&glyph, "p 0 0 0\n"), 0);
    Curve2& piece = glyph.curves()->loops.item(0).curves.item(0);
    EXPECT_EQ(piece.length(), 0.0);  // not the last point yet
    EXPECT_EQ(ReadBlockText(&glyph, "p 1 3 4\n"), 0);
    // The length is worked out when the last point arrives: from (0, 0) to (3, 4) it is 5.
    EXPECT_DOUBLE_EQ(piece.length(), 5.0);

    // The block reference binds only a text block.
    EXPECT_EQ(ReadBlockText(&glyph, "textBlock \"defaultMtl\"\n"), 0);
    EXPECT_STREQ(glyph.textBlockRef().name(), "unnamed");

    // Assignment copies the outline and keeps the block and the index.
    ProfileT other(&scene, "other");
    other.setCharIndex(7);
    other = glyph;
    EXPECT_EQ(other.charIndex(), 7);
    EXPECT_EQ(other.curves()->loops.count(), 1);
}

TEST_F(Profiles, SequenceCycles)
{
    ProfileM* loop = sequence(3, CycleLoop, 2, 4);
    // Each profile lasts 2 frames from frame 4 on, so frame 9 gives (9 - 4) / 2 = 2 and frame 10
    // gives 3, which wraps to 0. Frames 0 to 3 lie before the start and show the first profile.
    EXPECT_EQ(run(loop, 11), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 0}));
    loop->setShowBeforeStart(false);
    EXPECT_EQ(run(loop, 5), (std::vector<int>{-1, -1, -1, -1, 0}));

    // With one frame per profile the lists show the pattern itself. Ping-pong over three profiles
    // repeats every 4 frames, as neither end is shown twice in a row; the play-once options give
    // -1 after their last profile.
    struct Case {
        int cycle;
        std::vector<int> expected;
    } cases[] = {
        {CyclePingPong, {0, 1, 2, 1, 0, 1, 2, 1}},   {CyclePlayOnce, {0, 1, 2, -1, -1}},
        {CyclePlayThenHold, {0, 1, 2, 2, 2}},        {CycleReversePlayOnce, {2, 1, 0, -1}},
        {CycleReversePlayThenHold, {2, 1, 0, 0, 0}}, {CycleReverseLoop, {2, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        ProfileM* m = sequence(3, c.cycle, 1, 0);
        EXPECT_EQ(run(m, static_cast<int>(c.expected.size())), c.expected) << c.cycle;
    }
    // Before the start the reverse options show the last profile.
    ProfileM* reverse = sequence(3, CycleReverseLoop, 1, 2);
    EXPECT_EQ(run(reverse, 2), (std::vector<int>{2, 2}));

    // A switch bumps the new profile's stamp; asking again does not.
    ProfileM* m = sequence(2, CycleLoop, 1, 0);
    SetProfileFrame(0);
    // This first call settles the sequence on profile 0, so that the move to frame 1 counts as a
    // switch.
    m->stamp();
    SetProfileFrame(1);
    int a = m->stamp();
    int b = m->stamp();
    EXPECT_EQ(a, b);
    SetProfileFrame(0);
    // Read after the frame change but before the sequence is asked: setting the frame bumps
    // nothing, only the sequence's own stamp call notices the switch.
    int c0 = m->profileAt(0)->stamp();
    m->stamp();
    EXPECT_EQ(m->profileAt(0)->stamp(), c0 + 1);
}

TEST_F(Profiles, RandomSequences)
{
    ProfileM* m = sequence(4, CycleRandomize, 1, 0);
    m->setRandomSeed(5);
    std::vector<int> first = run(m, 28);
    // The random order is made of whole shuffles: in each 4 frames, all 4 profiles appear once.
    for (int block = 0; block < 28; block += 4) {
        std::set<int> seen(first.begin() + block, first.begin() + block + 4);
        EXPECT_EQ(seen.size(), 4u) << block;
    }
    ProfileM* same = sequence(4, CycleRandomize, 1, 0);
    same->setRandomSeed(5);
    EXPECT_EQ(run(same, 28), first);
    // This sequence has already run with seed 5, so a new seed has to replace the order it built.
    same->setRandomSeed(6);
    EXPECT_NE(run(same, 28), first);

    // Frames past the frame count the order was built for are covered too.
    SetProfileMFrameCount(200);
    SetProfileFrame(150);
    EXPECT_GE(m->currentIndex(), 0);
    EXPECT_LT(m->currentIndex(), 4);
}

TEST_F(Profiles, SequenceGuards)
{
    ProfileM* none = sequence(0, CycleLoop, 1, 0);
    EXPECT_EQ(none->currentProfile(), nullptr);
    EXPECT_EQ(none->stamp(), 0);
    EXPECT_EQ(none->geometry(1.0, 40.0, nullptr), nullptr);
    Box2 box = none->bounds();
    EXPECT_EQ(box.x.min, 0.0);
    EXPECT_EQ(box.x.max, 0.0);

    const int cycles[] = {CycleLoop, CyclePingPong, CycleRandomize, CycleReverseLoop};
    for (int cycle : cycles) {
        // A counter of 0 or less cannot divide the frame, and with one profile the ping-pong
        // period 2 * (1 - 1) is 0 as well. Both have to end at index 0.
        for (int counter : {0, -5, 1}) {
            ProfileM* one = sequence(1, cycle, counter, 0);
            SetProfileFrame(3);
            EXPECT_EQ(one->currentIndex(), 0) << cycle << " " << counter;
        }
    }

    // A startFrame line sets the frame count to its value plus one.
    ProfileM* read = sequence(2, CycleLoop, 1, 0);
    EXPECT_EQ(ReadBlockText(read, "startFrame 9\n"), 0);
    EXPECT_EQ(GetProfileMFrameCount(), 10);
    EXPECT_EQ(read->startFrame(), 9);
    // An unknown option name is not an error: the read succeeds and the old option stays.
    EXPECT_EQ(ReadBlockText(read, "cycleOption \"SIDEWAYS\"\n"), 0);
    EXPECT_EQ(read->cycleOption(), CycleLoop);
    // Absurd frames stay bounded.
    EXPECT_EQ(ReadBlockText(read, "startFrame 2147483647\ncycleOption RANDOMIZE\nchangeCounter 1000000000\n"), 0);
    SetProfileFrame(5);
    // Moves the start back so that frame 5 lies inside the sequence and is looked up in the random
    // order.
    read->setStartFrame(0);
    EXPECT_GE(read->currentIndex(), 0);
    EXPECT_LE(read->randomOrder().count(), ProfileM::kMaxRandomFrames);

    // An entry naming the sequence itself (or anything but a ProfileI) counts as none.
    ProfileM* self = new ProfileM(&scene, "self");
    self->appendProfileName("self");
    self->appendProfileName("defaultMtl");
    SetProfileFrame(0);
    EXPECT_EQ(self->currentProfile(), nullptr);
    EXPECT_EQ(self->stamp(), 0);
}

}  // namespace
