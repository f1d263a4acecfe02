# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for kestrune-batch

# FLAC files (".flac" or ".FLAC") and folders to descend into.
complete -c kestrune-batch -f -a '(__fish_complete_path (commandline -ct) | string match -rie -- "(?:/|\.flac)\t")'
complete -c kestrune-batch -s o -l output -x -a '(__fish_complete_directories)' -d 'folder that receives the MP3 files'
complete -c kestrune-batch -s b -l bitrate -x -a '8 16 24 32 40 48 56 64 80 96 112 128 160 192 224 256 320' -d 'constant bitrate (kbit/s)'
complete -c kestrune-batch -s r -l rate -x -a 'auto 8000 11025 12000 16000 22050 24000 32000 44100' -d 'output sampling rate (Hz)'
complete -c kestrune-batch -s c -l channels -x -a 'auto mono stereo' -d 'channel mode'
complete -c kestrune-batch -l vbr -x -a '0 1 2 3 4 5 6 7 8 9' -d 'variable bitrate at a LAME level (0 best)'
complete -c kestrune-batch -l quality -x -a '0 1 2 3 4 5 6 7 8 9' -d 'encoder quality (0 best, 9 fastest)'
complete -c kestrune-batch -l filter -x -a 'speech none' -d 'speech filter or the whole sound'
complete -c kestrune-batch -s j -l jobs -x -d 'threads for the run'
complete -c kestrune-batch -l skip-existing -d 'skip a file whose MP3 already exists'
complete -c kestrune-batch -l stop-on-error -d 'stop at the first file that fails'
complete -c kestrune-batch -l shard -x -d 'convert only shard K/N'
complete -c kestrune-batch -l stall-timeout -x -d 'stop a worker silent for S seconds'
complete -c kestrune-batch -l no-tags -d 'copy no tags or cover art into the MP3 files'
complete -c kestrune-batch -l no-split -d 'convert album images whole'
complete -c kestrune-batch -l names -x -d 'name each MP3 from its tags'
complete -c kestrune-batch -l cue-charset -x -a 'CP1250 CP1251 CP1252 CP1253 CP1254 CP1257 KOI8-R ISO-8859-1 ISO-8859-2 SHIFT_JIS EUC-JP EUC-KR GBK BIG5' -d 'character set of cue sheets'
complete -c kestrune-batch -l no-replaygain -d 'write no ReplayGain values'
complete -c kestrune-batch -s h -l help -d 'show the usage text'
complete -c kestrune-batch -l version -d 'show the version'
