// The six fixed message boxes: white on cyan, 43 characters wide, at column 18.
#pragma once

void ShowHelpBox();
void ShowGreetingsBox();
void ShowTeamBox();
void ShowOpenAreaBox();
void ShowNoSoundBox();  // waits for one key itself
void ShowErrorBox();
