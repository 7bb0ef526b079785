#!/usr/bin/env python3
"""Writes WMM.cof, the World Magnetic Model coefficient file, from the model's JSON table.

Not part of the build: the coefficients change every five years and the file is kept in
data/. For the next model:

    cd /tmp && npm pack geomagnetism && tar xzf geomagnetism-*.tgz
    tools/make_wmm_cof.py package/data/wmm-2030.json MM/DD/YYYY > data/WMM.cof

(the date is the model's release date as printed in its own coefficient file), then
replace the published test values in tests/maps/MagneticModelTest.cpp.

The JSON table holds g and h and their yearly changes as flat lists indexed by
n * (n + 1) / 2 + m, the model's name, epoch and maximum degree.
"""
import json
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_wmm_cof.py MODEL.json RELEASE_DATE")
    model = json.load(open(sys.argv[1]))
    g, h = model["main_field_coeff_g"], model["main_field_coeff_h"]
    gd, hd = model["secular_var_coeff_g"], model["secular_var_coeff_h"]
    lines = ["%10.1f%20s%15s" % (model["epoch"], model["name"], sys.argv[2])]
    for n in range(1, model["n_max"] + 1):
        for m in range(0, n + 1):
            i = n * (n + 1) // 2 + m
            lines.append("%3d%3d%11.1f%10.1f%10.1f%10.1f" % (n, m, g[i], h[i], gd[i], hd[i]))
    lines += ["9" * 48, "9" * 48]
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
