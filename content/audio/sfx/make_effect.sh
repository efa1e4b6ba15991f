#!/usr/bin/env bash
# Recipes of the game's sound effects. Usage: make_effect.sh NAME OUT.f32 WORKDIR
# Writes raw 32-bit float, mono, 22,050 Hz; finish_wave turns it into the
# game's wave form and sets the loudness, so levels here only balance the
# layers of one effect against each other.
#
# Notes are given as semitones from A4 (%0 = 440 Hz, %3 = C5, %15 = C6).
# Everything is repeatable: sox -R seeds its noise generators, nothing dithers.
set -euo pipefail

name=$1
out=$2
work=$3
mkdir -p "$work"
tmp="$work/$name"
rm -f "$tmp".*

R=22050
F=(-t f32 -r "$R" -c 1)

sx() { sox -R -D -V2 "$@"; }

# syn OUT CHANNELS LEN SYNTH-SPECS... [EFFECTS...]: generators of several
# channels are mixed down with "remix -" by the caller's recipe.
syn() {
  local o=$1 n=$2
  shift 2
  sx -r "$R" -c "$n" -n "${F[@]}" "$o" synth "$@"
}

# mix OUT IN...: the inputs at half level, summed.
mix() {
  local o=$1
  shift
  local args=() f
  for f in "$@"; do args+=(-v 0.5 "${F[@]}" "$f"); done
  if [ $# -eq 1 ]; then
    sx "${F[@]}" "$1" "${F[@]}" "$o"
  else
    sx -m "${args[@]}" "${F[@]}" "$o"
  fi
}

# cat OUT IN...: one after the other.
seq_() {
  local o=$1
  shift
  local args=() f
  for f in "$@"; do args+=("${F[@]}" "$f"); done
  sx "${args[@]}" "${F[@]}" "$o"
}

# fx OUT IN EFFECTS...
fx() {
  local o=$1 i=$2
  shift 2
  sx "${F[@]}" "$i" "${F[@]}" "$o" "$@"
}

# bell OUT AT LEN NOTE [LEVEL]: a struck tone (fundamental, octave, twelfth),
# decaying, starting AT seconds in.
bell() {
  local o=$1 at=$2 len=$3 n=$4 lvl=${5:-1}
  syn "$o" 3 "$len" sine "%$n" sine "%$((n + 12))" sine "%$((n + 19))" \
    remix 1v0.6,2v0.25,3v0.12 fade q 0.004 "$len" "$(echo "$len * 0.97" | bc -l)" \
    vol "$lvl" pad "$at"
}

# pluck OUT AT LEN NOTE [LEVEL]
pluck() {
  local o=$1 at=$2 len=$3 n=$4 lvl=${5:-1}
  # the string model only runs at 44.1 kHz
  sx -r 44100 -c 1 -n "${F[@]}" "$o" synth "$len" pluck "%$n" fade q 0.002 "$len" 0.05 \
    vol "$lvl" pad "$at"
}

# brass OUT AT LEN NOTE [LEVEL]: a bright, filtered saw with a soft attack.
brass() {
  local o=$1 at=$2 len=$3 n=$4 lvl=${5:-1}
  syn "$o" 2 "$len" sawtooth "%$n" sawtooth "%$n.08" remix - \
    lowpass 2200 fade t 0.03 "$len" 0.08 vol "$lvl" pad "$at"
}

# knock OUT AT: a hammer on wood.
knock() {
  local o=$1 at=$2
  syn "$tmp.kn" 1 0.14 sine 190 fade q 0.001 0.14 0.13
  syn "$tmp.kw" 1 0.05 whitenoise bandpass 1800 1.2q fade q 0.001 0.05 0.045 vol 0.7
  mix "$tmp.kk" "$tmp.kn" "$tmp.kw"
  fx "$o" "$tmp.kk" pad "$at"
}

# coins OUT AT COUNT: a short jingle of small metal hits.
coins() {
  local o=$1 at=$2 count=$3 k parts=()
  local offs=(0 0.045 0.08 0.13 0.16 0.21 0.26 0.3 0.36 0.41 0.47 0.52)
  local notes=(39 43 41 46 40 44 42 47 38 45 41 43)
  for ((k = 0; k < count; k++)); do
    bell "$tmp.c$k" "$(echo "$at + ${offs[k]}" | bc -l)" 0.18 "${notes[k]}" 0.45
    parts+=("$tmp.c$k")
  done
  mix "$o" "${parts[@]}"
}

# say OUT VARIANT SPEED PITCH TEXT: a German line, cut to its sounding part.
say() {
  local o=$1 variant=$2 speed=$3 pitch=$4 text=$5
  espeak-ng -v "de+$variant" -s "$speed" -p "$pitch" -a 100 -w "$tmp.say.wav" "$text"
  sx "$tmp.say.wav" "${F[@]}" "$o" vol 0.5 silence 1 0.005 0.3% reverse silence 1 0.005 0.3% \
    reverse compand 0.01,0.15 -70,-70,-30,-14,0,-7 -6 -70 0
}

# radio OUT VARIANT SPEED PITCH TEXT: a staff member calling in over the
# handset: narrow band, a little grit, a squelch before and after.
radio() {
  local o=$1
  say "$tmp.rv" "$2" "$3" "$4" "$5"
  fx "$tmp.rb" "$tmp.rv" highpass 320 lowpass 3300 overdrive 6 gain -4 pad 0.07 0.03
  syn "$tmp.sq1" 1 0.06 pinknoise highpass 900 lowpass 4000 fade q 0.003 0.06 0.02 vol 0.35
  syn "$tmp.sq2" 1 0.05 pinknoise highpass 900 lowpass 4000 fade q 0.003 0.05 0.02 vol 0.3
  seq_ "$o" "$tmp.sq1" "$tmp.rb" "$tmp.sq2"
}

# announce OUT TEXT: the office's announcer, a clear voice in a small room.
announce() {
  local o=$1
  say "$tmp.av" m3 150 42 "$2"
  fx "$o" "$tmp.av" highpass 110 equalizer 2800 1.2q 3 reverb 18 40 25 gain -3
}

# after OUT FIRST SECOND DELAY: SECOND starts DELAY seconds into FIRST.
after() {
  fx "$tmp.af" "$3" pad "$4"
  mix "$1" "$2" "$tmp.af"
}

# chime OUT N1 N2 N3: a rising three-note signal of completion.
chime() {
  bell "$tmp.h1" 0 0.6 "$2" 0.8
  bell "$tmp.h2" 0.11 0.6 "$3" 0.8
  bell "$tmp.h3" 0.22 0.9 "$4" 0.9
  mix "$1" "$tmp.h1" "$tmp.h2" "$tmp.h3"
}

# done_ OUT N1 N2 N3 TEXT: completion chime, then the announcement.
done_() {
  chime "$tmp.dc" "$2" "$3" "$4"
  announce "$tmp.dv" "$5"
  after "$1" "$tmp.dc" "$tmp.dv" 0.5
}

# alarm OUT TEXT NOTES...: a falling brass warning, then the announcement.
alarm() {
  local o=$1 text=$2 at=0 k=0 n parts=()
  shift 2
  for n in "$@"; do
    brass "$tmp.w$k" "$at" 0.24 "$n" 0.8
    parts+=("$tmp.w$k")
    at=$(echo "$at + 0.2" | bc -l)
    k=$((k + 1))
  done
  mix "$tmp.wa" "${parts[@]}"
  announce "$tmp.wv" "$text"
  after "$o" "$tmp.wa" "$tmp.wv" "$(echo "$at + 0.12" | bc -l)"
}

case "$name" in
  click)  # a light tick of a pressed key
    syn "$tmp.a" 1 0.025 sine 1900 fade q 0.0005 0.025 0.024
    syn "$tmp.b" 1 0.008 whitenoise vol 0.5 highpass 2500 fade q 0.0005 0.008 0.007 vol 0.5
    mix "$tmp.out" "$tmp.a" "$tmp.b"
    ;;
  msg)  # two-note notice of a news line
    bell "$tmp.a" 0 0.35 19 0.9
    bell "$tmp.b" 0.14 0.5 15 0.9
    mix "$tmp.out" "$tmp.a" "$tmp.b"
    ;;
  resear)  # the laboratory idles: a glassy ping and a reminder
    bell "$tmp.a" 0 0.5 22 0.8
    bell "$tmp.b" 0.09 0.7 29 0.6
    mix "$tmp.p" "$tmp.a" "$tmp.b"
    announce "$tmp.v" "Die Forschung wartet."
    after "$tmp.out" "$tmp.p" "$tmp.v" 0.4
    ;;
  snores)  # the factory sleeps on a full warehouse: two snores
    syn "$tmp.in" 2 0.9 brownnoise square 34 remix 1v1,2v0.12 lowpass 700 tremolo 31 70 \
      fade h 0.35 0.9 0.3
    syn "$tmp.ex" 1 0.7 pinknoise highpass 1500 lowpass 4500 fade h 0.15 0.7 0.45 vol 0.25
    syn "$tmp.gap" 1 0.12 sine 0 vol 0
    seq_ "$tmp.out" "$tmp.in" "$tmp.ex" "$tmp.gap" "$tmp.in" "$tmp.ex"
    ;;
  build)  # hammering on a building site
    knock "$tmp.a" 0
    knock "$tmp.b" 0.22
    knock "$tmp.c" 0.44
    knock "$tmp.d" 0.62
    mix "$tmp.out" "$tmp.a" "$tmp.b" "$tmp.c" "$tmp.d"
    ;;
  sale)  # the till rings
    syn "$tmp.d" 1 0.09 brownnoise lowpass 1200 fade q 0.002 0.09 0.06 vol 0.7
    bell "$tmp.b" 0.07 0.9 27 0.9
    bell "$tmp.c" 0.07 0.9 34 0.5
    coins "$tmp.j" 0.12 5
    mix "$tmp.out" "$tmp.d" "$tmp.b" "$tmp.c" "$tmp.j"
    ;;
  salea)  # a bigger sale: two rings and a shower of coins
    syn "$tmp.d" 1 0.09 brownnoise lowpass 1200 fade q 0.002 0.09 0.06 vol 0.7
    bell "$tmp.b" 0.07 0.5 27 0.9
    bell "$tmp.c" 0.3 0.9 31 0.9
    coins "$tmp.j" 0.35 12
    mix "$tmp.out" "$tmp.d" "$tmp.b" "$tmp.c" "$tmp.j"
    ;;
  market)  # a campaign goes out: a short fanfare
    brass "$tmp.a" 0 0.14 -2 0.8
    brass "$tmp.b" 0.14 0.14 2 0.8
    brass "$tmp.c" 0.28 0.5 5 0.9
    brass "$tmp.d" 0.28 0.5 -2 0.6
    mix "$tmp.out" "$tmp.a" "$tmp.b" "$tmp.c" "$tmp.d"
    ;;
  marketa)  # a campaign arrives: the fanfare answered
    brass "$tmp.a" 0 0.12 5 0.8
    brass "$tmp.b" 0.12 0.12 5 0.8
    brass "$tmp.c" 0.24 0.12 9 0.8
    brass "$tmp.d" 0.36 0.6 12 0.9
    brass "$tmp.e" 0.36 0.6 5 0.6
    mix "$tmp.out" "$tmp.a" "$tmp.b" "$tmp.c" "$tmp.d" "$tmp.e"
    ;;
  demand)  # demand runs ahead of the stock: a rising call
    syn "$tmp.a" 1 0.45 triangle 500:1100 fade q 0.01 0.45 0.08
    announce "$tmp.v" "Die Nachfrage steigt."
    after "$tmp.out" "$tmp.a" "$tmp.v" 0.5
    ;;
  demande)  # demand falls away: the call falling
    syn "$tmp.a" 1 0.45 triangle 1100:500 fade q 0.01 0.45 0.08
    announce "$tmp.v" "Die Nachfrage sinkt."
    after "$tmp.out" "$tmp.a" "$tmp.v" 0.5
    ;;
  sitcomp) done_ "$tmp.out" 3 7 10 "Neues Büro eröffnet." ;;
  salcomp) done_ "$tmp.out" 5 9 12 "Verkaufsbüro fertig." ;;
  faccomp) done_ "$tmp.out" 0 4 7 "Fabrik fertig." ;;
  marcomp) done_ "$tmp.out" 7 11 14 "Marketing fertig." ;;
  engcomp) done_ "$tmp.out" 2 6 9 "Labor fertig." ;;
  reccomp) done_ "$tmp.out" 10 14 17 "Forschung abgeschlossen." ;;
  Losthome) alarm "$tmp.out" "Hauptsitz verloren!" 0 -4 -9 ;;
  Lostsite) alarm "$tmp.out" "Büro verloren!" 0 -5 ;;
  Lowmoney) alarm "$tmp.out" "Das Geld wird knapp." 3 0 ;;
  Nomoney) alarm "$tmp.out" "Kein Geld mehr!" 3 -1 -6 ;;
  Losing) alarm "$tmp.out" "Die Konkurrenz führt." -5 -4 -5 -8 ;;
  Cantpay)  # refused: a double low buzz
    syn "$tmp.a" 1 0.13 square 140 vol 0.6 lowpass 1400 fade q 0.005 0.13 0.02
    syn "$tmp.gap" 1 0.05 sine 0 vol 0
    seq_ "$tmp.out" "$tmp.a" "$tmp.gap" "$tmp.a"
    ;;
  # Card news, by the card families' news kinds.
  cardfx1)  # boycotts: a dark, swelling chord
    syn "$tmp.out" 3 1.3 sawtooth %-24 sawtooth %-21 sawtooth %-17 remix - lowpass 900 \
      fade p 0.9 1.3 0.35
    ;;
  cardfx2)  # public relations and hearings: the gavel, then a brass chord
    knock "$tmp.k1" 0
    knock "$tmp.k2" 0.16
    brass "$tmp.b1" 0.34 0.6 -2 0.7
    brass "$tmp.b2" 0.34 0.6 2 0.6
    brass "$tmp.b3" 0.34 0.6 5 0.6
    mix "$tmp.out" "$tmp.k1" "$tmp.k2" "$tmp.b1" "$tmp.b2" "$tmp.b3"
    ;;
  cardfx3)  # regions and tastes: a harp run
    parts=()
    k=0
    for n in 3 7 10 15 19 22 27; do
      pluck "$tmp.p$k" "$(echo "$k * 0.06" | bc -l)" 0.6 "$n" 0.45
      parts+=("$tmp.p$k")
      k=$((k + 1))
    done
    mix "$tmp.out" "${parts[@]}"
    ;;
  cardfx4)  # spying: a sneaking whoosh
    syn "$tmp.out" 1 0.8 pinknoise highpass 400 lowpass 3000 fade h 0.4 0.8 0.4
    ;;
  cardfx5)  # research: a rising shimmer of discovery
    syn "$tmp.out" 2 0.9 sine 500:2400 sine 750:3600 remix - tremolo 14 40 fade h 0.05 0.9 0.3
    ;;
  cardfx6)  # sites hit: a heavy impact
    syn "$tmp.a" 3 1.6 sine 82 sine 165 sine 247 remix 1v0.7,2v0.4,3v0.25 fade q 0.005 1.6 1.55
    syn "$tmp.b" 1 0.08 brownnoise lowpass 800 fade q 0.001 0.08 0.07
    mix "$tmp.out" "$tmp.a" "$tmp.b"
    ;;
  cardfx7)  # money: a shower of coins
    coins "$tmp.out" 0 12
    ;;
  cardfx8)  # a warbling alarm
    syn "$tmp.u" 1 0.16 triangle 700:1100 fade q 0.005 0.16 0.02
    syn "$tmp.d" 1 0.16 triangle 1100:700 fade q 0.005 0.16 0.02
    seq_ "$tmp.out" "$tmp.u" "$tmp.d" "$tmp.u" "$tmp.d"
    ;;
  cardfx9)  # the hand: a bright chord
    bell "$tmp.a" 0 1.0 3 0.7
    bell "$tmp.b" 0 1.0 7 0.6
    bell "$tmp.c" 0 1.0 10 0.6
    bell "$tmp.d" 0.08 1.0 15 0.6
    mix "$tmp.m" "$tmp.a" "$tmp.b" "$tmp.c" "$tmp.d"
    fx "$tmp.out" "$tmp.m" reverb 30 50 40
    ;;
  cardfx10)  # resources: a falling shimmer
    syn "$tmp.out" 2 0.9 sine 2400:500 sine 3600:750 remix - tremolo 14 40 fade h 0.02 0.9 0.4
    ;;
  cardfx11)  # staff and campaigns lost: a mocking trombone slide
    syn "$tmp.out" 2 0.8 sawtooth 233:155 sawtooth 235:156 remix - lowpass 1500 tremolo 6 30 \
      fade t 0.03 0.8 0.25
    ;;
  helpyou) radio "$tmp.out" f2 150 55 "Wie kann ich helfen?" ;;
  onmyway) radio "$tmp.out" m3 160 45 "Bin unterwegs!" ;;
  hi) radio "$tmp.out" f4 150 60 "Hallo!" ;;
  okay2) radio "$tmp.out" m1 150 40 "Okay, mach ich." ;;
  tellme) radio "$tmp.out" f1 150 50 "Was soll ich tun?" ;;
  boss) radio "$tmp.out" m4 150 38 "Ja, Chef!" ;;
  sure) radio "$tmp.out" m2 155 48 "Aber sicher!" ;;
  *)
    echo "make_effect.sh: no recipe for $name" >&2
    exit 1
    ;;
esac

mv "$tmp.out" "$out"
rm -f "$tmp".*
