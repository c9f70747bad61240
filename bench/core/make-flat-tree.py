#!/usr/bin/env python3
"""Writes a wide, shallow tree of many spectra for the memory benchmark, quickly and in little space:

    <plate>/<spectrum folder>/acqus      (1000 spectrum folders per plate)

Every acqus is a hard link to one of a few small parameter files, neighbours to different ones (the
search reads each link, but the disk holds few files); the file list, which is what the memory
benchmark measures, has one path per spectrum of about the flex layout's length. No file contains
"quillmere-no-such-text".

    bench/core/make-flat-tree.py DIR SPECTRA
"""
import os
import sys

PER_PLATE = 1000
SOURCES = 64  # a file system allows some tens of thousands of links to one file


def main():
    root, spectra = sys.argv[1], int(sys.argv[2])
    os.makedirs(root, exist_ok=True)
    sources = [os.path.join(root, "parameters%02d" % n) for n in range(SOURCES)]
    for n, source in enumerate(sources):
        with open(source, "wb") as out:
            out.write(b"##TITLE= Parameter file %d\r\n##$CMT1= <E. coli>\r\n##$POLARI= 1\r\n##END= \r\n" % n)
    for index in range(spectra):
        plate, rest = divmod(index, PER_PLATE)
        folder = os.path.join(root, "Plate%04d" % plate, "Sample%06d_0_A%d_1SLin" % (index, rest % 12 + 1))
        os.makedirs(folder)
        os.link(sources[index % SOURCES], os.path.join(folder, "acqus"))


if __name__ == "__main__":
    main()
