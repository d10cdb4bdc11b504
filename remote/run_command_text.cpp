#include "remote/run_command_text.h"

#include "intake/command_text.h"
#include "remote/dispatch.h"
#include "remote/player_link.h"

int RunCommandText(const char* commandText) {
    const Command command = SplitCommand(commandText);
    // Looked up on every run, before the letter is examined, whatever it is.
    const PlayerWindow window = FindPlayerWindow();
    DispatchCommand(command.letter, command.argument, window);
    return 0;
}
