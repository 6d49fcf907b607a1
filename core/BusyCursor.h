// The animated wait cursor of long operations.
#pragma once

// Frames are the cursor resources 209 to 216 of the own module.  The cursor
// advances only when the operation calls step(), once per unit of work; its
// destruction sets the standard arrow, also when the scope is left by an
// exception.
class BusyCursor {
public:
    // With show, frame 209 becomes the cursor at once.
    explicit BusyCursor(bool show);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Shows the current frame and advances by one (backwards for a negative
    // direction); returns the advanced frame, which may be 217 or 208 until
    // the next step wraps it.
    int step(int direction);

private:
    bool started_;
    int frame_;
};
