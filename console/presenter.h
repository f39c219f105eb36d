// Brings the virtual screen to the user's terminal (ncursesw). Inactive in headless mode.
#pragma once

// Mirrors the virtual screen now if anything changed since the last frame.
void PresentScreen();
bool PresenterActive();

// Terminal handed to a child program in its normal mode, and taken back after.
void SuspendPresenter();
void ResumePresenter();

// Gives the terminal back (leaves the alternate screen, restores modes). Safe to call twice.
// With `keepScreen`, the last frame's non-blank rows are then printed into the normal screen.
void ShutDownPresenter(bool keepScreen);
