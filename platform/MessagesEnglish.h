#pragma once

#include "platform/Messages.h"

#include <string>

// The catalogue's messages in English without Qt, for the design command: the window translates
// them through its Linguist catalogue, which holds the same English texts.

enum class MessageLanguage { Russian, English };

// The English text of a code, with %1, %2, ... for its values, or null for a code that has none
// yet (its catalogue text is then shown).
const char* EnglishPattern(Msg code);

// The message in `language`: Russian is the catalogue's own text (the conversions' and the
// files' messages are written in English there, as the window has always shown them).
std::string TextIn(const Message& message, MessageLanguage language);
