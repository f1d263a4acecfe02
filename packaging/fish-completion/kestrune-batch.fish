# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for kestrune-batch

# FLAC files (".flac" or ".FLAC") and folders to descend into.
complete -c kestrune-batch -f -a '(__fish_complete_path (commandline -ct) | string match -rie -- "(?:/|\.flac)\t")'
complete -c kestrune-batch -s o -l output -x -a '(__fish_complete_directories)' -d 'folder that receives the MP3 files'
complete -c kestrune-batch -s b -l bitrate -x -a '8 16 24 32 40 48 56 64 80 96 112 128 160 192 224 256 320' -d 'constant bitrate (kbit/s)'
complete -c kestrune-batch -s r -l rate -x -a 'auto 8000 11025 12000 16000 22050 24000 32000 44100' -d 'output sampling rate (Hz)'
complete -c kestrune-batch -s c -l channels -x -a 'auto mono stereo' -d 'channel mode'
complete -c kestrune-batch -s j -l jobs -x -d 'files converted at once'
complete -c kestrune-batch -l skip-existing -d 'skip a file whose MP3 already exists'
complete -c kestrune-batch -l stop-on-error -d 'stop at the first file that fails'
complete -c kestrune-batch -l no-tags -d 'copy no tags or cover art into the MP3 files'
complete -c kestrune-batch -s h -l help -d 'show the usage text'
complete -c kestrune-batch -l version -d 'show the version'
