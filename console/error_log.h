// While the viewer owns the terminal, what libraries write to standard error would be drawn
// over the screen: it goes to a private log instead, an unnamed file that goes with the
// process. Standard error is the user's again whenever the terminal is given back, and the
// log's last lines are shown there after an end by an error.
#pragma once

// Standard error into the log (made on first use under $TMPDIR or /tmp); when no log can be
// made, standard error stays as it is.
void DivertStandardError();
// Standard error back where it was. Async-signal-safe.
void RestoreStandardError();
// The log's last lines (at most 10) on standard error, if it holds any. Async-signal-safe.
void ShowErrorLogTail();
