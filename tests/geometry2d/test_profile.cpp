/*
 * Runs curves, loops and whole profiles through their scene text form and through the geometry
 * built on them. For reading, a Holder at the root of the command stack pushes the member named
 * after "begin"; later commands go to the record on top until its own "end" pops it. For writing,
 * WriteBlock sends a record out under a fresh Holder, and the round trips compare both directions.
 * The loop and profile tests mostly build their pieces in code with Piece. The polygon reader for
 * infileObj is shared state, so the test that installs one must take it out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "CurveTestUtil.h"
#include "core/Registry.h"
#include "geometry2d/InputProfile2.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneRecord.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"

namespace {

using curvetest::ExpectPoint;
using curvetest::Piece;

// The record that encloses the blocks under test: its "begin" pushes the
// profile, the loop or the piece it holds.
class Holder : public SceneRecord {
public:
    // One target for each tag that Begin accepts; a test looks at the member its text has filled.
    InputProfile2 profile;
    CompositeCurve2 loop;
    Curve2 curve;

    Holder() { registerKeyword("begin", Begin); }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        // Built on the first call and then shared by all Holders, so it outlives the short-lived
        // ones that WriteBlock creates.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "Holder"; }

    // Picks the member whose class name follows "begin" and makes it the top of the command stack,
    // so that the next commands reach it. With a missing or unknown tag it answers -1 and pushes
    // nothing, which leaves the Holder in charge. The cast relies on the keyword being registered
    // by Holder itself.
    static int Begin(SceneStream* stream, SceneRecord* record)
    {
        Holder* h = static_cast<Holder*>(record);
        char token[256];
        if (stream->readToken(token, sizeof token) != 0)
            return -1;
        SceneRecord* target = nullptr;
        if (strcmp(token, "InputProfile2") == 0)
            target = &h->profile;
        else if (strcmp(token, "CompositeCurve2") == 0)
            target = &h->loop;
        else if (strcmp(token, "Curve2") == 0)
            target = &h->curve;
        if (!target)
            return -1;
        return stream->pushCommandStack(target);
    }
};

// Reads every command of the text into the holder; answers the handlers'
// results, in order, and the last error text seen.
std::vector<int> ReadInto(Holder& holder, const std::string& text, std::string* lastError = nullptr,
                          int* finalDepth = nullptr)
{
    dmxtest::SceneTextInput input(&holder, text);
    SceneFileStream& stream = input.stream;
    std::vector<int> results;
    EXPECT_TRUE(input.opened());
    // The guard ends the loop even if the stream never reports its end. It must stay above the
    // longest text used here, about 100,000 lines.
    for (int guard = 0; guard < 1000000 && stream.hasInput(); ++guard) {
        results.push_back(stream.processNextCommand());
        // Copied only while there is a message, so a later command that leaves the error text
        // empty does not wipe out the one kept for the caller.
        if (lastError && SceneErrorText()[0])
            *lastError = SceneErrorText();
    }
    // Depth 1 means that only the root Holder is left, so every block that was opened has been
    // closed.
    if (finalDepth)
        *finalDepth = stream.depth();
    return results;
}

template <class Record>
std::string WriteBlock(Record& record)
{
    Holder root;
    // The throwaway Holder is the root record, and the block is written one level below it; the
    // expected texts accordingly start with one space.
    return dmxtest::WrittenText(&root, [&record](SceneFileStream& stream) { record.writeBlock(&stream); });
}

}  // namespace

// ---------------------------------------------------------------- Curve2 block

TEST(Curve2Block, KeywordsSetTypePointsAndFlags)
{
    Holder h;
    std::string error;
    int depth = 0;
    std::vector<int> results = ReadInto(
        h,
        "begin Curve2\n type Linear\n p 0 0\n p 3 4\n attachedHead 1\n attachedHead 0\n"
        " closed on\n type Spline\n end Curve2\n",
        &error, &depth);
    // The refused "type Spline" must not keep the block's "end" from popping the curve.
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(h.curve.type(), Curve2::Linear);
    // AttachedHead is still set after "attachedHead 0": a 0 does not clear a bit that an earlier
    // line has set.
    EXPECT_EQ(h.curve.flags(), Curve2::AttachedHead | Curve2::Closed);
    ASSERT_EQ(h.curve.pointCount(), 2);
    EXPECT_DOUBLE_EQ(h.curve.length(), 5.0);  // updated at the end of the block
    ASSERT_GE(results.size(), 9u);            // and the read that meets the end of the input
    EXPECT_EQ(results[7], -1);                // "type Spline"
    EXPECT_EQ(results[8], 0);
}

TEST(Curve2Block, UnknownTypeAndUnreadableValuesAnswerMinusOne)
{
    Holder h;
    std::string error;
    std::vector<int> results = ReadInto(h, "begin Curve2\n type Foo\n", &error);
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[1], -1);
    // The refused name leaves the type a new curve starts with.
    EXPECT_EQ(h.curve.type(), Curve2::Linear);
    EXPECT_NE(error.find("Error processing scene command <<type>> for class <<Curve2>>"), std::string::npos);

    Holder t;
    results = ReadInto(t, "begin Curve2\n p 1 x\n closed maybe\n end Holder\n p 2");
    // Neither the point with an unreadable y nor the one cut off by the end of the input may leave
    // half a point behind.
    EXPECT_EQ(t.curve.pointCount(), 0);
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[2], -1);
    EXPECT_EQ(results[3], -1);  // another tag: not popped
}

TEST(Curve2Block, HugeBezierFromAFileIsRefused)
{
    // One control point more than a file may give. The refusal comes at "end Curve2", not at the
    // 65th point: results 0 and 1 are "begin" and "type", 2 to 66 the points and 67 the end.
    std::string text = "begin Curve2\n type Bezier\n";
    for (int i = 0; i < 65; ++i)
        text += " p " + std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    text += " end Curve2\n";
    Holder h;
    int depth = 0;
    std::vector<int> results = ReadInto(h, text, nullptr, &depth);
    ASSERT_GE(results.size(), 68u);
    EXPECT_EQ(results[67], -1);
    EXPECT_EQ(depth, 1);  // popped all the same
    // The refused piece is emptied instead of keeping its points, so nothing later evaluates it.
    EXPECT_EQ(h.curve.type(), Curve2::Empty);
    EXPECT_EQ(h.curve.pointCount(), 0);

    // 64 control points are still read, and one built in code is not limited.
    Holder ok;
    std::string fine = "begin Curve2\n type Bezier\n";
    for (int i = 0; i < 64; ++i)
        fine += " p " + std::to_string(i) + " 0\n";
    fine += " end Curve2\n";
    ReadInto(ok, fine);
    EXPECT_EQ(ok.curve.type(), Curve2::Bezier);
    // The control points lie evenly on a straight line from x 0 to x 63, so the curve's length is
    // simply that distance.
    EXPECT_NEAR(ok.curve.length(), 63.0, 1e-9);
}

TEST(Curve2Block, WrittenText)
{
    Curve2 c = Piece(Curve2::Bezier, {{0, 0}, {1.5, -2}}, Curve2::AttachedTail);
    EXPECT_EQ(WriteBlock(c),
              " begin Curve2\n\n  type Bezier\n\n  p 0.000000 0.000000\n\n  p 1.500000 -2.000000\n\n"
              "  attachedHead 0\n\n  attachedTail 1\n\n  closed 0\n\n end Curve2\n\n");
    // An Empty piece writes neither its points nor its flags, even though it holds a point here.
    Curve2 e = Piece(Curve2::Empty, {{1, 1}});
    EXPECT_EQ(WriteBlock(e), " begin Curve2\n\n  type Empty\n end Curve2\n\n");
    Curve2 odd;
    // A type without a name leaves the block with no content, not even a type line.
    odd.setType(7);
    EXPECT_EQ(WriteBlock(odd), " begin Curve2\n\n end Curve2\n\n");
}

// ---------------------------------------------------------------- round trips

TEST(ProfileBlocks, RoundTripIsByteIdentical)
{
    InputProfile2 p;
    p.loops.setCount(2);
    CompositeCurve2& a = p.loops.item(0);
    a.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}}, Curve2::AttachedTail));
    // The coordinates are short decimals that survive the six digits of the written text;
    // otherwise the second writing could differ from the first.
    a.curves.append(Piece(Curve2::Bezier, {{1, 1}, {0.5, 2}, {-0.25, 1.125}, {0, 0}},
                          Curve2::AttachedHead | Curve2::AttachedTail));
    a.setFlag(CompositeCurve2::Closed, 1);
    CompositeCurve2& b = p.loops.item(1);
    // An Empty piece in front of a real one checks that it keeps its place in the loop when read
    // back.
    b.curves.append(Piece(Curve2::Empty, {}));
    b.curves.append(Piece(Curve2::Linear, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}, Curve2::Closed));

    std::string first = WriteBlock(p);
    Holder h;
    int depth = 0;
    ReadInto(h, first, nullptr, &depth);
    EXPECT_EQ(depth, 1);
    ASSERT_EQ(h.profile.loops.count(), 2);
    EXPECT_TRUE(h.profile.loops.item(0).testFlag(CompositeCurve2::Closed));
    ASSERT_EQ(h.profile.loops.item(1).curves.count(), 2);
    EXPECT_EQ(h.profile.loops.item(1).curves.item(0).type(), Curve2::Empty);
    EXPECT_EQ(h.profile.loops.item(1).curves.item(0).length(), 0.0);
    // Lengths are computed at the end of each piece.
    EXPECT_DOUBLE_EQ(h.profile.loops.item(1).curves.item(1).length(), 1 + 1 + std::sqrt(2.0));
    // The Bezier length is computed afresh from the points read, so it is compared with a
    // tolerance.
    EXPECT_NEAR(h.profile.loops.item(0).curves.item(1).length(), p.loops.item(0).curves.item(1).length(), 1e-5);
    EXPECT_EQ(WriteBlock(h.profile), first);

    // A loop and a piece on their own.
    std::string loopText = WriteBlock(p.loops.item(0));
    Holder l;
    ReadInto(l, loopText);
    // Here the loop is the outermost block, so the Holder's own "begin" starts it instead of the
    // profile's.
    EXPECT_EQ(WriteBlock(l.loop), loopText);
}

TEST(ProfileBlocks, WrongTagsLeaveEmptyLoopsAndPieces)
{
    Holder h;
    std::vector<int> results = ReadInto(
        h, "begin InputProfile2\n begin Loop\n begin CompositeCurve2\n begin Curve3\n end CompositeCurve2\n"
           " infileIllustrator art.ai\n infileObj \"/nonexistent/shape.obj,1,2\"\n end InputProfile2\n");
    ASSERT_GE(results.size(), 8u);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[3], -1);
    EXPECT_EQ(results[5], -1);
    EXPECT_EQ(results[6], -1);
    EXPECT_EQ(results[7], 0);
    // A wrong tag answers -1 but its slot stays: "begin Loop" leaves loop 0 empty. As nothing was
    // pushed, the next "begin" still reaches the profile and makes loop 1, where "begin Curve3"
    // leaves a piece without points in the same way.
    ASSERT_EQ(h.profile.loops.count(), 2);
    EXPECT_EQ(h.profile.loops.item(0).curves.count(), 0);
    ASSERT_EQ(h.profile.loops.item(1).curves.count(), 1);
    EXPECT_EQ(h.profile.loops.item(1).curves.item(0).pointCount(), 0);
    // Such loops and pieces are harmless everywhere.
    Path2 path;
    EXPECT_EQ(h.profile.emitPaths(0.1, 30, path), 0);
    EXPECT_EQ(path.segmentCount(), 0);
    h.profile.normalize();
    // Preset to a value no unit normal can have, so the check below shows that an empty loop
    // leaves the caller's normal alone.
    Vector2 n(3, 3);
    ExpectPoint(h.profile.loops.item(0).pointAt(0.5, &n), 0, 0);
    ExpectPoint(n, 3, 3);
    EXPECT_EQ(h.profile.loops.item(0).yAtX(0.5), 0.0);
}

TEST(ProfileBlocks, NestingIsCappedAndDeepInputEnds)
{
    // A stack already at its cap: "begin" builds nothing.
    Holder h;
    dmxtest::SceneTextInput input(&h, "begin Curve2\n");
    ASSERT_TRUE(input.opened());
    SceneFileStream& stream = input.stream;
    // Fill the stack, then swap its top for the loop. The stack is again at its cap, but "begin
    // Curve2" is now handled by the loop, the record whose refusal is being tested.
    while (!stream.commandStackFull())
        stream.pushCommandStack(&h);
    stream.popCommandStack();
    stream.pushCommandStack(&h.loop);
    EXPECT_EQ(stream.processNextCommand(), -1);
    EXPECT_EQ(h.loop.curves.count(), 0);

    // 100,000 "begin" lines.
    std::string text = "begin InputProfile2\n";
    for (int i = 0; i < 100000; ++i)
        text += "begin CompositeCurve2\n";
    Holder deep;
    int depth = 0;
    ReadInto(deep, text, nullptr, &depth);
    EXPECT_LE(depth, 4);
    // Only the first of these lines reaches the profile and adds a loop. The loop it opened takes
    // the following ones, so neither the stack nor the list of loops grows with the input.
    ASSERT_EQ(deep.profile.loops.count(), 1);
}

// ---------------------------------------------------------------- loops

TEST(CompositeCurve2, JointFlagsFromEndPoints)
{
    CompositeCurve2 single;
    single.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    single.computeAttachments();
    EXPECT_TRUE(single.testFlag(CompositeCurve2::Closed));
    // A single piece that ends where it starts is marked Closed itself and gets no attachment
    // bits, since it has no neighbour.
    EXPECT_EQ(single.curves.item(0).flags(), Curve2::Closed);

    struct Case {
        double gap;
        bool matches;
    } cases[] = {{0.0001, true}, {0.00011, false}};
    // End points up to 0.0001 apart count as joined. The second piece always returns to (0, 0), so
    // the wrap-around joint matches in both cases and the inner gap alone decides whether the loop
    // is Closed.
    for (const Case& c : cases) {
        CompositeCurve2 two;
        two.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}}));
        two.curves.append(Piece(Curve2::Linear, {{1 + c.gap, 0}, {0, 0}}));
        two.computeAttachments();
        EXPECT_EQ(two.curves.item(0).testFlag(Curve2::AttachedTail), c.matches) << c.gap;
        EXPECT_EQ(two.testFlag(CompositeCurve2::Closed), c.matches);
    }

    CompositeCurve2 three;  // joined at both inner joints, open at the wrap-around
    three.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}}));
    three.curves.append(Piece(Curve2::Linear, {{1, 0}, {1, 1}}));
    three.curves.append(Piece(Curve2::Linear, {{1, 1}, {0, 2}}));
    // Set beforehand to show that computeAttachments also clears a Closed flag that no longer
    // holds: the end (0, 2) is far from the start (0, 0).
    three.setFlag(CompositeCurve2::Closed, 1);
    three.computeAttachments();
    EXPECT_FALSE(three.testFlag(CompositeCurve2::Closed));
    EXPECT_EQ(three.curves.item(1).flags(), Curve2::AttachedHead | Curve2::AttachedTail);
    EXPECT_FALSE(three.curves.item(0).testFlag(Curve2::AttachedHead));

    CompositeCurve2 wrapped;  // joined at the wrap-around, open inside
    wrapped.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}}));
    wrapped.curves.append(Piece(Curve2::Linear, {{2, 0}, {1, 1}}));
    wrapped.curves.append(Piece(Curve2::Linear, {{1, 1}, {0, 0}}));
    wrapped.computeAttachments();
    // A joined wrap-around is not enough for Closed; the gap between (1, 0) and (2, 0) keeps the
    // loop open.
    EXPECT_FALSE(wrapped.testFlag(CompositeCurve2::Closed));
    EXPECT_TRUE(wrapped.curves.item(2).testFlag(Curve2::AttachedTail));
    EXPECT_TRUE(wrapped.curves.item(0).testFlag(Curve2::AttachedHead));
}

// A gap below 0.1 is closed by moving the end of a piece onto the start of the next one; the
// starts stay where they are. Pieces that are too short are removed, so the wrap-around joint is
// measured from the third piece here.
TEST(CompositeCurve2, CleanUpSnapsSmallGaps)
{
    CompositeCurve2 loop;
    loop.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}}));
    loop.curves.append(Piece(Curve2::Linear, {{1.05, 0}, {1, 1}}));
    loop.curves.append(Piece(Curve2::Linear, {{1, 1.1}, {0.2, 0.5}}));
    loop.curves.append(Piece(Curve2::Linear, {{0.3, 0.3}, {0.35, 0.3}}));  // too short: dropped
    loop.cleanUp();
    ASSERT_EQ(loop.curves.count(), 3);
    ExpectPoint(loop.curves.item(0).point(1), 1.05, 0);   // 0.05 closed
    ExpectPoint(loop.curves.item(1).point(1), 1, 1);      // exactly 0.1 stays
    ExpectPoint(loop.curves.item(2).point(1), 0.2, 0.5);  // wrap-around 0.54 stays

    CompositeCurve2 ring;
    ring.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}, {0.02, 0.03}}));
    ring.cleanUp();
    // The last point lies about 0.036 from the start. With a single piece, the next piece is the
    // piece itself.
    ExpectPoint(ring.curves.item(0).point(3), 0, 0);  // its own end onto its start
}

// Fractions go by length. The pieces are 1 and 3 long, so 0.5 of the total 4 is a distance of 2,
// which lies 1 into the second piece. The joint between them is at 1 / 4 = 0.25, and fractions
// outside 0 to 1 give the loop's ends.
TEST(CompositeCurve2, PointAtAFractionOfTheLoop)
{
    CompositeCurve2 loop;
    loop.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}}));
    loop.curves.append(Piece(Curve2::Linear, {{1, 0}, {1, 3}}));
    Vector2 n;
    ExpectPoint(loop.pointAt(0.5, &n), 1, 1);  // the second piece at 1/3
    // The second piece runs upwards and its normal points to the left of that direction.
    ExpectPoint(n, -1, 0);
    ExpectPoint(loop.pointAt(-1), 0, 0);
    ExpectPoint(loop.pointAt(2), 1, 3);
    qrqrArray<double> breaks;
    loop.appendBreakParameters(breaks);
    ASSERT_EQ(breaks.count(), 3);
    EXPECT_DOUBLE_EQ(breaks.item(1), 0.25);
    EXPECT_DOUBLE_EQ(breaks.item(2), 1.0);
    // About 0.022 away from the joint at (1, 0), inside the search distance of 0.05, so the
    // fraction found is that of the joint.
    Vector2 q(1.01, 0.02);
    double f = -1;
    EXPECT_EQ(loop.locateVertex(&q, 0.05, &f), 1);
    EXPECT_DOUBLE_EQ(f, 0.25);
    EXPECT_EQ(loop.yAtX(1.0), 0.0);
}

TEST(CompositeCurve2, EmitPathsOfTheUnitSquare)
{
    CompositeCurve2 loop;
    loop.curves.append(Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}}));
    loop.curves.append(Piece(Curve2::Linear, {{1, 1}, {0, 1}, {0, 0}}));
    // Copied before the attachments are computed, so the copy has no joint flags and its two
    // pieces are emitted as separate segments further down.
    CompositeCurve2 open = loop;
    loop.computeAttachments();
    Path2 path;
    ASSERT_EQ(loop.emitPaths(0.1, 30, path), 0);
    ASSERT_EQ(path.segmentCount(), 1);
    const PathSegment& s = path.segments.item(0);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.flag, 0);
    ASSERT_EQ(s.pointIndices.count(), 8);
    // Each 90 degree corner is stored twice, once for each side meeting there, so that the sides
    // can have their own normals. Four sides with two points each make the 8 entries.
    const Vector2 pts[8] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 0}};
    // The u coordinate falls from 1 to 0 along the loop in proportion to length: every side is a
    // quarter of the perimeter, so it takes off 0.25.
    const double u[8] = {1, 0.75, 0.75, 0.5, 0.5, 0.25, 0.25, 0};
    for (int k = 0; k < 8; ++k) {
        ExpectPoint(path.point(s.pointIndices.item(k)), pts[k].x, pts[k].y);
        EXPECT_DOUBLE_EQ(path.uv(s.uvIndices.item(k)).x, u[k]);
        EXPECT_EQ(s.normalIndices.item(k), s.uvIndices.item(k));
    }

    Path2 two;
    ASSERT_EQ(open.emitPaths(0.1, 30, two), 0);
    ASSERT_EQ(two.segmentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Unjoined pieces give segments of kind 2, where the closed loop above gave one segment of
        // kind 0.
        EXPECT_EQ(two.segments.item(i).kind, 2);
        EXPECT_EQ(two.segments.item(i).pointIndices.count(), 4);
    }
}

TEST(CompositeCurve2, SmoothClosureDropsTheLastPointAndBadPiecesStop)
{
    // A circle of four quarter arcs: every joint and the closure are smooth.
    CompositeCurve2 circle;
    // The handle length with which a cubic Bezier closely follows a quarter of the unit circle.
    const double k = 0.5522847498;
    const Vector2 c[4][4] = {{{1, 0}, {1, k}, {k, 1}, {0, 1}},
                             {{0, 1}, {-k, 1}, {-1, k}, {-1, 0}},
                             {{-1, 0}, {-1, -k}, {-k, -1}, {0, -1}},
                             {{0, -1}, {k, -1}, {1, -k}, {1, 0}}};
    for (int i = 0; i < 4; ++i)
        circle.curves.append(Piece(Curve2::Bezier, {c[i][0], c[i][1], c[i][2], c[i][3]}));
    circle.computeAttachments();
    Path2 path;
    ASSERT_EQ(circle.emitPaths(0.01, 30, path), 0);
    ASSERT_EQ(path.segmentCount(), 1);
    const PathSegment& s = path.segments.item(0);
    Vector2 first = path.point(s.pointIndices.item(0));
    Vector2 last = path.point(s.pointIndices.item(s.pointIndices.count() - 1));
    // With a sharp closure, as in the square above, the start point is repeated at the end. Here
    // the closure is smooth, so the first and last points must be clearly apart.
    EXPECT_GT(Vector2::distance(first, last), 0.01);  // the repeated start was left out
    for (int i = 1; i < s.pointIndices.count(); ++i)
        EXPECT_GT(Vector2::distance(path.point(s.pointIndices.item(i)), path.point(s.pointIndices.item(i - 1))),
                  0);

    CompositeCurve2 bad = circle;
    // A type set on the third piece that cannot be emitted: the loop answers -1, although the two
    // pieces before it are good.
    bad.curves.item(2).setType(3);
    Path2 partial;
    EXPECT_EQ(bad.emitPaths(0.01, 30, partial), -1);
    InputProfile2 profile;
    profile.loops.append(bad);
    profile.loops.append(circle);
    // The failing loop comes first, and the good circle after it must not hide its -1.
    EXPECT_EQ(profile.emitPaths(0.01, 30, partial), -1);
}

// ---------------------------------------------------------------- profile inputs

TEST(InputProfile2, NormalizeTurnsDownwardOpenLoops)
{
    // Only an open loop whose end lies lower than its start is reversed. In the first case y runs
    // from 100 down to 0, so the old end becomes the new head; the closed loop with the same
    // points keeps its direction.
    struct Case {
        Vector2 from, to;
        bool closed;
        bool reversed;
    } cases[] = {
        {{0, 100}, {0, 0}, false, true},
        {{0, 0}, {0, 100}, false, false},
        {{0, 100}, {0, 0}, true, false},
    };
    for (const Case& c : cases) {
        InputProfile2 p;
        p.loops.setCount(1);
        // The middle point lies off the line between the ends, so the loop has a width as well as
        // a height.
        p.loops.item(0).curves.append(Piece(Curve2::Linear, {c.from, Vector2(20, 50), c.to}));
        if (c.closed)
            p.loops.item(0).setFlag(CompositeCurve2::Closed, 1);
        p.normalize();
        Vector2 head = p.loops.item(0).curves.item(0).point(0);
        EXPECT_EQ(head.y, c.reversed ? c.to.y : c.from.y);
    }
}

TEST(InputProfile2, SnapEndsTable)
{
    struct Case {
        Vector2 in, out;
    } cases[] = {
        {{0.3, 99.96}, {0, 100}}, {{-0.5, 0.5}, {0, 0}},    {{0.3, 99.9}, {0.3, 99.9}},
        {{0.6, 0}, {0.6, 0}},     {{0.5, 100.5}, {0, 100}}, {{0.2, -0.5}, {0, 0}},
    };
    InputProfile2 p;
    p.loops.setCount(1);
    Curve2 c;
    // All cases go into one piece, so point i of the result belongs to case i, and inner points
    // are seen to snap like the ends.
    for (const Case& k : cases)
        c.addPoint(k.in);
    p.loops.item(0).curves.append(c);
    p.snapEnds();
    const Curve2& out = p.loops.item(0).curves.item(0);
    for (int i = 0; i < 6; ++i)
        ExpectPoint(out.point(i), cases[i].out.x, cases[i].out.y);
    // A positive length shows that the piece has a usable length after its points have moved.
    EXPECT_GT(out.length(), 0.0);
}

TEST(InputProfile2, CopiesMovesAndTheDefaultSquare)
{
    InputProfile2 square = InputProfile2::defaultSquare();
    ASSERT_EQ(square.loops.count(), 1);
    ASSERT_EQ(square.loops.item(0).curves.count(), 2);
    EXPECT_EQ(square.loops.item(0).curves.item(1).point(2).x, 0.8);
    EXPECT_EQ(square.loops.item(0).curves.item(0).flags(), 0);

    InputProfile2 moved;
    moved.appendMovedCopy(square, 1, 2);
    // The square's point (0.9, 0) moved by (1, 2). Scaling by (2, 3) then gives (3.8, 6), and the
    // last translation brings it back to the origin.
    ExpectPoint(moved.loops.item(0).curves.item(0).point(1), 1.9, 2);
    moved.scale(2, 3);
    ExpectPoint(moved.loops.item(0).curves.item(0).point(1), 3.8, 6);
    moved.translate(-3.8, -6);
    ExpectPoint(moved.loops.item(0).curves.item(0).point(1), 0, 0);

    // The flag is set after the earlier checks so that the assignment below has something to carry
    // besides the pieces.
    square.loops.item(0).setFlag(CompositeCurve2::Closed, 1);
    InputProfile2 copy;
    copy = square;
    EXPECT_TRUE(copy.loops.item(0).testFlag(CompositeCurve2::Closed));
    InputProfile2 built(square);
    EXPECT_EQ(built.loops.item(0).curves.count(), 2);
    copy.makeEmpty();
    EXPECT_EQ(copy.loops.count(), 0);
}

// The number reader accepts "nan" and "inf", so such points really get into the pieces. Every
// operation that a file's profile can reach must then end and give a defined answer, even if that
// answer is NaN.
TEST(ProfileBlocks, ValuesThatAreNotNumbersAreHarmless)
{
    Holder h;
    ReadInto(h, "begin InputProfile2\n begin CompositeCurve2\n closed 1\n"
                " begin Curve2\n type Bezier\n p nan 0\n p 1 inf\n p -inf 2\n p 3 nan\n end Curve2\n"
                " begin Curve2\n type Linear\n p 0 nan\n p 1e308 -1e308\n p -1e308 1e308\n end Curve2\n"
                " end CompositeCurve2\n end InputProfile2\n");
    ASSERT_EQ(h.profile.loops.count(), 1);
    InputProfile2& p = h.profile;
    CompositeCurve2& loop = p.loops.item(0);
    ASSERT_EQ(loop.curves.count(), 2);
    // Every tolerance, a NaN one too, flattens the two pieces into two more segments.
    Path2 path;
    // The same path is used for all tolerances, so segments pile up, two for each round, and the
    // loop after this one examines all eight.
    for (double tol : {0.1, 0.0, -5.0, double(NAN)}) {
        const int before = path.segmentCount();
        EXPECT_EQ(p.emitPaths(tol, 30, path), 0) << tol;
        EXPECT_EQ(path.segmentCount(), before + 2) << tol;
    }
    // The segments answer without failing: points made of NaN coordinates stay NaN, a NaN
    // parameter gives 0, and a range with a NaN end gives one point.
    for (int s = 0; s < path.segmentCount(); ++s) {
        SCOPED_TRACE(s);
        path.computeSegmentLength(s);
        Vector2 a, b;
        // Preset to -1 so that the 0 expected below must have been written by the call.
        double t = -1;
        qrqrArray<Vector2> out, out2;
        EXPECT_EQ(path.pointAt(s, 0.5, &a, &b), 0);
        EXPECT_TRUE(std::isnan(a.y));
        EXPECT_EQ(path.pointAt(s, NAN, &a, &b), 0);
        EXPECT_TRUE(std::isnan(a.y));
        EXPECT_EQ(path.nearestPoint(s, Vector2(0, 0), &a, &b), 0);
        EXPECT_TRUE(std::isnan(a.x) && std::isnan(a.y));
        EXPECT_EQ(path.parameterOf(s, Vector2(NAN, 0), &t), 0);
        EXPECT_EQ(t, 0.0);
        EXPECT_EQ(path.extractRange(s, 0.1, NAN, out), 0);
        EXPECT_EQ(out.count(), 1);
        EXPECT_EQ(path.extractRange(s, NAN, 2, out2), 0);
        EXPECT_EQ(out2.count(), 1);
    }
    // The loop's lookups answer the origin, its breaks end in NaN, and the vertex found lies at
    // NaN at the start of the loop.
    loop.computeAttachments();
    EXPECT_EQ(loop.pointAt(0.5).x, 0.0);
    EXPECT_EQ(loop.pointAt(0.5).y, 0.0);
    EXPECT_EQ(loop.yAtX(0.5), 0.0);
    qrqrArray<double> breaks;
    loop.appendBreakParameters(breaks);
    ASSERT_EQ(breaks.count(), 5);
    EXPECT_EQ(breaks.item(0), 0.0);
    EXPECT_TRUE(std::isnan(breaks.item(4)));
    Vector2 q(0, 0);
    // Preset as well, so that the 0 found at the end cannot be a leftover.
    double f = -1;
    EXPECT_EQ(loop.locateVertex(&q, 0.1, &f), 1);
    EXPECT_TRUE(std::isnan(q.x));
    EXPECT_EQ(f, 0.0);
    // The Bezier piece answers NaN at x 0.5 and for a NaN y; the linear piece 0 for a NaN y.
    ASSERT_EQ(loop.curves.count(), 2);
    EXPECT_TRUE(std::isnan(loop.curves.item(0).pointAtX(0.5).x));
    EXPECT_TRUE(std::isnan(loop.curves.item(0).xAtY(NAN)));
    EXPECT_EQ(loop.curves.item(1).xAtY(NAN), 0.0);
    // Normalising keeps the loop; cleaning it up removes both pieces of NaN points.
    loop.normalizeToUnitBox();
    p.normalize();
    // Normalising must not drop a loop just because its size cannot be worked out.
    EXPECT_EQ(p.loops.count(), 1);
    loop.cleanUp();
    EXPECT_EQ(loop.curves.count(), 0);
}

namespace {

// Counts the calls of FakeObjReader, which shows that some paths are refused before any reader
// sees them. The test sets it to 0 first.
int readerCalls = 0;

// Stands in for the model-file layer: two triangles and a point element.
int FakeObjReader(const char* path, qrqrArray<qrqrArray<Vector2>>& polygons)
{
    ++readerCalls;
    // The whole path is searched, folder included, so the temporary folder's name must not contain
    // "bad".
    if (strstr(path, "bad"))
        return -1;
    const Vector2 tri[2][3] = {{{0, 0}, {3, 0}, {0, 4}}, {{5, 5}, {6, 5}, {5, 6}}};
    for (int t = 0; t < 2; ++t) {
        int k = polygons.appendSlot();
        // The new slot is cleared before it is filled, so the result does not depend on what
        // appendSlot leaves in it.
        polygons.item(k).clear();
        for (int c = 0; c < 3; ++c)
            polygons.item(k).append(tri[t][c]);
    }
    int k = polygons.appendSlot();
    polygons.item(k).clear();
    // An element with a single point, which the profile has to accept although it has no length.
    polygons.item(k).append(Vector2(9, 9));
    return 0;
}

}  // namespace

TEST(ProfileBlocks, InfileObjThroughTheInstalledReader)
{
    dmxtest::TempFolder temp;
    dmxtest::WriteFileText(temp.file("shape.obj"), "v 0 0 0\n");
    dmxtest::WriteFileText(temp.file("bad.obj"), "v 0 0 0\n");
    // Opening a named pipe for reading can block until a writer appears. The file's kind must
    // therefore be checked before it is opened, or this test would hang.
    ASSERT_EQ(mkfifo(temp.file("pipe.obj").c_str(), 0600), 0);

    // Without a reader: -1, nothing added.
    SetObjPolygonReader(nullptr);
    Holder none;
    std::vector<int> results = ReadInto(none,
                                        "begin InputProfile2\n infileObj \"" + temp.file("shape.obj") + "\"\n");
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(none.profile.loops.count(), 0);

    SetObjPolygonReader(FakeObjReader);
    readerCalls = 0;
    Holder h;
    // The file is found although ",2,7" follows its name inside the quotes, so that part is split
    // off before the path is looked up.
    results = ReadInto(h, "begin InputProfile2\n infileObj \"" + temp.file("shape.obj") +
                              ",2,7\"\n"
                              " infileObj \"" +
                              temp.file("bad.obj") +
                              "\"\n"
                              " infileObj \"" +
                              temp.file("pipe.obj") +
                              "\"\n"
                              " infileObj \"" +
                              temp.file("missing.obj") + "\"\n end InputProfile2\n");
    // Taken out before the assertions: an ASSERT that fails leaves the test at once, and the
    // reader would stay installed for later tests.
    SetObjPolygonReader(nullptr);
    ASSERT_GE(results.size(), 6u);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], -1);  // the reader refused
    EXPECT_EQ(results[3], -1);  // not a regular file: never opened
    EXPECT_EQ(results[4], -1);
    // One call for shape.obj and one for bad.obj; the pipe and the missing file never got that
    // far.
    EXPECT_EQ(readerCalls, 2);
    // All three come from shape.obj: two triangles and the point element. The refused files have
    // added no loop.
    ASSERT_EQ(h.profile.loops.count(), 3);
    for (int i = 0; i < 2; ++i) {
        const CompositeCurve2& loop = h.profile.loops.item(i);
        EXPECT_TRUE(loop.testFlag(CompositeCurve2::Closed));
        ASSERT_EQ(loop.curves.count(), 1);
        EXPECT_EQ(loop.curves.item(0).type(), Curve2::Linear);
        EXPECT_EQ(loop.curves.item(0).flags(), Curve2::Closed);
        EXPECT_EQ(loop.curves.item(0).pointCount(), 3);
    }
    // The sides (0, 0) to (3, 0) and (3, 0) to (0, 4) are 3 and 5 long. The third side, of length
    // 4, is not counted, although the piece is flagged Closed.
    EXPECT_DOUBLE_EQ(h.profile.loops.item(0).curves.item(0).length(), 3 + 5);  // no closing segment
    // The point element: a one-point piece that flattens to nothing.
    Path2 path;
    EXPECT_EQ(h.profile.emitPaths(0.1, 30, path), 0);
    // One segment for each triangle.
    EXPECT_EQ(path.segmentCount(), 2);
    std::string text = WriteBlock(h.profile);
    // The imported loops are written as ordinary blocks, so the written text no longer depends on
    // the model file.
    EXPECT_EQ(text.find("infileObj"), std::string::npos);
    EXPECT_NE(text.find("  begin CompositeCurve2"), std::string::npos);
    EXPECT_NE(text.find("   begin Curve2"), std::string::npos);
}
