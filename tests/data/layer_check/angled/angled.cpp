/*
 * Returns a constant, and names high's header in angle brackets rather than quotes.
 */
#include <vector>
#include <high/high.h>
int Angled() { return 2; }
