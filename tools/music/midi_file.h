// Standard MIDI File (format 1) writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "score.h"

namespace pelicarto::music {

// Appends a variable-length quantity (7 bits a byte, high bit set on all but the last).
void AppendVarLen(std::vector<uint8_t>& out, uint32_t value);

// The whole file: a conductor track (name, time and key signature, tempo map, section markers)
// and one track a part (name, program, mixer controllers, notes). Every track ends with
// End of Track at length + tail, so a player keeps running through the release and reverb.
// Overlapping notes of one key on one channel are shortened so each note-off ends its own note.
std::vector<uint8_t> WriteMidi(const Song& song);

void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pelicarto::music
