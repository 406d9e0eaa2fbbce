#pragma once

#include <string>
#include <vector>

// Writes `lines` (UTF-8) to `fileName` as Windows-1251 bytes, each line followed by CR LF, no
// byte-order mark. The file is written as SaveFileReplacing writes it, so a failed save leaves an
// earlier file as it was.
// A character that has no Windows-1251 byte, or a malformed UTF-8 sequence, is written as one '?':
// the log is the record of the whole run and must not be lost over one odd character.
// Throws QuelbaError "Cannot create file <fileName>" when the temporary file cannot be created or
// cannot be renamed over `fileName`, and "Stream write error" when writing it fails; either way the
// temporary file is removed.
void SaveLinesCp1251(const std::string& fileName, const std::vector<std::string>& lines);

// Writes `bytes` unchanged to the file `fileName` names, through its symbolic links (the link stays
// a link). A regular file gets a temporary file in its folder renamed over it, which takes an
// earlier file's mode and owner, so a failure leaves an earlier file as it was; where that cannot
// keep the owner (a file of another user this one may write) or the folder takes no new file, the
// file is written in place and its earlier bytes are put back should the write fail. A device, a
// pipe or another special file is written directly, never replaced. Throws QuelbaError
// "Cannot create file <fileName>: <the system's reason>" (or "Cannot write file ...").
void SaveFileReplacing(const std::string& fileName, const std::string& bytes);
