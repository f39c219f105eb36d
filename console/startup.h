// Platform start-up: the one place that connects the console's parts (presenter, key
// source, Ctrl-Break rule). Each front end does its own set-up and then calls StartConsole.
#pragma once

class KeySource;
class Presenter;

// Installs `presenter` and the default key source (either nullptr: none), the Ctrl-Break
// rule, and the presenter's shut-down at exit; takes over the attribute under the cursor.
void StartConsole(Presenter* presenter, KeySource* defaultKeys);

// Start-up without a terminal, for tests: no presenter, no key source until one is set.
void StartHeadlessConsole();
