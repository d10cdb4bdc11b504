#include "intake/argument_rule.h"
#include "intake/command_text.h"

Argument ReadArgument(const char* argumentText) {
    return ApplyArgumentRule(argumentText);
}

const char* ArgumentTextOf(const char* commandText) {
    return ArgumentStart(static_cast<unsigned char>(*commandText), commandText);
}
