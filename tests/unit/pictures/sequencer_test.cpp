/*
 * Checks how a chain of linked pictures plays, where a frame is placed, and how the editing and
 * selection commands change the shared tables. Apart from the placement test, each test first
 * rebuilds the global tables through MakeSet. FrameTable holds the stored records and PlayState is
 * the running copy, so comparing the two shows what a command stores, reloads or leaves alone.
 */
#include "pictures/sequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Link {
  std::uint8_t next;
  std::uint8_t speed;
};

// The tables as the loader leaves them, with 1 x 1 pictures.
void MakeSet(const std::vector<Link>& links) {
  ResetPictureSet();
  ResetSequencer();
  PictureCount = static_cast<std::uint16_t>(links.size());
  for (std::size_t p = 0; p < links.size(); ++p) {
    PictureTable.push_back(NewPicture(1, 1, std::vector<std::uint8_t>{0}));
    const auto position = static_cast<std::uint8_t>(p);
    // Positions have 8 bits, so record 300 gets position 300 - 256 = 44. The speed is given twice:
    // as the stored speed and as the countdown that starts from it.
    FrameTable.push_back({position, position, links[p].next, links[p].speed, links[p].speed, 1, 0});
  }
}

void MakeChainSet(std::size_t count) {
  std::vector<Link> links(count, Link{0, 0});
  MakeSet(links);
}

// The pictures shown in the given number of passes after selecting a picture.
std::string Shown(std::uint16_t selected, int passes) {
  SelectedPicture = selected;
  SelectPicture();
  std::string shown;
  for (int i = 0; i < passes; ++i) {
    AnimationTick();
    ChooseFrame();
    // Compares addresses, since every picture here holds the same single 0 and equal pixels would
    // prove nothing.
    EXPECT_EQ(FrameBlock.block.data(), PictureTable[PlayState.Current].block().data());
    shown += std::to_string(PlayState.Current) + " ";
  }
  return shown;
}

struct TickCase {
  const char* name;
  std::vector<Link> links;
  std::uint16_t selected;
  int passes;
  std::string shown;
};

// With speed 1 the countdown starts at 1: the first pass uses it up and still shows picture 0, the
// second moves on and reloads it. The 7 stored at picture 1 must not count, as the selected
// picture's speed times the whole chain. In the last case picture 1 links to 2 in a set of two, so
// play returns to 0.
TEST(Sequencer, TicksFollowTheStoredLinksAtTheSelectedSpeed) {
  const std::vector<TickCase> cases = {
      {"speed 1: each picture for two passes, the first for one", {{1, 1}, {2, 7}, {0, 0}}, 0, 7,
       "0 1 1 2 2 0 0 "},
      {"speed 0 moves on in the first pass", {{1, 0}, {2, 0}, {0, 0}}, 0, 6, "1 2 0 1 2 0 "},
      {"a cycle that does not pass the selected picture", {{1, 0}, {2, 0}, {3, 0}, {1, 0}}, 0, 7,
       "1 2 3 1 2 3 1 "},
      {"a link of 0 restarts at the selected picture", {{0, 0}, {2, 0}, {0, 0}}, 1, 4,
       "2 1 2 1 "},
      {"a link to a position beyond the set ends the chain", {{1, 0}, {2, 0}}, 0, 4, "1 0 1 0 "},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSet(c.links);
    EXPECT_EQ(Shown(c.selected, c.passes), c.shown);
  }
}

TEST(Sequencer, SelectingAPositionBeyond255StartsAtItsWrappedPosition) {
  MakeChainSet(301);
  EXPECT_EQ(Shown(300, 2), "44 44 ");
}

// The shared corner lies at 141, 100: a 138 x 85 frame starts at 141 - 138 = 3 and 100 - 85 = 15.
// A width of 65535 acts as -1 in 16 bits, which gives 142.
TEST(Sequencer, FramesShareTheirBottomRightCorner) {
  const std::vector<std::pair<FrameBlockRef, FramePlacement>> cases = {
      {{{}, 0, 0}, {141, 100}},        {{{}, 1, 1}, {140, 99}},
      {{{}, 138, 85}, {3, 15}},        {{{}, 255, 255}, {-114, -155}},
      {{{}, 65535, 1}, {142, 99}},  // 16-bit arithmetic
  };
  for (const auto& [frame, expected] : cases) {
    const FramePlacement got = FrameTopLeft(frame);
    EXPECT_EQ(got.x, expected.x) << frame.width;
    EXPECT_EQ(got.y, expected.y) << frame.height;
  }
}

using Command = void (*)();

struct CommandCase {
  const char* name;
  std::size_t count;
  std::uint16_t selected;
  FrameInfo before;  // the PlayState before the command
  Command command;
  FrameInfo after;   // the PlayState, and what is stored at the selected picture
};

