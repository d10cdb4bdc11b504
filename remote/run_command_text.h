// flick's whole run, apart from the command table, so that a program that
// links the table without FindPlayerWindow (flick-check, whose player
// window is a handle of its own meaning) cannot call it.
#pragma once

// A whole run on its command text: split, look the player up once, dispatch.
// Always 0, the exit status.
int RunCommandText(const char* commandText);
