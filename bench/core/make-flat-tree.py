#!/usr/bin/env python3
"""Writes a wide, shallow tree of many spectra for the memory benchmark, quickly and in little space:

    <plate>/<spectrum folder>/acqus      (1000 spectrum folders per plate)

Every acqus is a hard link to one small parameter file (the search reads it each time, but the disk
holds it once); the file list, which is what the memory benchmark measures, has one path per spectrum
of about the flex layout's length. No file contains "quillmere-no-such-text".

    bench/core/make-flat-tree.py DIR SPECTRA
"""
import os
import sys

PER_PLATE = 1000


def main():
    root, spectra = sys.argv[1], int(sys.argv[2])
    os.makedirs(root, exist_ok=True)
    source = os.path.join(root, "parameters")
    with open(source, "wb") as out:
        out.write(b"##TITLE= Parameter file\r\n##$CMT1= <E. coli>\r\n##$POLARI= 1\r\n##END= \r\n")
    for index in range(spectra):
        plate, rest = divmod(index, PER_PLATE)
        folder = os.path.join(root, "Plate%04d" % plate, "Sample%06d_0_A%d_1SLin" % (index, rest % 12 + 1))
        os.makedirs(folder)
        os.link(source, os.path.join(folder, "acqus"))


if __name__ == "__main__":
    main()
