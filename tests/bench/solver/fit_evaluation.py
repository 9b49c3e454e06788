#!/usr/bin/python3
# Fits a Normal evaluation to the samples of fit_data: ridge least squares of the points still to
# come on the chosen terms, one set of weights for each phase of cells left. Prints, for each phase,
# how well it predicts the deals held out (one in five) and the weight of each term in points.
#   fit_evaluation.py data.csv TERMS [PHASE_BOUNDS]
# TERMS: column names joined by commas, "1" a constant, "k1^2" a squared column, "a*b" a product.
# PHASE_BOUNDS: the cells left where a phase starts, e.g. "50,90" (none: one phase).
# SIBLINGS=1 fits only the differences between the samples of one depth of a deal (children of one
# position, which is what a beam ranks). BASE="points=0.75,colours=0.25,lone=-9" fits a correction
# to a given mix, and BLEND (or PHASE_BLENDS, one a phase) scales that correction.
# Needs python3-numpy (Debian's).
import os
import sys

import numpy as np


def column(data, names, term):
    if term == "1":
        return np.ones(len(data))
    if term.endswith("^2"):
        x = column(data, names, term[:-2])
        return x * x
    if "*" in term:
        a, b = term.split("*", 1)
        return column(data, names, a) * column(data, names, b)
    return data[:, names.index(term)].astype(float)


def main():
    path, terms = sys.argv[1], sys.argv[2].split(",")
    bounds = [int(b) for b in sys.argv[3].split(",")] if len(sys.argv) > 3 and sys.argv[3] else []
    with open(path) as f:
        names = f.readline().strip().split(",")
    data = np.unique(np.loadtxt(path, delimiter=",", skiprows=1, dtype=np.int64), axis=0)
    deal, cells, target = data[:, 0], data[:, names.index("cells")], data[:, -1].astype(float)
    x = np.stack([column(data, names, s) for s in terms], axis=1)
    base = dict((k, float(v)) for k, v in (t.split("=") for t in os.environ.get("BASE", "").split(",") if t))
    for name, weight in base.items():
        target = target - weight * column(data, names, name)
    if os.environ.get("SIBLINGS"):
        groups = np.unique(np.stack([deal, data[:, names.index("depth")]], axis=1), axis=0, return_inverse=True)[1]
        sizes = np.bincount(groups)
        for v in [x, target]:
            sums = np.zeros((len(sizes),) + v.shape[1:])
            np.add.at(sums, groups, v)
            v -= (sums / sizes.reshape((-1,) + (1,) * (v.ndim - 1)))[groups]
        keep = sizes[groups] > 1
        x, target, deal, cells = x[keep], target[keep], deal[keep], cells[keep]
    held = deal % 5 == 0
    edges = [0] + bounds + [1000]
    blends = [float(b) for b in os.environ.get("PHASE_BLENDS", "").split(",") if b]
    for i, (lo, hi) in enumerate(zip(edges, edges[1:])):
        blend = blends[i] if blends else float(os.environ.get("BLEND", "1"))
        phase = (cells >= lo) & (cells < hi)
        train, test = phase & ~held, phase & held
        scale = np.maximum(np.abs(x[train]).max(axis=0), 1e-9)
        a = x[train] / scale
        w = np.linalg.solve(a.T @ a + 1e-3 * len(a) * np.eye(len(terms)), a.T @ target[train]) / scale
        error = target[test] - x[test] @ w
        alone = target[test] - target[train].mean()
        print(f"cells {lo}-{hi}: {train.sum()} samples, held out rms {np.sqrt((error ** 2).mean()):.1f} "
              f"(the mean alone {np.sqrt((alone ** 2).mean()):.1f})", file=sys.stderr)
        weights = dict(zip(terms, blend * w))
        for name, weight in base.items():
            weights[name] = weights.get(name, 0.0) + weight
        print(f"cells {lo}-{hi}: " + " ".join(f"{s}={v:.4g}" for s, v in weights.items()))


main()
