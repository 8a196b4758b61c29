// The music's instruments, each a note renderer for the sequencer.
#pragma once

#include "content/sound/Sequencer.h"

namespace tb::synth {

// Drum numbers for a drum kit's notes.
namespace drum {
inline constexpr float Kick = 36, Rim = 37, Snare = 38, Clap = 39, Brush = 40, ClosedHat = 42, OpenHat = 46,
                       Shaker = 70;
}  // namespace drum

Instrument ElectricPiano();  // bell-like tines that fade while held
Instrument WarmPad();        // detuned saws, slow to swell, filtered soft
Instrument RoundBass();      // sine and triangle, a firm pluck that settles
Instrument Vibes();          // a mallet bell for melodies
Instrument Flute();          // breathy sine with a late vibrato
Instrument SoftLead();       // a filtered square
Instrument NylonGuitar();    // plucked string
Instrument Marimba();        // wooden mallet
Instrument DrumKit();        // pitch picks the drum (see `drum`)

}  // namespace tb::synth
