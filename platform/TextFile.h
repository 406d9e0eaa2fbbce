#pragma once

#include <string>
#include <vector>

// Writes `lines` (UTF-8) to `fileName` as Windows-1251 bytes, each line followed by CR LF, no
// byte-order mark. The text goes to a temporary file in the same folder that is then renamed over
// `fileName`, so a failed save leaves an earlier file as it was.
// A character that has no Windows-1251 byte, or a malformed UTF-8 sequence, is written as one '?':
// the log is the record of the whole run and must not be lost over one odd character.
// Throws QuelbaError "Cannot create file <fileName>" when the temporary file cannot be created or
// cannot be renamed over `fileName`, and "Stream write error" when writing it fails; either way the
// temporary file is removed.
void SaveLinesCp1251(const std::string& fileName, const std::vector<std::string>& lines);

// Writes `bytes` unchanged to `fileName` the same way: a temporary file in the same folder renamed
// over it, so a failure leaves an earlier file as it was. Throws QuelbaError
// "Cannot create file <fileName>: <the system's reason>" (or "Cannot write file ...").
void SaveFileReplacing(const std::string& fileName, const std::string& bytes);
