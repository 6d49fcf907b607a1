// What dmxhost prints, on two streams: its results (command results, frames
// written, parameter lists) on standard output, and everything else (the
// effect's console lines, the progress line, its own errors and warnings) on
// standard error.
//
// The effect prints its console lines on the process's standard output.
// While an EffectConsole is open, that output goes through a pipe that a
// reader thread passes on to standard error, or drops when quiet; dmxhost's
// results are written to the original standard output through Results().
// Both streams show what lines quote of a file as printable text (EscapeOutput).
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include <thread>

// Text as it may reach a terminal: each byte below 0x20 but the line break (LF) and the tab,
// 0x7F, each C1 control character (U+0080 to U+009F) and each byte that is not part of valid
// UTF-8 (a stray continuation byte, an overlong form, a surrogate, a code past U+10FFFF, a sequence
// cut short) is written as \xHH, two uppercase hex digits ("\x1B" for ESC); everything else, valid
// multibyte characters and the backslash itself among it, is kept as it is.
std::string PrintableText(const std::string& text);
// The same for text that is one line: a line break inside it is written as \x0A too.
std::string PrintableLine(const std::string& text);

// Text written in pieces (the writes of a stream), each shown as PrintableText as it comes.  A
// character split between two pieces is kept whole: the first bytes of one that a piece's end
// cuts short are held back and shown with the next piece.
class PrintablePieces {
public:
    // What of the piece, after what was held back, may be shown now.
    std::string take(const char* data, size_t size);
    // At the end: what is still held back (a character whose rest never came), escaped.
    std::string finish();

private:
    std::string held_;
};

// Makes dmxhost's two streams write every byte through PrintableText, so that no byte of a
// damaged or hostile file that a line quotes reaches the terminal raw: standard error (dmxhost's
// own lines through Say and fprintf, the effect's console lines it passes on, and whatever the
// effect and its platform layer print there themselves) and Results().  Only the progress line's
// own cursor controls bypass it.  Called once, first thing.
void EscapeOutput();

// dmxhost's results: the original standard output.
FILE* Results();

// A plain line to print beside an effect message a person cannot act on (a scene reader's
// error naming a byte, an object left without its bevel); empty when there is none.
std::string PlainWords(const std::string& message);

// dmxhost's own message on standard error as one line (PrintableLine), ending the progress line
// first.
void Say(const std::string& line);

// The one updating progress line on standard error (a terminal gets it
// rewritten in place; otherwise each update is a line of its own).  End()
// finishes it with a line end when one was shown.
class ProgressLine {
public:
    // logGap: the seconds between two lines when standard error is not a terminal.
    explicit ProgressLine(double logGap = 5.0) : logGap_(logGap) {}
    void show(const std::string& text);
    void end();

private:
    double logGap_;
};

class EffectConsole {
public:
    // quiet: the effect's console lines are dropped; otherwise its warnings and errors are
    // passed on, and with verbose every line (its progress chatter too).
    EffectConsole(bool quiet, bool verbose);
    ~EffectConsole();

    EffectConsole(const EffectConsole&) = delete;
    EffectConsole& operator=(const EffectConsole&) = delete;

    // Waits until every console line printed so far has been passed on.
    void sync();
    // The number of "Scene contains 0 triangles." lines passed so far.
    int emptyScenes() const;
    // The effect's lines passed so far that say an input file it needed could not be read
    // (an image map's file damaged or cut short, or not there).
    std::vector<std::string> unreadableFiles() const;
    // While on, those lines are only collected, not passed on: the render step tells them
    // itself, with the frame they left without its map.
    void restateUnreadable(bool on);

private:
    void pump();

    int readEnd_ = -1;
    int savedStdout_ = -1;
    std::thread reader_;
};