// Speed commands set the countdown to the resulting speed even at the limit: at 255 it goes from 3
// to 255. The wrapping case needs 300 pictures, so that link 255 is still below the last picture,
// 299, and the increment overflows its 8 bits.
TEST(Sequencer, EditingCommandsStoreThePlayStateAndMarkTheSetChanged) {
  const std::vector<CommandCase> cases = {
      {"speed up", 3, 1, {1, 2, 0, 4, 0, 1, 9}, SpeedUp, {1, 2, 0, 5, 5, 1, 9}},
      {"speed up at 255", 3, 1, {1, 2, 0, 255, 3, 1, 0}, SpeedUp, {1, 2, 0, 255, 255, 1, 0}},
      {"speed down", 3, 1, {1, 1, 0, 4, 1, 1, 0}, SpeedDown, {1, 1, 0, 3, 3, 1, 0}},
      {"speed down at 0", 3, 1, {1, 1, 0, 0, 0, 1, 0}, SpeedDown, {1, 1, 0, 0, 0, 1, 0}},
      {"link up", 5, 1, {1, 1, 2, 0, 0, 1, 0}, LinkUp, {1, 1, 3, 0, 0, 1, 0}},
      {"link up from 0 follows the shown picture", 5, 1, {1, 3, 0, 0, 0, 1, 0}, LinkUp,
       {1, 3, 4, 0, 0, 1, 0}},
      {"link up stops at the last picture", 5, 1, {1, 1, 4, 0, 0, 1, 0}, LinkUp,
       {1, 1, 4, 0, 0, 1, 0}},
      {"link up in a one-picture set stays 0", 1, 0, {0, 0, 0, 0, 0, 1, 0}, LinkUp,
       {0, 0, 0, 0, 0, 1, 0}},
      {"link up leaves a link beyond the set", 5, 1, {1, 1, 9, 0, 0, 1, 0}, LinkUp,
       {1, 1, 9, 0, 0, 1, 0}},
      {"link up wraps 255 to 0", 300, 3, {3, 3, 255, 0, 0, 1, 0}, LinkUp, {3, 3, 0, 0, 0, 1, 0}},
      {"link down", 5, 1, {1, 1, 3, 0, 0, 1, 0}, LinkDown, {1, 1, 2, 0, 0, 1, 0}},
      {"link down from 1 ends the chain", 5, 1, {1, 1, 1, 0, 0, 1, 0}, LinkDown,
       {1, 1, 0, 0, 0, 1, 0}},
      {"link down from 0 goes before the shown picture", 5, 1, {1, 4, 0, 0, 0, 1, 0}, LinkDown,
       {1, 4, 3, 0, 0, 1, 0}},
      {"link down from 0 with picture 0 shown stays 0", 5, 0, {0, 0, 0, 0, 0, 1, 0}, LinkDown,
       {0, 0, 0, 0, 0, 1, 0}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChainSet(c.count);
    SelectedPicture = c.selected;
    PlayState = c.before;
    // Starts at 1 so that the 0 expected below must come from the command, even one that leaves
    // the record unchanged.
    SavedFlag = 1;
    c.command();
    EXPECT_EQ(PlayState, c.after);
    FrameInfo stored = c.after;
    const bool linkCommand = c.command == LinkUp || c.command == LinkDown;
    // Link commands store the record with its current picture back at its own position while
    // PlayState plays on: {1, 3, 4} in PlayState is stored as {1, 1, 4}.
    if (linkCommand && stored.Current != 0) stored.Current = stored.Position;
    EXPECT_EQ(FrameTable[c.selected], stored);
    EXPECT_EQ(SavedFlag, 0);
  }
}

TEST(Sequencer, LinkChangesSendStoredCurrentPicturesBackExceptZero) {
  MakeChainSet(4);
  FrameTable[2].Current = 0;
  SelectedPicture = 3;
  SelectPicture();
  PlayState.Current = 1;  // the chain was showing picture 1 when the speed was changed
  SpeedUp();
  EXPECT_EQ(FrameTable[3].Current, 1);

  SelectedPicture = 1;
  SelectPicture();
  // Changing the link of picture 1 also resets other records: picture 3 goes from 1 back to 3, but
  // the 0 at picture 2 stays.
  LinkUp();
  EXPECT_EQ(FrameTable[3].Current, 3);
  EXPECT_EQ(FrameTable[2].Current, 0);
}

TEST(Sequencer, SelectionStaysInsideTheSetAndRestartsFromTheStoredRecord) {
  MakeChainSet(3);
  // The current picture, 1, differs from the position, 2, so restarting from the position instead
  // of the stored record would fail.
  FrameTable[2] = {2, 1, 0, 6, 6, 1, 0};
  const std::vector<std::pair<Command, std::uint16_t>> steps = {
      {PreviousPicture, 0}, {NextPicture, 1}, {NextPicture, 2}, {NextPicture, 2},
      {PreviousPicture, 1}, {PreviousPicture, 0}, {PreviousPicture, 0}};
  for (const auto& [command, selected] : steps) {
    PlayState.Current = 9;  // a running chain; every selection drops it
    command();
    EXPECT_EQ(SelectedPicture, selected);
    EXPECT_EQ(PlayState, FrameTable[selected]);
  }
}

TEST(Sequencer, OnePictureSetKeepsItsSelection) {
  MakeChainSet(1);
  NextPicture();
  EXPECT_EQ(SelectedPicture, 0);
  PreviousPicture();
  EXPECT_EQ(SelectedPicture, 0);
}

}  // namespace
