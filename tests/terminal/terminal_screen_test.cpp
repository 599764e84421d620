// The screen over libvterm, fed bytes directly: text, colours, the alternate screen, the
// cursor, resizing and the replies owed to the program.
#include "terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/terminal_color.h"

namespace tarn {
namespace {

using Kind = CellColor::Kind;

std::string repeat_text(const std::string& s, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

TEST(TerminalScreen, Utf8TextAndCursor) {
  TerminalScreen screen(4, 20, 1000);
  screen.feed("h\xC3\xA9llo\r\n\xE4\xB8\xAD!");
  ScreenSnapshot s = screen.snapshot();
  EXPECT_EQ(s.rows, 4);
  EXPECT_EQ(s.cols, 20);
  EXPECT_EQ(s.cell(0, 1)->text, "\xC3\xA9");
  EXPECT_EQ(s.cell(1, 0)->text, "\xE4\xB8\xAD");
  EXPECT_EQ(s.cell(1, 1)->text, "");  // the right half of the wide character
  EXPECT_EQ(s.cell(1, 2)->text, "!");
  EXPECT_EQ(s.cursor_row, 1);
  EXPECT_EQ(s.cursor_col, 3);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(s.cell(4, 0), nullptr);
  screen.feed("\x1B[?25l");
  EXPECT_FALSE(screen.snapshot().cursor_visible);
}

TEST(TerminalScreen, ColoursKeepTheirKind) {
  TerminalScreen screen(2, 20, 0);
  screen.feed("a\x1B[31mb\x1B[38;5;196mc\x1B[48;2;1;2;3md\x1B[0me\x1B[1;7mf");
  ScreenSnapshot s = screen.snapshot();
  EXPECT_EQ(s.cell(0, 0)->fg.kind, Kind::Default);
  EXPECT_EQ(s.cell(0, 0)->bg.kind, Kind::Default);
  EXPECT_EQ(s.cell(0, 1)->fg, (CellColor{Kind::Indexed, 1}));
  EXPECT_EQ(s.cell(0, 2)->fg, (CellColor{Kind::Indexed, 196}));
  EXPECT_EQ(s.cell(0, 3)->bg, (CellColor{Kind::Rgb, 0, 1, 2, 3}));
  EXPECT_EQ(s.cell(0, 4)->fg.kind, Kind::Default);
  // Bold and inverse change nothing we paint: the colours stay as they were.
  EXPECT_EQ(s.cell(0, 5)->fg.kind, Kind::Default);
  EXPECT_EQ(s.cell(0, 5)->bg.kind, Kind::Default);
  EXPECT_EQ(terminal_color(s.cell(0, 2)->fg), rgb(0xff0000));
}

TEST(TerminalScreen, AlternateScreenLeavesTheMainGridUnchanged) {
  TerminalScreen screen(4, 20, 1000);
  screen.feed("main text\r\n$ ");
  screen.feed("\x1B[?1049h\x1B[H\x1B[2Jfull screen");
  ScreenSnapshot alt = screen.snapshot();
  EXPECT_TRUE(alt.alt_screen);
  EXPECT_EQ(screen_text(alt), "full screen");
  screen.feed("\x1B[?1049l");
  ScreenSnapshot back = screen.snapshot();
  EXPECT_FALSE(back.alt_screen);
  EXPECT_EQ(screen_text(back), "main text\n$");
  EXPECT_EQ(back.cursor_row, 1);
  EXPECT_EQ(back.cursor_col, 2);
}

TEST(TerminalScreen, ScrollbackIsBoundedAndReturnsWhenTheScreenGrows) {
  TerminalScreen screen(3, 10, 5);
  for (int i = 0; i < 20; ++i) screen.feed(std::to_string(i) + "\r\n");
  EXPECT_EQ(screen.scrollback_size(), 5u);
  EXPECT_EQ(screen_text(screen.snapshot()), "18\n19");
  screen.resize(5, 10);
  ScreenSnapshot s = screen.snapshot();
  EXPECT_EQ(s.rows, 5);
  EXPECT_EQ(screen_text(s), "16\n17\n18\n19");
  screen.resize(2, 4);
  EXPECT_EQ(screen.snapshot().cols, 4);
  screen.resize(0, 0);  // never below one cell
  EXPECT_EQ(screen.rows(), 1);
}

// libvterm reads past a one-column row for a wide character: the grid keeps two columns.
TEST(TerminalScreen, WideCharacterFitsTheNarrowestScreen) {
  TerminalScreen screen(3, 1, 0);
  EXPECT_EQ(screen.cols(), 2);
  screen.feed("\xE6\x97\xA5\xE6\x97\xA5");
  screen.resize(2, 0);
  EXPECT_EQ(screen.cols(), 2);
  screen.feed("\xE4\xB8\xAD");
  EXPECT_EQ(screen_text(screen.snapshot()), "\xE6\x97\xA5\n\xE4\xB8\xAD");
}

// Shrinking a screen whose scroll region was used can leave libvterm's cursor above the grid.
TEST(TerminalScreen, TheCursorStaysOnTheGridAfterAShrink) {
  TerminalScreen screen(25, 2, 64);
  screen.feed("\xE6\x97\xA5\x03\x05\x1B" "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  screen.feed("\x12\x1B[1;2r\x1BM\x1B" "D\x1B[5S\x1B[3T");
  screen.resize(2, 2);
  const ScreenSnapshot s = screen.snapshot();
  EXPECT_TRUE(s.cursor_row >= 0 && s.cursor_row < 2) << s.cursor_row;
  EXPECT_TRUE(s.cursor_col >= 0 && s.cursor_col < 2) << s.cursor_col;
}

// A scroll region ending below a shrunk screen made libvterm move rows by a negative size: a
// shorter screen scrolls as a whole, and its cursor stays where it was.
TEST(TerminalScreen, AShorterScreenScrollsWholeAndKeepsItsCursor) {
  TerminalScreen screen(14, 11, 64);
  screen.feed("\x1B[1;12r\x1B[5;3H");
  screen.resize(10, 11);
  ScreenSnapshot s = screen.snapshot();
  EXPECT_EQ(s.cursor_row, 4);
  EXPECT_EQ(s.cursor_col, 2);
  screen.resize(1, 1);
  for (int i = 0; i < 20; ++i) screen.feed("\x0B\x1BM\x1B" "D\r\nline\x1B[2S\x1B[2T");
  screen.resize(3, 4);
  screen.feed("\x1B[2J\x1B[Ha\r\nb\r\nc\r\nd");
  EXPECT_EQ(screen_text(screen.snapshot()), "b\nc\nd");
}

// REP repeats the last graphic character (split feeds, wide characters and none alike); libvterm
// never sees it, as it loops forever on one after a control character.
TEST(TerminalScreen, RepeatIsExpandedBeforeLibvterm) {
  TerminalScreen screen(4, 10, 0);
  screen.feed("a\x1B[3bb\x1B");
  screen.feed("[b\r\n\xE2\x94");
  screen.feed("\x80\x1B[4b\r\n\xE6\x97\xA5\x1B[1;1b\r\n\x1B[5b");
  EXPECT_EQ(screen_text(screen.snapshot()),
            "aaaabb\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\n\xE6\x97\xA5 \xE6\x97\xA5\n"
            "\xE6\x97\xA5 \xE6\x97\xA5 \xE6\x97\xA5 \xE6\x97\xA5 \xE6\x97\xA5");  // a wide character's right half shows as a space
  TerminalScreen fresh(1, 5, 0);
  fresh.feed("\x1B[3b");  // nothing to repeat yet
  fresh.feed("x\xFF\x1B[b");
  EXPECT_EQ(screen_text(fresh.snapshot()), "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Sequences libvterm mishandles never reach it: an escape whose intermediates run into "[",
// a repeat hidden behind a DEL, C1 controls written as UTF-8 (also split by a control),
// numbers past 65535, more than 16 parameters, and a sequence cut short by another escape
// (which must not leave libvterm inside a sequence that later bytes would finish).
TEST(TerminalScreen, SequencesLibvtermMishandlesAreFilteredOut) {
  struct Case {
    std::vector<std::string> pieces;
    std::string text;
  };
  const std::string nines(40, '9');
  const std::string many_colons(30, ':');
  const std::vector<Case> cases = {
      {{"\x1B-[1;2b"}, "1;2b"},
      {{"\x1B#[1" + nines + ";2"}, "19999999"},
      {{"\x1B(Bok"}, "ok"},
      {{"x\x1B\x7F[2b"}, "xxx"},
      {{"\x1B\n\x1B[\x11;0b[1;2b"}, "\n[1;2b"},
      {{"a\xC2\x81\xC2\x9F\x1B[Jb"}, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      // A lead byte whose continuation comes after a control makes the same C1 control.
      {{"a\xC2\x1A\x81\x1B[", "Jb"}, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {{"\x1B(\rB", "x"}, "x"},
      {{"\x1B[1" + nines + "Cx"}, std::string(79, ' ') + "x"},
      {{"\x1B[1" + nines, nines + "\x1B#[1" + nines + "A;2:4" + many_colons + "b"}, "1" + nines.substr(0, 8)},
      {{"\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;2" + many_colons + "mz"}, "z"},
  };
  for (const Case& c : cases) {
    TerminalScreen screen(3, 80, 0);
    for (const std::string& piece : c.pieces) screen.feed(piece);
    const ScreenSnapshot s = screen.snapshot();
    EXPECT_EQ(screen_text(s).substr(0, c.text.size()), c.text) << c.pieces[0].substr(1, 20);
    EXPECT_TRUE(s.cursor_row >= 0 && s.cursor_row < 3 && s.cursor_col >= 0 && s.cursor_col < 80);
  }
  // On a narrow screen the erase after such a cell wrote outside the row.
  TerminalScreen narrow(4, 4, 0);
  narrow.feed("\xC2\x1A\x81\x1B[");
  narrow.feed("J");
  EXPECT_EQ(screen_text(narrow.snapshot()), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Rows saved at a wider size come back into a narrower screen: a wide character the new edge
// cuts is left out, never reaching past the row.
TEST(TerminalScreen, WideCharacterCutByANarrowerScreenComesBackBlank) {
  TerminalScreen screen(2, 10, 8);
  screen.feed("abc\xE6\x97\xA5\r\n1\r\n2\r\n3");
  screen.resize(2, 4);
  screen.resize(6, 4);
  EXPECT_EQ(screen_text(screen.snapshot()), "abc\n1\n2\n3");
}

// Output queued and handed over a piece at a time shows what it shows fed whole; each piece
// is about SCREEN_PIECE_BYTES (a repeat too: its copies go a part at a time), and a resize
// between two pieces never lands inside a character or a sequence.
TEST(TerminalScreen, QueuedOutputReachesTheScreenInBoundedPieces) {
  const std::string long_line(1000, 'x');
  const std::vector<std::string> outputs = {
      repeat_text("y\r\n", 2000),
      "a\x1B[9999b\r\n" + long_line + "\x1B[31mred\x1B[0m\r\n\xE6\x97\xA5\x1B[300b",
      repeat_text("\x1B[2J\x1B[H\xC3\xA9t\xC3\xA9\x1B[5;5H\x1B[1;2r\x1B" "D", 300),
  };
  for (const std::string& out : outputs) {
    TerminalScreen whole(20, 50, 100), pieces(20, 50, 100);
    whole.feed(out);
    pieces.queue(out);
    uint64_t before = 0;
    size_t turns = 0;
    bool left = true;
    while (left) {
      left = pieces.advance(SCREEN_PIECE_BYTES);
      const uint64_t given = pieces.bytes_fed() - before;
      before = pieces.bytes_fed();
      EXPECT_GT(given, 0u);
      EXPECT_LE(given, SCREEN_PIECE_BYTES + 16) << "turn " << turns;
      ++turns;
    }
    EXPECT_GE(turns, out.size() / (SCREEN_PIECE_BYTES + 16));
    EXPECT_EQ(pieces.bytes_fed(), whole.bytes_fed());
    EXPECT_EQ(screen_text(pieces.snapshot()), screen_text(whole.snapshot()));
    EXPECT_EQ(pieces.snapshot().cursor_row, whole.snapshot().cursor_row);
    EXPECT_EQ(pieces.snapshot().cursor_col, whole.snapshot().cursor_col);
  }

  // A sequence and a character that cross the piece size stay whole in the first piece.
  TerminalScreen screen(3, 300, 0);
  screen.queue(std::string(SCREEN_PIECE_BYTES - 2, 'a') + "\x1B[31m\xC3\xA9" + std::string(SCREEN_PIECE_BYTES, 'b') +
               "\xE6\x97\xA5z");
  EXPECT_TRUE(screen.advance(1));
  screen.resize(2, 280);
  EXPECT_TRUE(screen.advance(1));
  screen.resize(3, 290);
  EXPECT_FALSE(screen.advance(1));
  const ScreenSnapshot s = screen.snapshot();
  EXPECT_EQ(s.cell(0, SCREEN_PIECE_BYTES - 2)->text, "\xC3\xA9");
  EXPECT_EQ(s.cell(0, SCREEN_PIECE_BYTES - 2)->fg, (CellColor{Kind::Indexed, 1}));
  EXPECT_EQ(s.cell(0, 279)->text, "b");
  EXPECT_EQ(s.cell(1, 2 * SCREEN_PIECE_BYTES - 1 - 280)->text, "\xE6\x97\xA5");
  EXPECT_EQ(s.cell(1, 2 * SCREEN_PIECE_BYTES + 1 - 280)->text, "z");
}

TEST(TerminalScreen, ReportsOwedToTheProgramAreCollected) {
  TerminalScreen screen(4, 20, 0);
  screen.feed("ab\x1B[6n");
  EXPECT_EQ(screen.take_replies(), "\x1B[1;3R");
  EXPECT_EQ(screen.take_replies(), "");
}

TEST(TerminalColor, PaletteCubeGreyAndRgb) {
  struct Case {
    CellColor in;
    Rgba out;
  };
  const Case cases[] = {
      {{Kind::Default}, rgb(0xdce1eb)},      {{Kind::Indexed, 0}, rgb(0x1e1e1e)},
      {{Kind::Indexed, 9}, rgb(0xeb8089)},   {{Kind::Indexed, 15}, rgb(0xffffff)},
      {{Kind::Indexed, 16}, rgb(0x000000)},  {{Kind::Indexed, 196}, rgb(0xff0000)},
      {{Kind::Indexed, 67}, rgb(0x5f87af)},  {{Kind::Indexed, 231}, rgb(0xffffff)},
      {{Kind::Indexed, 232}, rgb(0x080808)}, {{Kind::Indexed, 244}, rgb(0x808080)},
      {{Kind::Indexed, 255}, rgb(0xeeeeee)}, {{Kind::Rgb, 0, 1, 2, 3}, rgb(0x010203)},
  };
  for (const Case& c : cases) EXPECT_EQ(terminal_color(c.in), c.out) << int(c.in.index);
}

}  // namespace
}  // namespace tarn
