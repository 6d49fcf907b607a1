// What dmxhost prints, on two streams: its results (command results, frames
// written, parameter lists) on standard output, and everything else (the
// effect's console lines, the progress line, its own errors and warnings) on
// standard error.
//
// The effect prints its console lines on the process's standard output.
// While an EffectConsole is open, that output goes through a pipe that a
// reader thread passes on to standard error, or drops when quiet; dmxhost's
// results are written to the original standard output through Results().
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include <thread>

// dmxhost's results: the original standard output (stdout before a console opens).
FILE* Results();

// A plain line to print beside an effect message a person cannot act on (a scene reader's
// error naming a byte, an object left without its bevel); empty when there is none.
std::string PlainWords(const std::string& message);

// dmxhost's own message on standard error, ending the progress line first.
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
