#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 60)
# over its corpus: a scratch directory for what it finds, seeded with the demo pack's files
# of its kind and the inputs kept in fuzz/corpus/<target>/ (so the known faults are replayed
# first). Stops at the first finding, non-zero; libFuzzer leaves the input as
# build-fuzz/findings/<target>-crash-<hash> and the run's log beside it.
#   fuzz/run.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
# Every target fuzz/CMakeLists.txt declares; one without options or seeds below runs bare.
targets=$(sed -n 's/^zulk_add_fuzzer(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)

cmake -S . -B build-fuzz -G Ninja -DZULK_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz --target $targets mkart

findings=$PWD/build-fuzz/findings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
for target in $targets; do
  mkdir -p "$work/$target/found" "$work/$target/seeds"
done
cp demo/*.ANS "$work/ansi_driver_fuzzer/seeds/"
cp demo/ZUL.DAT "$work/catalogue_fuzzer/seeds/"
# Small pictures of every format, from our own writer, and the demo pack's flyer.
cmake --build build-fuzz --target mkpicture >/dev/null
for format in pcx gif png jpeg bmp animated-gif; do
  build-fuzz/tools/pictures/mkpicture $format 12 8 "$work/picture_decoder_fuzzer/seeds/p.$format"
done
cp demo/FLYER.PCX "$work/picture_decoder_fuzzer/seeds/"
cp demo/*.ANS demo/*.NFO "$work/art_text_fuzzer/seeds/"
tail -c +26 demo/ZULKSND.VOC >"$work/voc_decoder_fuzzer/seeds/zulksnd"  # last header byte + the blocks
cp demo/*.NFO demo/ZULINFO* "$work/text_file_fuzzer/seeds/"
cp demo/ZULKSND.VOC "$work/voc_file_fuzzer/seeds/"
cp build-fuzz/CT-VOICE.DRV "$work/voice_driver_file_fuzzer/seeds/"
{ printf '\001'; cat demo/ZULKTUNE.MOD; } >"$work/mod_load_fuzzer/seeds/zulktune"  # repeating
{ printf '\064\000'; cat demo/SKYLINE.ANS; } >"$work/wide_screen_fuzzer/seeds/skyline-132"
{ printf '\000\300'; cat demo/SKYLINE.ANS; } >"$work/wide_screen_fuzzer/seeds/skyline-80x50"
printf '\020ZULK.ANS\000\021dir.ans\000\040.hidden.nfo\000\010FILE_ID.DIZ\000\004a.NFO\000\006song.xm\000\002readme\000' \
  >"$work/folder_listing_fuzzer/seeds/listing"
# Paths through the pack place fuzzer's own tree of a folder and zips.
for seed in ALL.ZIP/B/INNER.ZIP/IN.ANS ALL.ZIP/A PACK.ZIP ART/SUB/B.ANS ALL.ZIP/../../x; do
  printf '%s' "$seed" >"$work/pack_place_fuzzer/seeds/$(echo "$seed" | tr '/.' '__')"
done
# A zip and a gzipped tar of demo files, from Python's own writers.
python3 - "$work/archive_unpack_fuzzer/seeds" <<'PY'
import os, sys, tarfile, zipfile
out = sys.argv[1]
with zipfile.ZipFile(os.path.join(out, "pack.zip"), "w", zipfile.ZIP_DEFLATED) as pack:
    pack.write("demo/PACK.NFO", "PACK/PACK.NFO")
    pack.write("demo/ZUL.DAT", "PACK/ZUL.DAT")
with tarfile.open(os.path.join(out, "pack.tar.gz"), "w:gz") as pack:
    pack.add("demo/PACK.NFO", "PACK/PACK.NFO")
PY
# The index's walk: a zip of demo art with a zip inside and a DOS member name.
python3 - "$work/collection_walk_fuzzer/seeds" <<'PY'
import io, os, sys, zipfile
inner = io.BytesIO()
with zipfile.ZipFile(inner, "w") as pack:
    pack.write("demo/SKYLINE.ANS", "SKYLINE.ANS")
with zipfile.ZipFile(os.path.join(sys.argv[1], "all.zip"), "w", zipfile.ZIP_DEFLATED) as pack:
    pack.write("demo/SKYLINE.ANS", "A/SKYLINE.ANS")
    dos = zipfile.ZipInfo("B\\DOS.ANS")
    dos.create_system = 0
    pack.writestr(dos, open("demo/SKYLINE.ANS", "rb").read())
    pack.writestr("B/INNER.zip", inner.getvalue())
PY

# The art readers' seeds: the sample folder our own writers make, each file's content behind
# the input's first byte (0: no SAUCE record; BinaryText's record says 80 columns and iCE).
mkdir -p "$work/samples"
build-fuzz/tools/art/mkart "$work/samples"
python3 - "$work" <<'PY'
import glob, os, sys
work = sys.argv[1]
seeds = {"xbin_reader_fuzzer": ("XB", b"\0"), "binary_text_reader_fuzzer": ("BIN", b"\x01\x05\x28\x01"),
         "artworx_reader_fuzzer": ("ADF", b"\0"), "ice_draw_reader_fuzzer": ("IDF", b"\0"),
         "tundra_reader_fuzzer": ("TND", b"\0"), "pcboard_reader_fuzzer": ("PCB", b"\0"),
         "avatar_reader_fuzzer": ("AVT", b"\0")}
for target, (extension, prefix) in seeds.items():
    for path in glob.glob(os.path.join(work, "samples", "*." + extension)):
        content = open(path, "rb").read()[:-129]  # the Ctrl-Z and the record go
        open(os.path.join(work, target, "seeds", os.path.basename(path)), "wb").write(prefix + content)
PY

options_ansi_driver_fuzzer="-max_len=2048 -dict=fuzz/ansi_driver_fuzzer.dict"
options_catalogue_fuzzer="-max_len=16384"  # a full table of 20 records is 15360 bytes
options_voc_decoder_fuzzer="-max_len=4096"
options_terminal_keys_fuzzer=""
options_art_text_fuzzer="-max_len=20000"  # a record with 255 comment lines is 16,454 bytes
options_archive_unpack_fuzzer="-max_len=16384"
options_text_file_fuzzer="-max_len=8192"
options_voc_file_fuzzer="-max_len=8192"
options_voice_driver_file_fuzzer="-max_len=1024"
options_mod_load_fuzzer="-max_len=16384"
options_wide_screen_fuzzer="-max_len=4096 -dict=fuzz/ansi_driver_fuzzer.dict"
options_window_keys_fuzzer="-max_len=512"
options_folder_listing_fuzzer="-max_len=4096"
options_pack_place_fuzzer="-max_len=256"
for target in xbin_reader_fuzzer binary_text_reader_fuzzer artworx_reader_fuzzer ice_draw_reader_fuzzer \
  tundra_reader_fuzzer pcboard_reader_fuzzer avatar_reader_fuzzer; do
  eval "options_$target=-max_len=20000"  # the samples are up to 15 kB
done
options_picture_decoder_fuzzer="-max_len=65536 -rss_limit_mb=4096"

for target in $targets; do
  eval "options=\${options_$target-}"
  seeds="$work/$target/seeds"
  # Absolute: a target may change its working folder when it starts.
  [ -d "fuzz/corpus/$target" ] && seeds="$seeds $PWD/fuzz/corpus/$target"
  log="$findings/$target.log"
  # shellcheck disable=SC2086
  if build-fuzz/fuzz/$target -max_total_time="$seconds" $options -artifact_prefix="$findings/$target-" \
    "$work/$target/found" $seeds >"$log" 2>&1; then
    echo "$target: $(grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log")"
  else
    tail -n 60 "$log" >&2
    echo "$target: finding kept in $findings (log $log)" >&2
    exit 1
  fi
done
