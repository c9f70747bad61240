#!/usr/bin/env bash
# Writes a few dozen spectra in the instruments' folder layout (Plate/well/1/1SLin with acqus and
# fid), with varied comments, dates and polarities, for the demo run and the guide's screenshots.
#   tools/demo-tree.sh DIR
set -euo pipefail
dir=$1
organisms=("Escherichia coli" "Bacillus subtilis" "Staphylococcus aureus"
  "Pseudomonas aeruginosa" "Klebsiella pneumoniae" "Enterococcus faecalis")
for i in $(seq 0 35); do
  plate=$(printf 'Plate%02d' $((i / 12 + 1)))
  well=$(printf '0_%s%d' "$(echo ABCDEFGH | cut -c$((i % 8 + 1)))" $((i % 12 + 1)))
  folder=$dir/$plate/$well/1/1SLin
  mkdir -p "$folder"
  cmt2=""; [ $((i % 5)) = 0 ] && cmt2="replicate $((i % 4 + 1))"
  printf '%s\r\n' "##TITLE= Parameter file, Version 2.0" "##JCAMPDX= 5.0" \
    "##ORIGIN= Bruker Daltonik GmbH" \
    "##\$AQ_DATE= <2024-$(printf '%02d' $((i % 12 + 1)))-$(printf '%02d' $((i % 28 + 1)))T09:$(printf '%02d' $i):00.000+01:00>" \
    "##\$CMT1= <${organisms[$((i % ${#organisms[@]}))]}>" "##\$CMT2= <$cmt2>" "##\$CMT3= <>" \
    "##\$POLARI= $(((i / 5) % 2))" "##END=" >"$folder/acqus"
  head -c 4096 /dev/zero >"$folder/fid"
done
