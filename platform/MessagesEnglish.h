#pragma once

#include "platform/Messages.h"

#include <string>

// The catalogue's messages in either language without Qt, for the design command: the window
// translates them through its Linguist catalogue, which holds the same English texts.

enum class MessageLanguage { Russian, English };

// The English text of a code, with %1, %2, ... for its values, or null for a code that has none
// yet (its catalogue text is then shown).
const char* EnglishPattern(Msg code);

// The Russian of a code whose catalogue text is written in English (the platform's conversions,
// files and floating-point faults, and a listing's row too wide for --type), with the same %1, %2,
// ...; null for a code whose catalogue text is Russian already.
const char* RussianPattern(Msg code);

// The message in `language`: the catalogue's own text where it is written in that language, the
// pattern above or EnglishPattern's otherwise.
std::string TextIn(const Message& message, MessageLanguage language);
