// Files the viewer has no way to show (RIPscrip, sound it does not play, programs of other
// machines, names of no known kind): never drawn as art. Opened through a PATH they get a
// one-line notice over the folder's menu instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What to call `fileName` in "cannot be shown: ...", or nullopt when the viewer shows it:
// its extension's kind (RIPscrip graphics, MP3 audio, ...), "unknown kind (.XYZ)" for an
// extension of no kind, and RIPscrip for art whose SAUCE record says so (read from disk).
std::optional<std::string> KindThatCannotBeShown(std::string_view fileName);

// The notice itself: "cannot be shown: RIPscrip graphics".
std::string CannotBeShownNotice(const std::string& kind);
