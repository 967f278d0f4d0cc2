// standard_streams.h: the program's standard descriptors, kept fit for what
// it writes: its one failure line on standard output, and nothing else.

#ifndef STANDARD_STREAMS_H
#define STANDARD_STREAMS_H

// A descriptor 0, 1 or 2 closed at start would be handed to the next file
// opened: the display connection could become standard output, and the
// failure line would go into it. Opens /dev/null on each closed one.
void OpenClosedStandardDescriptors();

// Points standard output at /dev/null, for a start that may write escape
// sequences where nobody can see them; returns the descriptor to restore, or
// -1 when it could not be saved (output is then left as it was).
int HideStandardOutput();

// Points standard output back where it was; does nothing for -1.
void RestoreStandardOutput(int saved);

// Points standard output back where it was if it is hidden now, for a start
// that ends while it is.
void RestoreHiddenStandardOutput();

#endif
