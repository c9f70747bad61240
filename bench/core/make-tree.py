#!/usr/bin/env python3
"""Writes a synthetic tree of flex-series spectra for benchmarks, in the instruments' folder layout:

    <plate>/<sample>/0_<well>/1/1SLin/{acqu, acqus, fid, sptype, pdata/1/{proc, procs, 1r}}

Each acqus is a JCAMP-DX parameter text of about 6 KB with CR LF line ends. One spectrum in a hundred
has the comment word "Staphylococcus"; no file contains "quillmere-no-such-text".

    bench/core/make-tree.py DIR [SPECTRA]     (default 20000)
"""
import os
import random
import sys

WELLS = [row + str(column) for row in "ABCDEFGH" for column in range(1, 13)]
SAMPLES_PER_PLATE = 5
ORGANISMS = ["Escherichia coli", "Bacillus subtilis", "Pseudomonas aeruginosa", "Klebsiella pneumoniae",
             "Enterococcus faecalis", "Salmonella enterica", "Listeria monocytogenes"]


def array_record(name, count, low, high, rng):
    values = [str(rng.randint(low, high)) for _ in range(count)]
    lines = [" ".join(values[i:i + 10]) for i in range(0, count, 10)]
    return ["##$%s= (0..%d)" % (name, count - 1)] + lines


def acqus_text(index, rng):
    hit = index % 100 == 37
    organism = "Staphylococcus aureus" if hit else rng.choice(ORGANISMS)
    day = 1 + index % 28
    lines = [
        "##TITLE= Parameter file, Version 2.0",
        "##JCAMPDX= 5.0",
        "##DATATYPE= Parameter Values",
        "##NPOINTS= 1",
        "##ORIGIN= Bruker Daltonik GmbH",
        "##OWNER= lab",
        "$$ D:\\Data\\Plate%03d\\acqus" % (index // 480),
        "##$ACQMETH= <D:\\Methods\\flexControlMethods\\MBT_FC.par>",
        "##$AQ_DATE= <2019-05-%02dT10:%02d:%02d.000+02:00>" % (day, index % 60, (index * 7) % 60),
        "##$AQ_mod= 0",
        "##$AQOP_m= 0",
        "##$ATTEN= 4",
        "##$BYTORDA= 0",
        "##$CMT1= <%s>" % organism,
        "##$CMT2= <>",
        "##$CMT3= <Run %d, target %d>" % (index % 13, index // 96),
        "##$DIGTYP= 9",
        "##$DW= 0.5",
        "##$FCVer= <flexControl Version 3.4.135.0>",
        "##$ID_raw= 0",
        "##$INSTRUM= <microflex>",
        "##$InstrID= <8604473.10048>",
        "##$IONIZ= 2",
        "##$Lens= 7.5",
        "##$ML1= 6960282.91438802",
        "##$ML2= 1198.28225014287",
        "##$ML3= -0.00901862163596024",
        "##$NoSHOTS= 240",
        "##$PATCHNO= <0_%s>" % WELLS[index % 96],
        "##$POLARI= %d" % (0 if index % 250 == 5 else 1),
        "##$SPECTYP= <LIN>",
        "##$TD= 20480",
        "##$TLIFT= 0",
    ]
    lines += array_record("DELAY", 64, 0, 20000, rng)
    lines += array_record("IONEXT", 48, 0, 25, rng)
    lines += array_record("PARAMS", 480, 0, 999999, rng)
    lines += ["##$%s= %d" % (name, rng.randint(0, 9999)) for name in
              ("RESOL", "ROBOT", "RPLATE", "SPOTS", "TPS", "TRAIN", "VACUUM", "XFACT", "YFACT", "ZCORR")]
    lines += ["##$Sens%02d= %.6f" % (n, rng.uniform(-1, 1)) for n in range(60)]
    lines.append("##END= ")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    root = sys.argv[1]
    spectra = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    rng = random.Random(20190514)
    small = b"##TITLE= \r\n##END= \r\n"
    fid = bytes(4096)
    for index in range(spectra):
        plate, rest = divmod(index, 96 * SAMPLES_PER_PLATE)
        sample, well = divmod(rest, 96)
        folder = os.path.join(root, "Plate%03d" % plate, "Sample%d" % sample, "0_" + WELLS[well], "1", "1SLin")
        os.makedirs(os.path.join(folder, "pdata", "1"), exist_ok=True)
        write(os.path.join(folder, "acqus"), acqus_text(index, rng))
        write(os.path.join(folder, "acqu"), small)
        write(os.path.join(folder, "fid"), fid)
        write(os.path.join(folder, "sptype"), b"tof\n")
        for name in ("proc", "procs"):
            write(os.path.join(folder, "pdata", "1", name), small)
        write(os.path.join(folder, "pdata", "1", "1r"), fid)


if __name__ == "__main__":
    main()
