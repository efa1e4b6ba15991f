#!/usr/bin/env bash
# Renders one score. Usage: render_music.sh SCORE.abc OUT.mid OUT.f32 SOUNDFONT
# Output: raw 32-bit float, mono, 22,050 Hz, the whole render including the
# release and reverb tails past the score's end (finish_wave folds them back
# onto the head of the loop). Float all the way: nothing dithers, so every
# build gives the same samples.
set -euo pipefail

score=$1
mid=$2
out=$3
font=$4
mkdir -p "$(dirname "$mid")" "$(dirname "$out")"
stereo="$out.stereo"

abc2midi "$score" -o "$mid" -silent >/dev/null
fluidsynth -n -i -q -F "$stereo" -T raw -O float -r 44100 \
  -o synth.cpu-cores=1 -o synth.reverb.active=1 -o synth.chorus.active=1 -g 0.5 \
  "$font" "$mid" >/dev/null
sox -R -D -V2 -t f32 -r 44100 -c 2 "$stereo" -t f32 -r 22050 -c 1 "$out" \
  remix 1v0.5,2v0.5 rate -v
rm -f "$stereo"
